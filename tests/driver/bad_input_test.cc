// Hostile and damaged inputs through the built tavu: each gives exactly the expected streams
// and status, and none crashes or writes a damaged document while reporting success.
#include <gtest/gtest.h>

#include "support/expected.h"
#include "support/process.h"

namespace tavu {
namespace {

using test::kBar;

using test::ProcessResult;
using test::runProcess;
using test::ScratchDir;

std::string repeated(const std::string& line, int count) {
  std::string out;
  out.reserve(line.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) out += line;
  return out;
}

struct BadInput {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // written into the folder
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
};

TEST(BadInput, EachGivesItsExactOutcome) {
  const std::string converted = "TAVU : Convert ...in.cnf\r\n" + kBar;
  const std::string longLine = ";" + std::string(50 * 1024 * 1024, 'x');
  const BadInput cases[] = {
      {"missing file", {}, {"in.cnf"}, 1, "", "TAVU : Can't read! : in.cnf\r\n"},
      {"empty file", {{"in.cnf", ""}}, {"in.cnf"}, 1, "", "TAVU : Can't read! : in.cnf\r\n"},
      {"blank lines",
       {{"in.cnf", " \r\n\t\r\n\n\f\v\n"}},
       {"in.cnf"},
       1,
       "",
       "TAVU : Can't read! : in.cnf\r\n"},
      {"200000 blank lines",
       {{"in.cnf", repeated("\r\n", 200000)}},
       {"in.cnf"},
       1,
       "",
       "TAVU : Can't read! : in.cnf\r\n"},
      {"binary bytes",
       {{"in.cnf", std::string("\xff\x00\x01#1 a\n\x00z\n\x80\x80\n#2 b\n\x1a#9 q\n", 25)}},
       {"in.cnf"},
       0,
       "\xff\r\n\r\n\x80\x80\r\n#0\tb \r\n",
       "TAVU : Warning  filename = in.cnf  line = 0 : \xff\r\n"
       "TAVU : Warning  filename = in.cnf  line = 1 : \r\n"
       "TAVU : Warning  filename = in.cnf  line = 2 : \x80\x80\r\n" +
           converted},
      {"table cut off in mid-entry",
       {{"in.cnf", "#0 a\n$0 1,2 3,"}},
       {"in.cnf"},
       0,
       "#0\ta \r\n$0 1,2 3,0\r\n",
       converted},
      {"table cut off after a sign",
       {{"in.cnf", "#0 a\n$0 1,2 -"}},
       {"in.cnf"},
       0,
       "#0\ta \r\n$0 1,2-\r\n",
       converted},
      {"CR without LF", {{"in.cnf", ";a\r;b\r#1 c\r"}}, {"in.cnf"}, 0, ";a;b#1 c\r\n", converted},
      {"2047 lines",
       {{"in.cnf", repeated(";x\n", 2047)}},
       {"in.cnf"},
       0,
       repeated(";x\r\n", 2047),
       converted},
      {"2048 lines",
       {{"in.cnf", repeated(";x\n", 2048)}},
       {"in.cnf"},
       1,
       "",
       "TAVU : Cnf_file is too long! : in.cnf\r\n"},
      {"2049 lines",
       {{"in.cnf", repeated(";x\n", 2049)}},
       {"in.cnf"},
       1,
       "",
       "TAVU : Cnf_file is too long! : in.cnf\r\n"},
      {"merge over 2048 lines",
       {{"in.cnf", repeated(";x\n", 1024) + "$0 1,1\n"}, {"b.cnf", repeated(";y\n", 1024) + "$0 2,2\n=1\n"}},
       {"in.cnf", "b.cnf"},
       1,
       "",
       converted + "TAVU : Convert ...b.cnf\r\n" + kBar + "TAVU : Cnf_file is too long! : b.cnf\r\n"},
      {"merge of exactly 2048 lines",
       {{"in.cnf", repeated(";x\n", 1023) + "$0 1,1\n"}, {"b.cnf", repeated(";y\n", 1024) + "$0 2,2\n=1\n"}},
       {"in.cnf", "b.cnf"},
       0,
       repeated(";x\r\n", 1023) + repeated(";y\r\n", 1024) + "$0 1,1\r\n",
       converted + "TAVU : Convert ...b.cnf\r\n" + kBar},
      {"a line of 50 MB", {{"in.cnf", longLine}}, {"in.cnf"}, 0, longLine + "\r\n", converted},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    for (const auto& [name, bytes] : c.files) dir.write(name, bytes);
    const ProcessResult result = runProcess(TAVU_EXECUTABLE, c.args, dir.path());
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_TRUE(result.out == c.out) << c.what << ": " << result.out.size() << " bytes on standard output";
    EXPECT_EQ(result.err, c.err) << c.what;
  }
}

#if defined(__SANITIZE_ADDRESS__)
#define TAVU_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVU_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

// Why a child's address space cannot be limited here, or nothing when it can.
constexpr const char* kNoAddressSpaceLimit =
#if defined(TAVU_UNDER_ADDRESS_SANITIZER)
    "the address sanitizer reserves more address space than the limit allows";
#elif defined(_WIN32)
    "address-space limits are set with setrlimit, which Windows lacks";
#elif defined(__EMSCRIPTEN__)
    "a WebAssembly program's memory is not limited from outside";
#else
    nullptr;
#endif

ProcessResult underLimit(const ScratchDir& dir, std::size_t bytes) {
  test::ProcessOptions options;
  options.addressSpaceLimit = bytes;
  return runProcess(TAVU_EXECUTABLE, {"in.cnf"}, dir.path(), options);
}

TEST(BadInput, OutOfMemoryEndsWithItsMessageAndNothingWritten) {
  if (kNoAddressSpaceLimit != nullptr) GTEST_SKIP() << kNoAddressSpaceLimit;
  ScratchDir dir;
  dir.write("in.cnf", "#1 a.cel\n;" + std::string(60 * 1024 * 1024, 'x') + "\n");
  const ProcessResult result = underLimit(dir, 96 * 1024 * 1024);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Abnormal program termination\r\n");
}

// Memory that runs out once the lines above a table are waiting in the output buffer: none of
// them may reach standard output. The least limit under which the run succeeds is found by
// halving; a little below it only the last memory the run takes is missing, and that is taken
// in writing, when the first table is formatted.
TEST(BadInput, OutOfMemoryWhileWritingWritesNothing) {
  if (kNoAddressSpaceLimit != nullptr) GTEST_SKIP() << kNoAddressSpaceLimit;
  ScratchDir dir;
  dir.write("in.cnf", "#5 a.cel\n;x\n$0 * * * * * 1,1\n");
  const std::string written = "#0\ta.cel \r\n;x\r\n$0 1,1\r\n";
  constexpr std::size_t kPage = 4096;
  std::size_t fails = 0;
  std::size_t succeeds = std::size_t{1} << 30;
  const ProcessResult roomy = underLimit(dir, succeeds);
  ASSERT_EQ(roomy.status, 0);
  ASSERT_EQ(roomy.out, written);
  while (succeeds - fails > kPage) {
    const std::size_t limit = (fails + succeeds) / 2 / kPage * kPage;
    const ProcessResult result = underLimit(dir, limit);
    if (result.status == 0 && result.out == written) {
      succeeds = limit;
    } else {
      fails = limit;
    }
  }
  const std::size_t limit = succeeds - 4 * kPage;
  const ProcessResult result = underLimit(dir, limit);
  EXPECT_EQ(result.status, 3) << "under a limit of " << limit << " bytes";
  EXPECT_EQ(result.out, "");
  // The whole conversion came first, so memory ran out in writing.
  EXPECT_EQ(result.err, "TAVU : Convert ...in.cnf\r\n" + kBar + "Abnormal program termination\r\n");
}

}  // namespace
}  // namespace tavu
