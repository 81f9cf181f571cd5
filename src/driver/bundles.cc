#include "driver/bundles.h"

#include <algorithm>

#include "driver/paths.h"
#include "records/scan.h"

namespace tavu {

namespace {

// What separates an archive's name from the path inside it, as a folder's name from its entries.
#ifdef _WIN32
constexpr std::string_view kArchiveSeparators = "/\\";
#else
constexpr std::string_view kArchiveSeparators = "/";
#endif

// The whole of a file; nothing when it cannot be opened or read to its end.
std::optional<std::string> wholeFile(const FileSource& files, const std::string& name) {
  std::optional<ByteReader> file = files(name);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const std::optional<std::size_t> count = (*file)(buffer, sizeof buffer);
    if (!count) return std::nullopt;
    if (*count == 0) return bytes;
    bytes.append(buffer, *count);
  }
}

// In one write: standard error is unbuffered, and the reason may list many paths.
void refuse(std::ostream& err, const std::string& name, const std::string& why) {
  std::string message = "TAVU : Can't read! : " + name;
  message += kEndOfLine;
  message += why;
  message += kEndOfLine;
  err << message << std::flush;
}

// A path typed inside an archive, with "/" between its folders as the archive stores them.
std::string archivePath(std::string_view typed) {
  std::string path(typed);
  for (const std::size_t separator : separatorsIn(path, kArchiveSeparators)) path[separator] = '/';
  return path;
}

// The file a path finds inside an archive: that exact path, else the first in byte order that is
// the same with ASCII letters folded.
const ArchiveEntry* entryAt(const std::vector<ArchiveEntry>& entries, const std::string& path) {
  const ArchiveEntry* folded = nullptr;
  const std::string wanted = foldedName(path);
  for (const ArchiveEntry& entry : entries) {
    if (entry.isFolder) continue;
    if (entry.path == path) return &entry;
    if (foldedName(entry.path) == wanted && (folded == nullptr || entry.path < folded->path)) folded = &entry;
  }
  return folded;
}

}  // namespace

Bundles::Archive* Bundles::archiveNamed(const std::string& name) {
  if (!hasArchiveName(name)) return nullptr;
  if (const auto known = byName_.find(name); known != byName_.end()) return known->second;
  Archive* found = nullptr;
  std::optional<std::string> bytes = wholeFile(files_, name);
  const ArchiveFormat format = bytes ? archiveFormatOf(name, *bytes) : ArchiveFormat::kNone;
  if (format != ArchiveFormat::kNone) {
    std::string identity = disk_.identity(name);
    const auto same = std::find_if(archives_.begin(), archives_.end(),
                                   [&](const auto& archive) { return archive->identity == identity; });
    if (same != archives_.end()) {
      found = same->get();
    } else {
      auto archive = std::make_unique<Archive>();
      archive->identity = std::move(identity);
      archive->reading = readArchive(format, *bytes, budget_);
      archive->folders.emplace(archive->reading.entries, "");
      found = archives_.emplace_back(std::move(archive)).get();
    }
  }
  byName_.emplace(name, found);
  return found;
}

Bundles::Into Bundles::into(std::string_view path) const {
  for (const auto& [name, archive] : byName_) {
    if (archive != nullptr && path.size() > name.size() && path.starts_with(name) && path[name.size()] == '/')
      return {archive, path.substr(name.size() + 1)};
  }
  return {};
}

std::optional<CNF> Bundles::load(const std::string& name, const RunOptions& options, std::ostream& err) {
  if (Archive* archive = archiveNamed(name)) return loadFrom(*archive, name, "", name, options, err);
  // Where the name cannot reach into an archive, it is read as it always was, with nothing more
  // opened first.
  const std::vector<std::size_t> separators = separatorsIn(name, kArchiveSeparators);
  const bool mayReachInto = std::any_of(separators.begin(), separators.end(), [&](std::size_t separator) {
    return hasArchiveName(std::string_view(name).substr(0, separator));
  });
  const bool onDisk = !mayReachInto || files_(name) || files_(name + ".cnf");
  if (!onDisk) {
    for (const std::size_t separator : separators) {
      const std::string archiveName = name.substr(0, separator);
      if (Archive* archive = archiveNamed(archiveName))
        return loadFrom(*archive, archiveName, archivePath(name.substr(separator + 1)), name, options, err);
    }
  }
  return loadCnf(name, files_, options, err);
}

std::optional<CNF> Bundles::loadFrom(Archive& archive, const std::string& archiveName,
                                     const std::string& inside, const std::string& typed,
                                     const RunOptions& options, std::ostream& err) {
  const ArchiveReading& reading = archive.reading;
  if (!reading.read) {
    std::string why = reading.reason;
    if (reading.code == "method" || reading.code == "encrypted" || reading.code == "no-reader")
      why += "; unpack it with an archive tool and give the folder";
    refuse(err, archiveName, why);
    return std::nullopt;
  }
  const auto documentOf = [&](const ArchiveEntry& entry) {
    CNF document(archiveName + "/" + entry.path, options);
    readLines(document, entry.bytes, err);
    return document;
  };
  if (inside.empty()) {
    const std::vector<OfferedCnf> offered = offeredCnfs(reading.entries);
    if (offered.size() == 1) return documentOf(*entryAt(reading.entries, offered.front().path));
    if (offered.empty()) {
      refuse(err, archiveName, "it holds no .cnf file");
      return std::nullopt;
    }
    std::string why = "it holds " + std::to_string(offered.size()) + " .cnf files; give one of these:";
    for (const OfferedCnf& cnf : offered)
      why += std::string(kEndOfLine) + "  " + archiveName + "/" + cnf.path;
    refuse(err, archiveName, why);
    return std::nullopt;
  }
  // Read as a file on disk is: when the path gives no lines, the path with ".cnf" added.
  std::optional<CNF> document;
  if (const ArchiveEntry* entry = entryAt(reading.entries, inside)) document = documentOf(*entry);
  if (!document || document->lineCount() == 0) {
    if (const ArchiveEntry* retried = entryAt(reading.entries, inside + ".cnf"))
      document = documentOf(*retried);
  }
  if (!document) refuse(err, typed, archiveName + " holds no such file");
  return document;
}

std::string Bundles::folderOf(const std::string& path) const {
  const Into found = into(path);
  if (found.archive == nullptr) return disk_.folderOf(path);
  // No second byte of a double-byte character is "/".
  const std::size_t separator = path.rfind('/');
  return path.substr(0, separator + 1);
}

std::optional<std::vector<FolderEntry>> Bundles::list(const std::string& folder) {
  const Into found = into(folder);
  if (found.archive == nullptr) return disk_.list(folder);
  return found.archive->folders->list(std::string(found.inside));
}

std::string Bundles::identity(const std::string& path) {
  const Into found = into(path);
  if (found.archive == nullptr) return disk_.identity(path);
  return found.archive->identity + "/" + std::string(found.inside);
}

std::optional<std::string> Bundles::read(const std::string& path) {
  const Into found = into(path);
  if (found.archive == nullptr) return disk_.read(path);
  return found.archive->folders->read(std::string(found.inside));
}

}  // namespace tavu
