// The page's functions into the program, called as the page's worker calls them.
#include "driver/web_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "convert/archive.h"
#include "driver/run.h"

#include "support/expected.h"
#include "support/process.h"

namespace tavu {
namespace {

void putCount(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

void putBytes(std::string& out, const std::string& bytes) {
  putCount(out, static_cast<std::uint32_t>(bytes.size()));
  out += bytes;
}

// Reads an answer's fields in order, and checks that they end where its total length says.
class AnswerReader {
 public:
  explicit AnswerReader(std::uint8_t* answer) : answer_(answer) {
    if (answer_ == nullptr) throw std::bad_alloc();
    total_ = count();
  }
  AnswerReader(const AnswerReader&) = delete;
  AnswerReader& operator=(const AnswerReader&) = delete;
  ~AnswerReader() {
    EXPECT_EQ(at_, total_);
    std::free(answer_);
  }

  std::uint32_t count() {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | answer_[at_ + static_cast<std::size_t>(i)];
    at_ += 4;
    return value;
  }

  // What is left of the answer, when its last field is bytes with no length of their own.
  std::string rest() {
    std::string value(reinterpret_cast<const char*>(answer_ + at_), total_ - at_);
    at_ = total_;
    return value;
  }

  std::string bytes() {
    const std::uint32_t size = count();
    std::string value(reinterpret_cast<const char*>(answer_ + at_), size);
    at_ += size;
    return value;
  }

 private:
  std::uint8_t* answer_;
  std::size_t at_ = 0;
  std::uint32_t total_ = 0;
};

struct Answer {
  std::uint32_t status = 0;
  std::string out;
  std::string err;
  std::vector<std::int32_t> received;  // for each file: 1 or 0, first, last
  std::vector<std::string> gathered;   // folder, entry, stored name, flags and lines, in words
  std::vector<std::string> missing;    // place, line, name, what it finds and which file, in words
};

using Folder = std::vector<std::pair<std::string, std::string>>;

Answer call(const std::vector<std::string>& options, const std::vector<std::string>& files,
            const std::vector<Folder>& folders = {}, const std::vector<std::uint32_t>& folderOfFile = {}) {
  std::string request;
  putCount(request, static_cast<std::uint32_t>(options.size()));
  for (const auto& option : options) putBytes(request, option);
  putCount(request, static_cast<std::uint32_t>(files.size()));
  for (const auto& bytes : files) putBytes(request, bytes);
  if (!folders.empty()) {
    putCount(request, static_cast<std::uint32_t>(folders.size()));
    for (const Folder& folder : folders) {
      putCount(request, static_cast<std::uint32_t>(folder.size()));
      for (const auto& [name, bytes] : folder) {
        putBytes(request, name);
        putBytes(request, bytes);
      }
    }
    for (const std::uint32_t folder : folderOfFile) putCount(request, folder);
  }
  AnswerReader answer(tavu_run(reinterpret_cast<const std::uint8_t*>(request.data()),
                               static_cast<std::uint32_t>(request.size())));
  Answer result;
  result.status = answer.count();
  result.out = answer.bytes();
  result.err = answer.bytes();
  for (std::uint32_t n = answer.count() * 3; n > 0; --n)
    result.received.push_back(static_cast<std::int32_t>(answer.count()));
  // One field a statement: the order of reading is the order of the fields.
  for (std::uint32_t n = answer.count(); n > 0; --n) {
    std::string file = std::to_string(answer.count());
    file += " " + answer.bytes();
    file += " " + answer.bytes();
    file += " " + std::to_string(answer.count());
    file += " " + std::to_string(answer.count());
    result.gathered.push_back(file);
  }
  for (std::uint32_t n = answer.count(); n > 0; --n) {
    std::string name = std::to_string(answer.count());
    name += " " + std::to_string(answer.count());
    name += " " + answer.bytes();
    name += " " + std::to_string(answer.count());
    name += " " + std::to_string(answer.count());
    result.missing.push_back(name);
  }
  return result;
}

// The names the messages give the files at places 0, 1 and 2.
const std::string kFirst(
    "\0"
    "0\0",
    3);
const std::string kSecond(
    "\0"
    "1\0",
    3);
const std::string kThird(
    "\0"
    "2\0",
    3);

TEST(WebEntry, RunsAsTheCommandLineWithTheNumbersEachFileReceived) {
  const Answer merged = call({"/S5"}, {"#3 a.cel\n", "#1 b.cel\n;x\n"});
  EXPECT_EQ(merged.status, 0u);
  EXPECT_EQ(merged.out, "#5\ta.cel \r\n#10\tb.cel \r\n;x\r\n");
  EXPECT_EQ(merged.err, "TAVU : Convert ..." + kFirst + "\r\n" + test::kBar + "TAVU : Convert ..." + kSecond +
                            "\r\n" + test::kBar);
  EXPECT_EQ(merged.received, (std::vector<std::int32_t>{1, 5, 5, 1, 10, 10}));

  const Answer refused = call({}, {";no cells\n", ""});
  EXPECT_EQ(refused.status, 1u);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "TAVU : Convert ..." + kFirst + "\r\n" + test::kBar + "TAVU : Can't read! : " + kSecond + "\r\n");
  EXPECT_EQ(refused.received, (std::vector<std::int32_t>{0, 0, 0}));

  const Answer usage = call({"/S40000"}, {"#1 a\n"});
  EXPECT_EQ(usage.status, 2u);
  EXPECT_EQ(usage.out, test::kUsageText);
  EXPECT_TRUE(usage.received.empty());
}

TEST(WebEntry, GivesEachFileItsFirstAndLastNumber) {
  const Answer merged = call({}, {"#0 a\n#1 b\n", "#7 c\n#2 d\n#9 e\n"});
  EXPECT_EQ(merged.status, 0u);
  EXPECT_EQ(merged.received, (std::vector<std::int32_t>{1, 0, 1, 1, 2, 4}));
  EXPECT_EQ(call({}, {"#0 a.cel\n"}).received, (std::vector<std::int32_t>{1, 0, 0}));
}

TEST(WebEntry, EachPlaceReadsItsOwnBytes) {
  // The same bytes twice merge twice, as one file named twice on the command line does, and the
  // warnings of a place name that place, however many there are.
  const Answer twice = call({}, {"#0 a.cel\n", "#0 a.cel\n", "x\n"});
  EXPECT_EQ(twice.status, 0u);
  EXPECT_EQ(twice.out, "#0\ta.cel \r\n#1\ta.cel \r\nx\r\n");
  EXPECT_EQ(twice.err, "TAVU : Convert ..." + kFirst + "\r\n" + test::kBar + "TAVU : Convert ..." + kSecond +
                           "\r\n" + test::kBar + "TAVU : Warning  filename = " + kSecond +
                           "  line = 0 : a.cel is also in " + kFirst + "\r\n" +
                           "TAVU : Warning  filename = " + kThird + "  line = 0 : x\r\n" +
                           "TAVU : Convert ..." + kThird + "\r\n" + test::kBar);

  // A place that reads as no line is not tried again as some other place's file.
  const Answer blank = call({}, {" \r\n", "#0 a.cel\n"});
  EXPECT_EQ(blank.status, 1u);
  EXPECT_EQ(blank.err, "TAVU : Can't read! : " + kFirst + "\r\n");
}

TEST(WebEntry, GathersTheBundlesFromTheirFolders) {
  const std::vector<Folder> folders = {
      {{"face.cnf", "#0 head.cel\n"}, {"head.cel", "face's head"}, {"a.cel", "a"}},
      {{"head.cel", "hat's head"}, {"a.cel", "a"}},
  };
  const Answer merged =
      call({"/D"}, {"#0 head.cel\n#1 A.CEL\n", "#0 head.cel\n#1 a.cel\n", "#0 none.cel\n#1 head.cel\n"},
           folders, {0, 1, 0xffffffff});
  EXPECT_EQ(merged.status, 0u);
  EXPECT_EQ(
      merged.out,
      "#0\thead.cel \r\n#1\tA.CEL \r\n#2\thead~1.cel \r\n#3\ta.cel \r\n#4\tnone.cel \r\n#5\thead.cel \r\n");
  EXPECT_EQ(merged.gathered, (std::vector<std::string>{"0 head.cel head.cel 1 1", "0 a.cel A.CEL 1 1",
                                                       "1 head.cel head~1.cel 3 1", "1 a.cel A.CEL 4 1"}));
  // A name found nowhere finds nothing, or the file gathered at that place.
  EXPECT_EQ(merged.missing, (std::vector<std::string>{"2 0 none.cel 0 0", "2 1 head.cel 1 0"}));
  EXPECT_NE(merged.err.find("TAVU : Gathered 4 files (3 copied, 1 renamed)\r\n"), std::string::npos);

  // Without /D the folders are not looked at.
  const Answer plain = call({}, {"#0 head.cel\n"}, folders, {0});
  EXPECT_TRUE(plain.gathered.empty());
  EXPECT_EQ(plain.err, "TAVU : Convert ..." + kFirst + "\r\n" + test::kBar);
}

TEST(WebEntry, LooksAtAFileAsItIsRead) {
  struct Case {
    std::string bytes;
    std::uint32_t lines;
    std::uint32_t unrecognised;
    std::uint32_t read;
    std::vector<std::uint32_t> kinds;  // "(", "[", "=" and "$" lines
    std::uint32_t content = 0;         // 0 text, 1 another archive, 2 a picture, 3 binary data
    std::string format;
  };
  std::string longFile;
  for (int i = 0; i < 3000; ++i) longFile += "#0 a.cel\r\n";
  const std::vector<Case> cases = {
      {"", 0, 0, 0, {0, 0, 0, 0}, 0, ""},
      {"#0 a.cel\r\n$0 1,1\r\n 2,2\r\n\r\n;x\r\n", 3, 0, 30, {0, 0, 0, 1}, 0, ""},
      {"PNG\x01\x02\nIHDR\n#0 a.cel\n", 3, 2, 20, {0, 0, 0, 0}, 0, ""},
      {"#0 a.cel\n\x1a"
       "rest of it\n",
       1,
       0,
       9,
       {0, 0, 0, 0},
       0,
       ""},
      {longFile, 3000, 0, 30000, {0, 0, 0, 0}, 0, ""},
      {"(640,480)\n[3\n=200K\n$0 1\n$1 2\n(1,1)\n", 6, 0, 35, {2, 1, 1, 2}, 0, ""},
      {"(1,1)\n[1\n[2\n=1\n=2\n=3\n$0\n$1\n$2\n$3\n", 10, 0, 33, {1, 2, 3, 4}, 0, ""},
      // Read as the command line reads it, and said to be what the page does not take.
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), 1, 1, 6, {0, 0, 0, 0}, 2, "PNG"},
      {std::string("\xfd\x37zXZ\0\0\x04\xe6", 9), 1, 1, 9, {0, 0, 0, 0}, 1, "xz"},
      {std::string("#0 a.cel\n\0\x01\x02", 12), 2, 1, 12, {0, 0, 0, 0}, 3, ""},
  };
  for (const Case& c : cases) {
    AnswerReader answer(tavu_look(reinterpret_cast<const std::uint8_t*>(c.bytes.data()),
                                  static_cast<std::uint32_t>(c.bytes.size())));
    EXPECT_EQ(answer.count(), c.lines) << c.bytes.substr(0, 40);
    EXPECT_EQ(answer.count(), c.unrecognised) << c.bytes.substr(0, 40);
    EXPECT_EQ(answer.count(), c.read) << c.bytes.substr(0, 40);
    std::vector<std::uint32_t> kinds(4);
    for (auto& count : kinds) count = answer.count();
    EXPECT_EQ(kinds, c.kinds) << c.bytes.substr(0, 40);
    EXPECT_EQ(answer.count(), c.content) << c.bytes.substr(0, 40);
    EXPECT_EQ(answer.bytes(), c.format) << c.bytes.substr(0, 40);
  }
}

