#include "convert/renumber.h"

#include <cassert>
#include <vector>

namespace tavu {

namespace {

// The distinct cell numbers of a document in order of first occurrence.
struct CellNumbering {
  std::vector<std::int32_t> rankOf;      // old number -> its rank among the distinct ones, or -1
  std::vector<std::int16_t> firstLines;  // the line of each number's first occurrence
};

CellNumbering collectCellNumbers(const CNF& document) {
  CellNumbering numbering;
  const std::int32_t highest = document.highestObjectNumber();
  numbering.rankOf.assign(highest < 0 ? 0 : static_cast<std::size_t>(highest) + 1, -1);
  for (std::int16_t i = 0; i < document.lineCount(); ++i) {
    const LINE& line = document.line(i);
    if (line.kind != LineKind::kCell) continue;
    const std::int32_t number = line.record<DCELL>().objectNumber;
    assert(number >= 0 && number < kTemporaryBase);
    std::int32_t& rank = numbering.rankOf[static_cast<std::size_t>(number)];
    if (rank >= 0) continue;
    rank = static_cast<std::int32_t>(numbering.firstLines.size());
    numbering.firstLines.push_back(i);
  }
  return numbering;
}

bool inRange(std::int32_t key, std::int32_t low, std::int32_t count) {
  return key >= low && key - low < count;
}

// What moving every cell number to its temporary number and then to its final one leaves in a
// table: under each new number the old pair of the number that received it, under every other
// cell number nothing; other keys stay, but for the new and the temporary numbers themselves.
void rekeyTable(DSET& table, const CellNumbering& numbering, std::int32_t first) {
  const auto count = static_cast<std::int32_t>(numbering.firstLines.size());
  std::vector<SetPair> moved(static_cast<std::size_t>(count));
  std::vector<SetPair> kept;
  kept.reserve(table.pairs().size());
  for (const SetPair& pair : table.pairs()) {
    const bool cellKey = pair.key < static_cast<std::int32_t>(numbering.rankOf.size()) &&
                         numbering.rankOf[static_cast<std::size_t>(pair.key)] >= 0;
    if (cellKey) {
      const std::int32_t rank = numbering.rankOf[static_cast<std::size_t>(pair.key)];
      moved[static_cast<std::size_t>(rank)] = {first + rank, pair.first, pair.second};
    } else if (!inRange(pair.key, first, count) && !inRange(pair.key, kTemporaryBase, count)) {
      kept.push_back(pair);
    }
  }

  // Both runs are in key order and the moved keys are disjoint from the kept ones.
  std::vector<SetPair> result;
  result.reserve(kept.size() + moved.size());
  auto next = kept.begin();
  for (std::int32_t rank = 0; rank < count; ++rank) {
    const SetPair& pair = moved[static_cast<std::size_t>(rank)];
    if (pair.first == 0 && pair.second == 0) continue;
    while (next != kept.end() && next->key < pair.key) result.push_back(*next++);
    result.push_back(pair);
  }
  result.insert(result.end(), next, kept.end());
  table.replacePairs(std::move(result));
}

}  // namespace

bool renumber(CNF& document, std::int32_t first, ProgressBar& bar) {
  if (document.options.convertMode == ConvertMode::kNotChange) return true;
  if (first < 0 || first > kMaxObjectNumber - 1024) return false;
  const CellNumbering numbering = collectCellNumbers(document);
  const auto count = static_cast<std::int32_t>(numbering.firstLines.size());
  if (count > 0 && first + count - 1 > kMaxObjectNumber) return false;

  // The bar advances as the two passes over the lines would, at each number's first cell.
  const std::int32_t lines = document.lineCount();
  bar.progress(-1, 2 * lines + 1);
  for (const std::int16_t i : numbering.firstLines) bar.progress(i, 0);

  for (const auto& line : document.lines) {
    if (line->kind == LineKind::kCell) {
      auto& cell = line->record<DCELL>();
      cell.objectNumber = first + numbering.rankOf[static_cast<std::size_t>(cell.objectNumber)];
    }
  }
  for (const std::int16_t i : numbering.firstLines) bar.progress(lines + i, 0);

  if (count > 0) {
    for (const auto& line : document.lines) {
      if (line->kind == LineKind::kSet) rekeyTable(line->record<DSET>(), numbering, first);
    }
  }
  bar.progress(2 * lines + 1, 0);
  return true;
}

}  // namespace tavu
