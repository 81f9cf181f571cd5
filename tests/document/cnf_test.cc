/*
 * Checks how a document behaves as an ordered, bounded list of lines: insertion and removal by
 * index, search by kind, copying between documents and writing. Small documents are built line by
 * line or parsed from bytes, then judged by their written form, so a wrong order or a lost line
 * shows as a text difference. Refused calls are checked by their false result, and writing a long
 * document is compared with its lines written one at a time.
 */
#include "document/cnf.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/documents.h"

namespace tavu {
namespace {

using test::documentFrom;
using test::written;

TEST(Document, InsertAndRemoveKeepOrderAndRefuseBadIndexes) {
  CNF document("a.cnf", RunOptions{});
  EXPECT_TRUE(document.insertText(";b", 0));
  EXPECT_TRUE(document.insertText(";c", 1));
  EXPECT_TRUE(document.insertText(";a", 0));
  // With three lines, insertion takes indexes 0 to 3, the last meaning append, so 4 is the first
  // refused; removal stops one lower, at 2.
  EXPECT_FALSE(document.insertText(";x", 4));
  EXPECT_FALSE(document.insertText(";x", -1));
  EXPECT_EQ(written(document), ";a\r\n;b\r\n;c\r\n");

  EXPECT_FALSE(document.removeAt(3));
  EXPECT_FALSE(document.removeAt(-1));
  EXPECT_TRUE(document.removeAt(1));
  EXPECT_EQ(written(document), ";a\r\n;c\r\n");
}

TEST(Document, FullDocumentRefusesEveryInsertion) {
  CNF document("a.cnf", RunOptions{});
  for (int i = 0; i < kMaxLines; ++i) ASSERT_TRUE(document.insertText(";", document.lineCount()));
  EXPECT_FALSE(document.insertText(";", 2048));
  EXPECT_FALSE(document.insertText(";", 0));
  EXPECT_FALSE(document.insertCopy(document.line(0), 0));
  EXPECT_EQ(document.lineCount(), kMaxLines);
}

TEST(Document, SearchesByKind) {
  const CNF document = documentFrom("%a\n#1\n%b\n$0\n%c\n");
  EXPECT_EQ(document.countOfKind(LineKind::kKcf), 3);
  EXPECT_EQ(document.findOfKind(LineKind::kKcf, 0), 0);
  // Matches are counted from zero but the result is a line index: the third "%" line sits at index
  // 4.
  EXPECT_EQ(document.findOfKind(LineKind::kKcf, 2), 4);
  EXPECT_EQ(document.findOfKind(LineKind::kKcf, 3), -1);
  EXPECT_EQ(document.findOfKind(LineKind::kKcf, -1), -1);
  EXPECT_EQ(document.findOfKindFromBack(LineKind::kKcf, 0), 4);
  EXPECT_EQ(document.findOfKindFromBack(LineKind::kKcf, 1), 2);
  EXPECT_EQ(document.findOfKind(LineKind::kBkgndColor, 0), -1);
}

TEST(Document, HighestObjectNumber) {
  EXPECT_EQ(documentFrom("#7 a\n#120 b\n;x\n#3 c\n").highestObjectNumber(), 120);
  EXPECT_EQ(documentFrom("; none\n$0 1,2\n").highestObjectNumber(), -1);
}

TEST(Document, WriteToAFailedStreamWritesNothing) {
  const CNF document = documentFrom(";a\n");
  std::ostringstream out;
  out.setstate(std::ios::failbit);
  EXPECT_FALSE(document.write(out));
  EXPECT_EQ(out.str(), "");
}

TEST(Document, LargeDocumentIsWrittenAsLineAfterLine) {
  // Far more than one buffer of output.
  CNF document("a.cnf", RunOptions{});
  for (int i = 0; i < 1500; ++i) {
    std::string text;
    if (i % 3 == 0) {
      text = "#" + std::to_string(i) + " c.cel";
    } else {
      text = "$" + std::to_string(i % 7);
      // The remainder keeps first values at 32767 or below, within a signed 16-bit number.
      for (int e = 0; e < 200 + i % 100; ++e)
        text += e % 5 == 0 ? " *" : " " + std::to_string(i * e % 32768) + ",-3";
      if (i % 11 == 0) text += " tail";
    }
    ASSERT_TRUE(document.insertText(text, document.lineCount()));
  }
  std::ostringstream lineAfterLine;
  for (const auto& line : document.lines) line->write(lineAfterLine, document.options);
  ASSERT_GT(lineAfterLine.str().size(), 1500000u);
  EXPECT_EQ(written(document), lineAfterLine.str());
}

TEST(Document, CopyFromAnotherDocumentLeavesTheSourceAlone) {
  CNF source = documentFrom("#1 a.cel\n");
  CNF target("b.cnf", RunOptions{});
  // The copy must own its record: changing it may not reach the source, and removing the source
  // line may not take it away.
  ASSERT_TRUE(target.insertCopy(source.line(0), 0));
  target.line(0).record<DCELL>().objectNumber = 50;
  EXPECT_EQ(written(source), "#1\ta.cel \r\n");
  source.removeAt(0);
  EXPECT_EQ(written(target), "#50\ta.cel \r\n");
}

}  // namespace
}  // namespace tavu