TEST(WebEntry, CountsBeyondTheRequestAreNotMet) {
  // Four billion arguments announced, and one there that announces four billion bytes: it is
  // read as the bytes there are, and the files as none.
  std::string request;
  putCount(request, 0xffffffffu);
  putCount(request, 0xffffffffu);
  request += "/X";
  std::uint8_t* const answer = tavu_run(reinterpret_cast<const std::uint8_t*>(request.data()),
                                        static_cast<std::uint32_t>(request.size()));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer[4], 2);  // the status
  std::free(answer);
}

struct ArchiveAnswer {
  bool read = false;
  std::string code;
  std::string reason;
  std::vector<std::pair<std::string, std::string>> files;    // path, bytes
  std::vector<std::pair<std::string, std::string>> offered;  // path, folder
};

ArchiveAnswer readArchiveAs(const std::string& name, const std::string& bytes) {
  std::string request;
  putBytes(request, name);
  putBytes(request, bytes);
  AnswerReader answer(tavu_archive(reinterpret_cast<const std::uint8_t*>(request.data()),
                                   static_cast<std::uint32_t>(request.size())));
  ArchiveAnswer result;
  result.read = answer.count() == 1;
  result.code = answer.bytes();
  result.reason = answer.bytes();
  for (std::uint32_t n = answer.count(); n > 0; --n) {
    std::string path = answer.bytes();
    result.files.emplace_back(path, answer.bytes());
  }
  for (std::uint32_t n = answer.count(); n > 0; --n) {
    std::string path = answer.bytes();
    result.offered.emplace_back(path, answer.bytes());
  }
  return result;
}

