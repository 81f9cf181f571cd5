// Properties over generated documents: renumbering is stable, what tavu writes for a file, or
// for a merge of files, comes back unchanged when it is run through again, and a document built
// by many merges is the one that a plain merge builds.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "convert/merge.h"
#include "convert/renumber.h"
#include "driver/run.h"
#include "support/documents.h"
#include "support/plain_merge.h"

namespace tavu {
namespace {

// What a generated document is drawn from. Wide documents spread cells and pairs over a large
// range. Narrow ones hold a few cells with small numbers and short tables whose pairs sit at
// small keys, where the new numbers land: renumbering then moves pairs onto keys that held
// others, or leaves a table with no pair at all.
struct Shape {
  int rounds;             // documents drawn of this shape for each property
  unsigned lines;         // at most this many lines
  unsigned cellNumbers;   // cells are numbered below this
  unsigned entries;       // a table has fewer entries than this
  unsigned starOneIn;     // one entry in this many is "*"
  unsigned pairKeys;      // entries at this key and above are "*"
  unsigned firstNumbers;  // the first object number is below this
};

constexpr Shape kWide{200, 60, 200, 120, 4, 120, 1000};
constexpr Shape kNarrow{1000, 8, 8, 8, 2, 4, 4};

// A document of every line kind with numbers in 0..32767, odd spacing, Shift-JIS bytes,
// continuation lines and lines that name no kind.
std::string generatedDocument(std::mt19937& random, const Shape& shape) {
  const auto number = [&](unsigned bound) { return std::to_string(random() % bound); };
  const auto space = [&] {
    static const char* const spaces[] = {" ", "\t", "  ", "\x81\x40", " \t"};
    return std::string(spaces[random() % 5]);
  };
  // A 16-bit field as people write it, or past its range, or as tavu writes it: with a sign.
  const auto field = [&] {
    const std::string sign = random() % 4 == 0 ? "-" : "";
    return sign + std::to_string(random() % (random() % 2 ? 32768 : 100000));
  };
  std::string out;
  const unsigned lines = 1 + random() % shape.lines;
  for (unsigned i = 0; i < lines; ++i) {
    switch (random() % 9) {
      case 0:
      case 1:
      case 2: {
        out += "#" + number(shape.cellNumbers);
        if (random() % 3 == 0) out += "." + field();
        static const char* const names[] = {"c", "c-", "\x83\x41", "\xb1", "it's(", "x~"};
        out += space() + names[random() % 6] + number(99) + ".cel";
        if (random() % 2 == 0) out += space() + "*" + field();
        if (random() % 2 == 0) out += space() + "; \x83\x5a\x83\x8b";
        break;
      }
      case 3: {
        out += "$" + number(32768);
        const unsigned entries = random() % shape.entries;
        for (unsigned e = 0; e < entries; ++e) {
          out += e >= shape.pairKeys || random() % shape.starOneIn == 0
                     ? " *"
                     : " " + std::string(random() % 5 == 0 ? "-" : "") + number(32768) + "," + number(32768);
          if (random() % 40 == 0) out += "\r\n ";
        }
        break;
      }
      case 4:
        out += "%k" + number(9) + ".kcf";
        break;
      case 5:
        out += "(" + field() + "," + field() + ")";
        break;
      case 6:
        out += (random() % 2 ? "=" : "[") + field();
        break;
      case 7:
        out += "; comment \x93\xfa\x96\x7b";
        break;
      default:
        out += "unknown " + number(10);
    }
    out += random() % 2 ? "\r\n" : "\n";
    if (random() % 10 == 0) out += "\r\n";
  }
  return out;
}

// What tavu writes for the files, named 0.cnf, 1.cnf, ... on its command line behind option.
std::string runOnce(const std::string& option, const std::vector<std::string>& files) {
  std::map<std::string, std::string> named;
  std::vector<std::string> args = {option};
  for (const std::string& bytes : files) {
    args.push_back(std::to_string(named.size()) + ".cnf");
    named[args.back()] = bytes;
  }
  const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
    return readerOf(named.at(name));
  };
  std::ostringstream out, err;
  EXPECT_EQ(run(args, source, out, err), kWritten) << err.str();
  return out.str();
}

TEST(Properties, RenumberingARenumberedDocumentAgainChangesNothing) {
  std::mt19937 random(4242);
  for (const Shape& shape : {kWide, kNarrow}) {
    for (int round = 0; round < shape.rounds; ++round) {
      const std::string bytes = generatedDocument(random, shape);
      const auto first = static_cast<std::int32_t>(random() % shape.firstNumbers);
      CNF document = test::documentFrom(bytes);
      std::ostringstream bar;
      ProgressBar progress(bar);
      ASSERT_TRUE(renumber(document, first, progress));
      const std::string once = test::written(document);
      ASSERT_TRUE(renumber(document, first, progress));
      ASSERT_EQ(test::written(document), once) << "from " << first << ":\n" << bytes;
    }
  }
}

TEST(Properties, OutputRunThroughAgainComesBackTheSame) {
  std::mt19937 random(777);
  for (const Shape& shape : {kWide, kNarrow}) {
    for (int round = 0; round < shape.rounds; ++round) {
      // One file from a first number, or a merge from 0 of files that each hold a cell, whose
      // numbers then follow on without a gap: either way the output's cells carry the numbers
      // that running it again gives them.
      const unsigned fileCount = 1 + random() % 3;
      std::vector<std::string> files;
      std::string shown;
      for (unsigned i = 0; i < fileCount; ++i) {
        files.push_back(
            (fileCount > 1 ? "#" + std::to_string(random() % shape.cellNumbers) + " m.cel\n" : "") +
            generatedDocument(random, shape));
        shown += "-- " + std::to_string(i) + ".cnf\n" + files.back();
      }
      const std::string option = "/S" + std::to_string(fileCount == 1 ? random() % shape.firstNumbers : 0);
      const std::string once = runOnce(option, files);
      ASSERT_EQ(runOnce(option, {once}), once) << option << "\n" << shown;
    }
  }
}

}  // namespace
}  // namespace tavu

