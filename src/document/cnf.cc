/*
 * Edits a document's line list and answers searches by walking it. Each edit checks its index,
 * changes the list and marks the outline unknown, so that the next merge walks the lines again.
 * The walks dereference every line they visit, so they must not meet the empty places a merge
 * leaves.
 */
#include "document/cnf.h"

#include <algorithm>

namespace tavu {

CNF::CNF(std::string name, const RunOptions& runOptions) : fileName(std::move(name)), options(runOptions) {}

bool CNF::canInsertAt(std::int32_t index) const {
  // An index equal to the count appends, but at 2048 lines without long files even that is
  // refused.
  return index >= 0 && index <= lineCount() &&
         (options.longFiles || lines.size() < static_cast<std::size_t>(kMaxLines));
}

bool CNF::insertText(std::string_view text, std::int32_t index) {
  if (!canInsertAt(index)) return false;
  lines.insert(static_cast<std::size_t>(index), std::make_unique<LINE>(text, options));
  outline.known = false;
  return true;
}

bool CNF::insertCopy(const LINE& source, std::int32_t index) {
  if (!canInsertAt(index)) return false;
  lines.insert(static_cast<std::size_t>(index), std::make_unique<LINE>(source));
  outline.known = false;
  return true;
}

bool CNF::removeAt(std::int32_t index) {
  if (index < 0 || index >= lineCount()) return false;
  lines.erase(static_cast<std::size_t>(index));
  // The erased line may be the one outline.firstSize points to, and later table indexes move down.
  outline.known = false;
  return true;
}

std::int32_t CNF::countOfKind(LineKind kind) const {
  return static_cast<std::int32_t>(
      std::count_if(lines.begin(), lines.end(), [kind](const auto& line) { return line->kind == kind; }));
}

std::int32_t CNF::findOfKind(LineKind kind, std::int32_t n) const {
  for (std::int32_t i = 0; i < lineCount(); ++i) {
    if (line(i).kind != kind) continue;
    // With n = 1 the first match lowers n to 0 and the second is returned.
    if (n == 0) return i;
    --n;
  }
  return -1;
}

std::int32_t CNF::findOfKindFromBack(LineKind kind, std::int32_t n) const {
  for (auto i = static_cast<std::int32_t>(lineCount() - 1); i >= 0; --i) {
    if (line(i).kind != kind) continue;
    if (n == 0) return i;
    --n;
  }
  return -1;
}

std::int32_t CNF::highestObjectNumber() const {
  // Stays -1 without cells, which collectCellNumbers turns into an empty rank table.
  std::int32_t highest = -1;
  for (const auto& line : lines) {
    if (line->kind == LineKind::kCell) highest = std::max(highest, line->record<DCELL>().objectNumber);
  }
  return highest;
}

bool CNF::write(std::ostream& out) const {
  if (!out) return false;
  for (const auto& line : lines) line->write(out, options);
  return true;
}

}  // namespace tavu
