// Arbitrary bytes as an archive: read as a zip when they begin as one, else as an LZH archive.
// A reading either refuses with a reason and gives nothing, or gives entries within the budget
// whose paths are "/"-separated without empty parts, and the .cnf files offered and the folders
// over them agree with the entries.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/archive.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool zip = input.starts_with("PK");
  tavu::UnpackBudget budget;
  const tavu::ArchiveReading reading =
      tavu::readArchive(zip ? tavu::ArchiveFormat::kZip : tavu::ArchiveFormat::kLzh, input, budget);
  if (!reading.read) {
    check(!reading.code.empty() && !reading.reason.empty() && reading.entries.empty());
    check(budget.left == tavu::kMaxRunUnpacked);
    return 0;
  }
  std::uint64_t unpacked = 0;
  for (const tavu::ArchiveEntry& entry : reading.entries) {
    check(!entry.path.starts_with('/') && !entry.path.ends_with('/') &&
          entry.path.find("//") == std::string::npos);
    check(entry.bytes.size() <= tavu::kMaxEntryUnpacked && (!entry.isFolder || entry.bytes.empty()));
    unpacked += entry.bytes.size();
  }
  check(budget.left == tavu::kMaxRunUnpacked - unpacked);

  tavu::ArchiveFolders folders(reading.entries, "pack/");
  for (const tavu::OfferedCnf& cnf : tavu::offeredCnfs(reading.entries)) {
    check(cnf.path.starts_with(cnf.folder) && cnf.path.size() >= cnf.folder.size() + 4);
    check(folders.read("pack/" + cnf.path).has_value());
    const std::optional<std::vector<tavu::FolderEntry>> listing = folders.list("pack/" + cnf.folder);
    check(listing.has_value());
    bool listed = false;
    for (const tavu::FolderEntry& entry : *listing) {
      listed = listed || (entry.isFile && cnf.folder + entry.name == cnf.path);
    }
    check(listed);
  }
  return 0;
}
