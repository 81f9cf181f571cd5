#include "records/table_entry_scanner.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/plain_table.h"

namespace tavu {
namespace {

using test::PlainEntry;
using test::plainlyReadEntries;
using test::plainlyReadValue;

TEST(DigitScanner, ReadsAsThePlainReadingDoes) {
  const std::string cases[] = {"",     "x",     "0",         "7,",      "12345",   "123456", "65536,0",
                               "0000", "99999", "40000 1,2", "00012,3", "9x99999", "5-3"};
  for (const std::string& digits : cases) {
    // Short texts take the byte-by-byte path, longer ones the word at a time.
    for (const std::string& padding : {std::string(), std::string(12, ';')}) {
      const std::string text = digits + padding;
      const char* p = text.data();
      const std::int32_t value = scanDigits(p, text.data() + digits.size());
      std::string_view plain = digits;
      const std::int16_t expected = plainlyReadValue(plain);
      EXPECT_EQ(static_cast<std::int16_t>(value), expected) << digits;
      EXPECT_EQ(static_cast<std::size_t>(p - text.data()), digits.size() - plain.size()) << digits;
    }
  }
}

// The entries scanned, and what the byte-by-byte reading gives for the same bytes.
struct Scanned {
  std::vector<PlainEntry> entries;
  std::size_t consumed = 0;
};

Scanned scan(const std::string& text, std::size_t capacity) {
  std::vector<PackedPair> pairs(capacity);
  std::vector<PresenceWord> present(presenceWords(capacity), ~PresenceWord{0});
  const char* p = text.data();
  const std::size_t count =
      scanPlainEntries(p, text.data() + text.size(), pairs.data(), present.data(), capacity);
  Scanned scanned;
  scanned.consumed = static_cast<std::size_t>(p - text.data());
  for (std::size_t i = 0; i < count; ++i) {
    const SetPair pair = unpackPair(0, pairs[i]);
    scanned.entries.push_back(isPresent(present.data(), i) ? PlainEntry{true, pair.first, pair.second}
                                                           : PlainEntry{});
  }
  return scanned;
}

TEST(EntryScanner, StopsAtAnEntryBoundaryWithThePlainReadingsEntries) {
  std::mt19937 random(12);
  const std::vector<std::string> usual = {" 1,2", " 32767,65535", " 0,0", " 12345,6",
                                          " *",   " 5,99999",     " 7,"};
  const std::vector<std::string> other = {" 123456,7", " 12,-3", "  3,4", " 1,2*",    "\t5,5",
                                          " -1,1",     " 9:9",   " ;x",   " 0,00012", " \x81\x40"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = 1 + static_cast<int>(random() % 120);
    for (int i = 0; i < count; ++i)
      text += random() % 12 != 0 ? usual[random() % usual.size()] : other[random() % other.size()];
    const std::size_t capacity = 1 + random() % 300;
    const Scanned scanned = scan(text, capacity);
    ASSERT_LE(scanned.entries.size(), capacity);
    // What was scanned is what the plain reading makes of those bytes, and the plain reading of
    // the rest carries on from there as if nothing had been scanned.
    std::string_view head = std::string_view(text).substr(0, scanned.consumed);
    ASSERT_EQ(plainlyReadEntries(head), scanned.entries) << text;
    ASSERT_TRUE(head.empty()) << text;
    std::string_view whole = text;
    std::vector<PlainEntry> expected = plainlyReadEntries(whole);
    std::string_view rest = std::string_view(text).substr(scanned.consumed);
    std::vector<PlainEntry> joined = scanned.entries;
    for (const PlainEntry& entry : plainlyReadEntries(rest)) joined.push_back(entry);
    ASSERT_EQ(joined, expected) << text;
    ASSERT_EQ(rest.size(), whole.size()) << text;
  }
}

TEST(EntryScanner, TakesLongRunsOfTheUsualShapeToNearTheirEnd) {
  std::string text;
  for (int i = 0; i < 500; ++i)
    text += i % 7 == 0 ? " *" : " " + std::to_string(i * 61 % 32768) + "," + std::to_string(i % 10);
  const Scanned scanned = scan(text, 1000);
  // It leaves at most the last window's worth to the plain reading.
  EXPECT_GE(scanned.consumed + 64, text.size());
  std::string_view head = std::string_view(text).substr(0, scanned.consumed);
  EXPECT_EQ(plainlyReadEntries(head), scanned.entries);
  // Short texts are left to the plain reading whole.
  EXPECT_EQ(scan(" 1,2 3,4", 10).consumed, 0u);
}

}  // namespace
}  // namespace tavu
