/*
 * Checks how bytes become logical lines: joining of table continuations, blank lines, line ends,
 * warnings, failed reads and the second try with ".cnf" added to the name. Most tests go through
 * load, which serves files from a map in memory and returns the written document, the warning text
 * and the line count together. Tests about piece sizes and failures call readLines directly with
 * readers that hand out few bytes or fail, because the result may not depend on where a read
 * happens to stop.
 */
#include "document/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/documents.h"

namespace tavu {
namespace {

using test::failingAfter;
using test::written;

struct Loaded {
  std::string out;
  std::string warnings;
  // Tells a document without lines from one with lines, which is how the tests see whether any
  // file was accepted.
  std::int32_t lines;
};

Loaded load(const std::map<std::string, std::string>& files, const std::string& name) {
  // An absent name gives no reader at all, which differs from a file that opens and turns out
  // empty.
  const FileSource source = [&](const std::string& wanted) -> std::optional<ByteReader> {
    const auto it = files.find(wanted);
    if (it == files.end()) return std::nullopt;
    return readerOf(it->second);
  };
  std::ostringstream warnings;
  const CNF document = loadCnf(name, source, RunOptions{}, warnings);
  return {written(document), warnings.str(), document.lineCount()};
}

Loaded read(const std::string& bytes) { return load({{"a.cnf", bytes}}, "a.cnf"); }

TEST(Reading, LogicalLines) {
  // Each pair is input and written form. A carriage return is dropped wherever it stands, so "\r
  // 3,4" still begins with a space and continues the table. The same leading space after a comment
  // continues nothing, and "5,6" becomes a line of its own. Ctrl-Z ends the input even inside a
  // line: ";b" before it is kept, while the rest of that line and the later ";d" are gone.
  const std::pair<std::string, std::string> cases[] = {
      {"   #1 a.cel\n", "#1\ta.cel \r\n"},
      {"\t;x\r\n\r\n  \n;y", ";x\r\n;y\r\n"},
      {";a\r\n;b\r\n", ";a\r\n;b\r\n"},
      {";a\n;b\n", ";a\r\n;b\r\n"},
      {";a\rb\n", ";ab\r\n"},
      {";a\n;b\x1a;c\n;d\n", ";a\r\n;b\r\n"},
      {"$0 1,2\n 5,6 7,8\n", "$0 1,2 5,6 7,8\r\n"},
      {"$0 1,2\n   5,6\n  7,8\n;x\n", "$0 1,2 5,6 7,8\r\n;x\r\n"},
      {";a\n 5,6\n", ";a\r\n5,6\r\n"},
      {"$0 1,2\r\n\r 3,4\r\n", "$0 1,2 3,4\r\n"},
      {"$0 1,2\n \t 5,6\n \n", "$0 1,2 5,6\r\n"},
      // Behind text the table leaves over, the joint shows: the leading white space of a
      // continuation line becomes one space, and a line of only white space adds nothing.
      {"$0 1,1 x\n  2,2\n", "$0 1,1x 2,2\r\n"},
      {"$0 1,1 x\n   \n", "$0 1,1x\r\n"},
  };
  for (const auto& [bytes, expected] : cases) {
    const Loaded loaded = read(bytes);
    EXPECT_EQ(loaded.out, expected) << bytes;
  }
}

// A file handed over a few bytes at a time, as a slow device may.
ByteReader dribble(const std::string& bytes, std::size_t piece) {
  // The position lives in the closure, so each call resumes where the last one stopped. Five bytes
  // in pieces of two come as 2, 2, 1 and then 0, which marks the end of the file.
  return [bytes, piece, pos = std::size_t{0}](char* buffer, std::size_t capacity) mutable {
    const std::size_t count = std::min({piece, capacity, bytes.size() - pos});
    std::copy_n(bytes.data() + pos, count, buffer);
    pos += count;
    return count;
  };
}

TEST(Reading, PiecesOfAnySizeReadTheSame) {
  std::string longTable = "$0";
  // Every fortieth entry, the first included, opens a continuation line, so one logical table
  // spans fifty line joints for the pieces to fall across.
  for (int i = 0; i < 2000; ++i) longTable += i % 40 == 0 ? "\r\n 1,2" : " 3,4";
  const std::string files[] = {
      "  ;a\r\n\r\n$0 1,2\r\n\r 3,4\r\n\t\r\n#1 a.cel *2\r\nxyz\r\n",
      longTable + "\r\n;after\r\n\x1a;gone\r\n",
      std::string(";a\0b\r\r\r\n\r\n$", 12),
  };
  for (const auto& bytes : files) {
    CNF whole("a.cnf", RunOptions{});
    std::ostringstream wholeWarnings;
    readLines(whole, readerOf(bytes), wholeWarnings);
    // Pieces of one byte part every "\r\n" and every line end from the space that follows it, so
    // the reader has to carry its state between calls.
    for (const std::size_t piece : {1, 2, 3, 7, 64}) {
      CNF pieces("a.cnf", RunOptions{});
      std::ostringstream warnings;
      readLines(pieces, dribble(bytes, piece), warnings);
      EXPECT_EQ(written(pieces), written(whole)) << "pieces of " << piece;
      EXPECT_EQ(warnings.str(), wholeWarnings.str()) << "pieces of " << piece;
    }
  }
}

TEST(Reading, FailedReadIsToldFromTheEndOfTheFile) {
  const std::string bytes = ";a\n$0 1,2\n 3,4\nxyz\n;b";
  for (const std::size_t piece : {1, 5, 64}) {
    CNF document("a.cnf", RunOptions{});
    std::ostringstream warnings;
    // The four lines are ";a", the table with its continuation, "xyz" and ";b". The last has no
    // line end and is still kept when the read fails behind it.
    EXPECT_EQ(readLines(document, failingAfter(bytes, piece), warnings), ReadEnd::kFailed);
    // What came before the failure was read as usual, warnings included.
    EXPECT_EQ(document.lineCount(), 4);
    EXPECT_EQ(warnings.str(), "TAVU : Warning  filename = a.cnf  line = 2 : xyz\r\n");
  }
  CNF document("a.cnf", RunOptions{});
  std::ostringstream warnings;
  // Failing before the first byte has a result of its own, because loadCnf goes on to the ".cnf"
  // name only in that case and not after a failure part way. The document stays usable, as the
  // next read shows.
  EXPECT_EQ(readLines(document, failingAfter(""), warnings), ReadEnd::kFailedAtStart);
  EXPECT_EQ(readLines(document, readerOf(bytes), warnings), ReadEnd::kRead);
}

TEST(Reading, FileThatFailsPartWayGivesNoLines) {
  struct Case {
    std::map<std::string, ByteReader> files;
    std::int32_t lines;
  };
  // Holds exactly one line, so a count of 1 below means that the second name was read and 0 that
  // it was not.
  const auto good = [] { return readerOf(";from a.cnf\n"); };
  const Case cases[] = {
      // Bytes and then a failure: refused, and the name with ".cnf" is not tried.
      {{{"a", failingAfter(";a\n;b\n", 3)}, {"a.cnf", good()}}, 0},
      {{{"a", failingAfter("  \n\n")}, {"a.cnf", good()}}, 0},
      {{{"a", readerOf("")}, {"a.cnf", failingAfter(";a\n")}}, 0},
      // No byte at all, as a folder gives: the name with ".cnf" is tried.
      {{{"a", failingAfter("")}, {"a.cnf", good()}}, 1},
      {{{"a", failingAfter("")}}, 0},
  };
  for (const auto& c : cases) {
    const FileSource source = [&](const std::string& wanted) -> std::optional<ByteReader> {
      const auto it = c.files.find(wanted);
      if (it == c.files.end()) return std::nullopt;
      // The case is const, so this hands out a copy of the stored reader.
      return it->second;
    };
    std::ostringstream warnings;
    EXPECT_EQ(loadCnf("a", source, RunOptions{}, warnings).lineCount(), c.lines);
  }
}

TEST(Reading, TabDoesNotContinueATable) {
  const Loaded loaded = read("$0 1,2\n\t5,6\n");
  EXPECT_EQ(loaded.out, "$0 1,2\r\n5,6\r\n");
  EXPECT_EQ(loaded.warnings, "TAVU : Warning  filename = a.cnf  line = 1 : 5,6\r\n");
}

TEST(Reading, BlankLineEndsTable) {
  EXPECT_EQ(read("$0 1,2\n   \n#2 b.cel\n").out, "$0 1,2\r\n#2\tb.cel \r\n");
  // Once a line of white space has ended the table, a later line with a leading space can no
  // longer join it.
  EXPECT_EQ(read("$0 1,2\n \t \n 3,4\n").out, "$0 1,2\r\n3,4\r\n");
  EXPECT_EQ(read("$0 1,2\n   ").out, "$0 1,2\r\n");
}

TEST(Reading, WarningCountsLogicalLinesOnly) {
  const Loaded loaded = read(";c\n\n$0 1,2\n 3,4\nxyz\n\x82\xa0z\n");
  // Numbers start at zero and skip blank and continuation lines: ";c" is 0, the table with its
  // continuation is 1, so "xyz" is 2 although it is the fifth line of the file. Bytes outside
  // ASCII go into the warning unchanged.
  EXPECT_EQ(loaded.warnings,
            "TAVU : Warning  filename = a.cnf  line = 2 : xyz\r\n"
            "TAVU : Warning  filename = a.cnf  line = 3 : \x82\xa0z\r\n");
  EXPECT_EQ(loaded.out, ";c\r\n$0 1,2 3,4\r\nxyz\r\n\x82\xa0z\r\n");
}

TEST(Reading, WarningLeavesOutAnEmptyFileName) {
  const Loaded loaded = load({{"", "xyz\n"}}, "");
  EXPECT_EQ(loaded.warnings, "TAVU : Warning  line = 0 : xyz\r\n");
}

TEST(Reading, NameWithCnfAddedIsTriedWhenTheNameGivesNoLines) {
  EXPECT_EQ(load({{"a", ""}, {"a.cnf", ";from a.cnf\n"}}, "a").out, ";from a.cnf\r\n");
  // White space alone yields no logical line, so such a file counts as empty and the second name
  // is tried.
  EXPECT_EQ(load({{"a", " \n\t\n"}, {"a.cnf", ";from a.cnf\n"}}, "a").out, ";from a.cnf\r\n");
  EXPECT_EQ(load({{"a.cnf", ";x\n"}}, "a").out, ";x\r\n");
  EXPECT_EQ(load({{"a", ";a\n"}, {"a.cnf", ";x\n"}}, "a").out, ";a\r\n");
  // The ending is only ever added, not taken off: asking for "a.cnf.cnf" does not find "a.cnf".
  EXPECT_EQ(load({{"a.cnf", ";x\n"}}, "a.cnf.cnf").lines, 0);
}

TEST(Reading, LongNamesAreNotCut) {
  const std::string name(300, 'n');
  EXPECT_EQ(load({{name + ".cnf", ";long\n"}}, name).out, ";long\r\n");
  // Here only a shortened name exists, so a reader that cut long names would find it and return
  // one line instead of none.
  EXPECT_EQ(load({{name.substr(0, 250) + ".cnf", ";cut\n"}}, name).lines, 0);
}

TEST(Reading, StopsOnceTheDocumentIsFull) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += ";line\n";
  EXPECT_EQ(read(bytes).lines, kMaxLines);
}

TEST(Reading, LargeFilesReadAsEveryLineOnItsOwn) {
  // Long table lines among lines of every other sort, across many pieces of the file, and more
  // lines than a document holds.
  std::mt19937 random(4);
  std::vector<std::string> lines;
  for (int i = 0; i < 2100; ++i) {
    switch (random() % 5) {
      case 0:
        lines.push_back("#" + std::to_string(random() % 500) + " c.cel");
        break;
      case 1:
        lines.push_back(random() % 2 == 0 ? ";comment" : "xyz");
        break;
      default: {
        std::string table = "$" + std::to_string(random() % 4);
        const int entries = 100 + static_cast<int>(random() % 200);
        for (int e = 0; e < entries; ++e) {
          // First values reach 39999, beyond a signed 16-bit number. The test does not say how
          // those are read, only that both ways of building the document agree.
          table += random() % 4 == 0
                       ? " *"
                       : " " + std::to_string(random() % 40000) + "," + std::to_string(random() % 99);
        }
        if (random() % 8 == 0) table += " tail";
        lines.push_back(table);
      }
    }
  }
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";

  CNF expected("a.cnf", RunOptions{});
  std::string expectedWarnings;
  for (const auto& line : lines) {
    // Insertion is refused once the document is full, and the file reader must stop at the same
    // line.
    if (!expected.insertText(line, expected.lineCount())) break;
    // Of the line forms generated here only "xyz" is unrecognised, which is why the expected
    // warning can name it outright. The line is already inserted, so its index is the count less
    // one.
    if (expected.lines.back()->unrecognised) {
      expectedWarnings +=
          "TAVU : Warning  filename = a.cnf  line = " + std::to_string(expected.lineCount() - 1) +
          " : xyz\r\n";
    }
  }
  const Loaded loaded = read(bytes);
  // Shows that the limit was really reached, so that the comparisons below cover stopping in the
  // middle of a file.
  EXPECT_EQ(loaded.lines, kMaxLines);
  EXPECT_EQ(loaded.out, written(expected));
  EXPECT_EQ(loaded.warnings, expectedWarnings);
}

TEST(Reading, NulInALineIsKeptButNotWritten) {
  const Loaded loaded = read(std::string(";a\0b\n\0\n;c\n", 10));
  EXPECT_EQ(loaded.out, ";a\r\n\r\n;c\r\n");
  EXPECT_EQ(loaded.warnings, "TAVU : Warning  filename = a.cnf  line = 1 : \r\n");
}

}  // namespace
}  // namespace tavu
