#include "records/dset.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <iterator>
#include <limits>
#include <span>

#include "records/scan.h"
#include "records/table_entry_scanner.h"
#include "records/value_formatter.h"

namespace tavu {

namespace {

bool keyLess(const SetPair& pair, std::int32_t key) { return pair.key < key; }

// A "-" counts as a sign only directly before a digit.
bool startsNegative(const char* p, const char* end) { return end - p >= 2 && p[0] == '-' && isDigit(p[1]); }

// A pair value: digits, optionally behind one "-" that stands directly before them.
std::int16_t readValue(const char*& p, const char* end) {
  if (startsNegative(p, end)) {
    ++p;
    return low16(-scanDigits(p, end));
  }
  return low16(scanDigits(p, end));
}

bool startsPair(const char* p, const char* end) { return isDigit(*p) || startsNegative(p, end); }

// Dense slots are kept while they take no more room than the pairs alone would.
bool denseFits(std::size_t slots, std::size_t pairs) { return slots <= 2 * pairs + 64; }

std::size_t countPresent(std::span<const PresenceWord> present) {
  std::size_t count = 0;
  for (const PresenceWord word : present) count += static_cast<std::size_t>(std::popcount(word));
  return count;
}

// The number of keys up to and including the last one whose bit is set; 0 when none is.
std::size_t keysThroughLastPair(std::span<const PresenceWord> present) {
  for (std::size_t w = present.size(); w-- > 0;) {
    if (present[w] != 0) return 64 * w + 64 - static_cast<std::size_t>(std::countl_zero(present[w]));
  }
  return 0;
}

// Ors count bits of source into target from bit offset on; target has room for them.
void orBitsAt(PresenceWord* target, std::size_t offset, const PresenceWord* source, std::size_t count) {
  const std::size_t shift = offset % 64;
  PresenceWord* out = target + offset / 64;
  const std::size_t words = presenceWords(count);
  for (std::size_t w = 0; w < words; ++w) {
    out[w] |= source[w] << shift;
    if (shift != 0 && (source[w] >> (64 - shift)) != 0) out[w + 1] |= source[w] >> (64 - shift);
  }
}

// Merges two runs of pairs in key order into out; under a key that both hold, the winner's pair.
void mergeByKey(std::span<const SetPair> winner, std::span<const SetPair> other, std::vector<SetPair>& out) {
  out.reserve(winner.size() + other.size());
  auto w = winner.begin();
  auto o = other.begin();
  while (w != winner.end() || o != other.end()) {
    if (o == other.end() || (w != winner.end() && w->key <= o->key)) {
      if (o != other.end() && o->key == w->key) ++o;
      out.push_back(*w++);
    } else {
      out.push_back(*o++);
    }
  }
}

}  // namespace

DSET::DSET(std::string_view& text) {
  text.remove_prefix(1);
  const char* p = text.data();
  const char* const end = p + text.size();
  // The set number is written with its sign, so it is read with it, as pair values are.
  setNumber = readValue(p, end);
  // A pair entry takes at least four bytes, most take ten or more.
  slots_.reserve(text.size() / 10);
  // Object numbers are 32-bit; a line with more entries keeps the rest as tail text.
  constexpr std::int64_t kKeyLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t entry = 0;
  while (p < end) {
    const char c = *p;
    if (c == ' ') {
      const char* const before = p;
      constexpr std::size_t kBlock = 256;
      PackedPair block[kBlock];
      while (true) {
        PresenceWord present[presenceWords(kBlock)];
        std::fill(std::begin(present), std::end(present), ~PresenceWord{0});
        const auto room = static_cast<std::size_t>(std::min<std::int64_t>(kBlock, kKeyLimit - entry));
        const std::size_t read = scanPlainEntries(p, end, block, present, room);
        // No bit beyond the entries read.
        for (std::size_t word = read / 64; word < presenceWords(kBlock); ++word) {
          const std::size_t keep = word == read / 64 ? read % 64 : 0;
          present[word] &= keep == 0 ? 0 : ~PresenceWord{0} >> (64 - keep);
        }
        appendEntries(entry, block, present, read);
        entry += static_cast<std::int64_t>(read);
        if (read < room || read == 0) break;
      }
      if (p == before) ++p;
    } else if (c == '\t') {
      ++p;
    } else if (c == '*') {
      ++p;
      ++entry;
    } else if (startsPair(p, end)) {
      if (entry >= kKeyLimit) break;
      const std::int16_t first = readValue(p, end);
      // Exactly one separator byte goes, whatever it is.
      if (p < end) ++p;
      const std::int16_t second = readValue(p, end);
      const PackedPair pair = packPair(first, second);
      const PresenceWord present = 1;
      appendEntries(entry, &pair, &present, 1);
      ++entry;
    } else {
      break;
    }
  }
  if (dense_ && !denseFits(slots_.size(), pairCount_)) makeSparse();
  text.remove_prefix(static_cast<std::size_t>(p - text.data()));
}

void DSET::appendEntries(std::int64_t key, const PackedPair* entries, const PresenceWord* present,
                         std::size_t count) {
  const std::size_t used = countPresent({present, presenceWords(count)});
  // Entries without a pair only move the key on, as "*" does.
  if (used == 0) return;
  // Keys grow with the entries, so both forms stay in order by appending. Keys without pairs,
  // in front of these or among them, may leave too few slots in use.
  const auto start = static_cast<std::size_t>(key - base_);
  if (dense_ && !denseFits(start + count, pairCount_ + used)) makeSparse();
  if (dense_) {
    slots_.resize(start);
    slots_.insert(slots_.end(), entries, entries + count);
    present_.resize(presenceWords(slots_.size()));
    orBitsAt(present_.data(), start, present, count);
    trimDense();
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (isPresent(present, i))
        sparse_.push_back(
            unpackPair(static_cast<std::int32_t>(key) + static_cast<std::int32_t>(i), entries[i]));
    }
  }
  pairCount_ += used;
}

