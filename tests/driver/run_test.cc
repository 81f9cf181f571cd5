// Whole runs in-process, with the files held in memory.
#include "driver/run.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "support/documents.h"
#include "support/expected.h"

namespace tavu {
namespace {

using test::kBar;
using test::kUsageText;

// Exit status and the full bytes of both streams, so that a test can compare line ends, tabs and
// trailing spaces exactly.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

using Files = std::map<std::string, std::string>;

// Runs the program on files held in a map, whose keys stand for file names. A name with no entry
// gives no reader, which run treats as a file it can't open.
RunResult runWith(const std::vector<std::string>& args, const Files& files) {
  // run may ask for names other than those in args: with the argument "a" and only an "a.cnf"
  // entry, the file is still found, while the messages go on saying "a".
  const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return readerOf(it->second);
  };
  std::ostringstream out, err;
  const int status = run(args, source, out, err);
  return {status, out.str(), err.str()};
}

// Numbers the cells in steps of three (0, 3, 6 and so on), so that renumbering has gaps to close:
// the five cells of cells(5) end at #12 on input and at the fifth number of their block on output.
std::string cells(int count, const std::string& cel = "c.cel") {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "#" + std::to_string(i * 3) + " " + cel + "\n";
  return bytes;
}

// The error stream of files that were all converted with a bar. A file refused during its
// conversion, or one run under /N, gets no bar, so those tests spell out its line themselves.
std::string convertLines(const std::vector<std::string>& names) {
  std::string err;
  for (const auto& name : names) err += "TAVU : Convert ..." + name + "\r\n" + kBar;
  return err;
}

TEST(Run, UsageGoesToStandardOutput) {
  // The file exists and is readable, so the usage text here comes from the arguments alone and not
  // from a failed read.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"/X", "a.cnf"}, {"/S5", "/S0", "a"}}) {
    const RunResult result = runWith(args, {{"a.cnf", ";x\n"}});
    EXPECT_EQ(result.status, kUsage);
    EXPECT_EQ(result.out, kUsageText);
    EXPECT_EQ(result.err, "");
  }
}

