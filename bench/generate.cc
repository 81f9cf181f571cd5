// Writes the benchmark inputs into a folder: generate [--long] [--bundles] FOLDER [SEED]. With
// --long it also writes, for runs with /L, the long file of 1,000,000 lines and its half, the 400
// files run1.cnf to run400.cnf of 2,000 lines each for runs of many files, and run-single.cnf, one
// file of their 800,000 lines in the same shape; with --bundles, the two bundles for runs with /D,
// in the folders a and b, each with its a.cnf or b.cnf.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "inputs.h"

namespace {

constexpr int kRunFiles = 400;

bool writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  int next = 1;
  bool withLong = false;
  bool withBundles = false;
  for (; next < argc && std::string_view(argv[next]).starts_with("--"); ++next) {
    withLong = withLong || std::string_view(argv[next]) == "--long";
    withBundles = withBundles || std::string_view(argv[next]) == "--bundles";
  }
  if (next >= argc) {
    std::fprintf(stderr, "usage: generate [--long] [--bundles] FOLDER [SEED]\n");
    return 2;
  }
  const std::string dir = argv[next];
  const std::uint64_t seed = next + 1 < argc ? std::strtoull(argv[next + 1], nullptr, 10) : 1;
  bool ok = writeFile(dir + "/typical.cnf", tavu::bench::typicalInput(seed)) &&
            writeFile(dir + "/worst.cnf", tavu::bench::worstInput(seed)) &&
            writeFile(dir + "/longtable.cnf", tavu::bench::longTableInput(seed));
  const auto merge = tavu::bench::mergeInputs(seed);
  for (std::size_t i = 0; i < merge.size(); ++i)
    ok = ok && writeFile(dir + "/merge" + std::to_string(i + 1) + ".cnf", merge[i]);
  if (withLong) {
    ok = ok && writeFile(dir + "/long.cnf", tavu::bench::longFileInput(seed)) &&
         writeFile(dir + "/long-half.cnf", tavu::bench::longFileInput(seed, 500000, 49999, 500));
    for (int f = 1; f <= kRunFiles; ++f)
      ok = ok && writeFile(dir + "/run" + std::to_string(f) + ".cnf", tavu::bench::runFileInput(seed, f));
    ok = ok &&
         writeFile(dir + "/run-single.cnf",
                   tavu::bench::longFileInput(seed, 2000 * kRunFiles, 150 * kRunFiles, 5 * kRunFiles, 150));
  }
  if (withBundles) {
    const auto bundles = tavu::bench::gatherBundles(seed);
    for (std::size_t b = 0; b < bundles.size(); ++b) {
      const std::string name(1, static_cast<char>('a' + b));
      const std::string folder = dir + "/" + name;
      std::error_code error;
      std::filesystem::create_directory(folder, error);
      ok = ok && !error && writeFile(folder + "/" + name + ".cnf", bundles[b].cnf);
      for (const auto& [file, bytes] : bundles[b].files) ok = ok && writeFile(folder + "/" + file, bytes);
    }
  }
  if (!ok) {
    std::fprintf(stderr, "generate: cannot write into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
