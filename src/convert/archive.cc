/*
 * Recognises LZH and zip files, hands them to the reader for their format, and presents the
 * unpacked entries as .cnf documents and as folders to search. The format readers call back into
 * this code: UnpackLimits::take before an entry's data is unpacked, appendPathParts to build its
 * path, archiveRefusal to give up. One budget passed through successive readArchive calls bounds
 * them together, since a successful call lowers what the next may unpack. offeredCnfs copies what
 * it needs from the entries, while ArchiveFolders only points into them.
 */
#include "convert/archive.h"

#include <algorithm>
#include <set>
#include <utility>

#include "convert/archive_readers.h"
#include "records/scan.h"

namespace tavu {

namespace {

// Folds ASCII capitals of text only, so lowerSuffix must already be in lower case; other bytes
// must match exactly.
bool endsWithFolded(std::string_view text, std::string_view lowerSuffix) {
  if (text.size() < lowerSuffix.size()) return false;
  const std::string_view tail = text.substr(text.size() - lowerSuffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerSuffix[i]) return false;
  }
  return true;
}

// The first header of an LZH archive: a method such as "-lh5-" at offset 2 and a header level
// of 0 to 3 at offset 20.
bool startsAsLzh(std::string_view bytes) {
  // Keeps the read at offset 20 below, and the five method bytes, inside the view.
  if (bytes.size() < 22) return false;
  const std::string_view method = bytes.substr(2, 5);
  return method[0] == '-' && method[4] == '-' && (method[1] == 'l' || method[1] == 'p') &&
         static_cast<unsigned char>(bytes[20]) <= 3;
}

// A local header first, or the end record of an empty archive.
bool startsAsZip(std::string_view bytes) {
  return bytes.starts_with(std::string_view("PK\x03\x04", 4)) ||
         bytes.starts_with(std::string_view("PK\x05\x06", 4));
}

// "/" and the archive's own separators.
std::string withSlash(std::string_view separators) {
  std::string all(separators);
  all += '/';
  return all;
}

}  // namespace

ArchiveFormat archiveFormatOf(std::string_view name, std::string_view bytes) {
  // The name picks which signature is tried, so zip bytes under an .lzh name give kNone.
  if (endsWithFolded(name, ".lzh") || endsWithFolded(name, ".lha")) {
    return startsAsLzh(bytes) ? ArchiveFormat::kLzh : ArchiveFormat::kNone;
  }
  if (endsWithFolded(name, ".zip")) return startsAsZip(bytes) ? ArchiveFormat::kZip : ArchiveFormat::kNone;
  return ArchiveFormat::kNone;
}

bool hasArchiveName(std::string_view name) {
  return endsWithFolded(name, ".lzh") || endsWithFolded(name, ".lha") || endsWithFolded(name, ".zip");
}

ArchiveReading archiveRefusal(std::string code, std::string reason) {
  ArchiveReading refused;
  refused.code = std::move(code);
  refused.reason = std::move(reason);
  return refused;
}

std::optional<ArchiveReading> UnpackLimits::take(std::uint64_t stated, std::uint64_t packed) {
  // Must come before the ratio check, whose rounding sum relies on this bound.
  if (stated > kMaxEntryUnpacked) {
    return archiveRefusal("too-large", "an entry of " + std::to_string(stated) +
                                           " bytes, more than the 256 MiB an entry may hold");
  }
  // stated is small enough here for the sum not to wrap.
  if (stated > 0 && (stated + kMaxPackingRatio - 1) / kMaxPackingRatio > packed) {
    return archiveRefusal("damaged", "an entry says it unpacks to " + std::to_string(stated) +
                                         " bytes from " + std::to_string(packed) +
                                         ", more than any packing gives");
  }
  // taken_ never passes left_, because it grows only after this check, so the subtraction cannot
  // wrap.
  if (stated > left_ - taken_) {
    return archiveRefusal("too-large", "more than the 1 GiB a run may unpack");
  }
  taken_ += stated;
  return std::nullopt;
}

void appendPathParts(std::string& path, std::string_view stored, std::string_view separators) {
  std::size_t start = 0;
  // Adds the part between start and the separator at end, then moves past it, so positions must
  // come in ascending order. With path "a" and stored "/b//c", the separators 0, 2 and 3 add
  // nothing, "b" and nothing, and the closing call at 5 adds "c": "a/b/c".
  const auto addPart = [&](std::size_t end) {
    if (end > start) {
      if (!path.empty()) path += '/';
      path.append(stored.substr(start, end - start));
    }
    start = end + 1;
  };
  for (const std::size_t at : separatorsIn(stored, withSlash(separators))) addPart(at);
  addPart(stored.size());
}

bool endsWithSeparator(std::string_view stored, std::string_view separators) {
  const std::vector<std::size_t> found = separatorsIn(stored, withSlash(separators));
  return !found.empty() && found.back() + 1 == stored.size();
}

