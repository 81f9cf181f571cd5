#include "driver/disk_folders.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "driver/paths.h"
#include "records/scan.h"

namespace tavu {

namespace {

std::string folderPath(const std::string& folder) { return folder.empty() ? std::string(".") : folder; }

enum class Kind : std::uint8_t { kFile, kOther, kUnknown };

// What a path is, through a link: a link to a file is the file, a dangling one is no file.
Kind kindOf(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Kind::kOther : Kind::kUnknown;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && (attributes & FILE_ATTRIBUTE_DEVICE) == 0
             ? Kind::kFile
             : Kind::kOther;
#else
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    // A dangling link, a loop of links, or an entry gone since the listing is no file; any
    // other failure leaves open what the entry is.
    return errno == ENOENT || errno == ELOOP || errno == ENOTDIR ? Kind::kOther : Kind::kUnknown;
  }
  return S_ISREG(status.st_mode) ? Kind::kFile : Kind::kOther;
#endif
}

FolderEntry entryOf(const std::string& folder, std::string name) {
  const Kind kind = kindOf(folder + name);
  return {std::move(name), kind == Kind::kFile, kind != Kind::kUnknown};
}

bool writeAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
#ifdef _WIN32
    const unsigned chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<unsigned>(bytes.size());
    const long written = _write(descriptor, bytes.data(), chunk);
#else
    const long written = static_cast<long>(::write(descriptor, bytes.data(), bytes.size()));
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

int closeDescriptor(int descriptor) {
#ifdef _WIN32
  return _close(descriptor);
#else
  return ::close(descriptor);
#endif
}

// Gives the temporary file the name, failing when the name is taken: nothing is replaced.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
#else
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // A hard link fails on a taken name, as the move above does. The temporary name must go too,
  // or the file stays behind under it as a second name.
  if (::link(from.c_str(), to.c_str()) == 0) {
    int unlinked = 0;
    do {
      unlinked = ::unlink(from.c_str());
    } while (unlinked != 0 && errno == EINTR);
    if (unlinked == 0) return true;
    ::unlink(to.c_str());
    return false;
  }
  if (errno == EEXIST) return false;
  // A file system without links: the name is taken by an empty file of this run's own, which
  // the move then replaces. No order of these steps does better: a run killed between the two
  // leaves that empty file, where writing the bytes under the name itself would leave a part.
  const int placeholder = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (placeholder < 0) return false;
  ::close(placeholder);
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  ::unlink(to.c_str());
  return false;
#endif
}

}  // namespace

DiskFolders::~DiskFolders() = default;

std::string DiskFolders::folderOf(const std::string& path) const {
  return std::string(folderPart(path, kFolderSeparators));
}

std::optional<std::vector<FolderEntry>> DiskFolders::list(const std::string& folder) {
  std::vector<FolderEntry> entries;
#ifdef _WIN32
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA((folderPath(folder) + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // A folder with no entries at all (a drive's root may be one) lists as empty.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    return std::nullopt;
  }
  const std::unique_ptr<void, BOOL (*)(HANDLE)> closer(search, FindClose);
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    entries.push_back(entryOf(folder, name));
  } while (FindNextFileA(search, &found));
  if (GetLastError() != ERROR_NO_MORE_FILES) return std::nullopt;
#else
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folderPath(folder).c_str()), ::closedir);
  if (!listing) return std::nullopt;
  while (true) {
    // readdir tells the end from a failure only by errno.
    errno = 0;
    const dirent* const entry = ::readdir(listing.get());
    if (entry == nullptr) {
      if (errno != 0) return std::nullopt;
      break;
    }
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back(entryOf(folder, name));
  }
#endif
  return entries;
}

std::string DiskFolders::identity(const std::string& path) {
#ifdef _WIN32
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  if (length == 0 || length >= sizeof full) return path;
  // Windows folders ignore case, so two spellings of one path are one file.
  return foldedName(std::string_view(full, length));
#else
  const std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
  return real ? std::string(real.get()) : path;
#endif
}

std::optional<std::string> DiskFolders::read(const std::string& path) {
  if (kindOf(path) != Kind::kFile) return std::nullopt;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const std::size_t count = std::fread(buffer, 1, sizeof buffer, file.get());
    bytes.append(buffer, count);
    if (count < sizeof buffer) break;
  }
  if (std::ferror(file.get()) != 0) return std::nullopt;
  return bytes;
}

std::optional<std::string> DiskFolders::makeTemporary(int& descriptor) {
  // Short, and never made from the stored name; an existing file of such a name is passed by.
  for (int attempt = 0; attempt < 10000; ++attempt) {
    // The "+" keeps it apart from every stored name: no name holds one.
    const std::string name = "tavu+" + std::to_string(nextTemporary_++) + ".tmp";
#ifdef _WIN32
    descriptor = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
#endif
    if (descriptor >= 0) return name;
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

bool DiskFolders::store(const std::string& name, std::string_view bytes) {
  int descriptor = -1;
  const std::optional<std::string> temporary = makeTemporary(descriptor);
  if (!temporary) return false;
  const bool written = writeAll(descriptor, bytes);
  const bool closed = closeDescriptor(descriptor) == 0;
  if (written && closed && moveWithoutReplacing(*temporary, name)) return true;
  std::remove(temporary->c_str());
  return false;
}

void DiskFolders::remove(const std::string& name) { std::remove(name.c_str()); }

}  // namespace tavu