// Drops the slots behind the last pair and, when no pair is left, the keys in front of the
// slots too: write gives every key from 0 up to the last slot an entry.
void DSET::trimDense() {
  slots_.resize(keysThroughLastPair(present_));
  present_.resize(presenceWords(slots_.size()));
  if (slots_.empty()) base_ = 0;
}

void DSET::makeSparse() {
  if (!dense_) return;
  sparse_ = pairs();
  std::vector<PackedPair>().swap(slots_);
  std::vector<PresenceWord>().swap(present_);
  base_ = 0;
  dense_ = false;
}

bool DSET::findPair(std::int32_t key, PackedPair& pair) const {
  if (dense_) {
    const std::int64_t index = std::int64_t{key} - base_;
    if (index < 0 || index >= static_cast<std::int64_t>(slots_.size())) return false;
    if (!isPresent(present_.data(), static_cast<std::size_t>(index))) return false;
    pair = slots_[static_cast<std::size_t>(index)];
    return true;
  }
  const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), key, keyLess);
  if (it == sparse_.end() || it->key != key) return false;
  pair = packPair(it->first, it->second);
  return true;
}

bool DSET::hasPair(std::int32_t key) const {
  PackedPair pair = 0;
  return findPair(key, pair);
}

// A key without a pair reads as the pair (0, 0).
std::int16_t DSET::firstOf(std::int32_t key) const {
  PackedPair pair = 0;
  findPair(key, pair);
  return unpackPair(key, pair).first;
}

std::int16_t DSET::secondOf(std::int32_t key) const {
  PackedPair pair = 0;
  findPair(key, pair);
  return unpackPair(key, pair).second;
}

void DSET::setPair(std::int32_t key, std::int16_t first, std::int16_t second) {
  makeSparse();
  const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), key, keyLess);
  if (it != sparse_.end() && it->key == key) {
    it->first = first;
    it->second = second;
  } else {
    sparse_.insert(it, {key, first, second});
    ++pairCount_;
  }
}

