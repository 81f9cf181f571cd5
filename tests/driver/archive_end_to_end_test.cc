// Runs of the built tavu on archives in real folders: the names that reach into an archive and
// those that do not, and /D from archives against /D from the same bundles unpacked by the
// archive tools people use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "records/scan.h"
#include "support/expected.h"
#include "support/process.h"
#include "support/zip.h"

namespace tavu {
namespace {

namespace fs = std::filesystem;
using test::kBar;
using test::ProcessResult;
using test::runProcess;
using test::ScratchDir;
using test::writeFile;
using test::zipOf;

std::string converted(const std::string& name) { return "TAVU : Convert ..." + name + "\r\n" + kBar; }

TEST(ArchiveEndToEnd, NamesReachIntoArchivesOnlyWhereNothingOnDiskIsSoNamed) {
  ScratchDir dir;
  writeFile(dir.path() / "pack.zip", zipOf({{"Hat/Hat.cnf", "#3 hat.cel\n"}, {"Hat/hat.cel", "hat"}}));
  writeFile(dir.path() / "pack.lzh" / "hat.cnf", "#3 folder.cel\n");
  writeFile(dir.path() / "x.zip.cnf", "#3 x.cel\n");
  writeFile(dir.path() / "bad.zip", zipOf({{"a.cnf", "#0 a.cel\n", 0, true}}));
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  } cases[] = {
#ifdef TAVU_READS_ARCHIVES
      {{"pack.zip"}, 0, "#0\that.cel \r\n", converted("pack.zip/Hat/Hat.cnf")},
      {{"pack.zip/hat/hat"}, 0, "#0\that.cel \r\n", converted("pack.zip/Hat/Hat.cnf")},
      {{"x.cnf", "pack.zip/Hat/no.cnf"},
       1,
       "",
       converted("x.cnf") + "TAVU : Can't read! : pack.zip/Hat/no.cnf\r\npack.zip holds no such file\r\n"},
#endif
      {{"pack.lzh/hat.cnf"}, 0, "#0\tfolder.cel \r\n", converted("pack.lzh/hat.cnf")},
      {{"pack.lzh/hat"}, 0, "#0\tfolder.cel \r\n", converted("pack.lzh/hat")},
      {{"pack.lzh"}, 1, "", "TAVU : Can't read! : pack.lzh\r\n"},
      {{"x.zip"}, 0, "#0\tx.cel \r\n", converted("x.zip")},
      {{"x.cnf"}, 0, "#0\tx.cel \r\n", converted("x.cnf")},
  };
  fs::copy_file(dir.path() / "x.zip.cnf", dir.path() / "x.cnf");
  for (const auto& c : cases) {
    const ProcessResult result = runProcess(TAVU_EXECUTABLE, c.args, dir.path());
    EXPECT_EQ(result.status, c.status) << c.args.back();
    EXPECT_EQ(result.out, c.out) << c.args.back();
    EXPECT_EQ(result.err, c.err) << c.args.back();
  }
  // A damaged archive draws the reader's reason, and nothing is gathered or written.
  fs::create_directory(dir.path() / "here");
  const ProcessResult damaged = runProcess(TAVU_EXECUTABLE, {"/D", "../bad.zip"}, dir.path() / "here");
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.out, "");
  EXPECT_TRUE(damaged.err.starts_with("TAVU : Can't read! : ../bad.zip\r\n")) << damaged.err;
  EXPECT_TRUE(fs::is_empty(dir.path() / "here"));
}

#if defined(TAVU_READS_ARCHIVES) && !defined(_WIN32) && !defined(__EMSCRIPTEN__)
}  // namespace
}  // namespace tavu

#include <unistd.h>

