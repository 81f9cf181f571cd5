#include <ostream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  tavu::useBinaryStandardStreams();
  tavu::DescriptorBuffer outBuffer(tavu::kStandardOutput, 1 << 16);
  tavu::DescriptorBuffer errBuffer(tavu::kStandardError, 0);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return tavu::run(args, tavu::openFile, out, err);
}
