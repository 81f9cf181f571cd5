// Merging one renumbered document (the added one) into another (the receiving one): sizes are
// combined, the added background colour and memory lines dropped, KCF lines and indexes joined,
// "$" tables merged pairwise by position, and the rest of the lines appended.
#pragma once

#include <cstdint>

#include "document/cnf.h"

namespace tavu {

// The number of lines that merging added into receiving would leave there.
std::int32_t mergedLineCount(const CNF& receiving, const CNF& added);

// Moves every line of added into receiving. Refused, with nothing changed, when the merged
// document would hold more than kMaxLines lines and the run does not ask for long files;
// otherwise added is left empty.
bool merge(CNF& receiving, CNF& added);

}  // namespace tavu
