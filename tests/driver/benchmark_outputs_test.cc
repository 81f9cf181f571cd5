// The benchmark inputs, run through the built tavu, must keep giving the very bytes they gave
// when tables were still parsed and written the plain way.
#include <gtest/gtest.h>

#include "inputs.h"
#include "support/process.h"

namespace tavu {
namespace {

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

struct Output {
  std::size_t size;
  std::uint64_t hash;
};

Output outputOf(const std::vector<std::string>& files, const std::vector<std::string>& options) {
  test::ScratchDir dir;
  std::vector<std::string> names = options;
  for (std::size_t i = 0; i < files.size(); ++i) {
    names.push_back("in" + std::to_string(i) + ".cnf");
    dir.write(names.back(), files[i]);
  }
  const test::ProcessResult result = test::runProcess(TAVU_EXECUTABLE, names, dir.path());
  EXPECT_EQ(result.status, 0) << result.err.substr(0, 200);
  return {result.out.size(), fnv1a(result.out)};
}

TEST(BenchmarkOutputs, StayByteIdentical) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> options;
    Output expected;
  } cases[] = {
      {"typical", {bench::typicalInput(1)}, {}, {20786, 0x9f62e839b64c4b22ULL}},
      {"worst", {bench::worstInput(1)}, {}, {12207561, 0xd7b480c29e57c8f4ULL}},
      {"long table", {bench::longTableInput(1)}, {}, {252953, 0xe61fc6a61f4491f1ULL}},
      {"merge", bench::mergeInputs(1), {}, {96761, 0xf139a4901c922a1dULL}},
      // The long file's shape at a tenth of its size, which a test build runs in a fraction of a
      // second: past 65,536 lines and 4096 cells all the same.
      {"long file", {bench::longFileInput(1, 100000, 9999, 100)}, {"/L"}, {5945586, 0x3346b1ba86977075ULL}},
  };
  for (const auto& c : cases) {
    const Output output = outputOf(c.files, c.options);
    EXPECT_EQ(output.size, c.expected.size) << c.name;
    EXPECT_EQ(output.hash, c.expected.hash) << c.name;
  }
}

}  // namespace
}  // namespace tavu
