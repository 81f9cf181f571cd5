// Whole runs in-process over archives held in memory: which .cnf a name reaches, how an archive
// is refused, and gathering from inside archives.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "convert/folders.h"
#include "driver/run.h"
#include "support/expected.h"
#include "support/zip.h"

namespace tavu {
namespace {

using test::kBar;
using test::ZipEntry;
using test::zipOf;

// What one run leaves behind: its exit status, the merged document in out, and in err the
// progress, the warnings and the reason for a refusal.
struct RunResult {
  int status;
  std::string out;
  std::string err;
};

using Files = std::map<std::string, std::string>;

// Runs with files as what opens, and here as the folders gathering reads and stores through.
RunResult runWith(const std::vector<std::string>& args, const Files& files, MemoryFolders* here = nullptr,
                  std::map<std::string, int>* opened = nullptr) {
  // Stands in for the disk. A name that is not a key of files gives nullopt, as a file that cannot
  // be opened, and names must match byte for byte, so any folding of case seen in these tests is
  // done by the run itself.
  const FileSource source = [&](const std::string& name) -> std::optional<ByteReader> {
    // Counted before the lookup, so attempts at names that do not exist count too.
    if (opened != nullptr) ++(*opened)[name];
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return readerOf(it->second);
  };
  std::ostringstream out, err;
  // here stays null unless a test passes folders, and the tests that check gathered files do so.
  const int status = run(args, source, out, err, nullptr, here);
  return {status, out.str(), err.str()};
}

#ifdef TAVU_READS_ARCHIVES

// What err must hold for each file converted without a warning. The name is the one the run
// settled on, which is how the tests see which entry of an archive was read.
std::string converted(const std::string& name) { return "TAVU : Convert ..." + name + "\r\n" + kBar; }

// One archive for several tests, so a new entry can change the refusal text that counts and lists
// its .cnf files. It holds five of them; "plain" has no extension and is not counted. Case.cnf and
// case.cnf differ in case alone, and sub/hat.cel shares its stem with sub/Hat.cnf.
const std::string kPack = zipOf({{"top.cnf", "#1 top.cel\n"},
                                 {"sub/Hat.cnf", "#2 hat.cel\n"},
                                 {"sub/hat.cel", "hat"},
                                 {"plain", "#3 plain.cel\n"},
                                 {"Case.cnf", "#4 upper.cel\n"},
                                 {"case.cnf", "#5 lower.cel\n"},
                                 // 表 and ソ end in 0x5C.
                                 {"\x95\x5c/\x83\x5c.cnf", "#6 so.cel\n"}});

// Neither archive is given with a path inside it, so each must hold exactly one .cnf. B.ZIP and
// b.CNF show that both extensions are matched in any case.
TEST(RunArchives, TheArchivesOnlyCnfIsMergedAndNamedInsideIt) {
  const Files files{
      {"a.zip", zipOf({{"a/a.cnf", "#7 a.cel\nxyz\n"}, {"a/a.cel", "a"}, {"readme.txt", "hello"}})},
      {"B.ZIP", zipOf({{"b.CNF", "#7 b.cel\n"}, {"readme.txt", "hello"}})}};
  const RunResult result = runWith({"a.zip", "B.ZIP"}, files);
  EXPECT_EQ(result.status, kWritten);
  EXPECT_EQ(result.out, "#0\ta.cel \r\nxyz\r\n#1\tb.cel \r\n");
  EXPECT_EQ(result.err, "TAVU : Warning  filename = a.zip/a/a.cnf  line = 1 : xyz\r\n" +
                            converted("a.zip/a/a.cnf") + converted("B.ZIP/b.CNF"));
}

TEST(RunArchives, APathThroughTheArchiveChoosesTheCnf) {
  // A typed name may leave out ".cnf": "sub/hat" reaches sub/Hat.cnf and not sub/hat.cel.
  // "CASE.CNF" matches no entry exactly and folds to two, and Case.cnf wins because "C" (0x43)
  // sorts before "c" (0x63).
  const std::pair<std::string, std::string> cases[] = {
      {"pack.zip/top.cnf", "pack.zip/top.cnf"},
      {"pack.zip/sub/Hat.cnf", "pack.zip/sub/Hat.cnf"},
      {"pack.zip/SUB/HAT.CNF", "pack.zip/sub/Hat.cnf"},
      {"pack.zip/sub/hat", "pack.zip/sub/Hat.cnf"},
      {"pack.zip/plain", "pack.zip/plain"},
      // Exact first; among names that fold alike, the first in byte order.
      {"pack.zip/case.cnf", "pack.zip/case.cnf"},
      {"pack.zip/CASE.CNF", "pack.zip/Case.cnf"},
      {"pack.zip/case", "pack.zip/case.cnf"},
      {"pack.zip/CASE", "pack.zip/Case.cnf"},
      {"pack.zip/\x95\x5c/\x83\x5c", "pack.zip/\x95\x5c/\x83\x5c.cnf"},
#ifdef _WIN32
      {"pack.zip\\sub\\hat.cnf", "pack.zip/sub/Hat.cnf"},
      {"pack.zip\\\x95\x5c\\\x83\x5c.cnf", "pack.zip/\x95\x5c/\x83\x5c.cnf"},
#endif
  };
  for (const auto& [typed, chosen] : cases) {
    const RunResult result = runWith({typed}, {{"pack.zip", kPack}});
    EXPECT_EQ(result.status, kWritten) << typed;
    // The chosen entry is told by its name in err, spelled as in the archive and not as typed.
    EXPECT_EQ(result.err, converted(chosen)) << typed;
  }
}

// When several .cnf files could be meant, the message lists those at the top of the archive before
// those in folders, otherwise in archive order: top.cnf and Case.cnf come before sub/Hat.cnf,
// though sub/Hat.cnf is stored second. A path that names only a folder counts as no such file.
TEST(RunArchives, RefusedArchivesEndTheRunWithTheReason) {
  const std::string unpack = "; unpack it with an archive tool and give the folder\r\n";
  const struct {
    std::string typed;
    std::string archive;
    std::string err;
  } cases[] = {
      {"pack.zip", kPack,
       "TAVU : Can't read! : pack.zip\r\nit holds 5 .cnf files; give one of these:\r\n  pack.zip/top.cnf\r\n"
       "  pack.zip/Case.cnf\r\n  pack.zip/case.cnf\r\n  pack.zip/sub/Hat.cnf\r\n  "
       "pack.zip/\x95\x5c/\x83\x5c.cnf\r\n"},
      {"pack.zip", zipOf({{"a.txt", "text"}, {"sub/", ""}}),
       "TAVU : Can't read! : pack.zip\r\nit holds no .cnf file\r\n"},
      {"pack.zip/sub/none.cnf", kPack,
       "TAVU : Can't read! : pack.zip/sub/none.cnf\r\npack.zip holds no such file\r\n"},
      {"pack.zip/sub", kPack, "TAVU : Can't read! : pack.zip/sub\r\npack.zip holds no such file\r\n"},
  };
  for (const auto& c : cases) {
    // A good file before it is converted, and nothing is written.
    const RunResult result =
        runWith({"first.cnf", c.typed}, {{"first.cnf", "#0 f.cel\n"}, {"pack.zip", c.archive}});
    EXPECT_EQ(result.status, kRefused) << c.typed;
    // first.cnf has already been converted at this point, so an empty out shows that the document
    // is held back until every file has been read.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, converted("first.cnf") + c.err);
  }

  // The reader's own reason on the second line; the way on for what it cannot read.
  const std::pair<std::string, bool> refused[] = {
      {zipOf({{"a.cnf", "#0 a.cel\n", 0, true}}), false},
      {zipOf({{"a.cnf", "#0 a.cel\n"}, {"a.cel", "a", 0, true}}), false},
      {zipOf({{"a.cnf", "#0 a.cel\n"}}).substr(0, 40), false},
      {zipOf({{"a.cnf", "#0 a.cel\n"}, {"a.cel", "a", 6}}), true},
  };
  // The flag says whether the reason must end with the advice to unpack. In the second and fourth
  // archives a.cnf itself is built plainly and only a.cel is not, yet the archive is refused as a
  // whole.
  for (const auto& [archive, unread] : refused) {
    for (const std::string& typed : {std::string("pack.zip"), std::string("pack.zip/a.cnf")}) {
      for (const char* gather : {"/D", "/N"}) {
        const RunResult result = runWith({gather, typed}, {{"pack.zip", archive}});
        EXPECT_EQ(result.status, kRefused) << typed;
        EXPECT_EQ(result.out, "");
        // The archive is named here even when a path inside it was typed, unlike the "holds no
        // such file" refusals, which name the whole path.
        ASSERT_TRUE(result.err.starts_with("TAVU : Can't read! : pack.zip\r\n")) << result.err;
        const std::string reason = result.err.substr(result.err.find('\n') + 1);
        // More than the closing "\r\n" must be there. This also guards the last check below: for
        // an empty reason, find gives npos and size() - 1 wraps to the same value, so that check
        // alone would pass.
        EXPECT_GT(reason.size(), 2u);
        EXPECT_EQ(reason.ends_with(unpack), unread) << reason;
        // The first line break is also the last character, so the reason is a single line.
        EXPECT_EQ(reason.find('\n'), reason.size() - 1) << reason;
      }
    }
  }
}

TEST(RunArchives, NamesThatReachNoArchiveAreReadAsBefore) {
  const std::string archive = zipOf({{"hat.cnf", "#1 from the archive\n"}});
  const struct {
    std::vector<std::string> args;
    Files files;
    std::string out;
    std::string err;
  } cases[] = {
      // The path on disk as typed wins over the path into the archive.
      {{"pack.zip/hat.cnf"},
       {{"pack.zip", archive}, {"pack.zip/hat.cnf", "#1 from disk\n"}},
       "#0\tfrom disk\r\n",
       converted("pack.zip/hat.cnf")},
      {{"pack.zip/hat"},
       {{"pack.zip", archive}, {"pack.zip/hat.cnf", "#1 from disk\n"}},
       "#0\tfrom disk\r\n",
       converted("pack.zip/hat")},
      // A .cnf whose name holds an archive's, and a file so named that is no archive.
      {{"x.zip"}, {{"x.zip.cnf", "#1 x\n"}}, "#0\tx \r\n", converted("x.zip")},
      {{"x.zip"}, {{"x.zip", "#1 x\n"}, {"x.zip.cnf", "#1 y\n"}}, "#0\tx \r\n", converted("x.zip")},
      {{"PK.lzh"},
       {{"PK.lzh", "PK\x03\x04 #1 x\n"}},
       "PK\x03\x04 #1 x\r\n",
       "TAVU : Warning  filename = PK.lzh  line = 0 : PK\x03\x04 #1 x\r\n" + converted("PK.lzh")},
      // A folder called pack.lzh, and an archive's name as a folder of another file.
      {{"pack.lzh/hat.cnf"},
       {{"pack.lzh/hat.cnf", "#1 hat\n"}},
       "#0\that \r\n",
       converted("pack.lzh/hat.cnf")},
      {{"pack.lzh/hat"}, {{"pack.lzh/hat.cnf", "#1 hat\n"}}, "#0\that \r\n", converted("pack.lzh/hat")},
      {{"pack.lzh"}, {}, "", "TAVU : Can't read! : pack.lzh\r\n"},
      {{"pack.lzh/hat.cnf"}, {}, "", "TAVU : Can't read! : pack.lzh/hat.cnf\r\n"},
  };
  for (const auto& c : cases) {
    const RunResult result = runWith(c.args, c.files);
    // An empty expected out marks a row as refused, so a row that should succeed must expect some
    // output.
    EXPECT_EQ(result.status, c.out.empty() ? kRefused : kWritten) << c.args[0];
    EXPECT_EQ(result.out, c.out) << c.args[0];
    EXPECT_EQ(result.err, c.err) << c.args[0];
  }
}

// Cells are looked for beside the .cnf, not in the whole archive: face/head.cel is found for
// HEAD.CEL, but elsewhere/other.cel is not found for hat.cnf. That costs a warning only; the line
// stays and the run still succeeds. Both archives have a skirt.cel with different bytes, so the
// second is stored as skirt~1.cel and its line is changed to match.
TEST(RunArchives, GatheringLooksInTheCnfsFolderInsideItsArchive) {
  const Files files{
      {"face.zip", zipOf({{"face/face.cnf", "%face.kcf\n#0 HEAD.CEL\n#1 skirt.cel\n;@sound(\"face.wav\")\n"},
                          {"face/head.cel", "face head"},
                          {"face/skirt.cel", "face skirt"},
                          {"face/face.kcf", "face palette"},
                          {"face/face.wav", "face sound"}})},
      {"hat.zip", zipOf({{"hat.cnf", "#0 skirt.cel\n#1 other.cel\n"},
                         {"skirt.cel", "hat skirt"},
                         {"elsewhere/other.cel", "not in its folder"}})}};
  MemoryFolders here;
  // A file that was there before the run and that no document names; it must survive the
  // gathering.
  here.entries["kept.txt"] = "kept";
  std::map<std::string, int> opened;
  const RunResult result = runWith({"/D", "face.zip", "hat.zip/hat.cnf"}, files, &here, &opened);
  ASSERT_EQ(result.status, kWritten) << result.err;
  EXPECT_EQ(
      result.out,
      "%face.kcf\r\n#0\tHEAD.CEL \r\n#1\tskirt.cel \r\n;@sound(\"face.wav\")\r\n#2\tskirt~1.cel\t*1 \r\n"
      "#3\tother.cel\t*1 \r\n");
  EXPECT_EQ(result.err,
            converted("face.zip/face/face.cnf") + converted("hat.zip/hat.cnf") +
                "TAVU : Renamed  filename = hat.zip/hat.cnf  line = 0 : skirt.cel -> skirt~1.cel\r\n"
                "TAVU : Warning  filename = hat.zip/hat.cnf  line = 1 : other.cel not found\r\n"
                "TAVU : Gathered 5 files (5 copied, 1 renamed)\r\n");
  // The whole map is compared, so a stray extra file fails as well. Files are stored under the
  // spelling in the document, hence HEAD.CEL and not head.cel. The five besides kept.txt are the
  // "5 copied": four from face.zip and one from hat.zip.
  const std::map<std::string, std::optional<std::string>> stored{
      {"kept.txt", "kept"},         {"HEAD.CEL", "face head"},  {"skirt.cel", "face skirt"},
      {"face.kcf", "face palette"}, {"face.wav", "face sound"}, {"skirt~1.cel", "hat skirt"}};
  EXPECT_EQ(here.entries, stored);
  // One opening has to serve both the .cnf and the files gathered from beside it.
  EXPECT_EQ(opened["face.zip"], 1);
  EXPECT_EQ(opened["hat.zip"], 1);
}

// Two documents come from the same archive, under different folders, and both are gathered for.
// The archive has no top.cel, which does not stop the run.
TEST(RunArchives, EachArchiveIsReadOncePerRun) {
  std::map<std::string, int> opened;
  MemoryFolders here;
  const RunResult result =
      runWith({"/D", "pack.zip/top.cnf", "pack.zip/sub/hat.cnf"}, {{"pack.zip", kPack}}, &here, &opened);
  EXPECT_EQ(result.status, kWritten) << result.err;
  EXPECT_EQ(opened["pack.zip"], 1);
  // Shows that gathering did reach into sub/, so the single opening above is not explained by
  // nothing having been gathered.
  EXPECT_EQ(here.entries.count("hat.cel"), 1u);
}

#else

// Without archive support a path into an archive is still recognised as one: both spellings are
// refused in the name of pack.zip, with the advice to unpack it, and not as a file that cannot be
// found.
TEST(RunArchives, ThisBuildReadsNoArchives) {
  const std::string archive = zipOf({{"a.cnf", "#0 a.cel\n"}});
  for (const std::string& typed : {std::string("pack.zip"), std::string("pack.zip/a.cnf")}) {
    const RunResult result = runWith({typed}, {{"pack.zip", archive}});
    EXPECT_EQ(result.status, kRefused);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err,
              "TAVU : Can't read! : pack.zip\r\nthis build of TAVU reads no archives; unpack it with an "
              "archive tool "
              "and give the folder\r\n");
  }
}

#endif

}  // namespace
}  // namespace tavu
