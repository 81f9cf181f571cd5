// Reading the entries of a "$" line a machine word at a time. Most table text is a long run of
// entries of one shape, a space and a pair of unsigned values or a space and a "*"; these are
// found here from the positions of the bytes that are no digit. Whatever else a line holds is
// left to the table's byte-by-byte reading, which these give the same results as.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/set_pair.h"

namespace tavu {

// The digits at p, at most five of them, as a number of which only the low 16 bits count; p is
// moved past them. No digit gives 0, with p unmoved.
std::int32_t scanDigits(const char*& p, const char* end);

// Reads entries of the usual shapes, one space and either a "*" or two values of one to five
// digits with one byte between them, for as long as they come and at most capacity of them.
// Entry i goes to pairs[i]; when it is a "*", bit i of present is cleared. The caller sets the
// bits beforehand, as most entries are pairs. Gives the number of entries read, with p moved
// past them. It may stop before an entry of the usual shape, near the end of the text; it never
// reads one of another.
std::size_t scanPlainEntries(const char*& p, const char* end, PackedPair* pairs, PresenceWord* present,
                             std::size_t capacity);

}  // namespace tavu
