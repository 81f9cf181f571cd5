#include "convert/merge.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "records/scan.h"

namespace tavu {

namespace {

using Lines = std::vector<std::unique_ptr<LINE>>;

// What merging needs to know of a document, found in one walk over its lines: a run of many
// files merges each into a document that grows, and walks it once per merge, not once a question.
struct Outline {
  std::int32_t firstSize = -1;
  std::int32_t firstBkgndColor = -1;
  std::int32_t firstMemory = -1;
  std::int32_t lastKcf = -1;
  std::int32_t lastTable = -1;
  std::int32_t kcfs = 0;
  std::int32_t tables = 0;
};

Outline outlineOf(const CNF& document) {
  Outline outline;
  const auto first = [](std::int32_t& index, std::int32_t i) {
    if (index < 0) index = i;
  };
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    switch (document.line(i).kind) {
      case LineKind::kSize:
        first(outline.firstSize, i);
        break;
      case LineKind::kBkgndColor:
        first(outline.firstBkgndColor, i);
        break;
      case LineKind::kMemory:
        first(outline.firstMemory, i);
        break;
      case LineKind::kKcf:
        outline.lastKcf = i;
        ++outline.kcfs;
        break;
      case LineKind::kSet:
        outline.lastTable = i;
        ++outline.tables;
        break;
      default:
        break;
    }
  }
  return outline;
}

std::int32_t mergedLineCount(const CNF& receiving, const Outline& own, const CNF& added,
                             const Outline& theirs) {
  std::int32_t count = receiving.lineCount() + added.lineCount();
  if (own.firstSize >= 0 && theirs.firstSize >= 0) --count;
  if (theirs.firstBkgndColor >= 0) --count;
  if (theirs.firstMemory >= 0) --count;
  // Each pair of tables merged by position becomes one line.
  count -= std::min(own.tables, theirs.tables);
  return count;
}

}  // namespace

std::int32_t mergedLineCount(const CNF& receiving, const CNF& added) {
  return mergedLineCount(receiving, outlineOf(receiving), added, outlineOf(added));
}

bool merge(CNF& receiving, CNF& added) {
  const Outline own = outlineOf(receiving);
  const Outline theirs = outlineOf(added);
  const std::int32_t lineCount = mergedLineCount(receiving, own, added, theirs);
  if (!receiving.options.longFiles && lineCount > kMaxLines) return false;

  // Sizes: the receiving document keeps the larger of each value, compared as signed 16-bit.
  if (own.firstSize >= 0 && theirs.firstSize >= 0) {
    auto& size = receiving.line(own.firstSize).record<DSIZE>();
    const auto& other = added.line(theirs.firstSize).record<DSIZE>();
    size.first = std::max(size.first, other.first);
    size.second = std::max(size.second, other.second);
    added.lines[static_cast<std::size_t>(theirs.firstSize)].reset();
  }
  // The added document's first background colour and memory value give way to the receiving
  // one's. Dropped lines leave an empty place behind, so that the outline's indexes still hold.
  for (const std::int32_t dropped : {theirs.firstBkgndColor, theirs.firstMemory}) {
    if (dropped >= 0) added.lines[static_cast<std::size_t>(dropped)].reset();
  }

  // The added "%" lines come behind the receiving ones, so its cells' indexes move up by as many.
  const std::int16_t kcfShift = low16(own.kcfs);
  for (const auto& line : added.lines) {
    if (line && line->kind == LineKind::kCell) {
      auto& cell = line->record<DCELL>();
      cell.kcfIndex = low16(cell.kcfIndex + kcfShift);
    }
  }

  const std::int32_t lastAddedTable = theirs.lastTable;
  const std::int32_t lastOwnKcf = own.lastKcf;

  Lines ownTables;
  Lines merged;
  merged.reserve(static_cast<std::size_t>(lineCount));
  const auto appendAddedKcfs = [&] {
    for (auto& line : added.lines) {
      if (line && line->kind == LineKind::kKcf) merged.push_back(std::move(line));
    }
  };
  if (lastOwnKcf < 0) appendAddedKcfs();
  for (std::int32_t i = 0; i < receiving.lineCount(); ++i) {
    auto& line = receiving.lines[static_cast<std::size_t>(i)];
    (line->kind == LineKind::kSet ? ownTables : merged).push_back(std::move(line));
    if (i == lastOwnKcf) appendAddedKcfs();
  }

  // Tables pair up by position: the k-th receiving table pours its pairs into the k-th added
  // one, which takes its set number. Unpaired receiving tables follow the last added table.
  std::size_t paired = 0;
  const auto appendUnpairedTables = [&] {
    for (; paired < ownTables.size(); ++paired) merged.push_back(std::move(ownTables[paired]));
  };
  for (std::int32_t i = 0; i < added.lineCount(); ++i) {
    auto& line = added.lines[static_cast<std::size_t>(i)];
    if (!line) continue;
    if (line->kind == LineKind::kSet && paired < ownTables.size()) {
      const DSET& ownTable = ownTables[paired]->record<DSET>();
      DSET& table = line->record<DSET>();
      ownTable.mergeInto(table);
      table.setNumber = ownTable.setNumber;
      ownTables[paired++].reset();
    }
    merged.push_back(std::move(line));
    if (i == lastAddedTable) appendUnpairedTables();
  }
  appendUnpairedTables();

  receiving.lines = std::move(merged);
  added.lines.clear();
  return true;
}

}  // namespace tavu
