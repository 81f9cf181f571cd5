// Properties over generated documents: renumbering is stable, and a file run through tavu
// comes back unchanged when its output is run through again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "convert/renumber.h"
#include "driver/run.h"
#include "support/documents.h"

namespace tavu {
namespace {

// A document of every line kind with numbers in 0..32767, odd spacing, Shift-JIS bytes,
// continuation lines and lines that name no kind.
std::string generatedDocument(std::mt19937& random) {
  const auto number = [&](int bound) { return std::to_string(random() % static_cast<unsigned>(bound)); };
  const auto space = [&] {
    static const char* const spaces[] = {" ", "\t", "  ", "\x81\x40", " \t"};
    return std::string(spaces[random() % 5]);
  };
  std::string out;
  const int lines = 1 + static_cast<int>(random() % 60);
  for (int i = 0; i < lines; ++i) {
    switch (random() % 9) {
      case 0:
      case 1:
      case 2: {
        out += "#" + number(200);
        if (random() % 3 == 0) out += "." + number(32768);
        out += space() + "c" + number(99) + ".cel";
        if (random() % 2 == 0) out += space() + "*" + number(32768);
        if (random() % 2 == 0) out += space() + "; \x83\x5a\x83\x8b";
        break;
      }
      case 3: {
        out += "$" + number(32768);
        const int entries = static_cast<int>(random() % 120);
        for (int e = 0; e < entries; ++e) {
          out += random() % 4 == 0
                     ? " *"
                     : " " + std::string(random() % 5 == 0 ? "-" : "") + number(32768) + "," + number(32768);
          if (random() % 40 == 0) out += "\r\n ";
        }
        break;
      }
      case 4:
        out += "%k" + number(9) + ".kcf";
        break;
      case 5:
        out += "(" + number(32768) + "," + number(32768) + ")";
        break;
      case 6:
        out += (random() % 2 ? "=" : "[") + number(32768);
        break;
      case 7:
        out += "; comment \x93\xfa\x96\x7b";
        break;
      default:
        out += "unknown " + number(10);
    }
    out += random() % 2 ? "\r\n" : "\n";
    if (random() % 10 == 0) out += "\r\n";
  }
  return out;
}

std::string runOnce(const std::string& bytes) {
  const FileSource source = [&](const std::string&) -> std::optional<ByteReader> { return readerOf(bytes); };
  std::ostringstream out, err;
  EXPECT_EQ(run({"in.cnf"}, source, out, err), kWritten);
  return out.str();
}

TEST(Properties, RenumberingARenumberedDocumentAgainChangesNothing) {
  std::mt19937 random(4242);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = generatedDocument(random);
    const std::int32_t first = static_cast<std::int32_t>(random() % 1000);
    CNF document = test::documentFrom(bytes);
    std::ostringstream bar;
    ProgressBar progress(bar);
    ASSERT_TRUE(renumber(document, first, progress));
    const std::string once = test::written(document);
    ASSERT_TRUE(renumber(document, first, progress));
    ASSERT_EQ(test::written(document), once) << bytes;
  }
}

TEST(Properties, OutputRunThroughAgainComesBackTheSame) {
  std::mt19937 random(777);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = generatedDocument(random);
    const std::string once = runOnce(bytes);
    ASSERT_EQ(runOnce(once), once) << bytes;
  }
}

}  // namespace
}  // namespace tavu
