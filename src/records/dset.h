// The record of a "$" line: a set number and a table of value pairs keyed by object number,
// written back as entries for the object numbers 0, 1, 2, ... with long tables broken into
// continuation lines that the reader joins again. Renumbering re-keys the table and merging
// pours one table into another; the table keeps every pair it is given.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

namespace tavu {

// One stored pair. A pair (0, 0) is the same as no pair and is never stored.
struct SetPair {
  std::int32_t key = 0;
  std::int16_t first = 0;
  std::int16_t second = 0;
};

// A pair packed into 32 bits: first in the low half, second in the high half; 0 is no pair.
using PackedPair = std::uint32_t;

inline PackedPair packPair(std::int16_t first, std::int16_t second) {
  return static_cast<std::uint16_t>(first) | static_cast<PackedPair>(static_cast<std::uint16_t>(second))
                                                 << 16;
}

inline SetPair unpackPair(std::int32_t key, PackedPair packed) {
  return {key, static_cast<std::int16_t>(packed & 0xffff), static_cast<std::int16_t>(packed >> 16)};
}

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

  std::size_t pairCount() const;
  // Calls visit(key, packed pair) for every pair, in increasing key order.
  template <typename Visit>
  void forEachPair(Visit&& visit) const;
  // A copy of the pairs, in increasing key order.
  std::vector<SetPair> pairs() const;
  // Replaces the whole table; the pairs must be in strictly increasing key order, none (0, 0).
  void replacePairs(std::span<const SetPair> pairs);
  // Replaces the whole table with the pairs of byKey, the one at index i under key base + i;
  // 0 there stands for none.
  void replaceByKey(std::int32_t base, std::span<const PackedPair> byKey);

  std::int16_t setNumber = 0;

 private:
  using Slot = PackedPair;

  // Where parsing puts the entries it reads, one key after another.
  void appendSlots(std::int64_t key, const Slot* slots, std::size_t count);
  Slot slotOf(std::int32_t key) const;
  void makeSparse();

  // The pairs are held in whichever of two forms is smaller. Dense: a slot for every key
  // from base_ on, the last slot in use; it is taken while at least half the slots are in
  // use. Sparse: the pairs alone, in increasing key order.
  bool dense_ = true;
  std::int32_t base_ = 0;
  std::vector<Slot> slots_;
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
  const std::size_t count = slots_.size();
  const std::int32_t base = base_;
  for (std::size_t i = 0; i < count; ++i) {
    if (slots[i] != 0) visit(base + static_cast<std::int32_t>(i), slots[i]);
  }
}

}  // namespace tavu
