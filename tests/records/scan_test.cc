/*
 * Checks the small functions that take lines and names apart. The scanning ones move the start of
 * the view they are given past what they consumed, so their cases also state the text left over;
 * where nothing fits, the view stays as it was. Double-byte characters follow Shift JIS, where a
 * second byte can equal an ASCII letter or a backslash.
 */
#include "records/scan.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

namespace tavu {
namespace {

struct ScanCase {
  std::string text;
  std::int32_t value;
  std::string rest;
};

// A missing number gives 0 and consumes nothing, so the rest is what tells it from a written 0.
// 99999 comes back unwrapped.
TEST(ScanNumber, ReadsAtMostFiveDigitsAndNoSign) {
  const ScanCase cases[] = {
      {"123456", 12345, "6"},
      {"-5", 0, "-5"},
      {" 5", 0, " 5"},
      {"", 0, ""},
      {"0007x", 7, "x"},
      {"99999", 99999, ""},
      {"12abc", 12, "abc"},
      {"\xb3"
       "1",
       0,
       "\xb3"
       "1"},
  };
  for (const auto& c : cases) {
    std::string_view text = c.text;
    EXPECT_EQ(scanNumber(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// A lead byte counts only with a valid second byte. \x9f\xfc, \xe0\x40 and \xfc\x7e lie at the
// edges of the ranges; 0x7F as second byte and 0xFD as lead byte fall outside.
TEST(ScanName, TakesEveryCharacterAFileNameMayHold) {
  const std::pair<std::string, std::string> cases[] = {
      {"face.cel rest", "face.cel"},
      {"a-b.cel", "a-b.cel"},
      {"A_z~9.x*3", "A_z~9.x"},
      {"it's(1)!.cel;c", "it's(1)!.cel"},
      {"#$%&@^`{}-.x:0", "#$%&@^`{}-.x"},
      {"\x83\x41.cel", "\x83\x41.cel"},
      {"\xb1\xb2.cel\x81\x40*2", "\xb1\xb2.cel"},
      {"\x9f\xfc\xe0\x40\xfc\x7e.c", "\x9f\xfc\xe0\x40\xfc\x7e.c"},
      // A lead byte without its second byte, and a lead byte before no trail byte, end it.
      {"ab\x83", "ab"},
      {"ab\x83\x20x", "ab"},
      {"ab\x83\x7f", "ab"},
      {"ab\xfd\x41", "ab"},
      {"a/b", "a"},
      {"a\\b", "a"},
      {"a\"b", "a"},
      {"a,b", "a"},
      {" a", ""},
      {std::string("ab\0c", 4), "ab"},
  };
  for (const auto& [input, name] : cases) {
    std::string_view text = input;
    EXPECT_EQ(scanName(text), name) << input;
    EXPECT_EQ(std::string(text), input.substr(name.size())) << input;
    EXPECT_EQ(isWholeName(input), name == input) << input;
  }
}

TEST(FoldedName, FoldsAsciiLettersButNeverASecondByte) {
  EXPECT_EQ(foldedName("FACE\x8a\xe7.CEL"), "face\x8a\xe7.cel");
  EXPECT_EQ(foldedName("\x83\x41Z.cel"), "\x83\x41z.cel");
  // 0x41 and 0x61 are A and a in ASCII, but here folding them would make two different names
  // equal.
  EXPECT_NE(foldedName("\x83\x41.cel"), foldedName("\x83\x61.cel"));
  EXPECT_EQ(foldedName("\xb1Z"), "\xb1z");  // half-width katakana is one byte
}

// In the third case bytes 2 and 3 form one character, as do 5 and 6, which leaves separators at 1,
// 4 and 7.
TEST(SeparatorsIn, StandOutsideDoubleByteCharacters) {
  const std::pair<std::string, std::vector<std::size_t>> cases[] = {
      {"a/b\\c", {1, 3}},
      // 表 and ソ end in 0x5C; 0x81 0x40 is a full-width space.
      {"\x95\\.cnf", {}},
      {"d\\\x95\\\\\x83\\/e", {1, 4, 7}},
      {"\x81\x40\\", {2}},
      // A lead byte at the very end, or before a byte no character ends in, takes nothing.
      {"a\\\x95", {1}},
      {"\x95/x\\", {1, 3}},
  };
  for (const auto& [path, separators] : cases) EXPECT_EQ(separatorsIn(path, "/\\"), separators) << path;
}

TEST(ScanSignedNumber, ReadsAMinusOnlyDirectlyBeforeADigit) {
  const ScanCase cases[] = {
      {"-25536,480", -25536, ",480"}, {"-x", 0, "-x"}, {"-", 0, "-"}, {"12-3", 12, "-3"}, {"--5", 0, "--5"},
  };
  for (const auto& c : cases) {
    std::string_view text = c.text;
    EXPECT_EQ(scanSignedNumber(text), c.value) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// A budget of 0 or less sets no limit. With 1, a single space or tab uses it up, and so does a
// full-width space, whose two bytes go together so that no half character is left.
TEST(SkipWhite, BudgetLimitsBytesButTakesFullWidthSpaceWhole) {
  struct Case {
    std::string text;
    std::int16_t budget;
    std::string rest;
  };
  const Case cases[] = {
      {" \t\x81\x40 \x81\x40x", 0, "x"},
      {"  x", 1, " x"},
      {"\x81\x40 x", 1, " x"},
      {"\t\x81\x40x", 1, "\x81\x40x"},
      {"\x81\x41x", 0, "\x81\x41x"},
      {"\x81", 0, "\x81"},
      {"   ", -3, ""},
      {"x ", 0, "x "},
  };
  for (const auto& c : cases) {
    std::string_view text = c.text;
    skipWhite(text, c.budget);
    EXPECT_EQ(text, c.rest) << c.text << " budget " << c.budget;
  }
}

// The smallest value has no positive counterpart in 32 bits, so its width cannot come from
// negating it.
TEST(DecimalWidth, CountsTheMinusSignAndTheSmallestValue) {
  const std::pair<std::int32_t, int> cases[] = {
      {0, 1},
      {9, 1},
      {10, 2},
      {99999, 5},
      {-1, 2},
      {-10, 3},
      {std::numeric_limits<std::int32_t>::max(), 10},
      {std::numeric_limits<std::int32_t>::min(), 11},
  };
  for (const auto& [value, width] : cases) EXPECT_EQ(decimalWidth(value), width) << value;
}

// 40000 and 70000 each lose 65536, giving -25536 and 4464, while -40000 gains it and gives 25536.
TEST(Low16, WrapsAsTheStoredFilesExpect) {
  EXPECT_EQ(low16(32767), 32767);
  EXPECT_EQ(low16(40000), -25536);
  EXPECT_EQ(low16(65536), 0);
  EXPECT_EQ(low16(70000), 4464);
  EXPECT_EQ(low16(-40000), 25536);
}

TEST(WriteUntilNul, StopsAtTheFirstNul) {
  std::ostringstream out;
  writeUntilNul(out, std::string_view("ab\0cd", 5));
  EXPECT_EQ(out.str(), "ab");
}

}  // namespace
}  // namespace tavu
