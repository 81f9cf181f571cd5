// Renumbering of one document: its cells get consecutive object numbers from a first number,
// in the order in which the numbers first occur, and the pairs of every "$" table move with
// them. Draws one progress bar per renumbered document.
#pragma once

#include <cstdint>

#include "convert/progress.h"
#include "document/cnf.h"

namespace tavu {

// The largest object number the format can hold (five digits).
inline constexpr std::int32_t kMaxObjectNumber = 99999;

// Gives the cells the numbers first, first + 1, ... and re-keys the tables to match. Refused,
// with nothing changed and no bar, when first is negative, when first + 1024 would need six
// digits, or when the last new number would. In ConvertMode 0 nothing changes and true comes
// back. The document's object numbers are as parsed: 0 to kMaxObjectNumber.
bool renumber(CNF& document, std::int32_t first, ProgressBar& bar);

}  // namespace tavu
