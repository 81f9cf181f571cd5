// The whole program in-process on up to three in-memory files and a command line carved from
// the input. Whatever the bytes, the run ends with 0, 1 or 2; a refused file leaves standard
// output empty, and the usage status leaves exactly the usage text there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "driver/run.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

// The input is: a line of arguments separated by spaces, then the files, separated by the
// byte sequence "\n--\n". The arguments name the files as f0, f1, f2, or by the absolute paths
// /d/f0, /d/f1, /d/f2; an argument "--" ends the options.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = std::min(input.find('\n'), input.size());
  std::vector<std::string> args;
  std::string word;
  for (std::size_t i = 0; i < lineEnd && args.size() < 8; ++i) {
    if (input[i] == ' ') {
      if (!word.empty()) args.push_back(word);
      word.clear();
    } else {
      word += input[i];
    }
  }
  if (!word.empty() && args.size() < 8) args.push_back(word);

  std::map<std::string, std::string> files;
  std::size_t start = lineEnd < input.size() ? lineEnd + 1 : input.size();
  for (int n = 0; n < 3 && start <= input.size(); ++n) {
    const std::size_t end = std::min(input.find("\n--\n", start), input.size());
    files["f" + std::to_string(n)] = input.substr(start, end - start);
    files["/d/f" + std::to_string(n)] = files["f" + std::to_string(n)];
    start = end + 4;
  }

  const tavu::FileSource source = [&](const std::string& name) -> std::optional<tavu::ByteReader> {
    const auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return tavu::readerOf(it->second);
  };
  std::ostringstream out, err;
  const int status = tavu::run(args, source, out, err);
  check(status == 0 || status == 1 || status == 2);
  if (status == 1) check(out.str().empty());
  if (status == 2) check(out.str() == tavu::kUsageText && err.str().empty());
  if (status == 0) check(!out.str().empty());
  return 0;
}
