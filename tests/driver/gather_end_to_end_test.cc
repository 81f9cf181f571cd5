// Runs of the built tavu with /D in real folders: what is stored where, and that a failure
// leaves the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "records/scan.h"
#include "support/expected.h"
#include "support/process.h"

// Mounts, permissions and links of a Linux folder; not under Windows, nor node's file system.
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#define TAVU_LINUX_FOLDERS
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace tavu {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::runProcess;
using test::ScratchDir;
using test::writeFile;

// Every entry of a folder: a file by its bytes, anything else by what it is.
std::map<std::string, std::string> entriesOf(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_symlink()) {
      entries[name] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_directory()) {
      entries[name] = "folder";
    } else {
      entries[name] = test::readFile(entry.path());
    }
  }
  return entries;
}

// The cel names of the "#" lines of a written document, in order.
std::vector<std::string> celNames(const std::string& document) {
  std::vector<std::string> names;
  std::istringstream lines(document);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '#') continue;
    const std::size_t tab = line.find('\t');
    const std::size_t end = line.find_first_of("\t ", tab + 1);
    names.push_back(line.substr(tab + 1, end - tab - 1));
  }
  return names;
}

// Two Japanese names that fold alike byte for byte but are different characters. A Windows
// program's narrow names are in the system's code page, which is Shift-JIS only on a Japanese
// system, and node's file system takes names as UTF-8, so there they are plain names.
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
const char* const kFaceJapanese = "ja-a.cel";
const char* const kHatJapanese = "ja-b.cel";
#else
const char* const kFaceJapanese = "\x83\x41.cel";
const char* const kHatJapanese = "\x83\x61.cel";
#endif

TEST(Gather, EveryObjectKeepsItsOwnBundlesPicture) {
  ScratchDir dir;
  // Names that clash in case and in full, with the same bytes and without, with hyphens and
  // Japanese characters, and one named by event code only.
  const std::vector<std::pair<std::string, std::string>> face = {{"head.cel", "same head"},
                                                                 {"skirt2.cel", "face skirt"},
                                                                 {"DOUSE-F0.CEL", "face douse"},
                                                                 {kFaceJapanese, "face a"},
                                                                 {"dress10b.cel", "face dress"}};
  const std::vector<std::pair<std::string, std::string>> hat = {{"HEAD.CEL", "same head"},
                                                                {"skirt2.cel", "hat skirt"},
                                                                {"douse-f0.cel", "hat douse"},
                                                                {kHatJapanese, "hat a"},
                                                                {"dress10b.cel", "hat dress"}};
  const auto bundle = [&](const std::string& name,
                          const std::vector<std::pair<std::string, std::string>>& cels) {
    std::string cnf = "%" + name + ".kcf\r\n";
    for (std::size_t i = 0; i < cels.size(); ++i) {
      cnf += "#" + std::to_string(i) + " " + cels[i].first + " *0\r\n";
      writeFile(dir.path() / name / cels[i].first, cels[i].second);
    }
    cnf += ";@press(#0) sound(\"" + name + ".wav\")\r\n";
    writeFile(dir.path() / name / (name + ".cnf"), cnf);
    writeFile(dir.path() / name / (name + ".kcf"), name + " palette");
    writeFile(dir.path() / name / (name + ".wav"), name + " sound");
  };
  bundle("face", face);
  bundle("hat", hat);
  fs::create_directory(dir.path() / "both");

  const ProcessResult result =
      runProcess(TAVU_EXECUTABLE, {"/D", "../face/face.cnf", "../hat/hat.cnf"}, dir.path() / "both");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::vector<std::string> names = celNames(result.out);
  ASSERT_EQ(names.size(), face.size() + hat.size());
  // A line keeps its name as written where the file stored once differs from it in case only,
  // as a folder that ignores case finds it.
  const auto stored = entriesOf(dir.path() / "both");
  const auto foundAs = [&](const std::string& name) {
    const auto exact = stored.find(name);
    if (exact != stored.end()) return exact->second;
    for (const auto& [entry, bytes] : stored) {
      if (foldedName(entry) == foldedName(name)) return bytes;
    }
    return std::string("(missing)");
  };
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& expected = i < face.size() ? face[i].second : hat[i - face.size()].second;
    EXPECT_EQ(foundAs(names[i]), expected) << names[i];
  }
  EXPECT_EQ(names[5], "HEAD.CEL");
  EXPECT_EQ(names[6], "skirt2~1.cel");
  EXPECT_EQ(names[7], "douse-~1.cel");
  EXPECT_EQ(names[9], "dress1~1.cel");
  EXPECT_EQ(result.err.substr(result.err.rfind("TAVU : Gathered")),
            "TAVU : Gathered 14 files (13 copied, 3 renamed)\r\n");
  EXPECT_NE(result.out.find(";@press(#5) sound(\"hat.wav\")"), std::string::npos);
  EXPECT_EQ(test::readFile(dir.path() / "both" / "hat.wav"), "hat sound");

  // Run again, it stores nothing and writes the same.
  const auto before = entriesOf(dir.path() / "both");
  const ProcessResult again =
      runProcess(TAVU_EXECUTABLE, {"/D", "../face/face.cnf", "../hat/hat.cnf"}, dir.path() / "both");
  EXPECT_EQ(again.out, result.out);
  EXPECT_EQ(again.err.substr(again.err.rfind("TAVU : Gathered")),
            "TAVU : Gathered 14 files (0 copied, 3 renamed)\r\n");
  EXPECT_EQ(entriesOf(dir.path() / "both"), before);
}

