// LZH archives through lhasa's reader, over the archive's bytes in memory. lhasa decodes the data
// and reads the headers; this file checks what it lets through: each entry's CRC-16 and length,
// an archive cut short, and names, which it splits at every 0x5C byte of a level 0 or 1 header,
// even where that byte ends a Shift-JIS character. Names are therefore rebuilt from the header's
// own bytes.
#ifdef TAVU_READS_ARCHIVES

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

#include "convert/archive_readers.h"

extern "C" {
#include <lhasa.h>
}

namespace tavu {

namespace {

struct MemoryStream {
  std::string_view bytes;
  std::size_t at = 0;
};

int readMemory(void* handle, void* buffer, std::size_t length) {
  auto& stream = *static_cast<MemoryStream*>(handle);
  const std::size_t given = std::min(
      {length, stream.bytes.size() - stream.at, static_cast<std::size_t>(std::numeric_limits<int>::max())});
  if (given > 0) std::memcpy(buffer, stream.bytes.data() + stream.at, given);
  stream.at += given;
  return static_cast<int>(given);
}

int skipMemory(void* handle, std::size_t length) {
  auto& stream = *static_cast<MemoryStream*>(handle);
  if (length > stream.bytes.size() - stream.at) return 0;
  stream.at += length;
  return 1;
}

constexpr LHAInputStreamType kMemoryStream = {readMemory, skipMemory, nullptr};

struct StreamDeleter {
  void operator()(LHAInputStream* stream) const { lha_input_stream_free(stream); }
};
struct ReaderDeleter {
  void operator()(LHAReader* reader) const { lha_reader_free(reader); }
};

// The methods lhasa decodes; -lh2- and -lh3- it has no decoder for.
constexpr std::array<std::string_view, 13> kReadMethods = {"-lh0-", "-lh1-", "-lh4-", "-lh5-", "-lh6-",
                                                           "-lh7-", "-lhx-", "-lzs-", "-lz4-", "-lz5-",
                                                           "-pm0-", "-pm1-", "-pm2-"};

std::uint16_t crc16(std::string_view bytes) {
  static const std::array<std::uint16_t, 256> kTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t crc = i;
      for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? (crc >> 1) ^ 0xa001 : crc >> 1;
      table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
  }();
  std::uint16_t crc = 0;
  for (const char c : bytes)
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kTable[(crc ^ static_cast<unsigned char>(c)) & 0xff]);
  return crc;
}

std::uint32_t little(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// How long the entry at the start of bytes says it is, header and data, or 0 when too little is
// there to say. A level 1 header's packed size counts its extended headers too.
std::uint64_t statedEntryLength(std::string_view bytes) {
  if (bytes.size() < 21) return 0;
  const std::uint64_t packed = little(bytes, 7, 4);
  switch (static_cast<unsigned char>(bytes[20])) {
    case 0:
    case 1:
      return static_cast<unsigned char>(bytes[0]) + 2 + packed;
    case 2:
      return little(bytes, 0, 2) + packed;
    case 3:
      return bytes.size() < 28 ? 0 : little(bytes, 24, 4) + packed;
    default:
      return 0;
  }
}

// The path a header stores, from its own bytes, parted where lhasa parts it: the name field of a
// level 0 or 1 header at "\\" (here only outside a double-byte character), the folder of an
// extended header (0x02) at 0xFF; the file name of an extended header (0x01) is one name.
std::string storedPath(std::string_view raw, unsigned level) {
  std::string_view folder;
  std::string_view name;
  std::string_view nameSeparators;
  std::size_t next = 0;  // where the size of the next extended header is; level 0 has none
  std::size_t sizeWidth = 2;
  if (level <= 1) {
    const std::size_t nameLength = static_cast<unsigned char>(raw[21]);
    name = raw.substr(22, std::min(nameLength, raw.size() - 22));
    nameSeparators = "\\";
    if (level == 1) next = static_cast<unsigned char>(raw[0]);
  } else {
    sizeWidth = level == 2 ? 2 : 4;
    next = level == 2 ? 24 : 28;
  }
  while (next != 0 && next + sizeWidth <= raw.size()) {
    const std::size_t size = little(raw, next, sizeWidth);
    const std::size_t start = next + sizeWidth;
    // An extended header is its type, its data and the size of the next one.
    if (size < 1 + sizeWidth || size > raw.size() - start) break;
    const std::string_view data = raw.substr(start + 1, size - 1 - sizeWidth);
    if (raw[start] == 0x01) {
      name = data;
      nameSeparators = "";
    }
    if (raw[start] == 0x02) folder = data;
    next = start + size - sizeWidth;
  }
  std::string path;
  appendPathParts(path, folder, "\xff");
  appendPathParts(path, name, nameSeparators);
  return path;
}

}  // namespace

