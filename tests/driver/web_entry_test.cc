// The page's function into the program, called as the page's worker calls it.
#include "driver/web_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/expected.h"

namespace tavu {
namespace {

void putCount(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xff));
}

void putBytes(std::string& out, const std::string& bytes) {
  putCount(out, static_cast<std::uint32_t>(bytes.size()));
  out += bytes;
}

struct Answer {
  std::uint32_t status = 0;
  std::string out;
  std::string err;
  std::vector<std::int32_t> received;  // for each file: 1 or 0, first, last
};

Answer call(const std::vector<std::string>& args,
            const std::vector<std::pair<std::string, std::string>>& files) {
  std::string request;
  putCount(request, static_cast<std::uint32_t>(args.size()));
  for (const auto& arg : args) putBytes(request, arg);
  putCount(request, static_cast<std::uint32_t>(files.size()));
  for (const auto& [name, bytes] : files) {
    putBytes(request, name);
    putBytes(request, bytes);
  }
  std::uint8_t* const answer = tavu_run(reinterpret_cast<const std::uint8_t*>(request.data()),
                                        static_cast<std::uint32_t>(request.size()));
  if (answer == nullptr) throw std::bad_alloc();
  std::size_t at = 0;
  const auto count = [&] {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | answer[at + static_cast<std::size_t>(i)];
    at += 4;
    return value;
  };
  const auto bytes = [&] {
    const std::uint32_t size = count();
    std::string value(reinterpret_cast<const char*>(answer + at), size);
    at += size;
    return value;
  };
  const std::uint32_t total = count();
  Answer result;
  result.status = count();
  result.out = bytes();
  result.err = bytes();
  for (std::uint32_t n = count() * 3; n > 0; --n)
    result.received.push_back(static_cast<std::int32_t>(count()));
  EXPECT_EQ(at, total);
  std::free(answer);
  return result;
}

TEST(WebEntry, RunsAsTheCommandLineWithTheNumbersEachFileReceived) {
  const Answer merged =
      call({"/S5", "--", "a.cnf", "-b"}, {{"a.cnf", "#3 a.cel\n"}, {"-b", "#1 b.cel\n;x\n"}});
  EXPECT_EQ(merged.status, 0u);
  EXPECT_EQ(merged.out, "#5\ta.cel \r\n#10\tb.cel \r\n;x\r\n");
  EXPECT_EQ(merged.err, "TAVU : Convert ...a.cnf\r\n" + test::kBar + "TAVU : Convert ...-b\r\n" + test::kBar);
  EXPECT_EQ(merged.received, (std::vector<std::int32_t>{1, 5, 5, 1, 10, 10}));

  const Answer refused = call({"--", "a.cnf", "none"}, {{"a.cnf", ";no cells\n"}});
  EXPECT_EQ(refused.status, 1u);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "TAVU : Convert ...a.cnf\r\n" + test::kBar + "TAVU : Can't read! : none\r\n");
  EXPECT_EQ(refused.received, (std::vector<std::int32_t>{0, 0, 0}));

  const Answer usage = call({"/S40000", "--", "a.cnf"}, {{"a.cnf", "#1 a\n"}});
  EXPECT_EQ(usage.status, 2u);
  EXPECT_EQ(usage.out, test::kUsageText);
  EXPECT_TRUE(usage.received.empty());
}

TEST(WebEntry, CountsBeyondTheRequestAreNotMet) {
  // Four billion arguments announced, and one there that announces four billion bytes: it is
  // read as the bytes there are, and the files as none.
  std::string request;
  putCount(request, 0xffffffffu);
  putCount(request, 0xffffffffu);
  request += "/X";
  std::uint8_t* const answer = tavu_run(reinterpret_cast<const std::uint8_t*>(request.data()),
                                        static_cast<std::uint32_t>(request.size()));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer[4], 2);  // the status
  std::free(answer);
}

}  // namespace
}  // namespace tavu