// A name that finds nothing in its own bundle keeps its name, which then names whatever holds
// it in the folder: another bundle's file, or one that was there before.
TEST(Gather, NameThatFindsNothingSaysWhichFileItNames) {
  ScratchDir dir;
  writeFile(dir.path() / "kayla" / "kayla.cnf", "#0 skirt3.cel\r\n");
  writeFile(dir.path() / "kayla" / "skirt3.cel", "kayla's skirt");
  writeFile(dir.path() / "lucca" / "lucca.cnf", "#0 top.cel\r\n#1 skirt3.cel\r\n#2 hair.cel\r\n");
  writeFile(dir.path() / "lucca" / "top.cel", "lucca's top");
  writeFile(dir.path() / "here" / "hair.cel", "a hair already here");
  const ProcessResult result =
      runProcess(TAVU_EXECUTABLE, {"/D", "../kayla/kayla.cnf", "../lucca/lucca.cnf"}, dir.path() / "here");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.err.substr(result.err.find("TAVU : Warning")),
      "TAVU : Warning  filename = ../lucca/lucca.cnf  line = 1 : skirt3.cel not found, so it names "
      "../kayla/kayla.cnf's file\r\n"
      "TAVU : Warning  filename = ../lucca/lucca.cnf  line = 2 : hair.cel not found, so it names a file "
      "that was already here\r\n"
      "TAVU : Gathered 2 files (2 copied, 0 renamed)\r\n");
}

#ifdef TAVU_LINUX_FOLDERS
TEST(Gather, LinksFoldersAndDevicesInTheFolder) {
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf",
            "#0 x.cel\r\n#1 y.cel\r\n#2 z.cel\r\n#3 nul.cel\r\n#4 gone.cel\r\n#5 dev.cel\r\n#6 w.cel\r\n");
  for (const char* name : {"x.cel", "y.cel", "z.cel", "nul.cel", "w.cel"})
    writeFile(dir.path() / "b" / name, name);
  fs::create_symlink("/dev/null", dir.path() / "b" / "dev.cel");
  fs::create_directories(dir.path() / "here" / "x.cel");
  fs::create_symlink("nowhere", dir.path() / "here" / "y.cel");
  writeFile(dir.path() / "z-bytes", "z.cel");
  fs::create_symlink("../z-bytes", dir.path() / "here" / "z.cel");
  fs::create_symlink("/dev/null", dir.path() / "here" / "w.cel");
  writeFile(dir.path() / "here" / "tavu+0.tmp", "not ours");
  const auto before = entriesOf(dir.path() / "here");
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, dir.path() / "here");
  EXPECT_EQ(result.status, 0);
  // A folder, a dangling link and a device take their names; a link to the same bytes is the
  // file; a device in the bundle is no file of it.
  EXPECT_EQ(
      result.out,
      "#0\tx~1.cel \r\n#1\ty~1.cel \r\n#2\tz.cel \r\n#3\tnul~1.cel \r\n#4\tgone.cel \r\n#5\tdev.cel \r\n"
      "#6\tw~1.cel \r\n");
  EXPECT_NE(result.err.find("TAVU : Warning  filename = ../b/b.cnf  line = 4 : gone.cel not found\r\n"),
            std::string::npos);
  EXPECT_NE(result.err.find("TAVU : Warning  filename = ../b/b.cnf  line = 5 : dev.cel not found\r\n"),
            std::string::npos);
  auto after = entriesOf(dir.path() / "here");
  for (const auto& [name, entry] : before) EXPECT_EQ(after[name], entry) << name;
  EXPECT_EQ(after.size(), before.size() + 4);
  EXPECT_EQ(after["w~1.cel"], "w.cel");
}