ArchiveReading readLzh(std::string_view bytes, const UnpackBudget& budget) {
  MemoryStream memory{bytes};
  const std::unique_ptr<LHAInputStream, StreamDeleter> stream(lha_input_stream_new(&kMemoryStream, &memory));
  if (!stream) throw std::bad_alloc();
  const std::unique_ptr<LHAReader, ReaderDeleter> reader(lha_reader_new(stream.get()));
  if (!reader) throw std::bad_alloc();
  lha_reader_set_dir_policy(reader.get(), LHA_READER_DIR_PLAIN);

  UnpackLimits limits(budget);
  ArchiveReading reading;
  std::size_t next = 0;  // where the next header starts
  while (LHAFileHeader* header = lha_reader_next_file(reader.get())) {
    // lhasa reads the header where the last one's data ends, or it has skipped something. Its
    // copy of the header has the header's own check sum zeroed, so the archive's bytes are used.
    const std::string_view copy(reinterpret_cast<const char*>(header->raw_data), header->raw_data_len);
    const std::string_view raw = bytes.substr(next, copy.size());
    if (copy.size() < 22 || raw.size() != copy.size() || raw.substr(0, 22) != copy.substr(0, 22)) {
      return archiveRefusal("damaged", "a header is not where the one before it ends");
    }
    const std::size_t dataStart = next + raw.size();
    if (header->compressed_length > bytes.size() - dataStart) {
      return archiveRefusal("truncated", "the archive is cut short");
    }
    next = dataStart + header->compressed_length;

    const std::string_view method(header->compress_method, 5);
    ArchiveEntry entry;
    entry.path = storedPath(raw, header->header_level);
    if (method == LHA_COMPRESS_TYPE_DIR) {
      // A link is neither a file nor a folder that gathering could look in.
      if (header->symlink_target != nullptr) continue;
      entry.isFolder = true;
      reading.entries.push_back(std::move(entry));
      continue;
    }
    bool known = false;
    for (const std::string_view read : kReadMethods) known = known || method == read;
    if (!known) {
      std::string name(method);
      for (char& c : name) {
        if (c < 0x20 || c > 0x7e) c = '?';
      }
      return archiveRefusal("method", "method " + name);
    }
    if (auto refused = limits.take(header->length, header->compressed_length)) return std::move(*refused);

    entry.bytes.resize(header->length);
    std::size_t filled = 0;
    while (filled < entry.bytes.size()) {
      const std::size_t got =
          lha_reader_read(reader.get(), entry.bytes.data() + filled, entry.bytes.size() - filled);
      if (got == 0) break;
      filled += got;
    }
    if (filled != entry.bytes.size() || crc16(entry.bytes) != header->crc) {
      return archiveRefusal("damaged", "an entry's bytes do not match its check sum");
    }
    reading.entries.push_back(std::move(entry));
  }
  // lhasa stops alike at the end marker, at the end of the bytes and at a header it cannot read.
  // Some archivers write no marker, so bytes that end right where the last entry's data ends are
  // a whole archive; anything else but the marker is a cut or damaged header.
  if (next == bytes.size() || bytes[next] == 0) {
    reading.read = true;
    return reading;
  }
  {
    const std::uint64_t length = statedEntryLength(bytes.substr(next));
    if (length == 0 || length > bytes.size() - next)
      return archiveRefusal("truncated", "the archive is cut short");
    return archiveRefusal("damaged", "a header is damaged");
  }
}

}  // namespace tavu

#endif
