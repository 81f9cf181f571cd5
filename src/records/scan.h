// Text scanners shared by the record parsers and writers. The parsers work on a view of a
// line's text: each scanner reads a field off the front of the view and drops what it read, so
// whatever is left when a parser is done is the line's tail text.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tavu {

// Stored files hold 16-bit fields written from up to five digits; a larger value keeps its
// low 16 bits, read as signed (40000 becomes -25536). Every such wrap goes through here.
inline std::int16_t low16(std::int32_t value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads at most five leading decimal digits (0 to 99999); no sign, no white space. A text that
// does not begin with a digit gives 0 and stays as it was.
inline std::int32_t scanNumber(std::string_view& text) {
  std::int32_t value = 0;
  std::size_t used = 0;
  while (used < 5 && used < text.size() && isDigit(text[used])) {
    value = value * 10 + (text[used] - '0');
    ++used;
  }
  text.remove_prefix(used);
  return value;
}

// Reads a signed field: scanNumber's digits, behind one "-" that stands directly before them.
// A "-" with no digit behind it is no sign and stays, as does a text without digits (giving 0).
inline std::int32_t scanSignedNumber(std::string_view& text) {
  if (text.size() >= 2 && text[0] == '-' && isDigit(text[1])) {
    text.remove_prefix(1);
    return -scanNumber(text);
  }
  return scanNumber(text);
}

// Whether the byte begins a Shift-JIS double-byte character.
bool isLeadByte(unsigned char c);

// Where each byte of separators stands in text, first to last. The second byte of a double-byte
// character is never one: 0x5C there belongs to a character such as ソ or 表, and is no "\".
// A lead byte without a valid second byte stands alone and hides nothing.
std::vector<std::size_t> separatorsIn(std::string_view text, std::string_view separators);

// The bytes of the name character at the front of text: 1 or 2 for a character a file name may
// hold (ASCII letters and digits, ". _ ~ ! # $ % & ' ( ) - @ ^ ` { }", half-width katakana, and
// Shift-JIS double-byte characters but the full-width space), 0 for anything that ends a name.
std::size_t nameCharLength(std::string_view text);

// Reads the leading run of name characters.
std::string scanName(std::string_view& text);

// Whether every byte of text belongs to a name character; false for an empty text.
bool isWholeName(std::string_view text);

// The name with ASCII letters folded to lower case, as a folder that ignores case compares names.
// The second byte of a double-byte character is never folded: it is no letter.
std::string foldedName(std::string_view name);
// The same into out, whose room is reused.
void foldName(std::string_view name, std::string& out);

// Drops leading spaces, tabs and Shift-JIS full-width spaces (0x81 0x40). A budget above 0 caps
// the bytes dropped; a full-width space is still taken whole when only one byte is left of it.
void skipWhite(std::string_view& text, std::int16_t budget);

// The number of characters of value in decimal, a minus sign included.
std::uint16_t decimalWidth(std::int32_t value);

// Formats value in decimal into buffer, which has room for 11 characters; gives the length.
std::size_t formatDecimal(char* buffer, std::int32_t value);

// Writes value in decimal with a leading "-" when negative, nothing else.
void writeDecimal(std::ostream& out, std::int64_t value);

// Writes text up to its first NUL byte: a NUL in a line ends what is written of it.
void writeUntilNul(std::ostream& out, std::string_view text);

// Every line the tool writes, to either stream, ends with CR LF whatever the platform.
inline constexpr std::string_view kEndOfLine = "\r\n";

}  // namespace tavu