void DSET::removePair(std::int32_t key) {
  if (!hasPair(key)) return;
  makeSparse();
  sparse_.erase(std::lower_bound(sparse_.begin(), sparse_.end(), key, keyLess));
  --pairCount_;
}

void DSET::mergeInto(DSET& target) const {
  const std::vector<SetPair> mine = pairs();
  const std::vector<SetPair> theirs = target.pairs();
  std::vector<SetPair> merged;
  mergeByKey(mine, theirs, merged);
  target.replacePairs(merged);
}

void DSET::absorb(const DSET& other) {
  if (other.pairCount_ == 0) return;
  const std::vector<SetPair> others = other.pairs();
  if (pairCount_ == 0) {
    replacePairs(others);
    return;
  }
  if (dense_) {
    const std::int64_t low = std::int64_t{others.front().key} - base_;
    const auto span = std::max<std::int64_t>(static_cast<std::int64_t>(slots_.size()),
                                             std::int64_t{others.back().key} - base_ + 1);
    // Keys in front of the slots would move every slot; too wide a span takes the sparse form.
    if (low >= 0 && denseFits(static_cast<std::size_t>(span), pairCount_ + others.size())) {
      slots_.resize(static_cast<std::size_t>(span));
      present_.resize(presenceWords(slots_.size()));
      for (const SetPair& pair : others) {
        const auto i = static_cast<std::size_t>(pair.key - base_);
        if (isPresent(present_.data(), i)) continue;
        slots_[i] = packPair(pair.first, pair.second);
        markPresent(present_.data(), i);
        ++pairCount_;
      }
      if (!denseFits(slots_.size(), pairCount_)) makeSparse();
      return;
    }
    makeSparse();
  }
  absorbSparse(others);
}

void DSET::absorbSparse(const std::vector<SetPair>& others) {
  // Only the pairs from other's first key on are merged; those in front of it stay put.
  const auto from = std::lower_bound(sparse_.begin(), sparse_.end(), others.front().key, keyLess);
  std::vector<SetPair> merged;
  const auto kept = static_cast<std::size_t>(from - sparse_.begin());
  mergeByKey(std::span<const SetPair>(sparse_).subspan(kept), others, merged);
  sparse_.erase(from, sparse_.end());
  sparse_.insert(sparse_.end(), merged.begin(), merged.end());
  pairCount_ = sparse_.size();
}

std::size_t DSET::pairCount() const { return pairCount_; }

std::vector<SetPair> DSET::pairs() const {
  std::vector<SetPair> pairs;
  pairs.reserve(pairCount_);
  forEachPair([&](std::int32_t key, PackedPair pair) { pairs.push_back(unpackPair(key, pair)); });
  return pairs;
}

void DSET::replacePairs(std::span<const SetPair> pairs) {
  assert(std::adjacent_find(pairs.begin(), pairs.end(), [](const SetPair& a, const SetPair& b) {
           return a.key >= b.key;
         }) == pairs.end());
  pairCount_ = pairs.size();
  const std::size_t span =
      pairs.empty() ? 0 : static_cast<std::size_t>(std::int64_t{pairs.back().key} - pairs.front().key + 1);
  dense_ = denseFits(span, pairs.size());
  if (dense_) {
    std::vector<SetPair>().swap(sparse_);
    base_ = pairs.empty() ? 0 : pairs.front().key;
    // The slots are rewritten in place where they have room, as after renumbering.
    slots_.assign(span, 0);
    present_.assign(presenceWords(span), 0);
    for (const SetPair& pair : pairs) {
      const auto i = static_cast<std::size_t>(pair.key - base_);
      slots_[i] = packPair(pair.first, pair.second);
      markPresent(present_.data(), i);
    }
  } else {
    std::vector<PackedPair>().swap(slots_);
    std::vector<PresenceWord>().swap(present_);
    base_ = 0;
    sparse_.assign(pairs.begin(), pairs.end());
  }
}

