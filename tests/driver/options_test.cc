/*
 * Checks how parseCommandLine turns arguments into options, a first object number and file names.
 * Two of the tests send tables of OptionCase through expectParsed; the long-files test has a small
 * table and loop of its own, since OptionCase holds no such flag. Every row is parsed from its own
 * argument list, so no row depends on another. "PANDORIX" is passed in as the word an option must
 * spell exactly to set omitSubNumbers.
 */
#include "driver/options.h"

#include <gtest/gtest.h>

namespace tavu {
namespace {

// Rows fill these fields by position, so a field added or moved here means changing the rows of
// both tables that use it.
struct OptionCase {
  std::vector<std::string> args;
  bool usage;
  ConvertMode mode;
  // The number as it stands after wrapping to 16 bits: /S99999 is expected as 99999 - 131072 =
  // -31073.
  std::int16_t first;
  bool omitSubNumbers;
  std::vector<std::string> files;
};

void expectParsed(const OptionCase& c) {
  const CommandLine line = parseCommandLine(c.args, "PANDORIX");
  std::string shown;
  for (const auto& arg : c.args) shown += arg + " ";
  EXPECT_EQ(line.showUsage, c.usage) << shown;
  EXPECT_EQ(line.options.convertMode, c.mode) << shown;
  EXPECT_EQ(line.firstObjectNumber, c.first) << shown;
  EXPECT_EQ(line.options.omitSubNumbers, c.omitSubNumbers) << shown;
  // When usage is expected the names are not compared, so the empty lists in those rows claim
  // nothing about fileNames. The other fields are still compared: {"/N"} must ask for usage and
  // yet show kNotChange.
  if (!c.usage) {
    EXPECT_EQ(line.fileNames, c.files) << shown;
  }
}

TEST(CommandLine, OptionsComeFirstAndApplyInOrder) {
  const auto full = ConvertMode::kFull;
  // /S takes at most five digits, so 123456 gives 12345, and a number that wraps below zero asks
  // for usage. /S0 is accepted alone, but after /S5 it asks for usage and leaves 5. Of /N and /O
  // the later one wins.
  const OptionCase cases[] = {
      {{}, true, full, 0, false, {}},
      {{"/N"}, true, ConvertMode::kNotChange, 0, false, {}},
      {{"/X", "a.cnf"}, true, full, 0, false, {}},
      {{"/", "a.cnf"}, true, full, 0, false, {}},
      {{"-", "a.cnf"}, true, full, 0, false, {}},
      {{"a.cnf", "/O", "b.cnf"}, false, full, 0, false, {"a.cnf", "/O", "b.cnf"}},
      {{"/O", "/N", "a.cnf"}, false, ConvertMode::kNotChange, 0, false, {"a.cnf"}},
      {{"/N", "/O", "a.cnf"}, false, ConvertMode::kOnlyObjectNumber, 0, false, {"a.cnf"}},
      {{"-nothing", "a.cnf"}, false, ConvertMode::kNotChange, 0, false, {"a.cnf"}},
      {{"/o", "a.cnf"}, false, ConvertMode::kOnlyObjectNumber, 0, false, {"a.cnf"}},
      {{"/S", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/S0", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/Sabc", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/S5", "/S0", "a.cnf"}, true, full, 5, false, {}},
      {{"/S5", "/S9", "a.cnf"}, false, full, 9, false, {"a.cnf"}},
      {{"/S32767", "a.cnf"}, false, full, 32767, false, {"a.cnf"}},
      {{"/S32768", "a.cnf"}, true, full, -32768, false, {}},
      {{"/S99999", "a.cnf"}, true, full, -31073, false, {}},
      {{"/S123456", "a.cnf"}, false, full, 12345, false, {"a.cnf"}},
      {{"/S12abc", "a.cnf"}, false, full, 12, false, {"a.cnf"}},
      {{"-s7", "a.cnf"}, false, full, 7, false, {"a.cnf"}},
      {{"/PANDORIX", "a.cnf"}, false, full, 0, true, {"a.cnf"}},
      {{"-PANDORIX", "a.cnf"}, false, full, 0, true, {"a.cnf"}},
      {{"/Pandorix", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/PANDORIXX", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/PANDORI", "a.cnf"}, false, full, 0, false, {"a.cnf"}},
      {{"/pANDORIX", "a.cnf"}, true, full, 0, false, {}},
      {{"/N", "-b.cnf"}, true, ConvertMode::kNotChange, 0, false, {}},
  };
  for (const auto& c : cases) expectParsed(c);
}

TEST(CommandLine, LongFilesAreAnOptionOnlyBeforeTheFileNames) {
  struct Case {
    std::vector<std::string> args;
    bool longFiles;
    std::vector<std::string> files;
  };
  // -Long counts by its first letter alone. Behind a.cnf or "--" the same "/L" is a file name and
  // longFiles stays false.
  const Case cases[] = {
      {{"/L", "a.cnf"}, true, {"a.cnf"}},
      {{"-l", "a.cnf"}, true, {"a.cnf"}},
      {{"/O", "-Long", "/S5", "a.cnf"}, true, {"a.cnf"}},
      {{"a.cnf", "/L"}, false, {"a.cnf", "/L"}},
      {{"--", "/L"}, false, {"/L"}},
  };
  for (const auto& c : cases) {
    const CommandLine line = parseCommandLine(c.args, "PANDORIX");
    // The first argument differs from row to row, so it is enough to tell which one failed.
    EXPECT_FALSE(line.showUsage) << c.args.front();
    EXPECT_EQ(line.options.longFiles, c.longFiles) << c.args.front();
    EXPECT_EQ(line.fileNames, c.files) << c.args.front();
  }
}

TEST(CommandLine, AbsolutePathsAndDoubleDashBeginTheFileNames) {
  const auto full = ConvertMode::kFull;
  const auto notChange = ConvertMode::kNotChange;
  // Only the first "--" is dropped, so {"--", "--", "/O"} leaves "--" and "/O" as names. Ending
  // the options does not excuse a missing name: {"/N", "--"} still asks for usage.
  const OptionCase cases[] = {
      {{"/home/me/a.cnf"}, false, full, 0, false, {"/home/me/a.cnf"}},
      {{"/S5", "/tmp/x/a.cnf", "/tmp/x/b.cnf"}, false, full, 5, false, {"/tmp/x/a.cnf", "/tmp/x/b.cnf"}},
      {{"/N", "/tmp/a.cnf", "/O"}, false, notChange, 0, false, {"/tmp/a.cnf", "/O"}},
      {{"//"}, false, full, 0, false, {"//"}},
      {{"--", "-a.cnf"}, false, full, 0, false, {"-a.cnf"}},
      {{"/N", "--", "a.cnf", "b.cnf"}, false, notChange, 0, false, {"a.cnf", "b.cnf"}},
      {{"--", "--", "/O"}, false, full, 0, false, {"--", "/O"}},
      {{"/N", "--"}, true, notChange, 0, false, {}},
      {{"--"}, true, full, 0, false, {}},
      // Only a second "/" makes a file name of a "/" argument; "-" arguments stay options.
      {{"/S5/x", "a.cnf"}, false, full, 0, false, {"/S5/x", "a.cnf"}},
      {{"-S5/x", "a.cnf"}, false, full, 5, false, {"a.cnf"}},
      {{"/X", "a.cnf"}, true, full, 0, false, {}},
      {{"-", "a.cnf"}, true, full, 0, false, {}},
      {{"---", "a.cnf"}, true, full, 0, false, {}},
  };
  for (const auto& c : cases) expectParsed(c);
}

}  // namespace
}  // namespace tavu