namespace tavu {
namespace {

TEST(Properties, ManyMergesBuildWhatPlainMergesBuild) {
  // Runs of 20 to 60 files merged one after another, renumbered above the numbers in use as a
  // run does or left as they are, as with /N, so that their tables' keys follow on or overlap.
  // Now and then a line is put in or taken out between merges, which the merge cannot have
  // kept track of.
  std::mt19937 random(2024);
  RunOptions options;
  options.longFiles = true;
  std::ostringstream bar;
  ProgressBar progress(bar);
  int kcfsInserted = 0;
  int tablesPaired = 0;
  for (int round = 0; round < 60; ++round) {
    const Shape& shape = round % 2 == 0 ? kWide : kNarrow;
    const bool renumbered = round % 3 != 0;
    CNF merged = test::documentFrom(generatedDocument(random, shape), options);
    CNF plain = test::documentFrom(test::written(merged), options);
    const unsigned files = 20 + random() % 41;
    for (unsigned file = 1; file < files; ++file) {
      const std::string bytes = generatedDocument(random, shape);
      CNF added = test::documentFrom(bytes, options);
      CNF plainAdded = test::documentFrom(bytes, options);
      if (renumbered) {
        const std::int32_t first = merged.highestObjectNumber() + 1;
        ASSERT_TRUE(renumber(added, first, progress));
        ASSERT_TRUE(renumber(plainAdded, first, progress));
      }
      if (merged.countOfKind(LineKind::kKcf) > 0 && added.countOfKind(LineKind::kKcf) > 0) ++kcfsInserted;
      if (merged.countOfKind(LineKind::kSet) > 0 && added.countOfKind(LineKind::kSet) > 0) ++tablesPaired;
      const std::int32_t predicted = mergedLineCount(merged, added);
      ASSERT_TRUE(merge(merged, added));
      test::plainlyMerge(plain, plainAdded);
      ASSERT_EQ(added.lineCount(), 0);
      ASSERT_EQ(merged.lineCount(), predicted);
      ASSERT_EQ(test::written(merged), test::written(plain)) << "round " << round << ", file " << file;
      if (random() % 8 == 0) {
        const auto at = static_cast<std::int32_t>(random() % static_cast<unsigned>(merged.lineCount()));
        if (random() % 2 == 0) {
          const std::string text = random() % 2 == 0 ? "%put.kcf" : "$1 * 7,7";
          ASSERT_TRUE(merged.insertText(text, at));
          ASSERT_TRUE(plain.insertText(text, at));
        } else {
          ASSERT_TRUE(merged.removeAt(at));
          ASSERT_TRUE(plain.removeAt(at));
        }
      }
    }
  }
  // The runs reached what they are for.
  EXPECT_GT(kcfsInserted, 200);
  EXPECT_GT(tablesPaired, 200);
}

}  // namespace
}  // namespace tavu
