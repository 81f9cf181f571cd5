/*
 * Moves the lines of added into receiving until added is empty. Sizes and one-off lines are
 * settled first, then cell indexes are shifted, kKcf lines moved, receiving's sets folded into
 * added's, and the remainder appended. Places are looked up again by kind because insertions and
 * removals shift them.
 */
#include "support/plain_merge.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace tavu::test {

namespace {

// added's pairs with own's laid over them.
void overlay(const DSET& own, DSET& added) {
  // Own's pairs are stored last, so they win: key 3 as 1,2 in added and 5,6 in own ends as 5,6.
  // The map also puts the keys in ascending order.
  std::map<std::int32_t, std::pair<std::int16_t, std::int16_t>> pairs;
  for (const SetPair& pair : added.pairs()) pairs[pair.key] = {pair.first, pair.second};
  for (const SetPair& pair : own.pairs()) pairs[pair.key] = {pair.first, pair.second};
  std::vector<SetPair> merged;
  for (const auto& [key, values] : pairs) merged.push_back({key, values.first, values.second});
  added.replacePairs(merged);
  added.setNumber = own.setNumber;
}

}  // namespace

void plainlyMerge(CNF& receiving, CNF& added) {
  if (receiving.countOfKind(LineKind::kSize) > 0 && added.countOfKind(LineKind::kSize) > 0) {
    auto& size = receiving.line(receiving.findOfKind(LineKind::kSize, 0)).record<DSIZE>();
    const auto& other = added.line(added.findOfKind(LineKind::kSize, 0)).record<DSIZE>();
    // Each number is taken separately: 10,40 and 30,20 give 30,40.
    size.first = std::max(size.first, other.first);
    size.second = std::max(size.second, other.second);
    added.removeAt(added.findOfKind(LineKind::kSize, 0));
  }
  for (const LineKind kind : {LineKind::kBkgndColor, LineKind::kMemory}) {
    if (added.countOfKind(kind) > 0) added.removeAt(added.findOfKind(kind, 0));
  }
  // Counted before the kKcf lines move, or added's own would be counted too. With 3 here, a cell's
  // index 0 becomes 3.
  const std::int32_t kcfs = receiving.countOfKind(LineKind::kKcf);
  for (std::int32_t i = 0; i < added.lineCount(); ++i) {
    if (added.line(i).kind != LineKind::kCell) continue;
    auto& cell = added.line(i).record<DCELL>();
    cell.kcfIndex = static_cast<std::int16_t>(static_cast<std::uint16_t>(cell.kcfIndex + kcfs));
  }
  std::int32_t p = receiving.findOfKindFromBack(LineKind::kKcf, 0) + 1;
  while (added.countOfKind(LineKind::kKcf) > 0) {
    const std::int32_t at = added.findOfKind(LineKind::kKcf, 0);
    receiving.insertCopy(added.line(at), p++);
    added.removeAt(at);
  }
  std::int32_t q = added.lineCount();
  // Sets pair by position, not by setNumber. One without a partner goes behind the last paired
  // set, or at added's end if it had none.
  for (std::int32_t i = 0; receiving.countOfKind(LineKind::kSet) > 0; ++i) {
    const std::int32_t own = receiving.findOfKind(LineKind::kSet, 0);
    const std::int32_t paired = added.findOfKind(LineKind::kSet, i);
    if (paired >= 0) {
      q = paired + 1;
      overlay(receiving.line(own).record<DSET>(), added.line(paired).record<DSET>());
    } else {
      added.insertCopy(receiving.line(own), q++);
    }
    receiving.removeAt(own);
  }
  while (added.lineCount() > 0) {
    receiving.insertCopy(added.line(0), receiving.lineCount());
    added.removeAt(0);
  }
}

}  // namespace tavu::test