std::string fixture(const std::string& name) {
  return test::readFile(std::string(TAVU_ARCHIVE_FIXTURES) + "/" + name);
}

const std::string kNotArchive = "#0 a.cel\r\n";

TEST(WebEntry, AFileThatIsNoArchiveIsSaidToBeNone) {
  // By its name or by its first bytes: the page then reads it as a .cnf, as the command line does.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"x.zip", kNotArchive}, {"x.LZH", kNotArchive}, {"stored.zip.cnf", fixture("stored.zip")}}) {
    const ArchiveAnswer answer = readArchiveAs(name, bytes);
    EXPECT_FALSE(answer.read) << name;
    EXPECT_EQ(answer.code, "not-archive") << name;
    EXPECT_EQ(answer.reason, "not an archive") << name;
    EXPECT_TRUE(answer.files.empty() && answer.offered.empty()) << name;
  }
}

#ifdef TAVU_READS_ARCHIVES

TEST(WebEntry, ReadsAnArchiveWithTheCnfFilesItOffers) {
  const struct {
    std::string name;
    std::vector<std::string> paths;  // the files, folders left out
    std::vector<std::pair<std::string, std::string>> offered;
  } cases[] = {
      {"stored.zip", {"sub/a.cnf", "b.cel"}, {{"sub/a.cnf", "sub/"}}},
      {"deflate.zip", {"a.cnf", "sub/b.cel", "empty.txt"}, {{"a.cnf", ""}}},
      {"folders.lzh", {"top/sub/a.cnf"}, {{"top/sub/a.cnf", "top/sub/"}}},
      {"sjis-level1.lzh",
       {"\x83\x5c/\x95\x5c.cnf", "\x83\x5c/\x82\xa0.cel", "x\x83\x5c.cel"},
       {{"\x83\x5c/\x95\x5c.cnf", "\x83\x5c/"}}},
  };
  for (const auto& c : cases) {
    const ArchiveAnswer answer = readArchiveAs(c.name, fixture(c.name));
    EXPECT_TRUE(answer.read) << c.name << ": " << answer.reason;
    EXPECT_EQ(answer.code, "") << c.name;
    std::vector<std::string> paths;
    for (const auto& file : answer.files) paths.push_back(file.first);
    EXPECT_EQ(paths, c.paths) << c.name;
    EXPECT_EQ(answer.offered, c.offered) << c.name;
  }
  // The bytes are the entries' own, as the core's reader gives them.
  const ArchiveAnswer deflated = readArchiveAs("deflate.zip", fixture("deflate.zip"));
  ASSERT_EQ(deflated.files.size(), 3u);
  EXPECT_EQ(deflated.files[0].second.size(), 120u);
  EXPECT_EQ(deflated.files[0].second.substr(0, 20), "#0 a.cel\r\n#1 b.cel\r\n");
  EXPECT_EQ(deflated.files[1].second.size(), 512u);
  EXPECT_EQ(deflated.files[2].second, "");
}

