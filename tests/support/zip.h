// Zip archives made in memory, stored (unpacked) entry by entry, so that a test shows the names
// and bytes it gives the program and can spoil one entry on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavu::test {

struct ZipEntry {
  std::string path;  // "/" between folders
  std::string bytes;
  std::uint16_t method = 0;  // the method the headers state; the bytes are stored as they are
  bool badCrc = false;       // the headers state a CRC-32 that the bytes do not have
};

std::string zipOf(const std::vector<ZipEntry>& entries);

}  // namespace tavu::test
