// Reading archives: the fixtures that make-archives.py writes, archives cut short or whose
// headers lie, the .cnf files an archive offers, and an archive's entries as folders.
#include "convert/archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/process.h"

namespace tavu {
namespace {

std::string fixture(const std::string& name) {
  return test::readFile(std::string(TAVU_ARCHIVE_FIXTURES) + "/" + name);
}

// Takes the format from the name and the bytes together, so a test that comes through here also
// depends on archiveFormatOf recognising its input. Each call starts with a fresh budget, so that
// one case cannot use up what the next one needs.
ArchiveReading readBytes(const std::string& name, const std::string& bytes) {
  UnpackBudget budget;
  return readArchive(archiveFormatOf(name, bytes), bytes, budget);
}

ArchiveReading readFixture(const std::string& name) { return readBytes(name, fixture(name)); }

TEST(ArchiveFormatTest, NameAndFirstBytesBothDecide) {
  const std::string lzh = fixture("level0-attr20.lzh");
  const std::string zip = fixture("stored.zip");
  // The name's ending counts in any case, but the format is given only when the first bytes agree
  // with it: a zip named .lzh is kNone. An LZH header cut to 21 bytes is too short to be
  // recognised, while the 22 bytes of a lone end record are enough for an empty zip.
  // hasArchiveName looks at the name alone, hence the separate column.
  const struct {
    std::string name;
    std::string bytes;
    ArchiveFormat format;
    bool archiveName;
  } cases[] = {
      {"pack.lzh", lzh, ArchiveFormat::kLzh, true},
      {"dir/PACK.LHA", lzh, ArchiveFormat::kLzh, true},
      {"pack.Zip", zip, ArchiveFormat::kZip, true},
      {"empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), ArchiveFormat::kZip, true},
      {"pack.zip", lzh, ArchiveFormat::kNone, true},
      {"pack.lzh", zip, ArchiveFormat::kNone, true},
      {"pack.lzh", lzh.substr(0, 21), ArchiveFormat::kNone, true},
      {"pack.zip", "#0 a.cel\r\n", ArchiveFormat::kNone, true},
      {"pack.zip.cnf", zip, ArchiveFormat::kNone, false},
      {"pack.lzhx", lzh, ArchiveFormat::kNone, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(archiveFormatOf(c.name, c.bytes), c.format) << c.name;
    EXPECT_EQ(hasArchiveName(c.name), c.archiveName) << c.name;
  }
}

#ifdef TAVU_READS_ARCHIVES

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// What the fixtures hold.
const std::string kCnf = repeated("#0 a.cel\r\n#1 b.cel\r\n#2 c.cel\r\n", 4);
// 20 lines of 6 bytes, 120 in all.
const std::string kText = repeated("line\r\n", 20);
// 512 bytes holding each byte value twice, so that a reader which stops at a NUL or translates
// line ends would show up. The inner counter is an int because it has to reach 256 to end the
// loop.
const std::string kCel = [] {
  std::string bytes;
  for (int copy = 0; copy < 2; ++copy) {
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  }
  return bytes;
}();

// The three fields of an ArchiveEntry that the tests compare. The defaulted comparison lets
// EXPECT_EQ take whole vectors, which checks the order and the number of entries along with their
// contents.
struct Entry {
  std::string path;
  bool isFolder;
  std::string bytes;

  bool operator==(const Entry&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. PrintToString quotes
// the strings and escapes unprintable bytes, which keeps Shift-JIS paths and binary contents
// legible in the message.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << testing::PrintToString(entry.path) << (entry.isFolder ? " (folder)" : "") << ", "
       << testing::PrintToString(entry.bytes);
}

std::vector<Entry> entriesOf(const ArchiveReading& reading) {
  std::vector<Entry> entries;
  for (const ArchiveEntry& entry : reading.entries)
    entries.push_back({entry.path, entry.isFolder, entry.bytes});
  return entries;
}

// The little-endian value of width bytes at at.
void put(std::string& bytes, std::size_t at, std::uint64_t value, std::size_t width) {
  // Overwrites in place and never lengthens the string, so at + width must lie within it. The
  // value 12 in width 2 becomes the bytes 0x0C 0x00.
  for (std::size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Where the central header of the index-th entry of a zip begins.
std::size_t centralHeader(const std::string& zip, int index) {
  // Finds headers by their four-byte signature, not by walking the directory. This holds as long
  // as the packed data does not contain the same four bytes and index is below the number of
  // entries.
  std::size_t at = zip.find("PK\x01\x02");
  for (int i = 0; i < index; ++i) at = zip.find("PK\x01\x02", at + 4);
  return at;
}

// A level 0 LZH header over packed, saying it unpacks to length bytes.
std::string lzhEntry(const std::string& method, const std::string& packed, std::uint64_t length) {
  // The fields in order: the 5-byte method, two 4-byte sizes filled in below, a time stamp and an
  // attribute byte, the level 0, the name's length and the name, a 2-byte check sum of the
  // contents, and the system's letter. The length "\x05" is a literal of its own because the "a"
  // of the name would otherwise be read as another hex digit of the escape.
  std::string body = method + std::string(8, '\0') + "\x04\x46\x95\x5a\x20" + std::string(1, '\0') + "\x05" +
                     "a.cel" + std::string(2, '\0') + "M";
  // Offsets count from the start of body, which begins two bytes into the header. The sizes have
  // to be in place before the sum below is taken, or the header itself would be refused as damaged
  // and the size checks never reached.
  put(body, 5, packed.size(), 4);
  put(body, 9, length, 4);
  unsigned sum = 0;
  for (const char c : body) sum += static_cast<unsigned char>(c);
  // The leading size byte counts neither itself nor the sum byte: body is 28 bytes here, so the
  // packed data begins at offset 30.
  return std::string(1, static_cast<char>(body.size())) + static_cast<char>(sum & 0xff) + body + packed;
}

// Fixtures of different header levels share one expected list, so the level must not show in the
// result. Folders come back without a trailing slash, and odd paths such as "../up.cel" and
// "a\b.cel" come back exactly as stored, neither resolved nor rewritten.
TEST(ArchiveTest, ReadsEveryEntryOfEachFixture) {
  const std::vector<Entry> methods = {
      {"a.cnf", false, kCnf}, {"sub/b.cel", false, kCel}, {"c.cel", false, kCel}, {"d.txt", false, kText}};
  // ソ and 表 end in 0x5C, which is no separator inside them.
  const std::vector<Entry> shiftJis = {{"\x83\x5c/\x95\x5c.cnf", false, kCnf},
                                       {"\x83\x5c/\x82\xa0.cel", false, kCel},
                                       {"x\x83\x5c.cel", false, kText}};
  const struct {
    std::string name;
    std::vector<Entry> entries;
  } cases[] = {
      {"level0-attr00.lzh", methods},
      {"level0-attr20.lzh", methods},
      {"level1-attr00.lzh", methods},
      {"level1-attr20.lzh", methods},
      {"level2-attr00.lzh", methods},
      {"level2-attr20.lzh", methods},
      {"level3.lzh", {{"sub/a.cnf", false, kCnf}}},
      {"folders.lzh", {{"top", true, ""}, {"top/sub", true, ""}, {"top/sub/a.cnf", false, kCnf}}},
      {"sjis-level0.lzh", shiftJis},
      {"sjis-level1.lzh", shiftJis},
      {"sjis-level2.lzh", shiftJis},
      {"stored.zip", {{"sub", true, ""}, {"sub/a.cnf", false, kCnf}, {"b.cel", false, kCel}}},
      {"deflate.zip", {{"a.cnf", false, kCnf}, {"sub/b.cel", false, kCel}, {"empty.txt", false, ""}}},
      {"zip64.zip", {{"a.cnf", false, kCnf}, {"b.cel", false, kCel}}},
      {"descriptor.zip", {{"a.cnf", false, kCnf}, {"b.cel", false, kCel}}},
      {"sjis.zip", {{"\x83\x5c/\x95\x5c.cnf", false, kCnf}, {"\x83\x5c/\x82\xa0.cel", false, kCel}}},
      {"sjis-utf8-flag.zip", {{"\x95\x5c.cnf", false, kCnf}, {"\x82\xa0.cel", false, kCel}}},
      {"odd-paths.zip",
       {{"top.cnf", false, kCnf},
        {"../up.cel", false, kText},
        {"a/b.cel", false, kText},
        {"a\\b.cel", false, kText}}},
  };
  for (const auto& c : cases) {
    const ArchiveReading reading = readFixture(c.name);
    EXPECT_TRUE(reading.read) << c.name << ": " << reading.reason;
    EXPECT_EQ(entriesOf(reading), c.entries) << c.name;
  }
}

TEST(ArchiveTest, RefusesDamagedAndUnreadArchivesWithTheirReason) {
  const struct {
    std::string name;
    std::string code;
    std::string reason;
  } cases[] = {
      {"bad-crc.lzh", "damaged", "an entry's bytes do not match its check sum"},
      {"truncated.lzh", "truncated", "the archive is cut short"},
      {"unread-method.lzh", "method", "method -lh3-"},
      {"imploded.zip", "method", "method 6 (imploded)"},
  };
  for (const auto& c : cases) {
    const ArchiveReading reading = readFixture(c.name);
    EXPECT_FALSE(reading.read) << c.name;
    EXPECT_EQ(reading.code, c.code) << c.name;
    EXPECT_EQ(reading.reason, c.reason) << c.name;
    // A refusal is for the whole archive: no entries are handed out along with the reason.
    EXPECT_TRUE(reading.entries.empty()) << c.name;
  }
}

// The two extra bytes mean that the end record is not the last thing in the data, so the reader
// has to search for it backwards from the end.
TEST(ArchiveTest, ReadsAZipWithBytesAfterItsEnd) {
  EXPECT_EQ(entriesOf(readBytes("pack.zip", fixture("zip64.zip") + "\r\n")),
            (std::vector<Entry>{{"a.cnf", false, kCnf}, {"b.cel", false, kCel}}));
}

TEST(ArchiveTest, LeavesLinksOut) {
  std::string zip = fixture("deflate.zip");
  // Offset 38 holds the external attributes, whose upper 16 bits are the Unix mode. Octal 0120777
  // is a symbolic link with all permissions, so sub/b.cel, the second entry, becomes a link and
  // must vanish while its neighbours stay.
  put(zip, centralHeader(zip, 1) + 38, std::uint64_t{0120777} << 16, 4);
  EXPECT_EQ(entriesOf(readBytes("pack.zip", zip)),
            (std::vector<Entry>{{"a.cnf", false, kCnf}, {"empty.txt", false, ""}}));
}

TEST(ArchiveTest, RefusesAHeaderWhoseCheckSumFails) {
  for (const std::string name :
       {"level0-attr00.lzh", "level1-attr00.lzh", "level2-attr00.lzh", "level3.lzh"}) {
    std::string archive = fixture(name);
    // The first match is the name stored in the header. Changing one letter keeps every length
    // right, so it is the header's check sum that has to notice.
    archive[archive.find("a.cnf")] = 'e';
    const ArchiveReading reading = readBytes(name, archive);
    EXPECT_EQ(reading.code, "damaged") << name;
    EXPECT_EQ(reading.reason, "a header is damaged") << name;
  }
}

TEST(ArchiveTest, EveryCutOfAnArchiveIsRefusedButRightAfterAnLzhEntry) {
  for (const std::string name : {"level0-attr00.lzh", "level1-attr20.lzh", "level2-attr00.lzh", "level3.lzh",
                                 "folders.lzh", "deflate.zip", "zip64.zip", "descriptor.zip"}) {
    const std::string whole = fixture(name);
    // Taken from the name, not from archiveFormatOf, which gives kNone for a very short cut; the
    // reader itself is to judge each cut.
    const ArchiveFormat format = name.ends_with(".lzh") ? ArchiveFormat::kLzh : ArchiveFormat::kZip;
    UnpackBudget wholeBudget;
    const std::vector<ArchiveEntry> all = readArchive(format, whole, wholeBudget).entries;
    std::size_t wholeAtCut = 0;
    for (std::size_t length = 1; length < whole.size(); ++length) {
      // A new budget for each cut, or the repeated unpacking would add up and a later cut could
      // fail as too large.
      UnpackBudget budget;
      const ArchiveReading reading = readArchive(format, whole.substr(0, length), budget);
      if (reading.read) {
        // An LZH archive may lack its end marker: a cut right after an entry is then such an
        // archive, and holds the entries before the cut, whole.
        ASSERT_EQ(format, ArchiveFormat::kLzh) << name << " cut to " << length;
        ASSERT_FALSE(reading.entries.empty()) << name << " cut to " << length;
        ASSERT_LE(reading.entries.size(), all.size()) << name << " cut to " << length;
        // What was read must be a leading part of the full list, with complete contents: a cut may
        // lose later entries but never shorten one.
        for (std::size_t i = 0; i < reading.entries.size(); ++i) {
          ASSERT_EQ(reading.entries[i].path, all[i].path) << name << " cut to " << length;
          ASSERT_EQ(reading.entries[i].bytes, all[i].bytes) << name << " cut to " << length;
        }
        ++wholeAtCut;
        continue;
      }
      ASSERT_EQ(reading.code, "truncated") << name << " cut to " << length << ": " << reading.reason;
    }
    if (format == ArchiveFormat::kLzh) {
      // Exactly one accepted cut for each entry: folders.lzh has three, so three lengths may be
      // read. More would mean that a cut inside an entry passed, fewer that a boundary was
      // refused. The last entry counts too, since cutting off just the end marker leaves it whole.
      EXPECT_EQ(wholeAtCut, all.size()) << name;
    }
  }
}

TEST(ArchiveTest, RefusesZipMethodsAndEncryptionNamingThem) {
  const struct {
    // Offset 8 is the flags, 10 the method and 34 the number of the disk the entry starts on, each
    // 2 bytes wide. Flag bit 0 marks encryption, and 0x41 adds bit 6 for strong encryption. Method
    // 99 stands for AES-encrypted data and is therefore reported as encryption, while 77 has no
    // name to give and appears as a bare number.
    std::size_t field;  // in the second entry's central header
    std::uint64_t value;
    std::string code;
    std::string reason;
  } cases[] = {
      {10, 1, "method", "method 1 (shrunk)"},
      {10, 12, "method", "method 12 (bzip2)"},
      {10, 14, "method", "method 14 (LZMA)"},
      {10, 9, "method", "method 9 (deflate64)"},
      {10, 77, "method", "method 77"},
      {10, 99, "encrypted", "encrypted"},
      {8, 0x01, "encrypted", "encrypted"},
      {8, 0x41, "encrypted", "encrypted"},
      {34, 1, "split", "an archive split over several disks"},
  };
  for (const auto& c : cases) {
    std::string zip = fixture("deflate.zip");
    // Just the central header changes; the entry's local header still names the old values. The
    // refusal therefore has to come from the central directory.
    put(zip, centralHeader(zip, 1) + c.field, c.value, 2);
    const ArchiveReading reading = readBytes("pack.zip", zip);
    EXPECT_FALSE(reading.read) << c.reason;
    EXPECT_EQ(reading.code, c.code) << c.reason;
    EXPECT_EQ(reading.reason, c.reason);
  }
}

TEST(ArchiveTest, RefusesSizesThatLieBeforeUnpacking) {
  const std::string garbage(16, '\x5a');
  const std::string cnf = fixture("deflate.zip");
  // The packed size of the first entry, a.cnf: from the start of the archive to the second local
  // header, less the 30 fixed bytes and the 5-byte name of the first. The search starts at 4 to
  // pass the first header's own signature. This needs a fixture with no extra field and no data
  // descriptor in between.
  const std::size_t packedCnf = cnf.find("PK\x03\x04", 4) - (30 + 5);
  // The appended NUL is the end marker, a header of size 0. With 16 packed bytes the ratio allows
  // 16 * 1100 = 17600, so 17601 is refused by its size, while 17600 passes and fails on the
  // contents. The last case keeps 40 bytes, the 30 of the header and 10 of the 16 packed ones.
  const struct {
    std::string label;
    std::string archive;
    std::string code;
    std::string reason;
  } cases[] = {
      {"lzh over an entry's limit", lzhEntry("-lh5-", garbage, kMaxEntryUnpacked + 1) + '\0', "too-large",
       "an entry of 268435457 bytes, more than the 256 MiB an entry may hold"},
      {"lzh beyond what packing gives", lzhEntry("-lh5-", garbage, 16 * kMaxPackingRatio + 1) + '\0',
       "damaged", "an entry says it unpacks to 17601 bytes from 16, more than any packing gives"},
      // At the ratio itself it is unpacked, and found to be damaged.
      {"lzh at what packing gives", lzhEntry("-lh5-", garbage, 16 * kMaxPackingRatio) + '\0', "damaged",
       "an entry's bytes do not match its check sum"},
      {"lzh nothing packed", lzhEntry("-lh5-", "", 1) + '\0', "damaged",
       "an entry says it unpacks to 1 bytes from 0, more than any packing gives"},
      {"lzh more packed than there is", lzhEntry("-lh0-", garbage, 16).substr(0, 40), "truncated",
       "the archive is cut short"},
  };
  for (const auto& c : cases) {
    const ArchiveReading reading = readBytes("pack.lzh", c.archive);
    EXPECT_FALSE(reading.read) << c.label;
    EXPECT_EQ(reading.code, c.code) << c.label;
    EXPECT_EQ(reading.reason, c.reason) << c.label;
  }

  // The last two sizes miss the true 120 bytes by one either way. They pass both limits, so the
  // lie comes out only when the data is inflated and gives another length.
  const struct {
    std::uint64_t unpacked;
    std::string code;
    std::string reason;
  } zipCases[] = {
      {kMaxEntryUnpacked + 1, "too-large",
       "an entry of 268435457 bytes, more than the 256 MiB an entry may hold"},
      {packedCnf * kMaxPackingRatio + 1, "damaged",
       "an entry says it unpacks to " + std::to_string(packedCnf * kMaxPackingRatio + 1) + " bytes from " +
           std::to_string(packedCnf) + ", more than any packing gives"},
      {kCnf.size() - 1, "damaged", "an entry's deflated data is damaged"},
      {kCnf.size() + 1, "damaged", "an entry's deflated data is damaged"},
  };
  for (const auto& c : zipCases) {
    std::string zip = cnf;
    // Offset 24 is the unpacked size in the central header.
    put(zip, centralHeader(zip, 0) + 24, c.unpacked, 4);
    const ArchiveReading reading = readBytes("pack.zip", zip);
    EXPECT_FALSE(reading.read) << c.unpacked;
    EXPECT_EQ(reading.code, c.code) << c.unpacked;
    EXPECT_EQ(reading.reason, c.reason) << c.unpacked;
  }
}

TEST(ArchiveTest, ARunUnpacksNoMoreThanItsBudget) {
  const std::string zip = fixture("deflate.zip");
  // 120 + 512 = 632 bytes; empty.txt, the third entry, adds nothing.
  const std::uint64_t holds = kCnf.size() + kCel.size();
  UnpackBudget budget{holds - 1};
  const ArchiveReading refused = readArchive(ArchiveFormat::kZip, zip, budget);
  EXPECT_EQ(refused.code, "too-large");
  EXPECT_EQ(refused.reason, "more than the 1 GiB a run may unpack");
  // A refused archive costs nothing, although a.cnf alone would have fitted in the 631 bytes.
  EXPECT_EQ(budget.left, holds - 1);

  // One byte more than needed, so that the 1 left over shows that exactly the unpacked bytes were
  // charged. The second reading then fails on that remainder, as the budget carries over from one
  // archive to the next.
  budget.left = holds + 1;
  EXPECT_TRUE(readArchive(ArchiveFormat::kZip, zip, budget).read);
  EXPECT_EQ(budget.left, 1U);
  EXPECT_EQ(readArchive(ArchiveFormat::kZip, zip, budget).code, "too-large");
}

#else

// The counterpart for builds without TAVU_READS_ARCHIVES: both formats must give a reason of their
// own, not look like damaged archives.
TEST(ArchiveTest, ThisBuildReadsNoArchives) {
  for (const std::string name : {"level2-attr20.lzh", "deflate.zip"}) {
    const ArchiveReading reading = readFixture(name);
    EXPECT_FALSE(reading.read);
    EXPECT_EQ(reading.code, "no-reader");
    EXPECT_EQ(reading.reason, "this build of TAVU reads no archives");
  }
}

#endif

TEST(OfferedCnfTest, EachCnfFileWithItsOwnFolder) {
  const std::vector<ArchiveEntry> entries = {
      {"sub/x.cnf", false, ""},        {"A.CNF", false, ""},
      {"sub/y.cnf", true, ""},         {"b.cnf.txt", false, ""},
      {"sub/deeper/z.Cnf", false, ""}, {"c.cnf", false, ""},
      {"\x95\x5c.cnf", false, ""},     {"sub/.cnf", false, ""},
  };
  // Files are grouped by folder, the folders in the order they first appear, so sub/.cnf moves up
  // from the end to join sub/x.cnf. The folder named sub/y.cnf and the file b.cnf.txt are left
  // out. The 0x5C inside the double-byte name is no separator, so that file belongs to the top
  // folder.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sub/x.cnf", "sub/"}, {"sub/.cnf", "sub/"}, {"A.CNF", ""},
      {"c.cnf", ""},         {"\x95\x5c.cnf", ""}, {"sub/deeper/z.Cnf", "sub/deeper/"},
  };
  std::vector<std::pair<std::string, std::string>> offered;
  for (const OfferedCnf& cnf : offeredCnfs(entries)) offered.emplace_back(cnf.path, cnf.folder);
  EXPECT_EQ(offered, expected);
}

using Listing = std::vector<std::pair<std::string, bool>>;

// Keeps the two kinds of nothing apart: nullopt for a folder that does not exist, an empty listing
// for one that does but holds nothing.
std::optional<Listing> listed(ArchiveFolders& folders, const std::string& folder) {
  const std::optional<std::vector<FolderEntry>> entries = folders.list(folder);
  if (!entries) return std::nullopt;
  Listing names;
  for (const FolderEntry& entry : *entries) names.emplace_back(entry.name, entry.isFile);
  return names;
}

TEST(ArchiveFoldersTest, ListsAndReadsTheEntriesUnderItsPrefix) {
  // sub/deeper has no entry of its own and must arise from the path of y.cel. sub-a.cnf begins
  // like sub but is not inside it, so comparing paths without the slash would put it in the wrong
  // listing.
  const std::vector<ArchiveEntry> entries = {
      {"sub", true, ""},         {"sub-a.cnf", false, "a"},
      {"sub/x.cel", false, "x"}, {"sub/deeper/y.cel", false, "y"},
      {"empty", true, ""},
  };
  ArchiveFolders folders(entries, "dir/pack.lzh/");
  // Names come back sorted, not in the order of the entries, and a folder's contents do not show
  // in its parent's listing.
  EXPECT_EQ(listed(folders, "dir/pack.lzh/"),
            (Listing{{"empty", false}, {"sub", false}, {"sub-a.cnf", true}}));
  EXPECT_EQ(listed(folders, "dir/pack.lzh/sub/"), (Listing{{"deeper", false}, {"x.cel", true}}));
  EXPECT_EQ(listed(folders, "dir/pack.lzh/sub/deeper/"), (Listing{{"y.cel", true}}));
  EXPECT_EQ(listed(folders, "dir/pack.lzh/empty/"), Listing{});
  EXPECT_EQ(listed(folders, "dir/pack.lzh/none/"), std::nullopt);
  EXPECT_EQ(listed(folders, "dir/pack.lzh/sub-a.cnf/"), std::nullopt);
  EXPECT_EQ(listed(folders, "dir/"), std::nullopt);
  EXPECT_EQ(folders.folderOf("dir/pack.lzh/sub/x.cel"), "dir/pack.lzh/sub/");

  // Reading needs the full prefix and the exact case, and a folder's path gives no bytes.
  EXPECT_EQ(folders.read("dir/pack.lzh/sub/x.cel"), "x");
  EXPECT_EQ(folders.read("dir/pack.lzh/sub/X.CEL"), std::nullopt);
  EXPECT_EQ(folders.read("dir/pack.lzh/sub"), std::nullopt);
  EXPECT_EQ(folders.read("sub/x.cel"), std::nullopt);

  // The folders are read-only: store reports failure, and remove leaves the entry as it was, which
  // the last reading confirms.
  EXPECT_FALSE(folders.store("x.cel", "new"));
  folders.remove("dir/pack.lzh/sub/x.cel");
  EXPECT_EQ(folders.read("dir/pack.lzh/sub/x.cel"), "x");
}

}  // namespace
}  // namespace tavu
