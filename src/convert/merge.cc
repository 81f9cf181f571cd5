#include "convert/merge.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "records/scan.h"

namespace tavu {

namespace {

// What merging needs to know of the added document, found in one walk over its lines.
struct Outline {
  std::int32_t firstSize = -1;
  std::int32_t firstBkgndColor = -1;
  std::int32_t firstMemory = -1;
  std::int32_t lastTable = -1;
  std::int32_t tables = 0;
};

Outline outlineOf(const CNF& document) {
  Outline outline;
  const auto first = [](std::int32_t& index, std::int32_t i) {
    if (index < 0) index = i;
  };
  std::int32_t i = 0;
  for (const auto& line : document.lines) {
    switch (line->kind) {
      case LineKind::kSize:
        first(outline.firstSize, i);
        break;
      case LineKind::kBkgndColor:
        first(outline.firstBkgndColor, i);
        break;
      case LineKind::kMemory:
        first(outline.firstMemory, i);
        break;
      case LineKind::kSet:
        outline.lastTable = i;
        ++outline.tables;
        break;
      default:
        break;
    }
    ++i;
  }
  return outline;
}

// The receiving document's outline as it stands, found by one walk when the merges have not
// kept it.
ReceivingOutline receivingOutlineOf(const CNF& document) {
  if (document.outline.known) return document.outline;
  ReceivingOutline outline;
  outline.known = true;
  std::size_t i = 0;
  for (const auto& line : document.lines) {
    if (line->kind == LineKind::kSize && outline.firstSize == nullptr) outline.firstSize = line.get();
    if (line->kind == LineKind::kKcf) ++outline.kcfs;
    if (line->kind == LineKind::kSet) outline.tables.push_back(i);
    ++i;
  }
  return outline;
}

// Makes the receiving document's outline known, and its lines split right behind its last "%"
// line, where the added ones go.
void learnOutline(CNF& document) {
  if (document.outline.known) return;
  document.outline = receivingOutlineOf(document);
  std::size_t behindLastKcf = 0;
  std::size_t i = 0;
  for (const auto& line : document.lines) {
    ++i;
    if (line->kind == LineKind::kKcf) behindLastKcf = i;
  }
  document.lines.moveSplitTo(behindLastKcf);
}

std::int32_t mergedLineCount(const CNF& receiving, const ReceivingOutline& own, const CNF& added,
                             const Outline& theirs) {
  std::int32_t count = receiving.lineCount() + added.lineCount();
  if (own.firstSize != nullptr && theirs.firstSize >= 0) --count;
  if (theirs.firstBkgndColor >= 0) --count;
  if (theirs.firstMemory >= 0) --count;
  // Each pair of tables merged by position becomes one line.
  count -= std::min(static_cast<std::int32_t>(own.tables.size()), theirs.tables);
  return count;
}

// Pours the receiving table own into the added table that it pairs with: own's pairs win, and
// own's set number is kept. The smaller of the two goes into the larger, so that a table that
// gathers many files' tables is not copied again for each of them.
void mergeTables(LINE& own, LINE& paired) {
  DSET& ownTable = own.record<DSET>();
  DSET& table = paired.record<DSET>();
  if (table.pairCount() > ownTable.pairCount()) {
    ownTable.mergeInto(table);
    table.setNumber = ownTable.setNumber;
  } else {
    ownTable.absorb(table);
    table = std::move(ownTable);
  }
}

}  // namespace

std::int32_t mergedLineCount(const CNF& receiving, const CNF& added) {
  return mergedLineCount(receiving, receivingOutlineOf(receiving), added, outlineOf(added));
}

bool merge(CNF& receiving, CNF& added) {
  learnOutline(receiving);
  ReceivingOutline& own = receiving.outline;
  const Outline theirs = outlineOf(added);
  if (!receiving.options.longFiles && mergedLineCount(receiving, own, added, theirs) > kMaxLines)
    return false;

  // Sizes: the receiving document keeps the larger of each value, compared as signed 16-bit.
  if (own.firstSize != nullptr && theirs.firstSize >= 0) {
    auto& size = own.firstSize->record<DSIZE>();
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

  // The receiving tables leave their places; the added "%" lines join the receiving ones.
  std::vector<std::unique_ptr<LINE>> ownTables = receiving.lines.take(own.tables);
  own.tables.clear();
  for (auto& line : added.lines) {
    if (line && line->kind == LineKind::kKcf) {
      receiving.lines.insertAtSplit(std::move(line));
      ++own.kcfs;
    }
  }

  // The rest of the added lines follow, with the tables paired up by position: the k-th
  // receiving table pours its pairs into the k-th added one. Unpaired receiving tables follow
  // the last added table.
  const auto append = [&](std::unique_ptr<LINE> line) {
    if (line->kind == LineKind::kSet) own.tables.push_back(receiving.lines.size());
    if (line->kind == LineKind::kSize && own.firstSize == nullptr) own.firstSize = line.get();
    receiving.lines.push_back(std::move(line));
  };
  std::size_t paired = 0;
  const auto appendUnpairedTables = [&] {
    for (; paired < ownTables.size(); ++paired) append(std::move(ownTables[paired]));
  };
  std::int32_t i = 0;
  for (auto& line : added.lines) {
    if (line) {
      if (line->kind == LineKind::kSet && paired < ownTables.size()) {
        mergeTables(*ownTables[paired], *line);
        ownTables[paired++].reset();
      }
      append(std::move(line));
    }
    if (i++ == theirs.lastTable) appendUnpairedTables();
  }
  appendUnpairedTables();

  added.lines.clear();
  return true;
}

}  // namespace tavu
