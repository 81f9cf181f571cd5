#include "document/content_kind.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tavu {

namespace {

constexpr std::size_t kLookedAt = 4096;

struct Signature {
  ContentKind kind;
  std::string_view format;
  std::size_t offset;
  std::string_view bytes;
};

using namespace std::string_view_literals;

// Only signatures a text file cannot start with: each holds a byte no .cnf line begins with, or
// stands where a text file has no fixed bytes. Where a format's own first bytes are short (bzip2,
// BMP), what follows them is checked too.
constexpr std::array kSignatures = {
    Signature{ContentKind::kArchive, "xz", 0, "\xfd\x37zXZ\0"sv},
    Signature{ContentKind::kArchive, "gzip", 0, "\x1f\x8b"sv},
    Signature{ContentKind::kArchive, "7z", 0, "7z\xbc\xaf\x27\x1c"sv},
    Signature{ContentKind::kArchive, "rar", 0, "Rar!\x1a\x07"sv},
    Signature{ContentKind::kArchive, "tar", 257, "ustar"sv},
    Signature{ContentKind::kPicture, "PNG", 0, "\x89PNG\r\n\x1a\n"sv},
    Signature{ContentKind::kPicture, "JPEG", 0, "\xff\xd8\xff"sv},
    Signature{ContentKind::kPicture, "GIF", 0, "GIF87a"sv},
    Signature{ContentKind::kPicture, "GIF", 0, "GIF89a"sv},
};

bool holdsAt(std::string_view bytes, std::size_t offset, std::string_view wanted) {
  return bytes.size() >= offset + wanted.size() && bytes.substr(offset, wanted.size()) == wanted;
}

// "BZh", the block size as a digit, then the first block's or the empty stream's end marker.
bool isBzip2(std::string_view bytes) {
  return holdsAt(bytes, 0, "BZh") && bytes.size() > 3 && bytes[3] >= '1' && bytes[3] <= '9' &&
         (holdsAt(bytes, 4, "1AY&SY") || holdsAt(bytes, 4, "\x17\x72\x45\x38\x50\x90"));
}

// "BM", the file's size, and four reserved bytes that are zero.
bool isBmp(std::string_view bytes) { return holdsAt(bytes, 0, "BM") && holdsAt(bytes, 6, "\0\0\0\0"sv); }

}  // namespace

Content contentOf(std::string_view bytes) {
  for (const Signature& signature : kSignatures) {
    if (holdsAt(bytes, signature.offset, signature.bytes)) return {signature.kind, signature.format};
  }
  if (isBzip2(bytes)) return {ContentKind::kArchive, "bzip2"};
  if (isBmp(bytes)) return {ContentKind::kPicture, "BMP"};
  const std::string_view head = bytes.substr(0, std::min(bytes.size(), kLookedAt));
  const std::size_t nul = head.find('\0');
  if (nul != std::string_view::npos && head.find('\x1a') > nul) return {ContentKind::kBinary, {}};
  return {};
}

}  // namespace tavu
