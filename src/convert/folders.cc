/*
 * Splits typed paths at their last slash, and answers listings, reads and stores from maps and
 * sets in memory, which also decide which requests fail.
 */
#include "convert/folders.h"

namespace tavu {

std::string Folders::folderOf(const std::string& path) const {
  const std::size_t separator = path.rfind('/');
  // The separator is kept so that an entry's name can be appended directly: "a/b.txt" gives "a/",
  // "b.txt" gives an empty folder.
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::optional<std::vector<FolderEntry>> MemoryFolders::list(const std::string& folder) {
  if (unlistable.count(folder) != 0) return std::nullopt;
  std::vector<FolderEntry> found;
  std::string previous;
  // The map is sorted, so all paths beginning with folder stand together from here.
  for (auto it = entries.lower_bound(folder); it != entries.end() && it->first.starts_with(folder); ++it) {
    const std::string_view rest = std::string_view(it->first).substr(folder.size());
    const std::size_t separator = rest.find('/');
    // A deeper path implies a folder of this one, listed once.
    std::string name(rest.substr(0, separator));
    if (name.empty() || name == previous) continue;
    const bool known = kindUnknown.count(folder + name) == 0;
    // Listing "a/" with the path "a/b/c" yields "b", a folder because a separator follows it.
    const bool isFile = known && separator == std::string_view::npos && it->second.has_value();
    found.push_back({name, isFile, known});
    previous = std::move(name);
  }
  return found;
}

std::string MemoryFolders::identity(const std::string& path) {
  const auto it = sameFileAs.find(path);
  return it == sameFileAs.end() ? path : it->second;
}

std::optional<std::string> MemoryFolders::read(const std::string& path) {
  const auto it = entries.find(path);
  if (it == entries.end() || unreadable.count(path) != 0) return std::nullopt;
  // An entry that is no file holds nothing, so reading it fails too.
  return it->second;
}

bool MemoryFolders::store(const std::string& name, std::string_view bytes) {
  if (storesLeft == 0 || entries.count(name) != 0) return false;
  // A negative count stays as it is and sets no limit.
  if (storesLeft > 0) --storesLeft;
  entries.emplace(name, std::string(bytes));
  return true;
}

}  // namespace tavu
