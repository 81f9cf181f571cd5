/*
 * Checks that a list of lines with a movable split still looks like one plain array from outside.
 * Random changes are applied both to the list and to a vector of texts, and after each step
 * iteration, indexing, size and the last element must agree. A second test compares line
 * addresses, since equal texts alone would not show that moving the split keeps the same objects.
 */
#include "document/line_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tavu {
namespace {

// The lines in order, each told by its text.
std::vector<std::string> textsOf(const LineList& lines) {
  std::vector<std::string> texts;
  for (const auto& line : lines) texts.push_back(line->text);
  return texts;
}

std::unique_ptr<LINE> lineOf(const std::string& text) { return std::make_unique<LINE>(text, RunOptions{}); }

TEST(LineList, EveryChangeKeepsTheOrderOneArrayWould) {
  // Random insertions, removals, takings and moves of the split, against a plain array.
  std::mt19937 random(5);
  for (int round = 0; round < 200; ++round) {
    LineList lines;
    std::vector<std::string> plain;
    int next = 0;
    for (int step = 0; step < 60; ++step) {
      const std::string text = ";" + std::to_string(next++);
      // May equal the size, which is a valid place to insert or to put the split but not to erase,
      // hence the check in case 3.
      const auto at = static_cast<std::size_t>(random() % (plain.size() + 1));
      switch (random() % 6) {
        case 0:
          lines.insert(at, lineOf(text));
          plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(at), text);
          break;
        case 1:
          lines.push_back(lineOf(text));
          plain.push_back(text);
          break;
        case 2:
          // The plain array goes first because it needs the split as it stood before the
          // insertion, which may move it.
          plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(lines.split()), text);
          lines.insertAtSplit(lineOf(text));
          break;
        case 3:
          if (at < plain.size()) {
            lines.erase(at);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(at));
          }
          break;
        case 4:
          lines.moveSplitTo(at);
          ASSERT_EQ(lines.split(), at);
          break;
        default: {
          std::vector<std::size_t> indexes;
          for (std::size_t i = 0; i < plain.size(); ++i) {
            if (random() % 4 == 0) indexes.push_back(i);
          }
          std::vector<std::string> expected;
          // Going from the back keeps the smaller indexes valid while elements disappear, and
          // inserting at the front restores ascending order. With a, b, c, d and indexes 0 and 2,
          // c is taken first, then a is put before it, giving a, c.
          for (auto i = indexes.rbegin(); i != indexes.rend(); ++i) {
            expected.insert(expected.begin(), plain[*i]);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(*i));
          }
          std::vector<std::string> taken;
          for (const auto& line : lines.take(indexes)) taken.push_back(line->text);
          ASSERT_EQ(taken, expected);
        }
      }
      ASSERT_EQ(textsOf(lines), plain) << "round " << round << " step " << step;
      ASSERT_EQ(lines.size(), plain.size());
      for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(lines[i]->text, plain[i]);
      if (!plain.empty()) {
        ASSERT_EQ(lines.back()->text, plain.back());
      }
    }
  }
}

TEST(LineList, MovesLinesWithoutMakingNewOnes) {
  LineList lines;
  for (int i = 0; i < 8; ++i) lines.push_back(lineOf(";" + std::to_string(i)));
  std::vector<const LINE*> before;
  for (const auto& line : lines) before.push_back(line.get());
  lines.moveSplitTo(5);
  lines.insertAtSplit(lineOf(";x"));
  lines.moveSplitTo(2);
  std::vector<const LINE*> after;
  for (const auto& line : lines) after.push_back(line.get());
  // The new line went in at index 5, and moving the split to 2 must not change that, so dropping
  // index 5 leaves exactly the eight old addresses.
  after.erase(after.begin() + 5);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tavu
