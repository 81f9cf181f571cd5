/*
 * Builds a ZIP archive as a string in a single pass over the entries. Each entry's header, name
 * and bytes go to the archive at once, while its directory record collects in a second string.
 * That string follows the last entry, and the end record then gives its size and offset.
 */
#include "support/zip.h"

namespace tavu::test {

namespace {

std::uint32_t crc32Of(const std::string& bytes) {
  std::uint32_t crc = 0xffffffffu;
  for (const char c : bytes) {
    // Without the cast, a byte of 0x80 or more could sign-extend and disturb the upper 24 bits.
    crc ^= static_cast<unsigned char>(c);
    // The subtraction makes a mask, all ones when the low bit is set and zero otherwise.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Low byte first: 0x0314 becomes 14 03.
void put16(std::string& out, std::uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xffff);
  put16(out, value >> 16);
}

}  // namespace

std::string zipOf(const std::vector<ZipEntry>& entries) {
  std::string archive;
  std::string directory;
  for (const ZipEntry& entry : entries) {
    const auto size = static_cast<std::uint32_t>(entry.bytes.size());
    // Flipping one bit guarantees a mismatch.
    const std::uint32_t crc = crc32Of(entry.bytes) ^ (entry.badCrc ? 1u : 0u);
    // Taken before the header is appended; after a first entry "a" of 3 bytes, it is 30 + 1 + 3 =
    // 34.
    const auto offset = static_cast<std::uint32_t>(archive.size());
    // The fields both headers share: version 2.0, no flags, the method, a fixed time, sizes, name.
    std::string common;
    put16(common, 20);
    put16(common, 0);
    put16(common, entry.method);
    put32(common, 0x5a210000);
    put32(common, crc);
    put32(common, size);
    put32(common, size);
    put16(common, static_cast<std::uint32_t>(entry.path.size()));
    put16(common, 0);
    put32(archive, 0x04034b50);
    archive += common + entry.path + entry.bytes;
    put32(directory, 0x02014b50);
    put16(directory, 0x0314);  // made on Unix
    directory += common;
    put16(directory, 0);  // comment
    put16(directory, 0);  // disk
    put16(directory, 0);  // internal attributes
    put32(directory, 0x81a40000);
    put32(directory, offset);
    directory += entry.path;
  }
  // Must be read before the directory is appended.
  const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
  archive += directory;
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put16(archive, static_cast<std::uint32_t>(entries.size()));
  put32(archive, static_cast<std::uint32_t>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  return archive;
}

}  // namespace tavu::test
