// Where the driver splits a path into its folder: never at the second byte of a double-byte
// character.
#include <gtest/gtest.h>

#include "driver/disk_folders.h"

namespace tavu {
namespace {

TEST(Paths, DiskFolderOfAPath) {
  const std::pair<std::string, std::string> cases[] = {
      {"face.cnf", ""},     {"../face/face.cnf", "../face/"}, {"\x95\\.cnf", ""},
#ifdef _WIN32
      {"c:face.cnf", "c:"}, {"dl\\\x95\\.cnf", "dl\\"},       {"dl\\\x83\\\\face.cnf", "dl\\\x83\\\\"},
#else
      // Outside Windows "\" is a byte of a name like any other.
      {"dl\\face.cnf", ""},
#endif
  };
  const DiskFolders disk;
  for (const auto& [path, folder] : cases) EXPECT_EQ(disk.folderOf(path), folder) << path;
}

}  // namespace
}  // namespace tavu
