// Writes the benchmark inputs into a folder: generate FOLDER [SEED]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "inputs.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: generate FOLDER [SEED]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const std::uint64_t seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  bool ok = writeFile(dir + "/typical.cnf", tavu::bench::typicalInput(seed)) &&
            writeFile(dir + "/worst.cnf", tavu::bench::worstInput(seed)) &&
            writeFile(dir + "/longtable.cnf", tavu::bench::longTableInput(seed));
  const auto merge = tavu::bench::mergeInputs(seed);
  for (std::size_t i = 0; i < merge.size(); ++i)
    ok = ok && writeFile(dir + "/merge" + std::to_string(i + 1) + ".cnf", merge[i]);
  if (!ok) {
    std::fprintf(stderr, "generate: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
