#include "convert/merge.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "records/scan.h"

namespace tavu {

namespace {

using Lines = std::vector<std::unique_ptr<LINE>>;

bool hasLine(const CNF& document, LineKind kind) { return document.findOfKind(kind, 0) >= 0; }

}  // namespace

std::int32_t mergedLineCount(const CNF& receiving, const CNF& added) {
  std::int32_t count = receiving.lineCount() + added.lineCount();
  if (hasLine(receiving, LineKind::kSize) && hasLine(added, LineKind::kSize)) --count;
  if (hasLine(added, LineKind::kBkgndColor)) --count;
  if (hasLine(added, LineKind::kMemory)) --count;
  // Each pair of tables merged by position becomes one line.
  count -= std::min(receiving.countOfKind(LineKind::kSet), added.countOfKind(LineKind::kSet));
  return count;
}

bool merge(CNF& receiving, CNF& added) {
  const std::int32_t lineCount = mergedLineCount(receiving, added);
  if (!receiving.options.longFiles && lineCount > kMaxLines) return false;

  // Sizes: the receiving document keeps the larger of each value, compared as signed 16-bit.
  const std::int32_t ownSize = receiving.findOfKind(LineKind::kSize, 0);
  const std::int32_t addedSize = added.findOfKind(LineKind::kSize, 0);
  if (ownSize >= 0 && addedSize >= 0) {
    auto& size = receiving.line(ownSize).record<DSIZE>();
    const auto& other = added.line(addedSize).record<DSIZE>();
    size.first = std::max(size.first, other.first);
    size.second = std::max(size.second, other.second);
    added.removeAt(addedSize);
  }
  // The added document's first background colour and memory value give way to the receiving one's.
  added.removeAt(added.findOfKind(LineKind::kBkgndColor, 0));
  added.removeAt(added.findOfKind(LineKind::kMemory, 0));

  // The added "%" lines come behind the receiving ones, so its cells' indexes move up by as many.
  const std::int16_t kcfShift = low16(receiving.countOfKind(LineKind::kKcf));
  for (const auto& line : added.lines) {
    if (line->kind == LineKind::kCell) {
      auto& cell = line->record<DCELL>();
      cell.kcfIndex = low16(cell.kcfIndex + kcfShift);
    }
  }

  // Found before any line leaves the added document.
  const std::int32_t lastAddedTable = added.findOfKindFromBack(LineKind::kSet, 0);
  const std::int32_t lastOwnKcf = receiving.findOfKindFromBack(LineKind::kKcf, 0);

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
      const DSET& own = ownTables[paired]->record<DSET>();
      DSET& table = line->record<DSET>();
      own.mergeInto(table);
      table.setNumber = own.setNumber;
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
