#include "driver/options.h"

#include "records/scan.h"

namespace tavu {

namespace {

bool isSwitch(const std::string& arg) { return !arg.empty() && (arg.front() == '/' || arg.front() == '-'); }

// An absolute path such as /home/me/a.cnf begins like an option; a second "/" tells it apart.
bool isAbsolutePath(const std::string& arg) {
  return arg.size() > 1 && arg.front() == '/' && arg.find('/', 1) != std::string::npos;
}

// "--" ends the options, so that a file name may begin with "-" or "/".
constexpr std::string_view kEndOfOptions = "--";

// Applies one option; false when it is refused.
bool applyOption(const std::string& arg, std::string_view accessWord, CommandLine& line) {
  const std::string_view behindSwitch = std::string_view(arg).substr(1);
  if (behindSwitch.empty()) return false;
  switch (behindSwitch.front()) {
    case 'N':
    case 'n':
      line.options.convertMode = ConvertMode::kNotChange;
      return true;
    case 'O':
    case 'o':
      line.options.convertMode = ConvertMode::kOnlyObjectNumber;
      return true;
    case 'L':
    case 'l':
      line.options.longFiles = true;
      return true;
    case 'D':
    case 'd':
      line.gather = true;
      return true;
    case 'S':
    case 's': {
      std::string_view digits = behindSwitch.substr(1);
      const std::int32_t value = scanNumber(digits);
      if (value > 0) line.firstObjectNumber = low16(value);
      // 32768 and up wrap to another number, and a later 0 cannot undo an earlier value.
      return line.firstObjectNumber == value;
    }
    case 'P':
      // A wrong word is ignored without a word, so that the option does not announce itself.
      if (behindSwitch == accessWord) line.options.omitSubNumbers = true;
      return true;
    default:
      return false;
  }
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args, std::string_view accessWord) {
  CommandLine line;
  std::size_t next = 0;
  for (; next < args.size() && isSwitch(args[next]) && !isAbsolutePath(args[next]); ++next) {
    if (args[next] == kEndOfOptions) {
      ++next;
      break;
    }
    if (!applyOption(args[next], accessWord, line)) {
      line.showUsage = true;
      return line;
    }
  }
  line.fileNames.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
  line.showUsage = line.fileNames.empty();
  return line;
}

}  // namespace tavu
