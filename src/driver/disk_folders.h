// The folders of the file system, for gathering. New files are written under a temporary name
// of their own in the current folder and then moved to their name without replacing anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/folders.h"

namespace tavu {

class DiskFolders : public Folders {
 public:
  DiskFolders() = default;
  DiskFolders(const DiskFolders&) = delete;
  DiskFolders& operator=(const DiskFolders&) = delete;
  ~DiskFolders() override;

  std::string folderOf(const std::string& path) const override;
  std::optional<std::vector<FolderEntry>> list(const std::string& folder) override;
  std::string identity(const std::string& path) override;
  std::optional<std::string> read(const std::string& path) override;
  bool store(const std::string& name, std::string_view bytes) override;
  void remove(const std::string& name) override;

 private:
  // Makes a new, empty temporary file; gives its name, or nothing.
  std::optional<std::string> makeTemporary(int& descriptor);
  unsigned nextTemporary_ = 0;
};

}  // namespace tavu