void DSET::replaceByKey(std::int32_t base, std::span<const PackedPair> byKey,
                        std::span<const PresenceWord> present) {
  assert(present.size() >= presenceWords(byKey.size()));
  const std::span<const PresenceWord> mine = present.first(presenceWords(byKey.size()));
  const std::size_t used = countPresent(mine);
  const std::size_t span = keysThroughLastPair(mine);
  if (!denseFits(span, used)) {
    std::vector<SetPair> pairs;
    pairs.reserve(used);
    for (std::size_t i = 0; i < span; ++i) {
      if (isPresent(mine.data(), i))
        pairs.push_back(unpackPair(base + static_cast<std::int32_t>(i), byKey[i]));
    }
    replacePairs(pairs);
    return;
  }
  std::vector<SetPair>().swap(sparse_);
  dense_ = true;
  base_ = base;
  pairCount_ = used;
  slots_.assign(byKey.begin(), byKey.begin() + static_cast<std::ptrdiff_t>(span));
  present_.assign(mine.begin(), mine.begin() + static_cast<std::ptrdiff_t>(presenceWords(span)));
  // A renumbering can leave no pair at all, and then no key from base on to write either.
  trimDense();
}

void DSET::write(std::ostream& out) const {
  // Entries are formatted into a small block, which is handed on after every run of kRun
  // entries. Widest entry: a line break, a space, two values and the comma, with the room the
  // value formatter stores into behind the last.
  constexpr std::size_t kRun = 128;
  constexpr std::size_t kWidestEntry = 2 + 2 + 2 * kWidestValue + kFormatRoom;
  char block[kRun * kWidestEntry];
  char* p = block;
  const DecimalTable& decimal = decimalTable();

  *p++ = '$';
  p = formatValue(decimal, p, static_cast<std::uint16_t>(setNumber));
  auto lineWidth = static_cast<int>(p - block);
  // A break falls only between entries, so every continuation line begins with the space of
  // its first entry: the mark by which the reader joins it to the line above. It comes before
  // the first entry once the line carries more than kWrapWidth characters.
  const auto entry = [&](bool isPair, PackedPair pair) {
    if (lineWidth > kWrapWidth) {
      std::memcpy(p, kEndOfLine.data(), kEndOfLine.size());
      p += kEndOfLine.size();
      lineWidth = 0;
    }
    char* const start = p;
    *p = ' ';
    if (!isPair) {
      p[1] = '*';
      p += 2;
    } else {
      p = formatValue(decimal, p + 1, static_cast<std::uint16_t>(pair));
      *p = ',';
      p = formatValue(decimal, p + 1, static_cast<std::uint16_t>(pair >> 16));
    }
    lineWidth += static_cast<int>(p - start);
  };
  // The entries for keys 0 to count - 1, called in order: entryOf(key) writes each.
  const auto entries = [&](std::size_t count, auto&& entryOf) {
    for (std::size_t key = 0; key < count;) {
      for (const std::size_t stop = std::min(count, key + kRun); key < stop; ++key) entryOf(key);
      out.write(block, p - block);
      p = block;
    }
  };

  if (dense_) {
    assert(slots_.empty() ? base_ == 0 : isPresent(present_.data(), slots_.size() - 1));
    entries(static_cast<std::size_t>(base_), [&](std::size_t) { entry(false, 0); });
    entries(slots_.size(), [&](std::size_t i) { entry(isPresent(present_.data(), i), slots_[i]); });
  } else if (!sparse_.empty()) {
    auto next = sparse_.begin();
    entries(static_cast<std::size_t>(sparse_.back().key) + 1, [&](std::size_t key) {
      if (static_cast<std::size_t>(next->key) != key) return entry(false, 0);
      const SetPair& pair = *next++;
      entry(true, packPair(pair.first, pair.second));
    });
  }
  out.write(block, p - block);
}

}  // namespace tavu
