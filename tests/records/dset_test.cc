/*
 * Reads lines of text into tables, directly or through a whole LINE, and compares what is written
 * back, or the pairs held, with the expected result. Keys count the entries from 0, and a "*" uses
 * up a key without giving it a pair. Most expected texts are spelled out by hand; the larger
 * checks use the plain reader and writer of the support headers instead. Random input comes from
 * fixed seeds, so a failing round repeats on the next run.
 */
#include "records/dset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "records/line.h"
#include "support/documents.h"
#include "support/plain_table.h"

namespace tavu {
namespace {

using test::plainlyRead;
using test::plainlyWritten;
using test::PlainTable;
using test::rewritten;

// The constructor moves the view past the text it reads, so it gets a named one. The rest of the
// line is dropped here; a test of the tail needs its own view or rewritten.
DSET tableOf(const std::string& text) {
  std::string_view view = text;
  return DSET(view);
}

std::string writtenTable(const DSET& table) {
  std::ostringstream out;
  table.write(out);
  return out.str();
}

// An entry is a value of at most five digits, one separator byte that need not be a comma, and a
// second value; a missing value counts as 0. So 123456,7 reads 12345, spends the 6 as separator,
// finds no digit at the comma and leaves ",7" as the tail.
TEST(SetLine, WritesBackInRegeneratedForm) {
  const std::pair<std::string, std::string> cases[] = {
      {"$", "$0"},
      {"$0 1,2 * *", "$0 1,2"},
      {"$12 * 5,6", "$12 * 5,6"},
      {"$0 0,0", "$0 0,0"},
      {"$0 0,0 113,157 * 0,0 *", "$0 0,0 113,157 * 0,0"},
      {"$0 -0,0 1,1", "$0 0,0 1,1"},
      {"$0 0", "$0 0,0"},
      {"$0 *", "$0"},
      {"$0 7", "$0 7,0"},
      {"$0 1 2", "$0 1,2"},
      {"$0 123456,7", "$0 12345,0,7"},
      {"$0 40000,1", "$0 -25536,1"},
      {"$5\t3,4", "$5 3,4"},
      {"$0 1,2 * ;x", "$0 1,2;x"},
      {"$0 1,2*3,4", "$0 1,2 * 3,4"},
      {"$0 1,2\x81\x40"
       "3,4",
       "$0 1,2\x81\x40"
       "3,4"},
      {"$0 65536,0 5,5", "$0 0,0 5,5"},
      {"$70000", "$4464"},
  };
  for (const auto& [read, expected] : cases) {
    EXPECT_EQ(rewritten(read), expected + "\r\n") << read;
    EXPECT_EQ(rewritten(read, RunOptions{false, ConvertMode::kNotChange}), expected + "\r\n") << read;
  }
}

TEST(SetLine, NegativeValuesReadBackAsWritten) {
  const std::pair<std::string, std::string> cases[] = {
      {"$0 -20,38 5,-7", "$0 -20,38 5,-7"},
      {"$0 1,2 415,129 -20,38", "$0 1,2 415,129 -20,38"},
      {"$0 -32768,-1", "$0 -32768,-1"},
      {"$0 -40000,1", "$0 25536,1"},
      {"$0 1,-0 -0,2", "$0 1,0 0,2"},
      {"$0 1,2 - 3,4", "$0 1,2- 3,4"},  // a "-" with no digit behind it ends the entries
      {"$0 1,2 --3,4", "$0 1,2--3,4"},
      {"$0 5--3", "$0 5,-3"},  // the separator goes, then the second value's sign
  };
  for (const auto& [read, expected] : cases) EXPECT_EQ(rewritten(read), expected + "\r\n") << read;

  // Equal text shows only that reading and writing agree with each other, so the stored values are
  // checked too.
  const DSET table = tableOf("$0 -20,38 5,-7");
  EXPECT_EQ(table.firstOf(0), -20);
  EXPECT_EQ(table.secondOf(1), -7);
}

// Written output must be a fixed point: 40000 is stored and written as -25536, and reading that
// must give the same table. In "$- 1,2" the minus has no digit behind it, so the number is 0 and
// no entry is read.
TEST(SetLine, WrappedValuesReadBackAsTheSameTable) {
  const std::pair<std::string, std::string> cases[] = {
      {"$0 40000,1 65535,32768", "$0 -25536,1 -1,-32768"},
      {"$40000 1,1", "$-25536 1,1"},
      {"$-7 1,2", "$-7 1,2"},
      {"$- 1,2", "$0- 1,2"},
  };
  for (const auto& [read, once] : cases) {
    EXPECT_EQ(rewritten(read), once + "\r\n") << read;
    EXPECT_EQ(rewritten(once), once + "\r\n") << read;
  }
}

TEST(SetLine, BreaksLongTablesBetweenEntries) {
  std::string line = "$0";
  for (int i = 0; i < 20; ++i) line += " 100,200";
  std::string first = "$0", second, third;
  // An entry takes eight characters with its space, so "$0" and nine entries make 74; a tenth
  // would make 82.
  for (int i = 0; i < 9; ++i) first += " 100,200";
  // A continuation line repeats no "$0" and starts with the space of its first entry. Nine entries
  // make 72 characters, and the tenth, which would reach exactly 80, already moves on.
  for (int i = 0; i < 9; ++i) second += " 100,200";
  for (int i = 0; i < 2; ++i) third += " 100,200";
  ASSERT_EQ(first.size(), 74u);
  EXPECT_EQ(rewritten(line + ";tail"), first + "\r\n" + second + "\r\n" + third + ";tail\r\n");
}

TEST(SetLine, NoOutputLineCarriesMoreThanEightyCharactersOfEntries) {
  std::string entries;
  for (int i = 0; i < 200; ++i) entries += i % 3 == 0 ? " *" : " -32768,-32768";
  const std::string out = rewritten("$32767" + entries);
  // The walk relies on the CR LF at the very end: without it, find would give npos and start would
  // wrap round to 1.
  std::size_t start = 0;
  while (start < out.size()) {
    const std::size_t end = out.find("\r\n", start);
    EXPECT_LE(end - start, 80u);
    start = end + 2;
  }
}

TEST(SetTable, KeepsEveryPairBeyondTheOldSlotCount) {
  std::string line = "$0";
  for (int i = 0; i < 3000; ++i) line += " " + std::to_string(i + 1) + ",1";
  const DSET table = tableOf(line);
  EXPECT_EQ(table.pairs().size(), 3000u);
  EXPECT_EQ(table.firstOf(2999), 3000);
  // The text " 3000,1" is seven characters long, so the pair of key 2999 must close the output.
  EXPECT_EQ(writtenTable(table).find(" 3000,1"), writtenTable(table).size() - 7);
}

TEST(SetTable, PairZeroZeroIsAPairAndOnlyStarIsNone) {
  DSET table = tableOf("$3 * 1,2 0,0 *");
  EXPECT_EQ(writtenTable(table), "$3 * 1,2 0,0");
  EXPECT_EQ(table.pairCount(), 2u);
  EXPECT_TRUE(table.hasPair(2));
  EXPECT_FALSE(table.hasPair(0));
  EXPECT_FALSE(table.hasPair(3));
  table.setPair(4, 5, 6);
  EXPECT_EQ(writtenTable(table), "$3 * 1,2 0,0 * 5,6");
  table.setPair(1, 0, 0);
  table.removePair(2);
  table.removePair(7);
  EXPECT_EQ(writtenTable(table), "$3 * 0,0 * * 5,6");
  EXPECT_TRUE(table.hasPair(1));
  EXPECT_EQ(table.firstOf(1), 0);
  // An absent key reads as 0, just like a stored 0; hasPair is what tells them apart.
  EXPECT_EQ(table.secondOf(99), 0);
  EXPECT_FALSE(table.hasPair(99));
  // The text ends at the highest key with a pair, so the stars that led up to key 4 go with it.
  table.removePair(4);
  EXPECT_EQ(writtenTable(table), "$3 * 0,0");
  table.removePair(1);
  EXPECT_EQ(writtenTable(table), "$3");
  EXPECT_EQ(table.pairCount(), 0u);
}

// At key 0 the source's 1,1 replaces 9,9. Key 3 is empty on both sides and stays a star, while
// keys 6 and 7 lie past the source's end and keep the target's pairs.
TEST(SetTable, MergeIntoOverlaysSourcePairsOnTarget) {
  const DSET source = tableOf("$1 1,1 * 3,3 * 5,5 0,0");
  DSET target = tableOf("$2 9,9 8,8 7,7 * * 4,4 6,6 0,0");
  source.mergeInto(target);
  // A 0,0 of the source wins as any pair does; a "*" there lets the target's pair through.
  EXPECT_EQ(writtenTable(target), "$2 1,1 8,8 3,3 * 5,5 0,0 6,6 0,0");
  EXPECT_EQ(writtenTable(source), "$1 1,1 * 3,3 * 5,5 0,0");
}

// Precedence is the reverse of mergeInto: the argument fills only free keys. In the second case
// keys 1, 3 and 5 are free and take 8,8, 6,6 and 4,4, while 9,9, 7,7 and 0,0 are turned away. The
// set number stays too.
TEST(SetTable, AbsorbKeepsItsOwnPairsAndTakesTheOthers) {
  struct Case {
    std::string own, other, expected;
  };
  const Case cases[] = {
      // The other's keys follow the own ones, as a renumbered file's do; in the middle; in front;
      // far behind, where the slots would be too sparse.
      {"$1 1,1 2,2", "$2 * * 3,3 4,4", "$1 1,1 2,2 3,3 4,4"},
      {"$1 1,1 * 3,3 * 5,5", "$2 9,9 8,8 7,7 6,6 0,0 4,4", "$1 1,1 8,8 3,3 6,6 5,5 4,4"},
      {"$1 * * * 4,4 5,5", "$2 1,1 2,2 * 9,9", "$1 1,1 2,2 * 4,4 5,5"},
      {"$1 1,1", "$2" + std::string(300, '*') + " 7,7", "$1 1,1" + std::string(299, '*') + " 7,7"},
      // Nothing on either side.
      {"$1", "$2 * 5,5", "$1 * 5,5"},
      {"$1 * 5,5", "$2", "$1 * 5,5"},
      {"$1", "$2", "$1"},
  };
  for (const Case& c : cases) {
    DSET own = tableOf(c.own);
    own.absorb(tableOf(c.other));
    // The expected text is read and written as well, because stars packed without spaces come back
    // in the writer's own layout.
    EXPECT_EQ(writtenTable(own), writtenTable(tableOf(c.expected))) << c.own << " <- " << c.other;
  }
}

TEST(SetTable, AbsorbingManyTablesGivesWhatAPlainMapGives) {
  // Tables in either form and of any spread: keys that follow on, overlap or lie in front.
  std::mt19937 random(31);
  for (int round = 0; round < 200; ++round) {
    std::map<std::int32_t, std::pair<std::int16_t, std::int16_t>> expected;
    DSET own = tableOf("$5");
    std::int32_t next = 0;
    for (int step = 0; step < 30; ++step) {
      const bool followOn = random() % 3 != 0;
      // Adding 1 keeps the divisor above 0 in the first step, where next is still 0.
      const std::int32_t from = followOn ? next : static_cast<std::int32_t>(random() % (next + 1));
      const auto spread = static_cast<std::int32_t>(1 + random() % (random() % 2 ? 3 : 200));
      std::vector<SetPair> pairs;
      // Each key is at least one above the last, so the pairs rise without duplicates. The second
      // value records the step that brought the pair.
      for (std::int32_t key = from + static_cast<std::int32_t>(random() % 4), count = 0; count < 40;
           key += 1 + static_cast<std::int32_t>(random() % static_cast<unsigned>(spread)), ++count)
        pairs.push_back({key, static_cast<std::int16_t>(random()), static_cast<std::int16_t>(step)});
      DSET other = tableOf("$9");
      other.replacePairs(pairs);
      own.absorb(other);
      // try_emplace leaves an existing key alone, which is the rule of absorb: the first table to
      // bring a key wins.
      for (const SetPair& pair : pairs) expected.try_emplace(pair.key, pair.first, pair.second);
      next = std::max(next, pairs.back().key + 1);
    }
    std::vector<SetPair> plain;
    for (const auto& [key, values] : expected) plain.push_back({key, values.first, values.second});
    ASSERT_EQ(own.pairCount(), plain.size());
    ASSERT_EQ(writtenTable(own), plainlyWritten(5, plain)) << "round " << round;
  }
}

TEST(SetLine, ReadsGeneratedLinesAsThePlainReadingDoes) {
  std::mt19937 random(99);
  const std::vector<std::string> pieces = {" ",     "\t", "*",        ",",     "-",      "0",
                                           "7",     "12", "32767",    "65535", "123456", "99999999",
                                           "4,-2 ", "a",  "\x81\x40", ";",     "--",     "5-"};
  // Long runs of whole entries, mostly of the usual shape, reach the reading in blocks.
  const std::vector<std::string> entries = {
      " 1,2",     " 32767,65535", " 0,0", " 12345,6", " 7,",   " 12,-3",   " 123456,7",          " *",
      " 5,99999", " 40000,1x",    " 9:9", " 1,2*",    "  3,4", " 0,00012", std::string(200, '*')};
  for (int round = 0; round < 3400; ++round) {
    const bool longRun = round >= 3000;
    const auto& use = longRun ? entries : pieces;
    std::string line = "$";
    const int count = static_cast<int>(random() % (longRun ? 700 : 60));
    // The first two entries have to stay the usual shapes, since the index below 2 picks just
    // those.
    for (int i = 0; i < count; ++i) {
      // In long runs, the usual shape eight times in nine.
      line += longRun && random() % 9 != 0 ? use[random() % 2] : use[random() % use.size()];
    }
    std::string_view view = line;
    const DSET table(view);
    const PlainTable expected = plainlyRead(line);
    ASSERT_EQ(table.setNumber, expected.setNumber) << line;
    ASSERT_EQ(view, expected.rest) << line;
    const std::vector<SetPair> pairs = table.pairs();
    ASSERT_EQ(table.pairCount(), expected.pairs.size()) << line;
    // A difference in size must end the test here, before the loop can index past the shorter
    // list.
    ASSERT_EQ(pairs.size(), expected.pairs.size()) << line;
    for (std::size_t i = 0; i < expected.pairs.size(); ++i) {
      ASSERT_EQ(pairs[i].key, expected.pairs[i].key) << line;
      ASSERT_EQ(pairs[i].first, expected.pairs[i].first) << line;
      ASSERT_EQ(pairs[i].second, expected.pairs[i].second) << line;
    }
    std::ostringstream out;
    table.write(out);
    ASSERT_EQ(out.str(), plainlyWritten(expected.setNumber, expected.pairs)) << line;
  }
}

TEST(SetTable, ReplacementsKeepEveryPairHoweverFarApartTheKeys) {
  // Close keys and keys far apart, in every way of replacing a table.
  const std::vector<std::vector<SetPair>> cases = {{},
                                                   {{3, 1, 2}},
                                                   {{0, -1, 0}, {1, 0, 7}, {2, 5, 5}},
                                                   {{2, 1, 1}, {90000, 2, 2}},
                                                   {{40, 1, 1}, {41, 0, -3}},
                                                   {{0, 0, 0}},
                                                   {{5, 0, 0}, {6, 1, 1}, {300, 0, 0}}};
  for (const auto& pairs : cases) {
    DSET replaced = tableOf("$7 1,1 2,2");
    replaced.replacePairs(pairs);
    // The same pairs by key from a base below the first key, with holes; with no pair, from a
    // base above 0, as renumbering from a first number above 0 can leave a table.
    const std::int32_t base = pairs.empty() ? 4 : std::max(0, pairs.front().key - 1);
    // The filler 9,9 occurs in no case, so it would show up if a slot without its presence mark
    // were taken for a pair.
    std::vector<PackedPair> byKey;
    for (const SetPair& pair : pairs) {
      // Keys rise, so each resize grows the list and its last slot belongs to this key. Keys 5, 6
      // and 300 have base 4 and land in slots 1, 2 and 296.
      byKey.resize(static_cast<std::size_t>(pair.key - base) + 1, packPair(9, 9));
      byKey.back() = packPair(pair.first, pair.second);
    }
    byKey.resize(byKey.size() + 3, packPair(9, 9));
    std::vector<PresenceWord> present(presenceWords(byKey.size()));
    for (const SetPair& pair : pairs) markPresent(present.data(), static_cast<std::size_t>(pair.key - base));
    DSET byKeyTable = tableOf("$7 1,1 2,2");
    byKeyTable.replaceByKey(base, byKey, present);

    for (const DSET* table : {&replaced, &byKeyTable}) {
      EXPECT_EQ(table->pairCount(), pairs.size());
      for (const SetPair& pair : pairs) {
        EXPECT_EQ(table->firstOf(pair.key), pair.first);
        EXPECT_EQ(table->secondOf(pair.key), pair.second);
      }
      const std::vector<SetPair> held = table->pairs();
      ASSERT_EQ(held.size(), pairs.size());
      for (std::size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].key, pairs[i].key);
      EXPECT_EQ(writtenTable(*table), plainlyWritten(7, pairs));
    }
  }
}

TEST(SetTable, CopyIsIndependent) {
  LINE source("$0 1,2 3,4", RunOptions{});
  LINE copy(source);
  source.record<DSET>().setPair(0, 0, 0);
  EXPECT_EQ(copy.record<DSET>().firstOf(0), 1);
}

}  // namespace
}  // namespace tavu
