#include <csignal>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/disk_folders.h"
#include "driver/run.h"
#include "records/scan.h"

int main(int argc, char** argv) {
  tavu::useBinaryStandardStreams();
#ifdef SIGPIPE
  // A reader that stops early must not end the run unseen: a failed write to standard output is
  // reported like a full disk, and one to standard error is let go.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // Standard error holds no buffer, so it can still tell that memory ran out before the run,
  // while the output buffer and the arguments are made.
  tavu::DescriptorBuffer errBuffer(tavu::kStandardError, 0);
  std::ostream err(&errBuffer);
  try {
    tavu::DescriptorBuffer outBuffer(tavu::kStandardOutput, 1 << 16);
    std::ostream out(&outBuffer);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    tavu::DiskFolders folders;
    return tavu::run(args, tavu::openFile, out, err, nullptr, &folders);
  } catch (const std::bad_alloc&) {
    err << "Abnormal program termination" << tavu::kEndOfLine << std::flush;
    return tavu::kOutOfMemory;
  }
}