TEST(WebEntry, RefusesAnArchiveWithTheCoreReason) {
  const struct {
    std::string name;
    std::string code;
    std::string reason;
  } cases[] = {
      {"bad-crc.lzh", "damaged", "an entry's bytes do not match its check sum"},
      {"truncated.lzh", "truncated", "the archive is cut short"},
      {"imploded.zip", "method", "method 6 (imploded)"},
  };
  for (const auto& c : cases) {
    const ArchiveAnswer answer = readArchiveAs(c.name, fixture(c.name));
    EXPECT_FALSE(answer.read) << c.name;
    EXPECT_EQ(answer.code, c.code) << c.name;
    EXPECT_EQ(answer.reason, c.reason) << c.name;
    EXPECT_TRUE(answer.files.empty() && answer.offered.empty()) << c.name;
  }
}

std::uint32_t crc32Of(const std::string& bytes) {
  std::uint32_t crc = 0xffffffff;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned char>(c);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xedb88320 ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xffffffff;
}

// A zip of one deflated entry around bytes that tavu_deflate gave, for the core's reader to check.
std::string zipOfDeflated(const std::string& plain, std::uint32_t crc, const std::string& packed) {
  const auto put16 = [](std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8 & 0xff));
  };
  // version, flags, method 8, time, date, CRC, packed and plain sizes, name length, extra length
  std::string shared;
  put16(shared, 20);
  put16(shared, 0);
  put16(shared, 8);
  put16(shared, 0);
  put16(shared, 0x21);
  putCount(shared, crc);
  putCount(shared, static_cast<std::uint32_t>(packed.size()));
  putCount(shared, static_cast<std::uint32_t>(plain.size()));
  put16(shared, 5);
  put16(shared, 0);
  std::string zip("PK\x03\x04", 4);
  zip += shared + "a.cel" + packed;
  const auto central = static_cast<std::uint32_t>(zip.size());
  zip += std::string("PK\x01\x02", 4);
  put16(zip, 20);
  zip += shared;
  zip += std::string(14, '\0');  // comment length, disk, attributes, and the local header at 0
  zip += "a.cel";
  const auto centralSize = static_cast<std::uint32_t>(zip.size()) - central;
  zip += std::string("PK\x05\x06\0\0\0\0\x01\0\x01\0", 12);
  putCount(zip, centralSize);
  putCount(zip, central);
  put16(zip, 0);
  return zip;
}

