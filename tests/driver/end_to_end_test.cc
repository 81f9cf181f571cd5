// Runs of the built tavu on fixture files in a scratch folder, comparing standard output,
// standard error and the exit status exactly.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/expected.h"
#include "support/process.h"

namespace tavu {
namespace {

using test::kBar;
using test::kUsageText;

using test::ProcessResult;
using test::runProcess;
using test::ScratchDir;

// The scratch folder is the working directory of the run, so bare names such as a.cnf are found
// there and come back in the messages just as they were typed.
ProcessResult tavu(const ScratchDir& dir, const std::vector<std::string>& args) {
  return runProcess(TAVU_EXECUTABLE, args, dir.path());
}

// A command line and all that the run must give back.
struct RunCase {
  std::vector<std::string> args;
  // In these tests 0 is a document written, 1 a file or stream that could not be read or written,
  // and 2 a command line answered with the usage text.
  int status;
  std::string out;
  std::string err;
};

// The checks are EXPECT and not ASSERT, so one wrong stream still lets the other two be compared
// and the caller's remaining cases run. The joined arguments tell which case failed.
void expectRun(const ScratchDir& dir, const RunCase& c) {
  const ProcessResult result = tavu(dir, c.args);
  std::string shown;
  for (const auto& arg : c.args) shown += arg + " ";
  EXPECT_EQ(result.status, c.status) << shown;
  EXPECT_EQ(result.out, c.out) << shown;
  EXPECT_EQ(result.err, c.err) << shown;
}

// The usage text belongs on standard output, and standard error stays empty even though the status
// is not 0.
TEST(EndToEnd, NoArgumentsShowUsageOnly) {
  ScratchDir dir;
  const ProcessResult result = tavu(dir, {});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, kUsageText);
  EXPECT_EQ(result.err, "");
}

TEST(EndToEnd, CommandLines) {
  const std::string converted = "TAVU : Convert ...a.cnf\r\n" + kBar;
  // The file's cell 9.2 shows what each option does: the number restarts at 0 or at the /S value,
  // while .2 stays unless /PANDORIX, in exactly that case, drops it. /S takes at most five digits,
  // so 123456 gives 12345, but 32768 is past the limit of 32767 and is refused. Of /O and /N the
  // later one wins. Options end at the first file name: a later /O is taken for a file, and its
  // failure leaves standard output empty although a.cnf was already converted.
  const RunCase cases[] = {
      {{"/X", "a.cnf"}, 2, kUsageText, ""},
      {{"/S32768", "a.cnf"}, 2, kUsageText, ""},
      {{"/S99999", "a.cnf"}, 2, kUsageText, ""},
      {{"/S5", "/S0", "a.cnf"}, 2, kUsageText, ""},
      {{"/p", "a.cnf"}, 2, kUsageText, ""},
      {{"/S", "a.cnf"}, 0, "#0.2\ta.cel \r\n", converted},
      {{"/S0", "a.cnf"}, 0, "#0.2\ta.cel \r\n", converted},
      {{"/Sabc", "a.cnf"}, 0, "#0.2\ta.cel \r\n", converted},
      {{"/S32767", "a.cnf"}, 0, "#32767.2\ta.cel \r\n", converted},
      {{"/S123456", "a.cnf"}, 0, "#12345.2\ta.cel \r\n", converted},
      {{"/S12abc", "a.cnf"}, 0, "#12.2\ta.cel \r\n", converted},
      {{"-s7", "a.cnf"}, 0, "#7.2\ta.cel \r\n", converted},
      {{"/O", "/N", "a.cnf"}, 0, "#9.2 a.cel\r\n", "TAVU : Convert ...a.cnf\r\n"},
      {{"/N", "/O", "a.cnf"}, 0, "#0.2 a.cel\r\n", converted},
      {{"/PANDORIX", "a.cnf"}, 0, "#0\ta.cel \r\n", converted},
      {{"/PANDORIx", "a.cnf"}, 0, "#0.2\ta.cel \r\n", converted},
      {{"a.cnf", "/O", "b.cnf"}, 1, "", converted + "TAVU : Can't read! : /O\r\n"},
      {{"/L", "a.cnf"}, 0, "#0.2\ta.cel \r\n", converted},
      {{"a.cnf", "/L"}, 1, "", converted + "TAVU : Can't read! : /L\r\n"},
      {{"a.cnf", "a.cnf"},
       0,
       "#0.2\ta.cel \r\n#1.2\ta.cel \r\n",
       converted + converted + "TAVU : Warning  filename = a.cnf  line = 0 : a.cel is also in a.cnf\r\n"},
      {{"a"}, 0, "#0.2\ta.cel \r\n", "TAVU : Convert ...a\r\n" + kBar},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps anything one run leaves behind from reaching the next.
    ScratchDir dir;
    dir.write("a.cnf", "#9.2 a.cel\n");
    dir.write("b.cnf", "#1 b.cel\n");
    expectRun(dir, c);
  }
}

// Each line is alone in its file. Cells are renumbered from the number they carry, so that the
// line shows what normalising alone does to it.
TEST(EndToEnd, LinesComeBackNormalised) {
  struct Case {
    std::vector<std::string> options;
    // Both texts are without their line ending; the test adds CR LF to each.
    std::string read;
    std::string written;
  };
  // Numbers are read as at most five digits and wrap at 16 bits: 40000 - 65536 = -25536, and 65536
  // becomes 0. One character after the first number is passed over as the separator, whatever it
  // is, and what follows the second is copied. So "(448, 320)" reads 448, finds no digit at the
  // space, gives 0, passes the space and leaves "320)". The two-byte space 81 40 separates the
  // parts of a cell line but not of a table. Literals are split after some \x escapes because a
  // following a, c or digit would be read as part of the escape.
  const Case cases[] = {
      {{"/S12"}, "#12.3 face.cel *2 ;eyes", "#12.3\tface.cel\t*2 ;eyes"},
      {{"/S12"}, "#12.3\tface.cel\t*2\t;eyes", "#12.3\tface.cel\t*2 ;eyes"},
      {{"/S12", "/PANDORIX"}, "#12.3 face.cel *2 ;eyes", "#12\tface.cel\t*2 ;eyes"},
      {{"/O", "/S12"}, "#12.3 face.cel *2 ;eyes", "#12.3 face.cel *2 ;eyes"},
      {{"/N"}, "#12.3 face.cel *2 ;eyes", "#12.3 face.cel *2 ;eyes"},
      {{"/S7"}, "#7 body.cel", "#7\tbody.cel "},
      {{"/S7"}, "#7", "#7\t "},
      {{}, "#", "#0\t "},
      {{"/S7"}, "#7 body.cel   *3   ;c", "#7\tbody.cel\t*3   ;c"},
      {{"/S5"}, "#5 a.cel *3;c", "#5\ta.cel\t*3 ;c"},
      {{"/S5"}, "#5 a.cel ;c", "#5\ta.cel ;c"},
      {{"/S5"}, "#5*3", "#5\t\t*3 "},
      {{"/S1"}, "#1.0 a.cel *0", "#1\ta.cel "},
      {{"/S12"}, "#12 .3 a.cel", "#12\t.3 a.cel"},
      {{"/S7"}, "#7 a-b.cel", "#7\ta-b.cel "},
      {{"/S12345"}, "#123456 x.cel", "#12345\t6 x.cel"},
      {{}, "#a.cel", "#0\ta.cel "},
      {{"/S3"},
       "#3\x81\x40"
       "a.cel\x81\x40*2\x81\x40;c",
       "#3\ta.cel\t*2 ;c"},
      {{"/S3"},
       "#3 ab\x83\x41"
       "c.cel",
       "#3\tab\x83\x41"
       "c.cel "},
      {{}, "%face.kcf", "%face.kcf"},
      {{}, "% face.kcf", "% face.kcf"},
      {{}, "=200 ;memory", "=200 ;memory"},
      {{}, "= 200", "=0 200"},
      {{}, "=40000", "=-25536"},
      {{}, "=-1", "=-1"},
      {{}, "(40000,480)", "(-25536,480)"},
      {{}, "(-25536,480)", "(-25536,480)"},
      {{}, "(448,320)", "(448,320)"},
      {{}, "(448 320)", "(448,320)"},
      {{}, "(448,320", "(448,320)"},
      {{}, "(448, 320)", "(448,0)320)"},
      {{}, "[12]", "[12]"},
      {{}, "[7", "[7"},
      {{}, "$", "$0"},
      {{"/N"}, "$0 1,2 * *", "$0 1,2"},
      {{}, "$0 1,2 * *", "$0 1,2"},
      {{}, "$12 * 5,6", "$12 * 5,6"},
      {{}, "$0 0,0", "$0 0,0"},
      {{}, "$0 0,0 113,157 * 0,0 *", "$0 0,0 113,157 * 0,0"},
      {{}, "$0 -0,0 1,1", "$0 0,0 1,1"},
      {{}, "$0 65536,0 3,4", "$0 0,0 3,4"},
      {{}, "$0 *", "$0"},
      {{}, "$0 7", "$0 7,0"},
      {{}, "$0 1 2", "$0 1,2"},
      {{}, "$0 123456,7", "$0 12345,0,7"},
      {{}, "$0 40000,1", "$0 -25536,1"},
      {{}, "$5\t3,4", "$5 3,4"},
      {{}, "$0 1,2 * ;x", "$0 1,2;x"},
      {{}, "$0 -20,38 5,-7", "$0 -20,38 5,-7"},
      {{}, "$0 * * * 1,2", "$0 * * * 1,2"},
      {{},
       "$0 1,2\x81\x40"
       "3,4",
       "$0 1,2\x81\x40"
       "3,4"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    dir.write("x.cnf", c.read + "\r\n");
    std::vector<std::string> args = c.options;
    // The name goes last, since an option after it would be read as another file.
    args.push_back("x.cnf");
    const ProcessResult result = tavu(dir, args);
    EXPECT_EQ(result.status, 0) << c.read;
    EXPECT_EQ(result.out, c.written + "\r\n") << c.read;
  }
}

// The text comes from a.cnf although a file named a exists, yet messages say a. The warning's line
// number counts from 0 over the lines kept: the comment is 0, the table with its continuation 1
// and xyz 2, the blank line not counting. The byte 1A ends the text, so ";after" is not written.
TEST(EndToEnd, ReadingFollowsTheFileAndNamesItAsTyped) {
  ScratchDir dir;
  dir.write("a", "");
  dir.write("a.cnf", "  ;from a.cnf\r\n\r\n$0 1,2\r\n 3,4\r\nxyz\r\n\x1a;after\r\n");
  const ProcessResult result = tavu(dir, {"a"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, ";from a.cnf\r\n$0 1,2 3,4\r\nxyz\r\n");
  EXPECT_EQ(result.err, "TAVU : Warning  filename = a  line = 2 : xyz\r\nTAVU : Convert ...a\r\n" + kBar);
}

// Cells 3 and 8 of the first file become 0 and 1, and cell 0 of the second becomes 2. Table
// entries move with their cells: 1,1 and 2,2 stood at places 3 and 8, so the gaps between them
// close, and 3,3 follows for cell 2. The size takes the larger of each side, (100,90). c.cel gains
// *1 because b.kcf is now the second palette.
TEST(EndToEnd, MultiFileRunsRenumberIntoBlocksAndMerge) {
  ScratchDir dir;
  dir.write("a.cnf", "%a.kcf\n(100,50)\n#3 a.cel\n#8 b.cel *1\n$0 * * * 1,1 * * * * 2,2\n");
  dir.write("b.cnf", "%b.kcf\n(80,90)\n=5\n#0 c.cel\n$7 3,3\n");
  const ProcessResult result = tavu(dir, {"a.cnf", "b.cnf"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.out,
      "%a.kcf\r\n%b.kcf\r\n(100,90)\r\n#0\ta.cel \r\n#1\tb.cel\t*1 \r\n#2\tc.cel\t*1 \r\n$0 1,1 2,2 3,3\r\n");
  EXPECT_EQ(result.err, "TAVU : Convert ...a.cnf\r\n" + kBar + "TAVU : Convert ...b.cnf\r\n" + kBar);
}

// Standard output is handed on in blocks of 64 KiB. What follows a block filled exactly, or one
// byte short of it or over it, comes out too.
TEST(EndToEnd, OutputAroundAFullBlockComesOutWhole) {
  for (const std::size_t fill : {65535u, 65536u, 65537u}) {
    ScratchDir dir;
    // The semicolon, fill - 3 letters and CR LF make fill bytes less one CR LF pair's worth of
    // slack already counted: 1 + 65533 + 2 = 65536.
    const std::string comment = ";" + std::string(fill - 3, 'x');
    dir.write("a.cnf", comment + "\n#0 a.cel\n");
    const ProcessResult result = tavu(dir, {"a.cnf"});
    const std::string expected = comment + "\r\n#0\ta.cel \r\n";
    // Checks the sum above: the cell line must begin at exactly offset fill, or the block boundary
    // would not be tested.
    ASSERT_EQ(expected.find('#'), fill);
    EXPECT_EQ(result.status, 0);
    // EXPECT_TRUE keeps a failure from printing both 64 KiB strings. The min lets the tail be cut
    // even from output shorter than 20 bytes.
    EXPECT_TRUE(result.out == expected)
        << "a block filled to " << fill << ": " << result.out.size() << " bytes, ending in "
        << result.out.substr(result.out.size() - std::min<std::size_t>(20, result.out.size()));
  }
}

// Some systems let a folder be opened like a file and fail at the first read, so the refusal has
// to cover that failure too.
TEST(EndToEnd, DirectoryNamedAsAFileCannotBeRead) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "folder");
  const ProcessResult result = tavu(dir, {"folder"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "TAVU : Can't read! : folder\r\n");
}

TEST(EndToEnd, FileWhoseReadingFailsPartWayIsRefused) {
#if !defined(TAVU_FAILING_READS) || defined(TAVU_SANITIZED)
  GTEST_SKIP() << "no preloading of failing reads here";
#else
  ScratchDir dir;
  std::string cells;
  for (int i = 0; i < 200; ++i)
    cells += "#" + std::to_string(i) + " cell" + std::to_string(i) + ".cel ; a comment\r\n";
  // The file must reach well past the 1000 bytes after which reads are made to fail, and stay
  // below the 100000 of the second run.
  ASSERT_GT(cells.size(), 5000u);
  dir.write("cells.cnf", cells);
  test::ProcessOptions options;
  // The byte limit must stay the last entry, because the second run changes it through back().
  options.environment = {{"LD_PRELOAD", TAVU_FAILING_READS}, {"TAVU_TEST_FAIL_AFTER", "1000"}};
  const ProcessResult cut = runProcess(TAVU_EXECUTABLE, {"cells.cnf"}, dir.path(), options);
  EXPECT_EQ(cut.status, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_EQ(cut.err, "TAVU : Can't read! : cells.cnf\r\n");
  // The same file read whole, through the same preloaded reads.
  options.environment.back().second = "100000";
  // This run shows that the refusal above came from the failed read and not from preloading the
  // library.
  const ProcessResult whole = runProcess(TAVU_EXECUTABLE, {"cells.cnf"}, dir.path(), options);
  EXPECT_EQ(whole.status, 0);
  EXPECT_EQ(whole.err, "TAVU : Convert ...cells.cnf\r\n" + kBar);
#endif
}

TEST(EndToEnd, FullDiskIsReported) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no device that is always full";
#endif
  ScratchDir dir;
  dir.write("a.cnf", ";x\n");
  test::ProcessOptions options;
  // Opening /dev/full succeeds and writes to it fail for lack of space, so the conversion messages
  // come first and the error after them.
  options.stdoutPath = "/dev/full";
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"a.cnf"}, dir.path(), options);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "TAVU : Convert ...a.cnf\r\n" + kBar + "TAVU : Can't write! : standard output\r\n");
}

