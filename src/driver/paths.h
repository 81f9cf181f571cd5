// Splitting the paths the command line gives. Names are Shift-JIS bytes, and the second byte of
// a double-byte character may be 0x5C, which is "\" when it stands alone: on Windows a path is
// split only at separators that stand outside such characters.
#pragma once

#include <string_view>

#include "records/scan.h"

namespace tavu {

// The separators of a folder path here: "/" everywhere, "\" and the ":" of a drive on Windows.
#ifdef _WIN32
inline constexpr std::string_view kFolderSeparators = "/\\:";
#else
inline constexpr std::string_view kFolderSeparators = "/";
#endif

// The folder part of a path: everything up to and including its last separator.
std::string_view folderPart(std::string_view path, std::string_view separators);

}  // namespace tavu