// Every name a line writes is an entry of the folder, though two names reach one file; one file
// by two paths is one file.
TEST(Gather, NamesOfOneFile) {
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n#1 b.cel\r\n");
  writeFile(dir.path() / "b" / "a.cel", "a");
  fs::create_symlink("a.cel", dir.path() / "b" / "b.cel");
  fs::create_directory(dir.path() / "here");
  const ProcessResult linked = runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, dir.path() / "here");
  EXPECT_EQ(linked.status, 0);
  EXPECT_EQ(linked.out, "#0\ta.cel \r\n#1\tb.cel \r\n");
  EXPECT_EQ(entriesOf(dir.path() / "here"),
            (std::map<std::string, std::string>{{"a.cel", "a"}, {"b.cel", "a"}}));

  writeFile(dir.path() / "c" / "c.cnf", "#0 c.cel\r\n");
  writeFile(dir.path() / "c" / "c.cel", "c");
  fs::create_directory(dir.path() / "twice");
  const ProcessResult twice =
      runProcess(TAVU_EXECUTABLE, {"/D", "../c/c.cnf", "../c/./c.cnf"}, dir.path() / "twice");
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.err.substr(twice.err.rfind("TAVU : Gathered")),
            "TAVU : Gathered 1 files (1 copied, 0 renamed)\r\n");

  // The current folder's own document, typed with its folder and without.
  const ProcessResult dotted = runProcess(TAVU_EXECUTABLE, {"/D", "./c.cnf"}, dir.path() / "c");
  const ProcessResult plain = runProcess(TAVU_EXECUTABLE, {"/D", "c.cnf"}, dir.path() / "c");
  EXPECT_EQ(dotted.status, 0);
  EXPECT_EQ(dotted.out, plain.out);
  EXPECT_EQ(dotted.err.substr(dotted.err.rfind("TAVU : Gathered")),
            "TAVU : Gathered 1 files (0 copied, 0 renamed)\r\n");
  EXPECT_EQ(plain.err.substr(plain.err.rfind("TAVU : Gathered")),
            "TAVU : Gathered 1 files (0 copied, 0 renamed)\r\n");
  EXPECT_EQ(entriesOf(dir.path() / "c"),
            (std::map<std::string, std::string>{{"c.cnf", "#0 c.cel\r\n"}, {"c.cel", "c"}}));
}

bool runsAsRoot() { return ::geteuid() == 0; }

