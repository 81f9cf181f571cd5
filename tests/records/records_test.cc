// Whole lines of every kind read by a LINE and written back.
#include <gtest/gtest.h>

#include <sstream>

#include "records/line.h"
#include "support/documents.h"

namespace tavu {
namespace {

using test::rewritten;

struct LineCase {
  ConvertMode mode;
  bool omitSubNumbers;
  std::string read;
  std::string written;  // without the CR LF
};

// Under kFull the number, name and "*" value of a cell line are set apart by tabs. The kOnly cases
// keep the spacing as read but write the number afresh, so "#00042x.cel" becomes "#42x.cel".
constexpr auto kFull = ConvertMode::kFull;
constexpr auto kOnly = ConvertMode::kOnlyObjectNumber;
constexpr auto kNot = ConvertMode::kNotChange;

// Before the rest of a cell line, at most one white character is dropped and one space written:
// "*3;c" gains a space, "*3   ;c" keeps its three. A sub number or "*" value of 0 is left out, and
// so is 65536, which wraps to 0. A dot counts only directly behind the number; in "#12 .3 a.cel"
// it starts the name.
TEST(SimpleRecords, WriteBackInNormalisedForm) {
  // A size line reads a number, one separator byte, a number and one closing byte. In "(448, 320)"
  // the second number meets a space and gives 0, and that space is spent as the closing byte, so
  // "320)" is left behind the regenerated "(448,0)".
  const LineCase cases[] = {
      {kFull, false, "#12.3 face.cel *2 ;eyes", "#12.3\tface.cel\t*2 ;eyes"},
      {kFull, false, "#12.3\tface.cel\t*2\t;eyes", "#12.3\tface.cel\t*2 ;eyes"},
      {kFull, true, "#12.3 face.cel *2 ;eyes", "#12\tface.cel\t*2 ;eyes"},
      {kOnly, false, "#12.3 face.cel *2 ;eyes", "#12.3 face.cel *2 ;eyes"},
      {kNot, false, "#12.3 face.cel *2 ;eyes", "#12.3 face.cel *2 ;eyes"},
      {kFull, false, "#7 body.cel", "#7\tbody.cel "},
      {kFull, false, "#7", "#7\t "},
      {kFull, false, "#", "#0\t "},
      {kFull, false, "#7 body.cel   *3   ;c", "#7\tbody.cel\t*3   ;c"},
      {kFull, false, "#5 a.cel *3;c", "#5\ta.cel\t*3 ;c"},
      {kFull, false, "#5 a.cel ;c", "#5\ta.cel ;c"},
      {kFull, false, "#5*3", "#5\t\t*3 "},
      {kFull, false, "#1.0 a.cel *0", "#1\ta.cel "},
      {kFull, false, "#12 .3 a.cel", "#12\t.3 a.cel"},
      {kFull, false, "#7 a-b.cel *1 :0 1", "#7\ta-b.cel\t*1 :0 1"},
      {kFull, false, "#48.3000\toffchk-.cel\t*0 :0 1 2", "#48.3000\toffchk-.cel :0 1 2"},
      {kFull, false, "#3 it's(1)!.cel", "#3\tit's(1)!.cel "},
      {kFull, false, "#5 x.cel*2;c", "#5\tx.cel\t*2 ;c"},
      {kFull, false, "#123456 x.cel", "#12345\t6 x.cel"},
      {kFull, false, "#a.cel", "#0\ta.cel "},
      {kFull, false, "#1.65536 a.cel *65536", "#1\ta.cel "},
      {kFull, false,
       "#3\x81\x40"
       "a.cel\x81\x40*2\x81\x40;c",
       "#3\ta.cel\t*2 ;c"},
      {kFull, false,
       "#3 ab\x83\x41"
       "c.cel *2",
       "#3\tab\x83\x41"
       "c.cel\t*2 "},
      {kFull, false,
       "#4 \x83\x65"
       "a.cel *1",
       "#4\t\x83\x65"
       "a.cel\t*1 "},
      {kFull, false, "#5 \xb1\xb2.cel\x81\x40*2", "#5\t\xb1\xb2.cel\t*2 "},
      // A 16-bit field is written signed, and read back with its sign.
      {kFull, false, "#0 a.cel *40000", "#0\ta.cel\t*-25536 "},
      {kFull, false, "#0 a.cel *65535", "#0\ta.cel\t*-1 "},
      {kFull, false, "#0 a.cel *-25536", "#0\ta.cel\t*-25536 "},
      {kFull, false, "#0.40000 a.cel", "#0.-25536\ta.cel "},
      {kFull, false, "#0.-25536\ta.cel ", "#0.-25536\ta.cel "},
      {kFull, false, "#0 a.cel *-x", "#0\ta.cel -x"},
      {kOnly, false, "#00042x.cel", "#42x.cel"},
      {kFull, false, "%face.kcf", "%face.kcf"},
      {kFull, false, "% face.kcf", "% face.kcf"},
      {kFull, false, "=200 ;memory", "=200 ;memory"},
      {kFull, false, "= 200", "=0 200"},
      {kFull, false, "=40000", "=-25536"},
      {kFull, false, "=-25536", "=-25536"},
      {kFull, false, "=-x", "=0-x"},
      {kFull, false, "(40000,480)", "(-25536,480)"},
      {kFull, false, "(-25536,-480)", "(-25536,-480)"},
      {kFull, false, "(-,5)", "(0,0)5)"},
      {kFull, false, "[40000", "[-25536"},
      {kFull, false, "[-1", "[-1"},
      {kFull, false, "(448,320)", "(448,320)"},
      {kFull, false, "(448 320)", "(448,320)"},
      {kFull, false, "(448,320", "(448,320)"},
      {kFull, false, "(448, 320)", "(448,0)320)"},
      {kFull, false, "(", "(0,0)"},
      {kFull, false, "[12]", "[12]"},
      {kFull, false, "[7", "[7"},
      {kNot, false, "=70000", "=4464"},
      {kOnly, false, "(448 320)", "(448,320)"},
  };
  for (const auto& c : cases) {
    const RunOptions options{c.omitSubNumbers, c.mode};
    EXPECT_EQ(rewritten(c.read, options), c.written + "\r\n")
        << "mode " << static_cast<int>(c.mode) << ": " << c.read;
  }
}

// An empty line or one with an unknown first byte also becomes a kComment; the unrecognised flag
// is what sets it apart from a real ";" comment.
TEST(LineKinds, FirstByteDecidesKindAndUnknownLinesComeBackUnchanged) {
  struct Case {
    std::string text;
    LineKind kind;
    bool unrecognised;
  };
  // The NUL case passes its length of 2, because a string built from the bare literal would be
  // empty.
  const Case cases[] = {
      {"#1 a.cel", LineKind::kCell, false},        {"%a.kcf", LineKind::kKcf, false},
      {"$0 1,2", LineKind::kSet, false},           {"=1", LineKind::kMemory, false},
      {"(1,2)", LineKind::kSize, false},           {"[3", LineKind::kBkgndColor, false},
      {"; any # text", LineKind::kComment, false}, {"", LineKind::kComment, true},
      {"\x82\xa0 kana", LineKind::kComment, true}, {"7 digits", LineKind::kComment, true},
      {" space", LineKind::kComment, true},        {std::string("\0x", 2), LineKind::kComment, true},
  };
  for (const auto& c : cases) {
    const LINE line(c.text, RunOptions{});
    EXPECT_EQ(line.kind, c.kind) << c.text;
    EXPECT_EQ(line.unrecognised, c.unrecognised) << c.text;
    // Both sorts of comment keep their whole text and hold no record, so writing has nothing to
    // regenerate.
    if (c.kind == LineKind::kComment) {
      EXPECT_EQ(line.text, c.text);
      EXPECT_TRUE(std::holds_alternative<std::monostate>(line.payload));
    }
  }
  EXPECT_EQ(rewritten(""), "\r\n");
  EXPECT_EQ(rewritten("; \x93\xfa\x96\x7b\x8c\xea comment"), "; \x93\xfa\x96\x7b\x8c\xea comment\r\n");
}

// The text check above shows that an unknown line keeps the bytes behind a NUL when read. It is
// the writing that stops there, and the CR LF still follows.
TEST(LineTail, NulInTheTailEndsWhatIsWritten) {
  EXPECT_EQ(rewritten(std::string("=5 ab\0cd", 8)), "=5 ab\r\n");
  EXPECT_EQ(rewritten(std::string("\0cd", 3)), "\r\n");
}

TEST(LineCopy, IsIndependentOfItsSource) {
  LINE source("#4 a.cel *1 ;c", RunOptions{});
  LINE copy(source);
  // The name is changed along with the number, since a copy could own its number and still share
  // the name's storage.
  source.record<DCELL>().objectNumber = 9;
  source.record<DCELL>().name = "changed";
  EXPECT_EQ(copy.record<DCELL>().objectNumber, 4);
  std::ostringstream out;
  // Writing the copy also covers the "*" value and the tail, and shows that default options give
  // the tabs of kFull.
  copy.write(out, RunOptions{});
  EXPECT_EQ(out.str(), "#4\ta.cel\t*1 ;c\r\n");
}

}  // namespace
}  // namespace tavu
