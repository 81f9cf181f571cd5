// Zip archives over their central directory, with zlib's raw inflate for deflated entries. Only
// what the archive's own records say is trusted, and only within the limits: sizes are checked
// against the bytes there are before anything is allocated, and inflate never writes past the
// size an entry states.
#ifdef TAVU_READS_ARCHIVES

#include <zlib.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "convert/archive_readers.h"

namespace tavu {

namespace {

constexpr std::string_view kLocalHeader("PK\x03\x04", 4);
constexpr std::string_view kCentralHeader("PK\x01\x02", 4);
constexpr std::string_view kEndRecord("PK\x05\x06", 4);
constexpr std::string_view kZip64EndRecord("PK\x06\x06", 4);
constexpr std::string_view kZip64EndLocator("PK\x06\x07", 4);
constexpr std::string_view kDescriptor("PK\x07\x08", 4);

constexpr std::size_t kEndRecordLength = 22;
constexpr std::size_t kCentralHeaderLength = 46;
constexpr std::size_t kLocalHeaderLength = 30;
constexpr std::uint32_t kMarked32 = 0xffffffff;  // the value lives in the zip64 extra field

std::uint64_t little(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::string methodName(std::uint64_t method) {
  switch (method) {
    case 1:
      return "shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
      return "reduced";
    case 6:
      return "imploded";
    case 9:
      return "deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 93:
      return "Zstandard";
    case 95:
      return "xz";
    case 98:
      return "PPMd";
    default:
      return "";
  }
}

struct CentralEntry {
  std::uint64_t flags = 0;
  std::uint64_t method = 0;
  std::uint64_t crc = 0;
  std::uint64_t packed = 0;
  std::uint64_t unpacked = 0;
  std::uint64_t offset = 0;
  std::uint64_t disk = 0;
  std::uint64_t madeBy = 0;
  std::uint64_t attributes = 0;  // a Unix mode in the high half when made on Unix
  std::string_view name;
};

// Where the central directory is and how many entries it holds.
struct Directory {
  std::uint64_t entries = 0;
  std::uint64_t size = 0;
  std::uint64_t offset = 0;
};

// The end record is the last one whose comment fits in the bytes; a few bytes may follow it.
std::optional<std::size_t> endRecordAt(std::string_view bytes) {
  if (bytes.size() < kEndRecordLength) return std::nullopt;
  const std::size_t lowest = bytes.size() - std::min(bytes.size(), kEndRecordLength + 0xffff);
  for (std::size_t at = bytes.size() - kEndRecordLength + 1; at-- > lowest;) {
    if (bytes.substr(at, 4) == kEndRecord &&
        at + kEndRecordLength + little(bytes, at + 20, 2) <= bytes.size()) {
      return at;
    }
  }
  return std::nullopt;
}

// Gives the refusal's reason, or an empty one when the directory was found.
std::string findDirectory(std::string_view bytes, Directory& directory, std::string& code) {
  const std::optional<std::size_t> end = endRecordAt(bytes);
  code = "truncated";
  if (!end) return "the archive's end record is missing";
  code = "damaged";
  if (little(bytes, *end + 4, 2) != 0 || little(bytes, *end + 6, 2) != 0) {
    code = "split";
    return "an archive split over several disks";
  }
  directory.entries = little(bytes, *end + 10, 2);
  directory.size = little(bytes, *end + 12, 4);
  directory.offset = little(bytes, *end + 16, 4);
  if (directory.entries == 0xffff || directory.size == kMarked32 || directory.offset == kMarked32) {
    if (*end < 20 || bytes.substr(*end - 20, 4) != kZip64EndLocator) return "its zip64 end record is missing";
    const std::uint64_t at = little(bytes, *end - 20 + 8, 8);
    if (at > bytes.size() || bytes.size() - at < 56 || bytes.substr(at, 4) != kZip64EndRecord) {
      return "its zip64 end record is missing";
    }
    directory.entries = little(bytes, at + 32, 8);
    directory.size = little(bytes, at + 40, 8);
    directory.offset = little(bytes, at + 48, 8);
  }
  if (directory.offset > bytes.size() || directory.size > bytes.size() - directory.offset) {
    return "its central directory lies outside it";
  }
  // Each entry takes at least a header's length, so a count beyond that is a lie.
  if (directory.entries > directory.size / kCentralHeaderLength) return "its central directory is too short";
  return "";
}

// Reads the zip64 extra field: each of the sizes and the offset that the header marks is there,
// in that order.
bool readZip64(std::string_view extra, CentralEntry& entry) {
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::uint64_t id = little(extra, at, 2);
    const std::size_t length = little(extra, at + 2, 2);
    if (length > extra.size() - at - 4) return false;
    if (id == 0x0001) {
      std::string_view field = extra.substr(at + 4, length);
      for (std::uint64_t* value : {&entry.unpacked, &entry.packed, &entry.offset}) {
        if (*value != kMarked32) continue;
        if (field.size() < 8) return false;
        *value = little(field, 0, 8);
        field.remove_prefix(8);
      }
      return true;
    }
    at += 4 + length;
  }
  return entry.unpacked != kMarked32 && entry.packed != kMarked32 && entry.offset != kMarked32;
}

// Inflates packed into exactly unpacked.size() bytes; false when the stream is damaged, ends
// early or holds more.
bool inflateInto(std::string_view packed, std::string& unpacked) {
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
  // One byte more than stated, so that a stream that holds more is seen to.
  char extra = 0;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  std::size_t inLeft = packed.size();
  std::size_t outDone = 0;
  int status = Z_OK;
  const auto chunk = [](std::size_t n) {
    return static_cast<uInt>(std::min<std::size_t>(n, std::numeric_limits<uInt>::max()));
  };
  while (status == Z_OK) {
    stream.avail_in = chunk(inLeft);
    const std::size_t inBefore = stream.avail_in;
    if (outDone < unpacked.size()) {
      stream.next_out = reinterpret_cast<Bytef*>(unpacked.data() + outDone);
      stream.avail_out = chunk(unpacked.size() - outDone);
    } else {
      stream.next_out = reinterpret_cast<Bytef*>(&extra);
      stream.avail_out = 1;
    }
    const std::size_t outBefore = stream.avail_out;
    status = inflate(&stream, Z_NO_FLUSH);
    inLeft -= inBefore - stream.avail_in;
    const std::size_t made = outBefore - stream.avail_out;
    if (outDone >= unpacked.size() && made > 0) {
      status = Z_DATA_ERROR;
      break;
    }
    outDone += made;
    if (status == Z_BUF_ERROR) break;  // no progress: input ended before the stream did
  }
  inflateEnd(&stream);
  return status == Z_STREAM_END && outDone == unpacked.size();
}

std::uint32_t crc32Of(std::string_view bytes) {
  uLong crc = crc32(0, nullptr, 0);
  while (!bytes.empty()) {
    const auto chunk =
        static_cast<uInt>(std::min<std::size_t>(bytes.size(), std::numeric_limits<uInt>::max()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), chunk);
    bytes.remove_prefix(chunk);
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace

ArchiveReading readZip(std::string_view bytes, const UnpackBudget& budget) {
  Directory directory;
  std::string code;
  if (std::string reason = findDirectory(bytes, directory, code); !reason.empty()) {
    return archiveRefusal(code, reason);
  }
  UnpackLimits limits(budget);
  ArchiveReading reading;
  std::string_view central = bytes.substr(directory.offset, directory.size);
  for (std::uint64_t i = 0; i < directory.entries; ++i) {
    if (central.size() < kCentralHeaderLength || central.substr(0, 4) != kCentralHeader) {
      return archiveRefusal("damaged", "its central directory is damaged");
    }
    CentralEntry entry;
    entry.flags = little(central, 8, 2);
    entry.method = little(central, 10, 2);
    entry.crc = little(central, 16, 4);
    entry.packed = little(central, 20, 4);
    entry.unpacked = little(central, 24, 4);
    entry.madeBy = little(central, 4, 2);
    entry.disk = little(central, 34, 2);
    entry.attributes = little(central, 38, 4);
    entry.offset = little(central, 42, 4);
    const std::size_t nameLength = little(central, 28, 2);
    const std::size_t extraLength = little(central, 30, 2);
    const std::size_t commentLength = little(central, 32, 2);
    const std::size_t length = kCentralHeaderLength + nameLength + extraLength + commentLength;
    if (length > central.size()) return archiveRefusal("damaged", "its central directory is damaged");
    entry.name = central.substr(kCentralHeaderLength, nameLength);
    if (!readZip64(central.substr(kCentralHeaderLength + nameLength, extraLength), entry)) {
      return archiveRefusal("damaged", "an entry's zip64 sizes are missing");
    }
    central.remove_prefix(length);

    ArchiveEntry unpacked;
    appendPathParts(unpacked.path, entry.name, "");
    if (entry.name.ends_with('/')) {
      unpacked.isFolder = true;
      reading.entries.push_back(std::move(unpacked));
      continue;
    }
    // A link is neither a file nor a folder that gathering could look in.
    constexpr std::uint64_t kUnix = 3;
    if (entry.madeBy >> 8 == kUnix && (entry.attributes >> 16 & 0170000) == 0120000) continue;
    // Bit 0: encrypted; bit 6: strongly encrypted; method 99: AES.
    if ((entry.flags & 0x41) != 0 || entry.method == 99) return archiveRefusal("encrypted", "encrypted");
    if (entry.method != 0 && entry.method != 8) {
      const std::string name = methodName(entry.method);
      return archiveRefusal("method", "method " + std::to_string(entry.method) +
                                          (name.empty() ? std::string() : " (" + name + ")"));
    }
    if (entry.disk != 0) return archiveRefusal("split", "an archive split over several disks");

    if (entry.offset > bytes.size() || bytes.size() - entry.offset < kLocalHeaderLength ||
        bytes.substr(entry.offset, 4) != kLocalHeader) {
      return archiveRefusal("damaged", "an entry's local header is missing");
    }
    const std::uint64_t dataStart = entry.offset + kLocalHeaderLength + little(bytes, entry.offset + 26, 2) +
                                    little(bytes, entry.offset + 28, 2);
    if (dataStart > bytes.size() || entry.packed > bytes.size() - dataStart) {
      return archiveRefusal("truncated", "an entry's data is cut short");
    }
    const std::string_view packed = bytes.substr(dataStart, entry.packed);
    if (auto refused = limits.take(entry.unpacked, entry.packed)) return std::move(*refused);
    if (entry.method == 0) {
      if (entry.packed != entry.unpacked) return archiveRefusal("damaged", "a stored entry's sizes differ");
      unpacked.bytes.assign(packed);
    } else {
      unpacked.bytes.resize(entry.unpacked);
      if (!inflateInto(packed, unpacked.bytes))
        return archiveRefusal("damaged", "an entry's deflated data is damaged");
    }
    if (crc32Of(unpacked.bytes) != entry.crc) {
      return archiveRefusal("damaged", "an entry's bytes do not match its check sum");
    }
    // Bit 3: the check sum and sizes follow the data, with or without a signature.
    if ((entry.flags & 0x08) != 0) {
      const std::string_view descriptor = bytes.substr(dataStart + entry.packed);
      const bool agrees = (descriptor.size() >= 4 && little(descriptor, 0, 4) == entry.crc) ||
                          (descriptor.size() >= 8 && descriptor.starts_with(kDescriptor) &&
                           little(descriptor, 4, 4) == entry.crc);
      if (!agrees) {
        return archiveRefusal("damaged", "an entry's data descriptor disagrees with its header");
      }
    }
    reading.entries.push_back(std::move(unpacked));
  }
  reading.read = true;
  return reading;
}

}  // namespace tavu

#endif
