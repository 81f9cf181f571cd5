/*
 * Splits Shift-JIS text into name characters, white space and separators, and turns integers into
 * decimal text. What a byte means depends on the byte before it, so the scanners walk from the
 * front and must start on a character boundary. nameCharLength decides what a name may hold, and
 * scanName and isWholeName rest on it through nameLengthOf. separatorsIn and foldName accept other
 * text too and merely step over the double-byte characters. No state is kept between calls:
 * scanName and skipWhite report their progress by shortening the caller's view.
 */
#include "records/scan.h"

#include <charconv>

namespace tavu {

namespace {

bool isNameByte(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // These values lie between the two lead-byte ranges, so a one-byte katakana is never mistaken
  // for the start of a pair.
  if (c >= 0xa1 && c <= 0xdf) return true;  // half-width katakana
  constexpr std::string_view kPunctuation = "._~!#$%&'()-@^`{}";
  return c != 0 && kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7e) || (c >= 0x80 && c <= 0xfc); }

// The length of the leading run of name characters.
std::size_t nameLengthOf(std::string_view text) {
  std::size_t used = 0;
  while (used < text.size()) {
    const std::size_t length = nameCharLength(text.substr(used));
    if (length == 0) break;
    used += length;
  }
  return used;
}

}  // namespace

bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9f) || (c >= 0xe0 && c <= 0xfc); }

std::vector<std::size_t> separatorsIn(std::string_view text, std::string_view separators) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (isLeadByte(c) && i + 1 < text.size() && isTrailByte(static_cast<unsigned char>(text[i + 1]))) {
      // Together with the loop's own step this passes both bytes: in 0x95 0x5C the 0x5C is never
      // looked up as a separator.
      ++i;
    } else if (separators.find(text[i]) != std::string_view::npos) {
      found.push_back(i);
    }
  }
  return found;
}

std::size_t nameCharLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  if (isNameByte(lead)) return 1;
  if (!isLeadByte(lead) || text.size() < 2) return 0;
  const auto trail = static_cast<unsigned char>(text[1]);
  // The full-width space is white space, and ends a name as any space does.
  if (!isTrailByte(trail) || (lead == 0x81 && trail == 0x40)) return 0;
  return 2;
}

std::string scanName(std::string_view& text) {
  const std::size_t used = nameLengthOf(text);
  std::string name(text.substr(0, used));
  text.remove_prefix(used);
  return name;
}

bool isWholeName(std::string_view text) { return !text.empty() && nameLengthOf(text) == text.size(); }

void foldName(std::string_view name, std::string& out) {
  out.assign(name);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const char c = out[i];
    if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    } else if (isLeadByte(static_cast<unsigned char>(c))) {
      ++i;  // its second byte, which may look like a letter
    }
  }
}

std::string foldedName(std::string_view name) {
  std::string folded;
  foldName(name, folded);
  return folded;
}

void skipWhite(std::string_view& text, std::int16_t budget) {
  const bool limited = budget > 0;
  // Signed, so that a full-width space can take it from 1 to -1 and the test above still ends the
  // loop.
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
    // One place for the minus sign, or for the digit of 0, which the loop below does not count:
    // -120 gives 1 + 3 = 4, and 0 gives 1.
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
  // The longest value, -2147483648, fills the 11 characters exactly, so to_chars cannot run out of
  // room. No NUL is added; the caller must go by the length.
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
