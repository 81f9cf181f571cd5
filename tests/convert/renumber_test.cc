#include "convert/renumber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

#include "support/documents.h"

namespace tavu {
namespace {

using test::documentFrom;
using test::written;

const std::string kFullBar = std::string(79, 'o') + "\r\n";

struct Renumbered {
  bool done;
  std::string out;
  std::string bar;
};

Renumbered renumbered(const std::string& bytes, std::int32_t first, RunOptions options = {}) {
  CNF document = documentFrom(bytes, options);
  std::ostringstream barOut;
  ProgressBar bar(barOut);
  const bool done = renumber(document, first, bar);
  return {done, written(document), barOut.str()};
}

TEST(Renumber, GivesConsecutiveNumbersInOrderOfFirstOccurrence) {
  struct Case {
    std::string read;
    std::int32_t first;
    std::string written;
  };
  const Case cases[] = {
      {"#7 a\n#3 b\n#7 c\n", 10, "#10\ta \r\n#11\tb \r\n#10\tc \r\n"},
      {"#3 a\n#0 b\n$0 * * * 1,2\n", 0, "#0\ta \r\n#1\tb \r\n$0 1,2\r\n"},
      {"#5 a\n", 0, "#0\ta \r\n"},
      {";none\n$0 1,2\n", 7, ";none\r\n$0 1,2\r\n"},
      // 9 carries no cell and keeps its pair; 1 is given out anew and takes 5's pair.
      {"#5 a\n#6 b\n$0 * 7,7 * * * 5,5 * * * 9,9\n", 1, "#1\ta \r\n#2\tb \r\n$0 * 5,5 * * * * * * * 9,9\r\n"},
      // 0 is given out to a cell without a pair: the orphan pair under 0 goes.
      {"#4 a\n$0 8,8\n", 0, "#0\ta \r\n$0\r\n"},
      {"#98975 a\n", 98975, "#98975\ta \r\n"},
      // A pair 0,0 is a position like any other: it moves with its cell, and replaces an
      // orphan pair under the new number.
      {"#1 a.cel\n#0 b.cel\n$0 0,0 113,157\n", 0, "#0\ta.cel \r\n#1\tb.cel \r\n$0 113,157 0,0\r\n"},
      {"#5 a.cel\n$0 9,9 * * * * 0,0\n", 0, "#0\ta.cel \r\n$0 0,0\r\n"},
      {"#5 a\n#6 b\n$0 0,0 * * * * * 2,2\n", 1, "#1\ta \r\n#2\tb \r\n$0 0,0 * 2,2\r\n"},
  };
  for (const auto& c : cases) {
    const Renumbered result = renumbered(c.read, c.first);
    EXPECT_TRUE(result.done) << c.read;
    EXPECT_EQ(result.out, c.written) << c.read;
    EXPECT_EQ(result.bar, kFullBar) << c.read;
  }
}

TEST(Renumber, EventCodeFollowsItsObjects) {
  struct Case {
    std::string read;
    RunOptions options;
    std::string written;
  };
  const RunOptions full{};
  const RunOptions onlyNumber{false, ConvertMode::kOnlyObjectNumber};
  const RunOptions notChange{false, ConvertMode::kNotChange};
  const std::string cells = "#3 a.cel\n#5 b.cel\n";
  const std::string cellsWritten = "#0\ta.cel \r\n#1\tb.cel \r\n";
  const Case cases[] = {
      // Strings and the comment behind ";" stay; #7 names no cell.
      {cells + ";@press(#3) unmap(#5) map(\"x#5.cel\") move(#7,1,0) ; object #3\n", full,
       cellsWritten + ";@press(#0) unmap(#1) map(\"x#5.cel\") move(#7,1,0) ; object #3\r\n"},
      {cells + "  ;@  altmap(#005)altmap(#3)#x\n", full, cellsWritten + ";@  altmap(#1)altmap(#0)#x\r\n"},
      // A ";" inside a string ends nothing.
      {"#5 a.cel\n;@print(\";\") press(#5)\n", full, "#0\ta.cel \r\n;@print(\";\") press(#0)\r\n"},
      {"#4 a.cel\n;@ map(#4)\n", onlyNumber, "#0 a.cel\r\n;@ map(#0)\r\n"},
      {"#4 a.cel\n;@ map(#4)\n", notChange, "#4 a.cel\r\n;@ map(#4)\r\n"},
      {"#4 a.cel\n; map(#4)\n;;@ map(#4)\n", full, "#0\ta.cel \r\n; map(#4)\r\n;;@ map(#4)\r\n"},
      // A reference is "#" and digits, five at most; the line may come before its cells.
      {";@#3#5##3 #000003 #3x\"#3\n" + cells, full, ";@#0#1##0 #000003 #0x\"#3\r\n" + cellsWritten},
      // Shift-JIS: a second byte that looks like "@" or "\\" changes nothing.
      {cells + ";@\x83\x40#3 \x95\x5c\"#5\"#5\n", full, cellsWritten + ";@\x83\x40#0 \x95\x5c\"#5\"#1\r\n"},
      {";@ map(#3)\n", full, ";@ map(#3)\r\n"},
  };
  for (const auto& c : cases) {
    const Renumbered result = renumbered(c.read, 0, c.options);
    EXPECT_TRUE(result.done) << c.read;
    EXPECT_EQ(result.out, c.written) << c.read;
  }
}

TEST(Renumber, EventCodeFollowsWhenNumbersGrowOrShrink) {
  // 99999 becomes 10: fewer digits; 0 becomes 12: more; the tail keeps its place.
  EXPECT_EQ(renumbered("#99999 a\n#7 b\n#0 c\n;@ map(#0) map(#99999) map(#7);x\n", 10).out,
            "#10\ta \r\n#11\tb \r\n#12\tc \r\n;@ map(#12) map(#10) map(#11);x\r\n");
}

// No five-digit number reaches a key of a million or more: such pairs belong to no cell and
// stay where they are, however the cells move.
TEST(Renumber, KeepsPairsAtKeysOfAMillionAndMore) {
  constexpr std::int32_t kEntries = 1000002;
  std::string bytes = "#5 a\n#3 b\n$0";
  for (std::int32_t key = 0; key < kEntries; ++key)
    bytes += " " + std::to_string(key % 1000) + "," + std::to_string(key / 1000 % 1000);
  for (const std::int32_t first : {0, 10}) {
    CNF document = documentFrom(bytes);
    std::ostringstream barOut;
    ProgressBar bar(barOut);
    ASSERT_TRUE(renumber(document, first, bar));
    const DSET& table = document.line(2).record<DSET>();
    // Old 5 and 3 under first and first + 1.
    EXPECT_EQ(table.firstOf(first), 5) << first;
    EXPECT_EQ(table.firstOf(first + 1), 3) << first;
    for (const std::int32_t key : {999999, 1000000, 1000001}) {
      ASSERT_TRUE(table.hasPair(key)) << key << " from " << first;
      EXPECT_EQ(table.firstOf(key), key % 1000) << key;
      EXPECT_EQ(table.secondOf(key), key / 1000 % 1000) << key;
    }
    EXPECT_FALSE(table.hasPair(kEntries));
  }
}

TEST(Renumber, RefusesFirstNumbersThatDoNotFitAndChangesNothing) {
  const std::string document = "#7 a\n$0 1,1\n";
  for (const std::int32_t first : {-1, 98976, 1000000}) {
    const Renumbered result = renumbered(document, first);
    EXPECT_FALSE(result.done) << first;
    EXPECT_EQ(result.out, "#7\ta \r\n$0 1,1\r\n") << first;
    EXPECT_EQ(result.bar, "") << first;
  }
}

TEST(Renumber, RefusesWhenTheLastNewNumberWouldNeedSixDigits) {
  std::string document;
  for (int i = 0; i < 1500; ++i) document += "#" + std::to_string(i) + " c\n";
  EXPECT_TRUE(renumbered(document, 98500).done);
  const Renumbered refused = renumbered(document, 98501);
  EXPECT_FALSE(refused.done);
  EXPECT_EQ(refused.bar, "");
  EXPECT_EQ(refused.out.substr(0, 9), "#0\tc \r\n#1");
}

TEST(Renumber, NotChangeModeLeavesTheDocumentAloneAndDrawsNoBar) {
  const RunOptions notChange{false, ConvertMode::kNotChange};
  const Renumbered result = renumbered("#7 a\n$0 1,1\n", 3, notChange);
  EXPECT_TRUE(result.done);
  EXPECT_EQ(result.out, "#7 a\r\n$0 1,1\r\n");
  EXPECT_EQ(result.bar, "");
}

TEST(Renumber, OnlyObjectNumberModeMovesTablesToo) {
  const Renumbered result =
      renumbered("#3 a\n#8x\n$0 * * * 1,2\n", 5, RunOptions{false, ConvertMode::kOnlyObjectNumber});
  EXPECT_EQ(result.out, "#5 a\r\n#6x\r\n$0 * * * * * 1,2\r\n");
}

TEST(Renumber, SecondRenumberingChangesNothing) {
  CNF document = documentFrom("#9 a\n#2 b\n#9 c\n$0 * * 4,4 * * * * * * 6,6 7,7\n");
  std::ostringstream barOut;
  ProgressBar bar(barOut);
  ASSERT_TRUE(renumber(document, 0, bar));
  const std::string once = written(document);
  ASSERT_TRUE(renumber(document, 0, bar));
  EXPECT_EQ(written(document), once);
  EXPECT_EQ(barOut.str(), kFullBar + kFullBar);
}

TEST(ProgressBarTest, DrawsInStepsAndEndsTheLine) {
  std::ostringstream out;
  ProgressBar bar(out);
  bar.progress(-1, 3);
  bar.progress(1, 0);
  EXPECT_EQ(out.str(), std::string(26, 'o'));
  bar.progress(0, 0);
  EXPECT_EQ(out.str(), std::string(26, 'o'));
  bar.progress(3, 0);
  EXPECT_EQ(out.str(), kFullBar);
}

// The two-pass renumbering as first designed: each distinct number is moved to a temporary
// number and then to its final one, every move a walk over all lines.
void changeObjectNumber(CNF& document, std::int32_t oldNumber, std::int32_t newNumber) {
  for (const auto& line : document.lines) {
    if (line->kind == LineKind::kCell) {
      DCELL& cell = line->record<DCELL>();
      if (cell.objectNumber == oldNumber) cell.objectNumber = newNumber;
    } else if (line->kind == LineKind::kSet) {
      DSET& table = line->record<DSET>();
      // The pair under the old number, or its absence, moves whole to the new one.
      const bool had = table.hasPair(oldNumber);
      const std::int16_t a = table.firstOf(oldNumber);
      const std::int16_t b = table.secondOf(oldNumber);
      table.removePair(oldNumber);
      if (had) {
        table.setPair(newNumber, a, b);
      } else {
        table.removePair(newNumber);
      }
    }
  }
}

// The temporary numbers lie above every key in use, so that parking a cell there clobbers no pair.
std::int32_t aboveEveryKey(const CNF& document) {
  std::int32_t above = kMaxObjectNumber + 1;
  for (const auto& line : document.lines) {
    if (line->kind != LineKind::kSet) continue;
    line->record<DSET>().forEachPair([&](std::int32_t key, PackedPair) { above = std::max(above, key + 1); });
  }
  return above;
}

void twoPassRenumber(CNF& document, std::int32_t first, ProgressBar& bar) {
  const std::int32_t n = document.lineCount();
  bar.progress(-1, 2 * n + 1);
  const std::int32_t temporaryBase = aboveEveryKey(document);
  std::int32_t next = temporaryBase;
  for (std::int32_t i = 0; i < n; ++i) {
    LINE& line = document.line(i);
    if (line.kind == LineKind::kCell && line.record<DCELL>().objectNumber < temporaryBase) {
      changeObjectNumber(document, line.record<DCELL>().objectNumber, next++);
      bar.progress(i, 0);
    }
  }
  next = first;
  for (std::int32_t i = 0; i < n; ++i) {
    LINE& line = document.line(i);
    if (line.kind == LineKind::kCell && line.record<DCELL>().objectNumber >= temporaryBase) {
      changeObjectNumber(document, line.record<DCELL>().objectNumber, next++);
      bar.progress(n + i, 0);
    }
  }
  bar.progress(2 * n + 1, 0);
}

TEST(Renumber, MatchesTheTwoPassRenumberingOnGeneratedDocuments) {
  std::mt19937 random(20261220);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int lines = 1 + static_cast<int>(random() % 40);
    const int numberRange = 1 + static_cast<int>(random() % 30);
    for (int i = 0; i < lines; ++i) {
      switch (random() % 4) {
        case 0:
        case 1:
          bytes += "#" + std::to_string(random() % numberRange) + " c.cel\n";
          break;
        case 2: {
          bytes += "$" + std::to_string(random() % 3);
          const int entries = static_cast<int>(random() % 50);
          for (int e = 0; e < entries; ++e) {
            bytes += random() % 3 == 0
                         ? " *"
                         : " " + std::to_string(random() % 5) + "," + std::to_string(random() % 5);
          }
          bytes += "\n";
          break;
        }
        default:
          bytes += ";comment\n";
      }
    }
    // A first number far above the old ones leaves tables with keys far apart.
    const auto first = static_cast<std::int32_t>(round % 3 == 0 ? 200 + random() % 300 : random() % 40);
    CNF linear = documentFrom(bytes);
    CNF reference = documentFrom(bytes);
    std::ostringstream linearOut, referenceOut;
    ProgressBar linearBar(linearOut), referenceBar(referenceOut);
    ASSERT_TRUE(renumber(linear, first, linearBar));
    twoPassRenumber(reference, first, referenceBar);
    ASSERT_EQ(written(linear), written(reference)) << bytes << "first " << first;
    ASSERT_EQ(linearOut.str(), referenceOut.str()) << bytes;
  }
}

// Small tables among many cells are sorted by digits of the rank, one pass per six bits: one
// up to 64 cells, two up to 4096, three beyond, which only long files reach.
TEST(Renumber, SmallTablesAmongManyCellsMatchTheTwoPassRenumbering) {
  std::mt19937 random(4242);
  for (const int cells : {60, 100, 4200}) {
    std::vector<int> numbers(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) numbers[static_cast<std::size_t>(i)] = i * 7 % 9000;
    std::shuffle(numbers.begin(), numbers.end(), random);
    std::string bytes;
    for (const int number : numbers) bytes += "#" + std::to_string(number) + " c.cel\n";
    // Pairs under about one cell in ten, and under a few other keys.
    std::vector<bool> isCell(9000);
    for (const int number : numbers) isCell[static_cast<std::size_t>(number)] = true;
    bytes += "$1";
    for (int key = 0; key < 9000; ++key) {
      const bool pair = random() % (isCell[static_cast<std::size_t>(key)] ? 10 : 1000) == 0;
      bytes += pair ? " " + std::to_string(key) + ",1" : " *";
    }
    bytes += "\n";
    const RunOptions options{false, ConvertMode::kFull, true};
    CNF linear = documentFrom(bytes, options);
    CNF reference = documentFrom(bytes, options);
    std::ostringstream linearOut, referenceOut;
    ProgressBar linearBar(linearOut), referenceBar(referenceOut);
    ASSERT_TRUE(renumber(linear, 3, linearBar));
    twoPassRenumber(reference, 3, referenceBar);
    EXPECT_EQ(written(linear), written(reference)) << cells;
  }
}

}  // namespace
}  // namespace tavu
