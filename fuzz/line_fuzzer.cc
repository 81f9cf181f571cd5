// Arbitrary bytes as one line, in every conversion mode: the line must come back as its
// record's fields followed by the unread rest, unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "records/line.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

std::string untilNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto mode :
       {tavu::ConvertMode::kNotChange, tavu::ConvertMode::kFull, tavu::ConvertMode::kOnlyObjectNumber}) {
    for (const bool omit : {false, true}) {
      const tavu::RunOptions options{omit, mode};
      const tavu::LINE line(input, options);
      check(input.ends_with(line.text));
      std::ostringstream out;
      line.write(out, options);
      const std::string written = out.str();
      check(written.ends_with(untilNul(line.text) + "\r\n"));
      if (line.kind == tavu::LineKind::kComment) check(written == untilNul(input) + "\r\n");
      if (line.kind == tavu::LineKind::kCell && mode == tavu::ConvertMode::kNotChange)
        check(line.text == input);
      if (line.kind == tavu::LineKind::kSet) {
        // No output line carries more than 80 characters of entries.
        const std::string entries = written.substr(0, written.size() - untilNul(line.text).size() - 2);
        std::size_t start = 0;
        while (true) {
          const std::size_t end = entries.find("\r\n", start);
          check((end == std::string::npos ? entries.size() : end) - start <= 80);
          if (end == std::string::npos) break;
          start = end + 2;
        }
      }
    }
  }
  return 0;
}
