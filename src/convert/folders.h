// What gathering a merged bundle needs of the folders it reads from and the current folder it
// stores into. The driver gives the file system; tests, the fuzzer and the browser page give
// folders held in memory. A path is a folder (empty for the current one, else ending in its
// separator) followed by an entry's name.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavu {

struct FolderEntry {
  std::string name;
  bool isFile = false;    // a regular file, perhaps through a link; not a folder, dangling link or device
  bool kindKnown = true;  // false when what the entry is could not be learned, as when its stat fails
};

class Folders {
 public:
  virtual ~Folders() = default;

  // The folder part of a path as typed: everything up to and including its last separator.
  virtual std::string folderOf(const std::string& path) const;
  // The entries of a folder, without "." and ".."; nothing when it cannot be listed whole.
  virtual std::optional<std::vector<FolderEntry>> list(const std::string& folder) = 0;
  // One name for all the paths that reach the same file, such as its real path.
  virtual std::string identity(const std::string& path) = 0;
  // The whole of a file; nothing when it cannot be read.
  virtual std::optional<std::string> read(const std::string& path) = 0;
  // Makes a new entry called name in the current folder holding bytes. It appears whole or not
  // at all, and never replaces an entry; false, with nothing left behind, when that fails.
  virtual bool store(const std::string& name, std::string_view bytes) = 0;
  // Takes away an entry that store made.
  virtual void remove(const std::string& name) = 0;
};

// Folders held in memory: each path maps to a file's bytes, or to nothing for an entry that is
// no file (a folder, a dangling link). Folders are implied by the paths, with "/" between.
class MemoryFolders : public Folders {
 public:
  std::optional<std::vector<FolderEntry>> list(const std::string& folder) override;
  std::string identity(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  bool store(const std::string& name, std::string_view bytes) override;
  void remove(const std::string& name) override { entries.erase(name); }

  std::map<std::string, std::optional<std::string>> entries;
  std::set<std::string> unreadable;   // paths whose reading fails
  std::set<std::string> unlistable;   // folders, as list is given them, whose listing fails
  std::set<std::string> kindUnknown;  // paths whose entries are listed with their kind unknown
  // Paths that are second names of another path's file, as links are; each an entry of its own
  // holding the same bytes.
  std::map<std::string, std::string> sameFileAs;
  int storesLeft = -1;  // when 0 or more, how many stores succeed before one fails
};

}  // namespace tavu
