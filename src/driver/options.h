// The command line: options first, each behind "/" or "-", then one or more file names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/run_options.h"

namespace tavu {

struct CommandLine {
  RunOptions options;
  std::int16_t firstObjectNumber = 0;
  bool gather = false;  // /D: store the named files in the current folder
  std::vector<std::string> fileNames;
  bool showUsage = false;  // a refused option, or no file name
};

// args are the arguments behind the program's own name. The access word switches sub-numbers
// off when it follows a switch character exactly.
CommandLine parseCommandLine(const std::vector<std::string>& args, std::string_view accessWord);

}  // namespace tavu
