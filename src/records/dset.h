// The record of a "$" line: a set number and a table of value pairs keyed by object number,
// written back as entries for the object numbers 0, 1, 2, ... with long tables broken into
// continuation lines that the reader joins again. Renumbering re-keys the table and merging
// pours one table into another; the table keeps every pair it is given.
#pragma once

#include <cstdint>
#include <ostream>
#include <string_view>
#include <vector>

namespace tavu {

// One stored pair. A pair (0, 0) is the same as no pair and is never stored.
struct SetPair {
  std::int32_t key = 0;
  std::int16_t first = 0;
  std::int16_t second = 0;
};

// Output lines are broken once they carry more than this many characters of entries.
inline constexpr int kWrapWidth = 66;

class DSET {
 public:
  // Parses a "$" line's text, which begins with the "$", and drops what it read.
  explicit DSET(std::string_view& text);

  std::int16_t firstOf(std::int32_t key) const;
  std::int16_t secondOf(std::int32_t key) const;
  // Stores a pair under key, replacing the one there; (0, 0) removes it. key is 0 or more.
  void setPair(std::int32_t key, std::int16_t first, std::int16_t second);
  // Stores every pair of this table into target, replacing target's pair under the same key.
  void mergeInto(DSET& target) const;
  void write(std::ostream& out) const;

  // The pairs in increasing key order.
  const std::vector<SetPair>& pairs() const { return pairs_; }
  // Replaces the whole table; the pairs must be in strictly increasing key order, none (0, 0).
  void replacePairs(std::vector<SetPair> pairs);

  std::int16_t setNumber = 0;

 private:
  std::vector<SetPair>::const_iterator find(std::int32_t key) const;

  std::vector<SetPair> pairs_;
};

}  // namespace tavu
