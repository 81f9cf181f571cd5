// Where the driver splits paths: never at the second byte of a double-byte character.
#include "driver/paths.h"

#include <gtest/gtest.h>

#include "driver/disk_folders.h"

namespace tavu {
namespace {

TEST(Paths, SeparatorsStandOutsideDoubleByteCharacters) {
  const std::pair<std::string, std::vector<std::size_t>> cases[] = {
      {"a/b\\c", {1, 3}},
      // 表 and ソ end in 0x5C; 0x81 0x40 is a full-width space.
      {"\x95\\.cnf", {}},
      {"d\\\x95\\\\\x83\\/e", {1, 4, 7}},
      {"\x81\x40\\", {2}},
      // A lead byte at the very end has no second byte to take.
      {"a\\\x95", {1}},
  };
  for (const auto& [path, separators] : cases) EXPECT_EQ(separatorsIn(path, "/\\"), separators) << path;
}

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
