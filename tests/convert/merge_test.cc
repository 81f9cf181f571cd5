#include "convert/merge.h"

#include <gtest/gtest.h>

#include "support/documents.h"

namespace tavu {
namespace {

using test::documentFrom;
using test::written;

std::string merged(const std::string& receiving, const std::string& added) {
  CNF into = documentFrom(receiving);
  CNF from = documentFrom(added);
  const std::int32_t predicted = mergedLineCount(into, from);
  EXPECT_TRUE(merge(into, from));
  EXPECT_EQ(from.lineCount(), 0);
  EXPECT_EQ(into.lineCount(), predicted);
  return written(into);
}

TEST(Merge, EveryKindOfLineLandsInItsPlace) {
  const std::string receiving = ";C1\n%K1.kcf\n(100,200)\n=1\n[1\n#0 X1.cel\n$1 1,1\n";
  const std::string added = ";C2\n%K2.kcf\n(150,50)\n=2\n[2\n#1 X2.cel\n$2 * 2,2\n$3 3,3\n";
  EXPECT_EQ(merged(receiving, added),
            ";C1\r\n%K1.kcf\r\n%K2.kcf\r\n(150,200)\r\n=1\r\n[1\r\n#0\tX1.cel \r\n;C2\r\n"
            "#1\tX2.cel\t*1 \r\n$1 1,1 2,2\r\n$3 3,3\r\n");
}

TEST(Merge, SizesCompareAsSigned16Bit) {
  EXPECT_EQ(merged("(40000,10)\n", "(300,20)\n"), "(300,20)\r\n");
  EXPECT_EQ(merged(";r\n", "(300,20)\n;a\n"), ";r\r\n(300,20)\r\n;a\r\n");
  EXPECT_EQ(merged("(1,2)\n", ";a\n"), "(1,2)\r\n;a\r\n");
  EXPECT_EQ(merged("(1,2)\n", "(5,1)\n(9,9)\n"), "(5,2)\r\n(9,9)\r\n");
}

TEST(Merge, OnlyTheFirstBackgroundAndMemoryLinesOfTheAddedDocumentGo) {
  EXPECT_EQ(merged(";r\n", "=1\n[1\n=2\n[2\n"), ";r\r\n=2\r\n[2\r\n");
}

TEST(Merge, KcfLinesAndIndexes) {
  // No "%" line in the receiving document: the added ones come first and no index moves.
  EXPECT_EQ(merged(";r\n#0 a\n", ";a\n%k.kcf\n#1 b *2\n"), "%k.kcf\r\n;r\r\n#0\ta \r\n;a\r\n#1\tb\t*2 \r\n");
  // Two in the receiving document and none added: every added index goes up by two.
  EXPECT_EQ(merged("%a\n;r\n%b\n", "#1 b\n#2 c *1\n"), "%a\r\n;r\r\n%b\r\n#1\tb\t*2 \r\n#2\tc\t*3 \r\n");
  EXPECT_EQ(merged("%a\n;r\n", "%b\n%c\n;x\n"), "%a\r\n%b\r\n%c\r\n;r\r\n;x\r\n");
}

TEST(Merge, TablesPairByPosition) {
  // One receiving table, none added: it goes to the very end.
  EXPECT_EQ(merged("$1 1,1\n;r\n", ";a\n"), ";r\r\n;a\r\n$1 1,1\r\n");
  // Two receiving, one added: the second follows the added one directly.
  EXPECT_EQ(merged("$1 1,1\n$2 2,2\n", "$7 * 7,7\n;after\n"), "$1 1,1 7,7\r\n$2 2,2\r\n;after\r\n");
  // One receiving, two added: the second added table stays as it was.
  EXPECT_EQ(merged("$1 1,1\n", "$7 5,5 7,7\n$8 8,8\n"), "$1 1,1 7,7\r\n$8 8,8\r\n");
  // An empty added document still takes the receiving tables to the end.
  CNF into = documentFrom("$1 1,1\n;r\n");
  CNF from("empty", RunOptions{});
  ASSERT_TRUE(merge(into, from));
  EXPECT_EQ(written(into), ";r\r\n$1 1,1\r\n");
}

TEST(Merge, MovesTheLinesItselfAndKeepsThemWhereTheyWere) {
  // Lines of the added document are held elsewhere by address while a run goes on, so a merge
  // moves them rather than copying them, and the receiving document's lines stay in place.
  CNF into = documentFrom("%a\n#0 a\n;r\n$1 1,1\n");
  CNF from = documentFrom("%b\n#1 b\n;e\n(1,1)\n$2 * 2,2\n");
  std::vector<const LINE*> expected;
  expected.push_back(&into.line(0));
  expected.push_back(&from.line(0));
  for (const std::int32_t i : {1, 2}) expected.push_back(&into.line(i));
  // The paired table stands in the added table's line.
  for (const std::int32_t i : {1, 2, 3, 4}) expected.push_back(&from.line(i));
  ASSERT_TRUE(merge(into, from));
  ASSERT_EQ(into.lineCount(), 8);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(&into.line(i), expected[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(written(into), "%a\r\n%b\r\n#0\ta \r\n;r\r\n#1\tb\t*1 \r\n;e\r\n(1,1)\r\n$1 1,1 2,2\r\n");
}

TEST(Merge, KeepsEveryPairOfLargeTables) {
  std::string own = "$0", other = "$1";
  for (int i = 0; i < 1500; ++i) own += i % 2 ? " *" : " 1,1";
  for (int i = 0; i < 1500; ++i) other += i % 2 ? " 2,2" : " *";
  std::string expected = "$0";
  for (int i = 0; i < 1500; ++i) expected += i % 2 ? " 2,2" : " 1,1";
  CNF into = documentFrom(own + "\n");
  CNF from = documentFrom(other + "\n");
  ASSERT_TRUE(merge(into, from));
  EXPECT_EQ(written(into), written(documentFrom(expected + "\n")));
}

TEST(Merge, RefusesWhatWouldNotFitAndChangesNothing) {
  std::string big, comments;
  for (int i = 0; i < 1500; ++i) big += ";r\n";
  for (int i = 0; i < 547; ++i) comments += ";a\n";
  CNF into = documentFrom(big + "$0 1,1\n");
  // The added memory line goes and the two tables become one.
  CNF fits = documentFrom(comments + "$0 2,2\n=1\n");
  EXPECT_EQ(mergedLineCount(into, fits), 2048);
  CNF tooMany = documentFrom(comments + ";one more\n$0 2,2\n");
  EXPECT_EQ(mergedLineCount(into, tooMany), 2049);
  EXPECT_FALSE(merge(into, tooMany));
  EXPECT_EQ(into.lineCount(), 1501);
  EXPECT_EQ(tooMany.lineCount(), 549);
  EXPECT_TRUE(merge(into, fits));
  EXPECT_EQ(into.lineCount(), 2048);
}

}  // namespace
}  // namespace tavu