TEST(EndToEnd, ReaderThatStopsEarlyCostsNothing) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node gives the program no pipe of its own";
#endif
  ScratchDir dir;
  dir.write("a.cnf", "#0 a.cel\n");
  dir.write("b.cnf", "#0 a.cel\n");
  test::ProcessOptions options;
  // Standard output that nobody reads any more fails as a full disk does.
  options.closedPipe = test::ClosedPipe::kStandardOutput;
  const ProcessResult unread = runProcess(TAVU_EXECUTABLE, {"a.cnf"}, dir.path(), options);
  EXPECT_EQ(unread.status, 1);
  EXPECT_EQ(unread.err, "TAVU : Convert ...a.cnf\r\n" + kBar + "TAVU : Can't write! : standard output\r\n");
  // Messages that nobody reads are let go, and the document is still written whole.
  options.closedPipe = test::ClosedPipe::kStandardError;
  // Both files name a.cel, so besides the two conversion messages there is a warning to lose on
  // the closed pipe. None of that may change the status or the document.
  const ProcessResult unheard = runProcess(TAVU_EXECUTABLE, {"a.cnf", "b.cnf"}, dir.path(), options);
  EXPECT_EQ(unheard.status, 0);
  EXPECT_EQ(unheard.out, "#0\ta.cel \r\n#1\ta.cel \r\n");
}

