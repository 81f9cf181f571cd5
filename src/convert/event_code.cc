#include "convert/event_code.h"

#include "records/scan.h"

namespace tavu {

namespace {

constexpr std::string_view kEventMark = ";@";
// Object numbers have at most five digits; a longer run is no reference to one.
constexpr std::size_t kMaxReferenceDigits = 5;

}  // namespace

bool isEventLine(std::string_view text) { return text.starts_with(kEventMark); }

// Byte by byte is safe in Shift-JIS: '"', '#', ';' and the digits are never the second byte of a
// two-byte character.
std::string renumberedEventLine(std::string_view text, std::span<const std::int32_t> newNumberOf) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t copied = 0;
  bool inString = false;
  for (std::size_t i = kEventMark.size(); i < text.size();) {
    const char c = text[i];
    if (c == '"') {
      inString = !inString;
    } else if (!inString && c == ';') {
      break;
    } else if (!inString && c == '#' && i + 1 < text.size() && isDigit(text[i + 1])) {
      const std::size_t digits = i + 1;
      std::size_t end = digits;
      while (end < text.size() && isDigit(text[end])) ++end;
      if (end - digits <= kMaxReferenceDigits) {
        std::string_view run = text.substr(digits, end - digits);
        const auto old = static_cast<std::size_t>(scanNumber(run));
        if (old < newNumberOf.size() && newNumberOf[old] >= 0) {
          out.append(text, copied, digits - copied);
          char number[11];
          out.append(number, formatDecimal(number, newNumberOf[old]));
          copied = end;
        }
      }
      i = end;
      continue;
    }
    ++i;
  }
  out.append(text, copied);
  return out;
}

}  // namespace tavu
