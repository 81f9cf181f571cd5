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

TEST(BadInput, OutOfMemoryEndsWithItsMessageAndNothingWritten) {
#if defined(TAVU_UNDER_ADDRESS_SANITIZER)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#elif defined(_WIN32)
  GTEST_SKIP() << "address-space limits are set with setrlimit, which Windows lacks";
#elif defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "a WebAssembly program's memory is not limited from outside";
#else
  ScratchDir dir;
  dir.write("in.cnf", "#1 a.cel\n;" + std::string(60 * 1024 * 1024, 'x') + "\n");
  test::ProcessOptions options;
  options.addressSpaceLimit = 96 * 1024 * 1024;
  const ProcessResult result = runProcess(TAVU_EXECUTABLE, {"in.cnf"}, dir.path(), options);
  EXPECT_EQ(result.status, 3);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Abnormal program termination\r\n");
#endif
}

}  // namespace
}  // namespace tavu
