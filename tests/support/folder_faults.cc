// Preloaded into a child tavu, puts one fault into the calls that list folders and store files,
// as TAVU_TEST_FOLDER_FAULT says:
//   readdir         reading a folder's entries fails with EIO, as on a failing disk
//   stat:NAME       learning what the entry NAME is fails with EIO
//   close           closing a temporary file fails with EIO, as a lost network share does
//   taken:NAME      another program makes NAME, with the bytes "theirs", just before it is stored
//   no-noreplace    renameat2 knows no RENAME_NOREPLACE (EINVAL), as on an older kernel
//   unlink-eintr    as no-noreplace, and the first unlink of a temporary name is interrupted
//   unlink-eio      as no-noreplace, and the first unlink of a temporary name fails with EIO
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string_view fault() {
  static const std::string value = [] {
    const char* const set = std::getenv("TAVU_TEST_FOLDER_FAULT");
    return std::string(set != nullptr ? set : "");
  }();
  return value;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

std::string_view entryName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return path.substr(slash == std::string_view::npos ? 0 : slash + 1);
}

bool isTemporary(std::string_view path) { return entryName(path).starts_with("tavu+"); }

bool withoutNoReplace() {
  return fault() == "no-noreplace" || fault() == "unlink-eintr" || fault() == "unlink-eio";
}

}  // namespace

extern "C" int close(int descriptor) {
  using Close = int (*)(int);
  static const auto realClose = next<Close>("close");
  if (fault() != "close") return realClose(descriptor);
  char path[4096];
  const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path);
  const bool temporary = length > 0 && isTemporary(std::string_view(path, static_cast<std::size_t>(length)));
  const int closed = realClose(descriptor);
  if (!temporary || closed != 0) return closed;
  errno = EIO;
  return -1;
}

extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  static const auto realRenameat2 = next<Renameat2>("renameat2");
  if (withoutNoReplace()) {
    errno = EINVAL;
    return -1;
  }
  if (fault().starts_with("taken:") && fault().substr(6) == to) {
    const int theirs = ::open(to, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (theirs >= 0) {
      const ssize_t written = ::write(theirs, "theirs", 6);
      static_cast<void>(written);
      ::close(theirs);
    }
  }
  return realRenameat2(fromFolder, from, toFolder, to, flags);
}

extern "C" int unlink(const char* path) {
  using Unlink = int (*)(const char*);
  static const auto realUnlink = next<Unlink>("unlink");
  static bool failed = false;
  if (failed || !isTemporary(path) || (fault() != "unlink-eintr" && fault() != "unlink-eio"))
    return realUnlink(path);
  failed = true;
  errno = fault() == "unlink-eintr" ? EINTR : EIO;
  return -1;
}

extern "C" dirent* readdir(DIR* folder) {
  using Readdir = dirent* (*)(DIR*);
  static const auto realReaddir = next<Readdir>("readdir");
  if (fault() != "readdir") return realReaddir(folder);
  errno = EIO;
  return nullptr;
}

extern "C" int stat(const char* path, struct stat* status) {
  using Stat = int (*)(const char*, struct stat*);
  static const auto realStat = next<Stat>("stat");
  if (!fault().starts_with("stat:") || entryName(path) != fault().substr(5)) return realStat(path, status);
  errno = EIO;
  return -1;
}
