// The record of a "$" line: a set number and a table of value pairs keyed by object number,
// written back as entries for the object numbers 0, 1, 2, ... with long tables broken into
// continuation lines that the reader joins again. An entry is a pair, (0, 0) included, or "*"
// for none. Renumbering re-keys the table and merging pours one table into another; the table
// keeps every pair it is given.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "records/set_pair.h"

namespace tavu {

// Output lines are broken once they carry more than this many characters of entries.
inline constexpr int kWrapWidth = 66;

class DSET {
 public:
  // Parses a "$" line's text, which begins with the "$", and drops what it read.
  explicit DSET(std::string_view& text);

  bool hasPair(std::int32_t key) const;
  // The values of the pair under key; 0 when it has none.
  std::int16_t firstOf(std::int32_t key) const;
  std::int16_t secondOf(std::int32_t key) const;
  // Stores a pair under key, replacing the one there. key is 0 or more.
  void setPair(std::int32_t key, std::int16_t first, std::int16_t second);
  // Leaves key without a pair.
  void removePair(std::int32_t key);
  // Stores every pair of this table into target, replacing target's pair under the same key.
  void mergeInto(DSET& target) const;
  // Stores every pair of other under a key that has none here: this table's pairs win. It costs
  // other's pairs and those of this table's that lie above other's first key, so a table that
  // gathers the tables of many renumbered files, each keyed above the ones before, is not
  // copied again for each of them.
  void absorb(const DSET& other);
  void write(std::ostream& out) const;

  std::size_t pairCount() const;
  // Calls visit(key, packed pair) for every pair, in increasing key order.
  template <typename Visit>
  void forEachPair(Visit&& visit) const;
  // A copy of the pairs, in increasing key order.
  std::vector<SetPair> pairs() const;
  // Replaces the whole table; the pairs must be in strictly increasing key order.
  void replacePairs(std::span<const SetPair> pairs);
  // Replaces the whole table with a run of keys from base on: key base + i has the pair byKey[i]
  // when bit i of present is set, and none otherwise. present covers every key of byKey.
  void replaceByKey(std::int32_t base, std::span<const PackedPair> byKey,
                    std::span<const PresenceWord> present);

  std::int16_t setNumber = 0;

 private:
  // Where parsing puts the entries it reads, one key after another: entry i is under key + i,
  // a pair when bit i of present is set.
  void appendEntries(std::int64_t key, const PackedPair* entries, const PresenceWord* present,
                     std::size_t count);
  bool findPair(std::int32_t key, PackedPair& pair) const;
  void makeSparse();
  void absorbSparse(const std::vector<SetPair>& others);
  void trimDense();

  // The pairs are held in whichever of two forms is smaller. Dense: a slot and a presence bit
  // for every key from base_ on, the last slot in use, and no slot and base_ 0 when there is no
  // pair; it is taken while at least half the slots are in use. Sparse: the pairs alone, in
  // increasing key order. Either way the entries written end at the last pair.
  bool dense_ = true;
  std::int32_t base_ = 0;
  std::vector<PackedPair> slots_;
  std::vector<PresenceWord> present_;  // presenceWords(slots_.size()) words; no bit beyond
  std::vector<SetPair> sparse_;
  std::size_t pairCount_ = 0;
};

template <typename Visit>
void DSET::forEachPair(Visit&& visit) const {
  if (!dense_) {
    for (const SetPair& pair : sparse_) visit(pair.key, packPair(pair.first, pair.second));
    return;
  }
  // Locals, which stores made by visit cannot be taken to change.
  const PackedPair* const slots = slots_.data();
  const PresenceWord* const present = present_.data();
  const std::size_t words = present_.size();
  const std::int32_t base = base_;
  for (std::size_t word = 0; word < words; ++word) {
    for (PresenceWord bits = present[word]; bits != 0; bits &= bits - 1) {
      const std::size_t i = 64 * word + static_cast<std::size_t>(std::countr_zero(bits));
      visit(base + static_cast<std::int32_t>(i), slots[i]);
    }
  }
}

}  // namespace tavu
