// What a file's first bytes say it is, for the page, which takes only .cnf files and the
// archives it reads: an archive of another kind or a picture is known by its signature, and
// other binary data by a NUL byte in its first 4 KiB before any Ctrl-Z (after which the reader
// reads nothing). The command line reads every file as a .cnf, whatever this says.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavu {

enum class ContentKind : std::uint8_t { kText = 0, kArchive = 1, kPicture = 2, kBinary = 3 };

struct Content {
  ContentKind kind = ContentKind::kText;
  std::string_view format;  // the signature's name ("xz", "PNG", ...); empty for text and kBinary
};

Content contentOf(std::string_view bytes);

}  // namespace tavu
