#include "records/scan.h"

#include <charconv>

namespace tavu {

static bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '.' || c == '_' || c == '~';
}

std::string scanName(std::string_view& text) {
  std::size_t used = 0;
  while (used < text.size() && isNameChar(text[used])) ++used;
  std::string name(text.substr(0, used));
  text.remove_prefix(used);
  return name;
}

void skipWhite(std::string_view& text, std::int16_t budget) {
  const bool limited = budget > 0;
  int left = budget;
  std::size_t used = 0;
  while (used < text.size()) {
    if (limited && left <= 0) break;
    const char c = text[used];
    if (c == ' ' || c == '\t') {
      used += 1;
      left -= 1;
    } else if (c == '\x81' && used + 1 < text.size() && text[used + 1] == '\x40') {
      used += 2;
      left -= 2;
    } else {
      break;
    }
  }
  text.remove_prefix(used);
}

std::uint16_t decimalWidth(std::int32_t value) {
  std::uint16_t count = 0;
  // The magnitude of the smallest 32-bit value does not fit 32 signed bits.
  std::int64_t magnitude = value;
  if (value <= 0) {
    count = 1;
    magnitude = -magnitude;
  }
  while (magnitude != 0) {
    ++count;
    magnitude /= 10;
  }
  return count;
}

std::size_t formatDecimal(char* buffer, std::int32_t value) {
  return static_cast<std::size_t>(std::to_chars(buffer, buffer + 11, value).ptr - buffer);
}

void writeDecimal(std::ostream& out, std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.write(buffer, result.ptr - buffer);
}

void writeUntilNul(std::ostream& out, std::string_view text) {
  const std::size_t end = text.find('\0');
  const std::string_view shown = end == std::string_view::npos ? text : text.substr(0, end);
  out.write(shown.data(), static_cast<std::streamsize>(shown.size()));
}

}  // namespace tavu
