// The options of one run, set from the command line before any file is read and only read
// afterwards. The driver owns them and hands them to whatever parses or writes cells.
#pragma once

#include <cstdint>

namespace tavu {

enum class ConvertMode : std::uint8_t {
  kNotChange = 0,         // "#" lines stay as read; no renumbering
  kFull = 1,              // every field of a "#" line is read and written back normalised
  kOnlyObjectNumber = 2,  // only the object number of a "#" line is read and replaced
};

struct RunOptions {
  bool omitSubNumbers = false;
  ConvertMode convertMode = ConvertMode::kFull;
  bool longFiles = false;  // no line limit for a file or a merge
};

}  // namespace tavu
