// Archives as bundles: an .lzh, .lha or .zip file held whole in memory and unpacked at once,
// every entry checked, so that a damaged archive is refused and never read short. The command
// line and the browser page both read archives through this file and take the same decisions:
// which entries there are, which .cnf files an archive offers and which folder each belongs to.
// The libraries underneath (lhasa for LZH, zlib's inflate for zip) go no further than the
// readers behind it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/folders.h"

namespace tavu {

enum class ArchiveFormat : std::uint8_t { kNone, kLzh, kZip };

// The archive a file is: its name ends in .lzh, .lha or .zip (any case) and its first bytes
// are that archive's. kNone for every other file, which is read as a .cnf as before.
ArchiveFormat archiveFormatOf(std::string_view name, std::string_view bytes);

// Whether a name ends in .lzh, .lha or .zip, in any case.
bool hasArchiveName(std::string_view name);

// What no archive may exceed, so that hostile input keeps memory bounded.
inline constexpr std::uint64_t kMaxEntryUnpacked = std::uint64_t{256} << 20;
inline constexpr std::uint64_t kMaxRunUnpacked = std::uint64_t{1} << 30;
// Deflate cannot pack more than about 1,032 to 1; a stated size beyond this is a lie.
inline constexpr std::uint64_t kMaxPackingRatio = 1100;

// How much is left to unpack in one run, over all its archives.
struct UnpackBudget {
  std::uint64_t left = kMaxRunUnpacked;
};

// An entry's path may still hold ".." or name what was an absolute path where it was packed:
// nothing is ever written from an archive, and its paths are only looked up inside it.
struct ArchiveEntry {
  std::string path;  // the bytes the archive stores, with "/" between folders; no leading "/"
  bool isFolder = false;
  std::string bytes;
};

struct ArchiveReading {
  bool read = false;
  // Why it was refused, when not read: a short code the page words in its own language
  // ("method", "encrypted", "damaged", "truncated", "too-large", "no-reader", ...), and the
  // same reason in English, such as "method 6 (imploded)".
  std::string code;
  std::string reason;
  std::vector<ArchiveEntry> entries;  // in the order the archive stores them
};

// Unpacks and checks every entry; on any fault nothing is given but the reason. What the archive
// unpacks is taken from the budget only when it is read.
ArchiveReading readArchive(ArchiveFormat format, std::string_view bytes, UnpackBudget& budget);

// A .cnf an archive offers: a file entry whose name ends in .cnf in any case, and its own folder
// inside the archive ("" at the top, else ending in "/"), where the names it gives are found.
struct OfferedCnf {
  std::string path;
  std::string folder;
};

// The .cnf files of entries, folder by folder in the order each folder first appears, and in the
// archive's order within a folder.
std::vector<OfferedCnf> offeredCnfs(const std::vector<ArchiveEntry>& entries);

// The entries of a reading as folders under prefix (the archive's name followed by "/"), for
// gathering. Read-only: nothing can be stored. Names are listed as the archive holds them; the
// entries must outlive this.
class ArchiveFolders : public Folders {
 public:
  ArchiveFolders(const std::vector<ArchiveEntry>& entries, std::string prefix);

  // Nothing for a folder that is not in the archive.
  std::optional<std::vector<FolderEntry>> list(const std::string& folder) override;
  std::string identity(const std::string& path) override { return path; }
  std::optional<std::string> read(const std::string& path) override;
  bool store(const std::string& name, std::string_view bytes) override;
  void remove(const std::string& name) override;

 private:
  std::string prefix_;
  std::map<std::string_view, const ArchiveEntry*> byPath_;  // the first file of each path, else its folder
};

}  // namespace tavu