TEST(WebEntry, DeflatesAsAZipEntryHoldsIt) {
  std::string repeated;
  for (int i = 0; i < 60; ++i) repeated += "test bytes " + std::to_string(i % 7) + " ";
  // Called several times over, as the page's zip does, each from a fresh start.
  for (const std::string& plain : {repeated, std::string(), std::string("\x00\xff\x81\x40", 4), repeated}) {
    AnswerReader answer(tavu_deflate(reinterpret_cast<const std::uint8_t*>(plain.data()),
                                     static_cast<std::uint32_t>(plain.size())));
    const std::uint32_t crc = answer.count();
    EXPECT_EQ(crc, crc32Of(plain));
    const std::string packed = answer.rest();
    const ArchiveAnswer read = readArchiveAs("a.zip", zipOfDeflated(plain, crc, packed));
    EXPECT_TRUE(read.read) << read.reason;
    EXPECT_EQ(read.files, (std::vector<std::pair<std::string, std::string>>{{"a.cel", plain}}));
    if (plain == repeated) {
      EXPECT_LT(packed.size(), plain.size() / 4);
    }
  }
}

// The page and the command line read every archive alike: the same refusal with the same
// reason, or the same .cnf files offered, one of them merged and several listed to choose from.
TEST(WebEntry, ThePageAndTheCommandLineTakeTheSameDecisionOnEveryFixture) {
  std::size_t fixtures = 0;
  for (const auto& file : std::filesystem::directory_iterator(TAVU_ARCHIVE_FIXTURES)) {
    const std::string name = file.path().filename().string();
    if (!hasArchiveName(name)) continue;
    ++fixtures;
    const std::string bytes = fixture(name);
    const ArchiveAnswer page = readArchiveAs(name, bytes);
    const FileSource source = [&](const std::string& opened) -> std::optional<ByteReader> {
      if (opened != name) return std::nullopt;
      return readerOf(bytes);
    };
    std::ostringstream out, err;
    const int status = run({name}, source, out, err);
    const std::string said = err.str();
    const std::string refusal = "TAVU : Can't read! : " + name + "\r\n";
    if (!page.read) {
      EXPECT_EQ(status, kRefused) << name;
      EXPECT_TRUE(said.starts_with(refusal)) << name << ": " << said;
      EXPECT_NE(said.find(page.reason), std::string::npos)
          << name << ": " << said << " lacks " << page.reason;
      EXPECT_EQ(out.str(), "") << name;
    } else if (page.offered.size() == 1) {
      EXPECT_NE(said.find("TAVU : Convert ..." + name + "/" + page.offered[0].first + "\r\n"),
                std::string::npos)
          << name << ": " << said;
    } else {
      EXPECT_EQ(status, kRefused) << name;
      EXPECT_TRUE(said.starts_with(refusal)) << name << ": " << said;
      for (const auto& [path, folder] : page.offered) {
        EXPECT_NE(said.find(name + "/" + path + "\r\n"), std::string::npos)
            << name << ": " << said << " lacks " << path;
      }
    }
  }
  EXPECT_GE(fixtures, 20u);
}

#else

TEST(WebEntry, ThisBuildReadsNoArchives) {
  const ArchiveAnswer answer = readArchiveAs("deflate.zip", fixture("deflate.zip"));
  EXPECT_FALSE(answer.read);
  EXPECT_EQ(answer.code, "no-reader");
  EXPECT_EQ(answer.reason, "this build of TAVU reads no archives");
  const std::string plain = "#0 a.cel\r\n";
  EXPECT_EQ(tavu_deflate(reinterpret_cast<const std::uint8_t*>(plain.data()), 10), nullptr);
}

#endif

}  // namespace
}  // namespace tavu