// A small tmpfs at the folder for as long as it lives, when the test may mount one.
class SmallFolder {
 public:
  SmallFolder(const fs::path& path, const char* options) : path_(path) {
    fs::create_directories(path);
    mounted_ = runsAsRoot() && ::mount("tmpfs", path.c_str(), "tmpfs", 0, options) == 0;
  }
  ~SmallFolder() {
    if (mounted_) ::umount(path_.c_str());
  }
  SmallFolder(const SmallFolder&) = delete;
  SmallFolder& operator=(const SmallFolder&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

TEST(Gather, FullDiskTakesEveryMadeFileAway) {
  if (!runsAsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n#1 big.cel\r\n");
  writeFile(dir.path() / "b" / "a.cel", "small");
  writeFile(dir.path() / "b" / "big.cel", std::string(200000, 'x'));
  SmallFolder full(dir.path() / "full", "size=64k");
  if (!full.mounted()) GTEST_SKIP() << "tmpfs cannot be mounted here";
  writeFile(dir.path() / "full" / "kept.txt", "kept");
  const auto before = entriesOf(dir.path() / "full");
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, dir.path() / "full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "TAVU : Convert ...../b/b.cnf\r\n" + test::kBar + "TAVU : Can't write! : big.cel\r\n");
  EXPECT_EQ(entriesOf(dir.path() / "full"), before);
}

// Faults put into listing and storing by a preloaded library: a refused run leaves the folder as
// it was but for another program's file, and no run that succeeds leaves a temporary file.
TEST(Gather, FaultsInFolderCalls) {
#if !defined(TAVU_FOLDER_FAULTS) || defined(TAVU_SANITIZED)
  GTEST_SKIP() << "no preloading of faults in folder calls here";
#else
  using Entries = std::map<std::string, std::string>;
  const Entries stored = {{"kept.txt", "kept"}, {"a.cel", "a"}, {"b.cel", "b"}};
  const struct {
    std::string fault;
    int status;
    std::string failure;  // the last message
    Entries after;
  } cases[] = {
      {"readdir", 1, "TAVU : Can't read! : ../b/\r\n", {{"kept.txt", "kept"}}},
      {"stat:a.cel", 1, "TAVU : Can't read! : ../b/a.cel\r\n", {{"kept.txt", "kept"}}},
      {"stat:b.cnf", 0, "TAVU : Gathered 2 files (2 copied, 0 renamed)\r\n", stored},
      {"close", 1, "TAVU : Can't write! : a.cel\r\n", {{"kept.txt", "kept"}}},
      {"taken:b.cel", 1, "TAVU : Can't write! : b.cel\r\n", {{"kept.txt", "kept"}, {"b.cel", "theirs"}}},
      {"no-noreplace", 0, "TAVU : Gathered 2 files (2 copied, 0 renamed)\r\n", stored},
      {"unlink-eintr", 0, "TAVU : Gathered 2 files (2 copied, 0 renamed)\r\n", stored},
      {"unlink-eio", 1, "TAVU : Can't write! : a.cel\r\n", {{"kept.txt", "kept"}}},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n#1 b.cel\r\n");
    writeFile(dir.path() / "b" / "a.cel", "a");
    writeFile(dir.path() / "b" / "b.cel", "b");
    writeFile(dir.path() / "here" / "kept.txt", "kept");
    test::ProcessOptions options;
    options.environment = {{"LD_PRELOAD", TAVU_FOLDER_FAULTS}, {"TAVU_TEST_FOLDER_FAULT", c.fault}};
    const ProcessResult result =
        runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, dir.path() / "here", options);
    EXPECT_EQ(result.status, c.status) << c.fault;
    EXPECT_EQ(result.out.empty(), c.status != 0) << c.fault;
    ASSERT_GE(result.err.size(), c.failure.size()) << c.fault;
    EXPECT_EQ(result.err.substr(result.err.size() - c.failure.size()), c.failure) << c.fault;
    EXPECT_EQ(entriesOf(dir.path() / "here"), c.after) << c.fault;
  }
#endif
}

TEST(Gather, ReadOnlyFolderIsRefusedAndLeftAlone) {
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n");
  writeFile(dir.path() / "b" / "a.cel", "a");
  const fs::path target = dir.path() / "ro";
  SmallFolder readOnly(target, nullptr);
  if (runsAsRoot()) {
    if (!readOnly.mounted() ||
        ::mount("tmpfs", target.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      GTEST_SKIP() << "a read-only tmpfs cannot be mounted here";
  } else {
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_exec);
  }
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, target);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "TAVU : Convert ...../b/b.cnf\r\n" + test::kBar + "TAVU : Can't write! : a.cel\r\n");
  EXPECT_TRUE(fs::is_empty(target));
  if (!runsAsRoot()) fs::permissions(target, fs::perms::owner_all);
}

constexpr unsigned kPlainUser = 65534;

// Gives every entry under path to the plain user, links themselves included.
void giveToPlainUser(const fs::path& path) {
  if (::lchown(path.c_str(), kPlainUser, kPlainUser) != 0)
    throw fs::filesystem_error("lchown", path, std::error_code(errno, std::generic_category()));
  if (fs::is_directory(fs::symlink_status(path))) {
    for (const auto& entry : fs::directory_iterator(path)) giveToPlainUser(entry.path());
  }
}

// Runs tavu in where as a user whom permissions bind: root drops to a plain user, who is given
// the scratch folder first.
ProcessResult tavuAsPlainUser(const ScratchDir& dir, const std::vector<std::string>& args,
                              const fs::path& where) {
  if (!runsAsRoot()) return runProcess(TAVU_EXECUTABLE, args, where);
  giveToPlainUser(dir.path());
  std::vector<std::string> dropped = {"--reuid=" + std::to_string(kPlainUser),
                                      "--regid=" + std::to_string(kPlainUser), "--clear-groups", "--",
                                      TAVU_EXECUTABLE};
  dropped.insert(dropped.end(), args.begin(), args.end());
  return runProcess("/usr/bin/setpriv", dropped, where);
}

// A folder that cannot be listed, an entry a name finds whose kind cannot be learned, and a file
// of the current folder that cannot be read to compare: each ends the run before anything is
// stored, where a guess could leave a line naming another file.
TEST(Gather, WhatCannotBeListedOrReadRefusesTheRun) {
  if (runsAsRoot() && !fs::exists("/usr/bin/setpriv"))
    GTEST_SKIP() << "root reads past every permission, and there is no setpriv to drop to a plain user";
  const auto none = fs::perms::none;
  const auto wx = fs::perms::owner_write | fs::perms::owner_exec;
  const struct {
    std::string what;
    std::function<void(const fs::path&)> fault;  // given the scratch folder
    std::string path;                            // what is made unreadable, from the scratch folder
    fs::perms mode;
    std::string message;
  } cases[] = {
      {"a bundle folder that cannot be listed", nullptr, "b", wx | fs::perms::others_exec, "../b/"},
      {"a current folder that cannot be listed", nullptr, "here", wx, "./"},
      {"an entry whose kind cannot be learned",
       [](const fs::path& top) {
         fs::remove(top / "b" / "a.cel");
         writeFile(top / "locked" / "a.cel", "a");
         fs::create_symlink("../locked/a.cel", top / "b" / "a.cel");
       },
       "locked", none, "../b/a.cel"},
      {"a file of the current folder that cannot be read",
       [](const fs::path& top) { writeFile(top / "here" / "ACC1.CEL", "another acc1"); }, "here/ACC1.CEL",
       none, "ACC1.CEL"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    writeFile(dir.path() / "b" / "b.cnf", "#0 acc1.cel\r\n#1 a.cel\r\n");
    writeFile(dir.path() / "b" / "acc1.cel", "acc1");
    writeFile(dir.path() / "b" / "a.cel", "a");
    writeFile(dir.path() / "here" / "kept.txt", "kept");
    if (c.fault) c.fault(dir.path());
    const auto before = entriesOf(dir.path() / "here");
    const fs::path locked = dir.path() / c.path;
    const fs::perms mode = fs::status(locked).permissions();
    fs::permissions(locked, c.mode);
    const ProcessResult result = tavuAsPlainUser(dir, {"/D", "../b/b.cnf"}, dir.path() / "here");
    fs::permissions(locked, mode);
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.out, "") << c.what;
    EXPECT_EQ(result.err,
              "TAVU : Convert ...../b/b.cnf\r\n" + test::kBar + "TAVU : Can't read! : " + c.message + "\r\n")
        << c.what;
    EXPECT_EQ(entriesOf(dir.path() / "here"), before) << c.what;
  }
}

TEST(Gather, UnreadableFileIsRefusedBeforeAnythingIsStored) {
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n#1 bad.cel\r\n");
  writeFile(dir.path() / "b" / "a.cel", "a");
  if (runsAsRoot()) {
    // Root reads past any permission; this file is regular, and reading it fails.
    fs::create_symlink("/proc/self/mem", dir.path() / "b" / "bad.cel");
  } else {
    writeFile(dir.path() / "b" / "bad.cel", "bad");
    fs::permissions(dir.path() / "b" / "bad.cel", fs::perms::none);
  }
  fs::create_directory(dir.path() / "here");
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"/D", "../b/b.cnf"}, dir.path() / "here");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "TAVU : Convert ...../b/b.cnf\r\n" + test::kBar + "TAVU : Can't read! : ../b/bad.cel\r\n");
  EXPECT_TRUE(fs::is_empty(dir.path() / "here"));
}
#endif

TEST(Gather, WithoutTheOptionNoFolderIsTouched) {
  ScratchDir dir;
  writeFile(dir.path() / "b" / "b.cnf", "#0 a.cel\r\n");
  writeFile(dir.path() / "b" / "a.cel", "a");
  fs::create_directory(dir.path() / "here");
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"../b/b.cnf"}, dir.path() / "here");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(fs::is_empty(dir.path() / "here"));
}

}  // namespace
}  // namespace tavu
