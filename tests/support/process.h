// Running the built tavu as a child process in a scratch folder, and the folder itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Set where the tests run under the address sanitizer, whose runtime must come before any
// library preloaded into a child.
#if defined(__SANITIZE_ADDRESS__)
#define TAVU_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVU_SANITIZED 1
#endif
#endif

namespace tavu::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes bytes to a file of that name inside the folder and gives its path.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
};

struct ProcessResult {
  int status = -1;  // the exit status, or -1 when the child did not exit normally
  std::string out;
  std::string err;
};

// A stream given to the child as a pipe whose reading end is already closed, as when the
// reader of "tavu ... | head -c1" has gone.
enum class ClosedPipe { kNone, kStandardOutput, kStandardError };

struct ProcessOptions {
  std::string stdoutPath;                     // where standard output goes instead of a capture file
  ClosedPipe closedPipe = ClosedPipe::kNone;  // not under node
  std::size_t addressSpaceLimit = 0;          // bytes; 0 for none
  // Variables set for the child on top of the test's own; not on Windows.
  std::vector<std::pair<std::string, std::string>> environment;
};

std::string readFile(const std::filesystem::path& path);
// Writes bytes as a file, making the folders it is in.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Runs program with args (behind its own name) inside dir.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const std::filesystem::path& dir, const ProcessOptions& options = {});

}  // namespace tavu::test