TEST(Run, FirstFileIsRenumberedAndWritten) {
  // Besides the new number, this pins the rewritten layout: a tab after the number, a space after
  // the name, and CRLF for the input's bare LF. The comment line keeps its text.
  const RunResult result = runWith({"a"}, {{"a.cnf", "#5 a.cel\n;c\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "#0\ta.cel \r\n;c\r\n");
  EXPECT_EQ(result.err, "TAVU : Convert ...a\r\n" + kBar);
}

TEST(Run, LaterFilesFollowOnTheHighestNumberInUse) {
  // Numbers are given in order of first appearance, not by size: 4 becomes 0, 9 becomes 1, the
  // second 4 is 0 again and 1 becomes 2. The highest in use is then 2, so the second file's 7 and
  // 8 become 3 and 4.
  const RunResult result =
      runWith({"a.cnf", "b.cnf"}, {{"a.cnf", "#4 a\n#9 b\n#4 c\n#1 d\n"}, {"b.cnf", "#7 x\n#8 y\n"}});
  EXPECT_EQ(result.out, "#0\ta \r\n#1\tb \r\n#0\tc \r\n#2\td \r\n#3\tx \r\n#4\ty \r\n");
  EXPECT_EQ(result.err, convertLines({"a.cnf", "b.cnf"}));
}

TEST(Run, EachFilesEventCodeFollowsItsOwnRenumbering) {
  // Both files use #5 on purpose. With one mapping shared between them, the second press would
  // point at the first file's cell #0 instead of #1.
  const RunResult result = runWith(
      {"a.cnf", "b.cnf"}, {{"a.cnf", "#5 a.cel\n;@press(#5)\n"}, {"b.cnf", "#5 b.cel\n;@press(#5)\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "#0\ta.cel \r\n;@press(#0)\r\n#1\tb.cel \r\n;@press(#1)\r\n");
}

TEST(Run, ReceivingPairsWinInAMergeAndZeroZeroIsOne) {
  // Traced by position: 0,0 stays over 5,5; the first file's * is filled by 6,6; 1,1 stays over *;
  // and the fourth, which the first file lacks, takes 0,0. A 0,0 taken for "no pair" would lose
  // the first position to 5,5.
  const RunResult result =
      runWith({"a.cnf", "b.cnf"}, {{"a.cnf", "$0 0,0 * 1,1\n"}, {"b.cnf", "$0 5,5 6,6 * 0,0\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "$0 0,0 6,6 1,1 0,0\r\n");
}

// New numbers that land on all of a table's pairs, while the cells they go to bring none, leave
// it without a pair: its entries end where its pairs do, at once.
TEST(Run, TableEmptiedByRenumberingWritesNoEntry) {
  // The old numbers lie far beyond the positions of the pairs in $9, so these cells bring no pair
  // along to their new numbers 1 to 7.
  const std::string sevenHigh = "#99990 a\n#99991 b\n#99992 c\n#99993 d\n#99994 e\n#99995 f\n#99996 g\n";
  const std::string sevenLow = "#1\ta \r\n#2\tb \r\n#3\tc \r\n#4\td \r\n#5\te \r\n#6\tf \r\n#7\tg \r\n";
  // In the first case cell 5 has * and moves to 10, where it replaces the only pair, 1,1. In the
  // second, the new numbers 1 and 3 land on 3,628 and 130,0. In the third, cell 0 has * and moves
  // to 2, on top of 5,5.
  const std::pair<RunResult, std::string> cases[] = {
      {runWith({"/S10", "a.cnf"}, {{"a.cnf", "#5 a.cel\n$0 * * * * * * * * * * 1,1\n"}}),
       "#10\ta.cel \r\n$0\r\n"},
      {runWith({"a.cnf", "b.cnf"}, {{"a.cnf", "#0 z\n"}, {"b.cnf", sevenHigh + "$9 * 3,628 * 130,0\n"}}),
       "#0\tz \r\n" + sevenLow + "$9\r\n"},
      // The receiving table emptied, and no added table to merge into.
      {runWith({"/S2", "a.cnf", "b.cnf"}, {{"a.cnf", "#0 z\n$1 * * 5,5\n"}, {"b.cnf", "#0 y\n"}}),
       "#2\tz \r\n#4\ty \r\n$1\r\n"},
  };
  for (const auto& [result, expected] : cases) {
    EXPECT_EQ(result.status, kWritten) << expected;
    EXPECT_EQ(result.out, expected);
  }
}

TEST(Run, FirstNumberStepsInBlocksOfTheOption) {
  // A file starts at the next multiple of 100 above the last number used: 5 cells take 100 to 104,
  // 150 cells take 200 to 349 and so run over a whole block, and the third file starts at 400.
  const RunResult result =
      runWith({"/S100", "a", "b", "c"}, {{"a", cells(5)}, {"b", cells(150)}, {"c", cells(10)}});
  ASSERT_EQ(result.status, kWritten);
  // Searching for two neighbouring lines at once proves that nothing stands between the last cell
  // of one file and the first of the next.
  EXPECT_NE(result.out.find("#104\tc.cel \r\n#200\tc.cel "), std::string::npos);
  EXPECT_NE(result.out.find("#349\tc.cel \r\n#400\tc.cel "), std::string::npos);
  EXPECT_NE(result.out.find("#409\tc.cel \r\n"), std::string::npos);
  EXPECT_EQ(result.out.find("#410"), std::string::npos);
}

TEST(Run, ReportsTheNumbersEachFileReceived) {
  const Files files{{"a", cells(5)}, {"b", cells(150)}, {"c", ";no cells\n"}, {"d", cells(10)}};
  // Renders the received numbers as one word per file, so that a whole run compares as a single
  // string. The any flag is tested first, because first and last mean something only when it is
  // set.
  const auto receivedBy = [&](const std::vector<std::string>& args) {
    std::ostringstream out, err;
    std::vector<ReceivedNumbers> received;
    const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
      return readerOf(files.at(name));
    };
    EXPECT_EQ(run(args, source, out, err, &received), kWritten);
    std::string shown;
    for (const auto& numbers : received) {
      shown +=
          numbers.any ? std::to_string(numbers.first) + "-" + std::to_string(numbers.last) + " " : "none ";
    }
    return shown;
  };
  // A file without cells still uses up a start: c would begin at 400, so d begins at 500. Without
  // /S the same rule leaves number 5 unused, and d begins at 6. Under /N nothing is renumbered, so
  // no file receives numbers.
  EXPECT_EQ(receivedBy({"/S100", "a", "b", "c", "d"}), "100-104 200-349 none 500-509 ");
  EXPECT_EQ(receivedBy({"a", "c", "d"}), "0-4 none 6-15 ");
  EXPECT_EQ(receivedBy({"/N", "a", "d"}), "none none ");
}

TEST(Run, FourthFileAtThirtyThousandStepsIsRefused) {
  const Files files{
      {"a", cells(3, "a.cel")}, {"b", cells(3, "b.cel")}, {"c", cells(3, "c.cel")}, {"d", cells(3)}};
  // The files would start at 30000, 60000, 90000 and 120000. Only the fourth start is refused,
  // after its "Convert" line but before a bar, and the three files already converted are not
  // written either.
  const RunResult result = runWith({"/S30000", "a", "b", "c", "d"}, files);
  EXPECT_EQ(result.status, kRefused);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            convertLines({"a", "b", "c"}) + "TAVU : Convert ...d\r\nTAVU : Convertr error! : d\r\n");
}

TEST(Run, FirstFileWithoutCellsStillStepsOnce) {
  // The empty first file takes the start at 10, so the next file begins at 20 and not at 10.
  const RunResult result = runWith({"/S10", "a", "b"}, {{"a", ";no cells\n"}, {"b", "#3 x\n"}});
  EXPECT_EQ(result.out, ";no cells\r\n#20\tx \r\n");
}

TEST(Run, NotChangeModeMergesWithNumbersUnchangedAndNoBar) {
  // Both cells stay #7 and keep the single space that renumbering would turn into a tab. The
  // tables are still merged by position: 1,1 from the first file, then 2,2 where the first has
  // nothing.
  const RunResult result = runWith({"/N", "a", "b"}, {{"a", "#7 a\n$0 1,1\n"}, {"b", "#7 b\n$0 * 2,2\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "#7 a\r\n#7 b\r\n$0 1,1 2,2\r\n");
  EXPECT_EQ(result.err, "TAVU : Convert ...a\r\nTAVU : Convert ...b\r\n");
}

TEST(Run, RefusedFilesEndTheRunWithNothingWritten) {
  // One file of 2048 lines is too long alone, whereas two of 1030 each fit and only their sum,
  // 2060, is too much. The first is refused before its "Convert" line, the second only after the
  // bar of file b.
  std::string full, half;
  for (int i = 0; i < 2048; ++i) full += ";x\n";
  for (int i = 0; i < 1030; ++i) half += ";x\n";
  struct Case {
    std::vector<std::string> args;
    Files files;
    std::string err;
  };
  // An option after the first file name is taken as a file name, hence the failed read of "/O". A
  // file with nothing but blank lines counts as unreadable, not as an empty success.
  const Case cases[] = {
      {{"missing"}, {}, "TAVU : Can't read! : missing\r\n"},
      {{"a", "/O"}, {{"a", "#1 a\n"}}, convertLines({"a"}) + "TAVU : Can't read! : /O\r\n"},
      {{"blank"}, {{"blank", " \n\n"}}, "TAVU : Can't read! : blank\r\n"},
      {{"full"}, {{"full", full}}, "TAVU : Cnf_file is too long! : full\r\n"},
      {{"a", "b"},
       {{"a", half}, {"b", half}},
       convertLines({"a", "b"}) + "TAVU : Cnf_file is too long! : b\r\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = runWith(c.args, c.files);
    EXPECT_EQ(result.status, kRefused) << c.err;
    EXPECT_EQ(result.out, "") << c.err;
    EXPECT_EQ(result.err, c.err);
  }
}

TEST(Run, FileThatFailsPartWayIsRefusedBeforeItsConversion) {
  // 200 cells whose reading fails after the first 1000 bytes, second of three files.
  std::string cellLines = "xyz\n";
  for (int i = 0; i < 200; ++i) cellLines += "#" + std::to_string(i) + " body" + std::to_string(i) + ".cel\n";
  // Guards the set-up: were the text shorter than the cut, substr would hand over the whole file
  // and the failure would no longer fall part way.
  ASSERT_GT(cellLines.size(), 1000u);
  bool thirdOpened = false;
  const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
    if (name == "a") return readerOf("#1 a.cel\n");
    if (name == "b") return test::failingAfter(cellLines.substr(0, 1000), 100);
    // Recorded here because the messages alone could not show that a later file had been opened
    // after the refusal.
    if (name == "c") thirdOpened = true;
    return readerOf("#1 c.cel\n");
  };
  std::ostringstream out, err;
  EXPECT_EQ(run({"a", "b", "c"}, source, out, err), kRefused);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), convertLines({"a"}) + "TAVU : Warning  filename = b  line = 0 : xyz\r\n" +
                           "TAVU : Can't read! : b\r\n");
  EXPECT_FALSE(thirdOpened);
}

TEST(Run, LongFilesLiftBothLimits) {
  const auto commentLines = [](int count, const std::string& text) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += text + "\n";
    return lines;
  };
  const std::string fill = commentLines(2047, ";c");
  // The text ends in CR and the helper adds LF, which gives the CRLF lines expected in the output.
  const std::string crlfFill = commentLines(2047, ";c\r");
  struct Case {
    std::vector<std::string> args;
    Files files;
    int status;
    std::string out;
    std::string err;
  };
  // One cell line and 2047 comments make 2048 lines, just enough to be refused without /L. The
  // merge has 1500 and 1000 lines, each fine alone, so it tests the limit on the sum. The option
  // is accepted as "-l" as well.
  const Case cases[] = {
      {{"a"}, {{"a", "#5 a.cel\n" + fill}}, kRefused, "", "TAVU : Cnf_file is too long! : a\r\n"},
      {{"/L", "a"}, {{"a", "#5 a.cel\n" + fill}}, kWritten, "#0\ta.cel \r\n" + crlfFill, convertLines({"a"})},
      // The index of a warning is the line's own, past 32767 too.
      {{"-l", "a"},
       {{"a", commentLines(40000, ";x") + "xyz\n"}},
       kWritten,
       commentLines(40000, ";x\r") + "xyz\r\n",
       "TAVU : Warning  filename = a  line = 40000 : xyz\r\n" + convertLines({"a"})},
      {{"a", "b"},
       {{"a", commentLines(1500, ";a")}, {"b", commentLines(1000, ";b")}},
       kRefused,
       "",
       convertLines({"a", "b"}) + "TAVU : Cnf_file is too long! : b\r\n"},
      {{"/L", "a", "b"},
       {{"a", commentLines(1500, ";a")}, {"b", commentLines(1000, ";b")}},
       kWritten,
       commentLines(1500, ";a\r") + commentLines(1000, ";b\r"),
       convertLines({"a", "b"})},
  };
  for (const auto& c : cases) {
    const RunResult result = runWith(c.args, c.files);
    EXPECT_EQ(result.status, c.status) << c.args.front();
    EXPECT_EQ(result.out, c.out) << c.args.front();
    EXPECT_EQ(result.err, c.err) << c.args.front();
  }
}

// Each later file of a merge is checked against the files before it, after its bar and once
// the merge is known to fit.
TEST(Run, NamesThatMergedFilesShareAreReported) {
  // Line counts from 0 within the later file, and name keeps that file's own spelling, whatever
  // case the earlier file used.
  const auto warning = [](const std::string& file, int line, const std::string& name,
                          const std::string& earlier) {
    return "TAVU : Warning  filename = " + file + "  line = " + std::to_string(line) + " : " + name +
           " is also in " + earlier + "\r\n";
  };
  // Used after the loop: the first file has 1 + 2 * 999 = 1999 lines and the second 1000, so each
  // fits alone and only the merge is too long.
  std::string padding;
  for (int i = 0; i < 999; ++i) padding += ";c\n";
  struct Case {
    std::vector<std::string> args;
    Files files;
    std::string err;
  };
  const Case cases[] = {
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "#0 skirt1.cel\n#1 hat.cel\n"}, {"b.cnf", "#0 top.cel\n#1 Skirt1.CEL\n#2 skirt1.cel\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 1, "Skirt1.CEL", "a.cnf")},
      // Cel and KCF names share the folder.
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "%a.kcf\n#0 x.cel\n"}, {"b.cnf", "%A.KCF\n%b.kcf\n#0 y.cel *1\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 0, "A.KCF", "a.cnf")},
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "%x.cel\n"}, {"b.cnf", "#0 X.cel\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 0, "X.cel", "a.cnf")},
      {{"a.cnf", "b.cnf", "c.cnf"},
       {{"a.cnf", "#0 p.cel\n"}, {"b.cnf", "#0 q.cel\n#1 p.cel\n"}, {"c.cnf", "#0 q.cel\n#1 p.cel\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 1, "p.cel", "a.cnf") + convertLines({"c.cnf"}) +
           warning("c.cnf", 0, "q.cel", "b.cnf") + warning("c.cnf", 1, "p.cel", "a.cnf")},
      // Names are read as the full mode reads them, in every mode.
      {{"/O", "a.cnf", "b.cnf"},
       {{"a.cnf", "#3 x.cel\n"}, {"b.cnf", ";c\n#3.2 x.cel *1\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 1, "x.cel", "a.cnf")},
      {{"/N", "a.cnf", "b.cnf"},
       {{"a.cnf", "#3 x.cel\n"}, {"b.cnf", "#3  x.cel\n"}},
       "TAVU : Convert ...a.cnf\r\nTAVU : Convert ...b.cnf\r\n" + warning("b.cnf", 0, "x.cel", "a.cnf")},
      // Names keep their hyphens and Japanese characters, and only ASCII letters fold: the
      // second byte of a double-byte character is never taken for a letter.
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "#0 \x83\x41.cel\n#1 FACE\x8a\xe7.CEL\n"},
        {"b.cnf", "#0 \x83\x61.cel\n#1 face\x8a\xe7.cel\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 1, "face\x8a\xe7.cel", "a.cnf")},
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "#0 Z.cel\n#1 douse-f1.cel\n"}, {"b.cnf", "#0 z.cel\n#1 douse-f0.cel\n"}},
       convertLines({"a.cnf", "b.cnf"}) + warning("b.cnf", 0, "z.cel", "a.cnf")},
      // A file names itself twice, and names nothing with an empty name, without a warning.
      {{"a.cnf", "b.cnf"},
       {{"a.cnf", "#0 x.cel\n#1 x.cel\n#2\n%\n"}, {"b.cnf", "#0\n%\n"}},
       convertLines({"a.cnf", "b.cnf"})},
  };
  for (const auto& c : cases) {
    const RunResult result = runWith(c.args, c.files);
    // A shared name is only a warning, so the merge is written all the same.
    EXPECT_EQ(result.status, kWritten) << c.err;
    EXPECT_EQ(result.err, c.err);
  }
  // A refused file draws no such warning.
  const RunResult tooLong =
      runWith({"a", "b"}, {{"a", "#0 x.cel\n" + padding + padding}, {"b", "#0 x.cel\n" + padding}});
  EXPECT_EQ(tooLong.status, kRefused);
  EXPECT_EQ(tooLong.err, convertLines({"a", "b"}) + "TAVU : Cnf_file is too long! : b\r\n");
}

TEST(Run, HyphenatedNamesKeepTheirKcfIndexAcrossAMerge) {
  // An index grows by the number of KCF lines in the files before it, and a missing one counts as
  // 0. With one KCF ahead, *1 in m2 becomes *2 and its bare cell gets *1; with two ahead, the bare
  // cell in m3 gets *2.
  const RunResult result = runWith({"m1.cnf", "m2.cnf", "m3.cnf"},
                                   {{"m1.cnf", "%a.kcf\n#0 x.cel\n"},
                                    {"m2.cnf", "%DOUSE-B.KCF\n#0 DOUSE-F0.CEL *1 :0\n#1 douse-f1.cel\n"},
                                    {"m3.cnf", "#0 douse-f0.cel\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out,
            "%a.kcf\r\n%DOUSE-B.KCF\r\n#0\tx.cel \r\n#1\tDOUSE-F0.CEL\t*2 :0\r\n#2\tdouse-f1.cel\t*1 \r\n"
            "#3\tdouse-f0.cel\t*2 \r\n");
  EXPECT_EQ(result.err,
            convertLines({"m1.cnf", "m2.cnf", "m3.cnf"}) +
                "TAVU : Warning  filename = m3.cnf  line = 0 : douse-f0.cel is also in m2.cnf\r\n");
}

TEST(Run, SignedSizesMergeAsSigned) {
  // The one size line left has the larger value of each place, sign included: -3 over -5 and 480
  // over -600. Compared without their signs, 5 and 600 would be the larger ones.
  const RunResult result =
      runWith({"a.cnf", "b.cnf"}, {{"a.cnf", "(-3,480)\n#0 a.cel\n"}, {"b.cnf", "(-5,-600)\n#0 b.cel\n"}});
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "(-3,480)\r\n#0\ta.cel \r\n#1\tb.cel \r\n");
}

TEST(Run, ReadingStopsAtTheLineLimit) {
  std::string bytes;
  // Puts xyz at index kMaxLines - 1, the last line that is read. It still draws its warning before
  // the file is refused, and no "Convert" line follows.
  for (int i = 0; i < kMaxLines - 1; ++i) bytes += "; c\n";
  const RunResult result = runWith({"a.cnf"}, {{"a.cnf", bytes + "xyz\n; c\n"}});
  EXPECT_EQ(result.status, kRefused);
  EXPECT_EQ(
      result.err,
      "TAVU : Warning  filename = a.cnf  line = 2047 : xyz\r\nTAVU : Cnf_file is too long! : a.cnf\r\n");
}

TEST(Run, FileOfJustUnderTheLimitIsConverted) {
  std::string lines;
  // With the refusal of 2048 lines above, this fixes the boundary from both sides: 2047 is the
  // longest file taken without /L.
  for (int i = 0; i < 2047; ++i) lines += ";x\n";
  EXPECT_EQ(runWith({"a"}, {{"a", lines}}).status, kWritten);
}

TEST(Run, SubNumbersGoWithTheAccessWord) {
  // The word counts only in its exact case. With a small final x the run still succeeds, but .3
  // stays in the output.
  EXPECT_EQ(runWith({"/PANDORIX", "a"}, {{"a", "#0.3 a.cel\n"}}).out, "#0\ta.cel \r\n");
  EXPECT_EQ(runWith({"/PANDORIx", "a"}, {{"a", "#0.3 a.cel\n"}}).out, "#0.3\ta.cel \r\n");
}

// A stream buffer that refuses every byte, as a full disk does.
class FullDisk : public std::streambuf {
 protected:
  // No buffer area is ever set, so every byte written ends up here, and the eof returned makes the
  // stream go bad.
  int_type overflow(int_type) override { return traits_type::eof(); }
};

TEST(Run, FailedWriteIsReported) {
  // Declared before the stream, which only points to it and must not outlive it.
  FullDisk disk;
  std::ostream out(&disk);
  std::ostringstream err;
  const FileSource source = [](const std::string&) -> std::optional<ByteReader> { return readerOf(";x\n"); };
  // The failure shows only after conversion, so the usual "Convert" line and bar come first, and
  // the status must still not be kWritten.
  EXPECT_EQ(run({"a"}, source, out, err), kRefused);
  EXPECT_EQ(err.str(), "TAVU : Convert ...a\r\n" + kBar + "TAVU : Can't write! : standard output\r\n");
}

TEST(Run, OutOfMemoryEndsTheRunWithItsMessage) {
  // Throws from inside the opening of a file. run has to catch it and turn it into a status, as an
  // exception passing through would fail the test.
  const FileSource source = [](const std::string&) -> std::optional<ByteReader> { throw std::bad_alloc(); };
  std::ostringstream out, err;
  EXPECT_EQ(run({"a"}, source, out, err), kOutOfMemory);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "Abnormal program termination\r\n");
}

}  // namespace
}  // namespace tavu