// This runs in the examples folder itself, so a change to the output format or to an example needs
// merged.cnf brought up to date with it.
TEST(EndToEnd, ExamplesMergeIntoTheCommittedResult) {
  const std::filesystem::path examples = TAVU_EXAMPLES;
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"face.cnf", "body.cnf", "room.cnf"}, examples);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, test::readFile(examples / "merged.cnf"));
}

TEST(EndToEnd, AbsolutePathsAndDoubleDashNameFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows paths do not begin with a slash";
#endif
  ScratchDir dir;
  dir.write("a.cnf", "#9.2 a.cel\n");
  dir.write("b.cnf", "#1 b.cel\n");
  dir.write("-c.cnf", "#4 c.cel\n");
  const std::string a = (dir.path() / "a.cnf").string();
  const std::string b = (dir.path() / "b.cnf").string();
  const std::string missing = (dir.path() / "missing.cnf").string();
  // An absolute path starts with the same slash as an option, and the cases below rest on that.
  ASSERT_EQ(a.front(), '/');
  const auto converted = [](const std::string& name) { return "TAVU : Convert ..." + name + "\r\n" + kBar; };
  // An existing path and a missing one are both taken as files, not as unknown options. With /S5
  // the second file starts at 10 and not at 6, the next free number. A double dash ends the
  // options, so -c.cnf can be named, but by itself it names no file and brings the usage text.
  const RunCase cases[] = {
      {{a}, 0, "#0.2\ta.cel \r\n", converted(a)},
      {{"/S5", a, b}, 0, "#5.2\ta.cel \r\n#10\tb.cel \r\n", converted(a) + converted(b)},
      {{"/N", "--", "a.cnf", "b.cnf"},
       0,
       "#9.2 a.cel\r\n#1 b.cel\r\n",
       "TAVU : Convert ...a.cnf\r\nTAVU : Convert ...b.cnf\r\n"},
      {{"--", "-c.cnf"}, 0, "#0\tc.cel \r\n", converted("-c.cnf")},
      {{"--"}, 2, kUsageText, ""},
      {{missing}, 1, "", "TAVU : Can't read! : " + missing + "\r\n"},
  };
  for (const auto& c : cases) expectRun(dir, c);
}

}  // namespace
}  // namespace tavu
