// The whole program as a function: options, loading, renumbering, merging and writing, with the
// files and both output streams handed in, so that tests can run it in-process.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "convert/gathering.h"
#include "document/reader.h"

namespace tavu {

enum ExitStatus : int {
  kWritten = 0,  // the merged document reached standard output
  kRefused = 1,  // a file was refused, or the output could not be written
  kUsage = 2,    // the usage text was shown
  kOutOfMemory = 3,
};

// What a refused command line shows on standard output.
inline constexpr std::string_view kUsageText =
    "TAVU Version 1.00 renumbers and merges .cnf files\r\n"
    "usage : TAVU [option(s)] filename(s)\r\n"
    "option /Sn n= first object number\r\n"
    "       /O  Only object number\r\n"
    "       /N  Not change\r\n"
    "       /L  Long files: no line limit\r\n"
    "       /D  Gather the named files into this folder\r\n";

// The object numbers one converted file received, first to last, in the order of the files;
// none when it has no cell or numbers are not changed (/N).
struct ReceivedNumbers {
  bool any = false;
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// args are the arguments behind the program's name. Everything for standard output goes to out
// and everything for standard error to err; err is made to flush out before each write of its
// own and to flush itself after it, so the two keep their order on a console.
// When received is given, it gets the numbers of each file converted. /D gathers through
// folders, and gathered, when given, gets what was gathered; without folders, /D finds no file.
int run(const std::vector<std::string>& args, const FileSource& files, std::ostream& out, std::ostream& err,
        std::vector<ReceivedNumbers>* received = nullptr, Folders* folders = nullptr,
        GatherOutcome* gathered = nullptr);

}  // namespace tavu