ArchiveReading readArchive(ArchiveFormat format, std::string_view bytes, UnpackBudget& budget) {
#ifdef TAVU_READS_ARCHIVES
  ArchiveReading reading;
  switch (format) {
    case ArchiveFormat::kLzh:
      reading = readLzh(bytes, budget);
      break;
    case ArchiveFormat::kZip:
      reading = readZip(bytes, budget);
      break;
    case ArchiveFormat::kNone:
      return archiveRefusal("not-archive", "not an archive");
  }
  // Both readers size an entry's bytes to what take() counted against this same budget, so the sum
  // cannot exceed left and wrap it.
  if (reading.read) {
    for (const ArchiveEntry& entry : reading.entries) budget.left -= entry.bytes.size();
  }
  return reading;
#else
  (void)bytes;
  (void)budget;
  // Gives the same refusal for kNone as a build with readers does.
  if (format == ArchiveFormat::kNone) return archiveRefusal("not-archive", "not an archive");
  return archiveRefusal("no-reader", "this build of TAVU reads no archives");
#endif
}

std::vector<OfferedCnf> offeredCnfs(const std::vector<ArchiveEntry>& entries) {
  std::vector<std::string> folders;                       // in the order each first appears
  std::vector<std::pair<std::size_t, OfferedCnf>> found;  // each with its folder's place
  for (const ArchiveEntry& entry : entries) {
    // What macOS's own zipping keeps of each file's attributes, "__MACOSX/aurora/._aurora.cnf"
    // beside "aurora/aurora.cnf", is no document.
    if (entry.isFolder || entry.path.starts_with("__MACOSX/")) continue;
    const std::size_t cut = entry.path.rfind('/');
    std::string folder = cut == std::string::npos ? std::string() : entry.path.substr(0, cut + 1);
    const auto known = std::find(folders.begin(), folders.end(), folder);
    // For a new folder, find gives the end, so place is already the index that push_back is about
    // to fill.
    const auto place = static_cast<std::size_t>(known - folders.begin());
    // Files of other kinds register their folder too: "b/x.dat", "a/1.cnf", "b/2.cnf" make b place
    // 0 and a place 1, so "b/2.cnf" is offered first.
    if (known == folders.end()) folders.push_back(folder);
    if (endsWithFolded(std::string_view(entry.path).substr(folder.size()), ".cnf")) {
      found.push_back({place, {entry.path, std::move(folder)}});
    }
  }
  // Stability is what keeps the archive's order among files of one folder.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  std::vector<OfferedCnf> offered;
  offered.reserve(found.size());
  for (auto& [place, cnf] : found) offered.push_back(std::move(cnf));
  return offered;
}

ArchiveFolders::ArchiveFolders(const std::vector<ArchiveEntry>& entries, std::string prefix)
    : prefix_(std::move(prefix)) {
  // Keys and pointers refer into entries, so the vector must not be changed while this object is
  // in use. Of several files with one path, the first stays.
  for (const ArchiveEntry& entry : entries) {
    // Of a folder and a file of one path, the file is what a name finds.
    const auto [it, added] = byPath_.emplace(entry.path, &entry);
    if (!added && it->second->isFolder && !entry.isFolder) it->second = &entry;
  }
}

std::optional<std::vector<FolderEntry>> ArchiveFolders::list(const std::string& folder) {
  if (!folder.starts_with(prefix_)) return std::nullopt;
  const std::string_view inside = std::string_view(folder).substr(prefix_.size());
  // Without the closing "/", "dat" would also match paths under "data/".
  if (!inside.empty() && !inside.ends_with('/')) return std::nullopt;
  std::vector<FolderEntry> found;
  std::set<std::string_view> listed;
  // The map is sorted, so paths sharing this beginning lie together and the first that differs
  // ends the walk.
  for (auto it = byPath_.lower_bound(inside); it != byPath_.end() && it->first.starts_with(inside); ++it) {
    const std::string_view rest = it->first.substr(inside.size());
    const std::size_t separator = rest.find('/');
    // A deeper path implies a folder of this one, listed once.
    const std::string_view name = rest.substr(0, separator);
    if (name.empty() || !listed.insert(name).second) continue;
    // Listing "a/" over "a/b.cnf" and "a/c/d" gives "b.cnf" as a file and "c" as a folder, as a
    // separator remains after "c".
    const bool isFile = separator == std::string_view::npos && !it->second->isFolder;
    found.push_back({std::string(name), isFile});
  }
  // The top of the archive is exempt: with no entries it lists as empty, not as absent.
  if (found.empty() && !inside.empty()) {
    // An empty folder is there only as a folder entry of its own.
    const auto it = byPath_.find(inside.substr(0, inside.size() - 1));
    // Stored paths have no closing "/", so "a/empty/" is looked up as "a/empty".
    if (it == byPath_.end() || !it->second->isFolder) return std::nullopt;
  }
  return found;
}

std::optional<std::string> ArchiveFolders::read(const std::string& path) {
  if (!path.starts_with(prefix_)) return std::nullopt;
  // The match is exact, byte for byte and case included.
  const auto it = byPath_.find(std::string_view(path).substr(prefix_.size()));
  if (it == byPath_.end() || it->second->isFolder) return std::nullopt;
  return it->second->bytes;
}

bool ArchiveFolders::store(const std::string& /*name*/, std::string_view /*bytes*/) { return false; }

void ArchiveFolders::remove(const std::string& /*name*/) {}

}  // namespace tavu