namespace tavu {
namespace {

// The program's path when it is on PATH, else empty.
std::string onPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return {};
}

// Every file of a folder by its name with ASCII letters folded.
std::map<std::string, std::string> foldedFilesOf(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[foldedName(entry.path().filename().string())] = test::readFile(entry.path());
  return files;
}

// Only archives whose names lhasa and unzip keep: level-2 LZH, and zips made on Unix.
TEST(ArchiveEndToEnd, GatheringFromArchivesIsGatheringFromTheirUnpackedFolders) {
  const std::string lhasa = onPath("lhasa");
  const std::string unzip = onPath("unzip");
  if (lhasa.empty() || unzip.empty()) GTEST_SKIP() << "lhasa or unzip is not on PATH";
  ScratchDir dir;
  const fs::path fixtures = TAVU_ARCHIVE_FIXTURES;
  // Beside the fixtures, a bundle whose names clash with level2-attr00.lzh's: C.CEL holds other
  // bytes than its c.cel, a.cel the same.
  const std::string hat =
      zipOf({{"hat/", ""},
             {"hat/hat.cnf", "#0 C.CEL\r\n#1 \x83\x5c.cel\r\n#2 a.cel\r\n;@sound(\"hat.wav\")\r\n"},
             {"hat/C.CEL", "hat c"},
             {"hat/\x83\x5c.cel", "hat so"},
             {"hat/a.cel", "hat a"},
             {"hat/hat.wav", "hat sound"}});
  writeFile(dir.path() / "hat.zip", hat);
  std::size_t renamed = 0;
  for (const char* lzh : {"level2-attr00.lzh", "level2-attr20.lzh", "sjis-level2.lzh"}) {
    for (const char* zip :
         {"stored.zip", "deflate.zip", "zip64.zip", "descriptor.zip", "sjis.zip", "hat.zip"}) {
      const fs::path lzhPath = fixtures / lzh;
      const fs::path zipPath = std::string(zip) == "hat.zip" ? dir.path() / zip : fixtures / zip;
      const fs::path run = dir.path() / (std::string(lzh) + "+" + zip);
      for (const char* folder : {"fromArchives", "fromFolders", "unpacked/lzh", "unpacked/zip"})
        fs::create_directories(run / folder);
      ASSERT_EQ(runProcess(lhasa, {"x", lzhPath.string()}, run / "unpacked/lzh").status, 0) << lzh;
      ASSERT_EQ(runProcess(unzip, {"-q", zipPath.string()}, run / "unpacked/zip").status, 0) << zip;
      // The .cnf each archive offers, where the tools unpacked it.
      std::vector<std::string> unpackedCnfs;
      for (const char* side : {"lzh", "zip"}) {
        for (const auto& entry : fs::recursive_directory_iterator(run / "unpacked" / side)) {
          if (foldedName(entry.path().extension().string()) == ".cnf")
            unpackedCnfs.push_back(fs::relative(entry.path(), run / "fromFolders").string());
        }
      }
      ASSERT_EQ(unpackedCnfs.size(), 2u) << lzh << " " << zip;

      const ProcessResult fromArchives =
          runProcess(TAVU_EXECUTABLE, {"/D", lzhPath.string(), zipPath.string()}, run / "fromArchives");
      const ProcessResult fromFolders =
          runProcess(TAVU_EXECUTABLE, {"/D", unpackedCnfs[0], unpackedCnfs[1]}, run / "fromFolders");
      ASSERT_EQ(fromArchives.status, 0) << fromArchives.err;
      ASSERT_EQ(fromFolders.status, 0) << fromFolders.err;
      EXPECT_EQ(fromArchives.out, fromFolders.out) << lzh << " " << zip;
      EXPECT_EQ(foldedFilesOf(run / "fromArchives"), foldedFilesOf(run / "fromFolders")) << lzh << " " << zip;
      if (fromArchives.err.find("TAVU : Renamed") != std::string::npos) ++renamed;
    }
  }
  // The clashing bundle was gathered beside each LZH: its C.CEL against level2's c.cel at least.
  EXPECT_GE(renamed, 2u);
}

#endif

}  // namespace
}  // namespace tavu
