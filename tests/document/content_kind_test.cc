// What the page refuses by a file's first bytes: other archives, pictures, binary data.
#include "document/content_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace tavu {
namespace {

using namespace std::string_literals;

TEST(ContentKind, KnowsArchivesAndPicturesBySignatureAndBinaryDataByANul) {
  const std::string tarHeader = std::string(257, 'n') + "ustar" + std::string(30, ' ');
  const struct {
    std::string bytes;
    ContentKind kind;
    std::string format;
  } cases[] = {
      {"\xfd\x37zXZ\0\0\x04"s, ContentKind::kArchive, "xz"},
      {"\x1f\x8b\x08\x00"s, ContentKind::kArchive, "gzip"},
      {"BZh91AY&SY rest", ContentKind::kArchive, "bzip2"},
      {"BZh9\x17\x72\x45\x38\x50\x90", ContentKind::kArchive, "bzip2"},
      {"7z\xbc\xaf\x27\x1c\x00\x04"s, ContentKind::kArchive, "7z"},
      {"Rar!\x1a\x07\x01\x00"s, ContentKind::kArchive, "rar"},
      {tarHeader, ContentKind::kArchive, "tar"},
      {"\x89PNG\r\n\x1a\n\0\0\0\x0d"s, ContentKind::kPicture, "PNG"},
      {"\xff\xd8\xff\xe0", ContentKind::kPicture, "JPEG"},
      {"GIF89a\x01\x00", ContentKind::kPicture, "GIF"},
      {"GIF87a", ContentKind::kPicture, "GIF"},
      {"BM\x36\x01\x02\x03\0\0\0\0\x36"s, ContentKind::kPicture, "BMP"},
      // Binary data: a NUL in the first 4 KiB, before any Ctrl-Z.
      {"#0 a.cel\r\n\0\x01"s, ContentKind::kBinary, ""},
      {std::string(4095, 'a') + '\0', ContentKind::kBinary, ""},
      // Text, as far as the page can tell.
      {"", ContentKind::kText, ""},
      {"#0 a.cel\r\n", ContentKind::kText, ""},
      {"#0 a.cel\r\n\x1a\0\0\0"s, ContentKind::kText, ""},  // the reader stops at the Ctrl-Z
      {std::string(4096, 'a') + '\0', ContentKind::kText, ""},
      {"BZh9 is a line of text", ContentKind::kText, ""},
      {"BMX costume, kept\r\n", ContentKind::kText, ""},
      {"GIF8", ContentKind::kText, ""},
      {std::string(257, ' ') + "usta", ContentKind::kText, ""},
  };
  for (const auto& c : cases) {
    const Content content = contentOf(c.bytes);
    EXPECT_EQ(content.kind, c.kind) << c.bytes.substr(0, 16);
    EXPECT_EQ(content.format, c.format) << c.bytes.substr(0, 16);
  }
}

}  // namespace
}  // namespace tavu
