#include "records/dset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "records/scan.h"

namespace tavu {

namespace {

bool isNoPair(std::int16_t first, std::int16_t second) { return first == 0 && second == 0; }

bool keyLess(const SetPair& pair, std::int32_t key) { return pair.key < key; }

constexpr std::uint64_t kZeros = 0x3030303030303030ULL;

// For eight bytes already xored with kZeros: the high bit of every byte that was no digit.
[[gnu::always_inline]] inline std::uint64_t nonDigitBits(std::uint64_t t) {
  return (((t & 0x7f7f7f7f7f7f7f7fULL) + 0x7676767676767676ULL) | t) & 0x8080808080808080ULL;
}

// The number of leading digit bytes, at most five.
[[gnu::always_inline]] inline int leadingDigits(std::uint64_t nonDigits) {
  const int digits = nonDigits == 0 ? 8 : std::countr_zero(nonDigits) / 8;
  return digits > 5 ? 5 : digits;
}

// The low 16 bits of the value of up to five digit bytes (xored with kZeros) that stand at the
// top of v, behind zero bytes: pairs of digits fold into 16-bit lanes, and one multiply sums the
// lanes, each by its power of 100, into the top lane, where nothing from below carries.
[[gnu::always_inline]] inline std::uint32_t alignedDigitsValue(std::uint64_t v) {
  v = (v * (1 + (10 << 8)) >> 8) & 0x00ff00ff00ff00ffULL;
  return static_cast<std::uint32_t>(v * (1 + (100ULL << 16) + (10000ULL << 32)) >> 48);
}

// Multiplying by the entry for n moves the first n bytes to the top and drops the rest; the
// entry for 0 leaves nothing.
constexpr std::uint64_t kTopAligned[6] = {0, 1ULL << 56, 1ULL << 48, 1ULL << 40, 1ULL << 32, 1ULL << 24};

// The low 16 bits of the value of the first 0 to 5 digit bytes of t (xored with kZeros).
[[gnu::always_inline]] inline std::uint32_t digitsValue(std::uint64_t t, unsigned digits) {
  return alignedDigitsValue(t * kTopAligned[digits]);
}

// The digits at p, at most five of them, as a number of which only the low 16 bits count.
// Plain loops and, on little-endian machines, eight bytes at a time.
[[gnu::always_inline]] inline std::int32_t readDigits(const char*& p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      const std::uint64_t t = chunk ^ kZeros;
      const int digits = leadingDigits(nonDigitBits(t));
      if (digits == 0) return 0;
      p += digits;
      return static_cast<std::int32_t>(digitsValue(t, static_cast<unsigned>(digits)));
    }
  }
  const char* const limit = end - p > 5 ? p + 5 : end;
  std::int32_t value = 0;
  while (p < limit && isDigit(*p)) value = value * 10 + (*p++ - '0');
  return value;
}

// One bit for each of the 8 * words bytes at p, set where the byte is no digit.
template <int words>
[[gnu::always_inline]] inline std::uint64_t nonDigitMask(const char* p) {
  std::uint64_t mask = 0;
  for (std::ptrdiff_t word = 0; word < words; ++word) {
    std::uint64_t bytes;
    std::memcpy(&bytes, p + 8 * word, 8);
    // Gathers the high bit of every byte into the top byte, byte k's to bit 56 + k: the
    // multiply moves each to its place and to none other.
    const std::uint64_t gathered = nonDigitBits(bytes ^ kZeros) * 0x0002040810204081ULL >> 56;
    mask |= gathered << (8 * word);
  }
  return mask;
}

// Reads entries of the common shapes, one space and either a "*" or a pair of unsigned values of
// one to five digits, for as long as they come and at most capacity of them, into slots as packed
// pairs; gives their number. Stops before the first entry of another shape, which the
// byte-by-byte reading takes. Where digits end is known 64 bytes at a time, so that finding one
// entry does not wait on finding the one before; the window slides on by 32 bytes whenever the
// entries have gone past its first half.
std::size_t readPlainEntries(const char*& p, const char* end, std::uint32_t* slots, std::size_t capacity) {
  std::size_t count = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p < 64) return 0;
    // An entry that begins at most this far in lies, with the byte behind it, in the window.
    constexpr unsigned kLastStart = 48;
    const char* window = p;
    std::uint64_t nonDigits = nonDigitMask<8>(window);
    unsigned at = 0;
    while (count < capacity) {
      if (at >= 32) {
        if (end - window < 96) {
          if (at > kLastStart) break;
        } else {
          window += 32;
          at -= 32;
          nonDigits = nonDigits >> 32 | nonDigitMask<4>(window + 32) << 32;
        }
      }
      if (window[at] != ' ') break;
      // Counts of digits stop at 6, more than a value takes, and at 5 for the second value,
      // which never takes more: the bits set for that also spare a test for no bit at all.
      const auto firstDigits = static_cast<unsigned>(std::countr_zero(nonDigits >> (at + 1) | 0x40));
      if (firstDigits - 1 > 4) {
        if (firstDigits != 0 || window[at + 1] != '*') break;
        slots[count++] = 0;
        at += 2;
        continue;
      }
      // The separator is the byte behind the first value, whatever it is.
      const unsigned secondStart = at + firstDigits + 2;
      const auto secondDigits = static_cast<unsigned>(std::countr_zero(nonDigits >> secondStart | 0x20));
      // A sign before the second value is for the byte-by-byte reading.
      if (secondDigits == 0 && window[secondStart] == '-') break;
      std::uint64_t firstBytes;
      std::uint64_t secondBytes;
      std::memcpy(&firstBytes, window + at + 1, 8);
      std::memcpy(&secondBytes, window + secondStart, 8);
      slots[count++] = digitsValue(firstBytes ^ kZeros, firstDigits) |
                       digitsValue(secondBytes ^ kZeros, secondDigits) << 16;
      at = secondStart + secondDigits;
    }
    p = window + at;
  }
  return count;
}

// A "-" counts as a sign only directly before a digit.
bool startsNegative(const char* p, const char* end) { return end - p >= 2 && p[0] == '-' && isDigit(p[1]); }

// A pair value: digits, optionally behind one "-" that stands directly before them.
[[gnu::always_inline]] inline std::int16_t readValue(const char*& p, const char* end) {
  if (startsNegative(p, end)) {
    ++p;
    return low16(-readDigits(p, end));
  }
  return low16(readDigits(p, end));
}

bool startsPair(const char* p, const char* end) { return isDigit(*p) || startsNegative(p, end); }

// Every 16-bit value in decimal: the characters in the low bytes, first character lowest,
// and their count in the top byte. Built once, when the first table is written.
using DecimalTable = std::array<std::uint64_t, 65536>;

const DecimalTable& decimalTable() {
  static const auto table = [] {
    auto built = std::make_unique<DecimalTable>();
    // Counts up from 0 to 32768 in text, each value and its negative entered on the way.
    std::uint64_t text = '0';
    std::uint64_t length = 1;
    for (std::int32_t value = 0; value <= 32768; ++value) {
      if (value <= 32767) (*built)[static_cast<std::uint16_t>(value)] = text | length << 56;
      if (value > 0) (*built)[static_cast<std::uint16_t>(-value)] = (text << 8 | '-') | (length + 1) << 56;
      auto digit = static_cast<int>(length) - 1;
      for (; digit >= 0 && (text >> (8 * digit) & 0xff) == '9'; --digit) {
        text -= std::uint64_t{'9' - '0'} << (8 * digit);
      }
      if (digit >= 0) {
        text += std::uint64_t{1} << (8 * digit);
      } else {
        // All nines, now all zeros: a 1 goes in front.
        text = text << 8 | '1';
        ++length;
      }
    }
    return built;
  }();
  return *table;
}

// Writes a 16-bit value, given by its bits, in decimal at p and gives the end. Eight bytes of room are
// needed.
char* formatValue(const DecimalTable& decimal, char* p, std::uint16_t value) {
  const std::uint64_t entry = decimal[value];
  const auto length = static_cast<std::size_t>(entry >> 56);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &entry, 8);
  } else {
    for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>(entry >> (8 * i));
  }
  return p + length;
}

// Dense slots are kept while they take no more room than the pairs alone would.
bool denseFits(std::size_t slots, std::size_t pairs) { return slots <= 2 * pairs + 64; }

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
      constexpr std::int64_t kBlock = 256;
      Slot block[kBlock];
      while (true) {
        const auto room = static_cast<std::size_t>(std::min(kBlock, kKeyLimit - entry));
        const std::size_t read = readPlainEntries(p, end, block, room);
        appendSlots(entry, block, read);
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
      const Slot slot = packPair(first, second);
      appendSlots(entry, &slot, 1);
      ++entry;
    } else {
      break;
    }
  }
  while (!slots_.empty() && slots_.back() == 0) slots_.pop_back();
  if (dense_ && !denseFits(slots_.size(), pairCount_)) makeSparse();
  text.remove_prefix(static_cast<std::size_t>(p - text.data()));
}

void DSET::appendSlots(std::int64_t key, const Slot* slots, std::size_t count) {
  std::size_t used = 0;
  for (std::size_t i = 0; i < count; ++i) used += slots[i] != 0 ? 1 : 0;
  // Entries without a pair only move the key on, as "*" does.
  if (used == 0) return;
  // Keys grow with the entries, so both forms stay in order by appending. Keys without pairs,
  // in front of these or among them, may leave too few slots in use.
  const auto start = static_cast<std::size_t>(key - base_);
  if (dense_ && !denseFits(start + count, pairCount_ + used)) makeSparse();
  if (dense_) {
    slots_.resize(start);
    slots_.insert(slots_.end(), slots, slots + count);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      if (slots[i] != 0)
        sparse_.push_back(
            unpackPair(static_cast<std::int32_t>(key) + static_cast<std::int32_t>(i), slots[i]));
    }
  }
  pairCount_ += used;
}

void DSET::makeSparse() {
  if (!dense_) return;
  sparse_ = pairs();
  std::vector<Slot>().swap(slots_);
  base_ = 0;
  dense_ = false;
}

DSET::Slot DSET::slotOf(std::int32_t key) const {
  if (dense_) {
    const std::int64_t index = std::int64_t{key} - base_;
    return index >= 0 && index < static_cast<std::int64_t>(slots_.size())
               ? slots_[static_cast<std::size_t>(index)]
               : 0;
  }
  const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), key, keyLess);
  return it != sparse_.end() && it->key == key ? packPair(it->first, it->second) : 0;
}

std::int16_t DSET::firstOf(std::int32_t key) const { return unpackPair(key, slotOf(key)).first; }

std::int16_t DSET::secondOf(std::int32_t key) const { return unpackPair(key, slotOf(key)).second; }

void DSET::setPair(std::int32_t key, std::int16_t first, std::int16_t second) {
  makeSparse();
  const auto it = std::lower_bound(sparse_.begin(), sparse_.end(), key, keyLess);
  const bool present = it != sparse_.end() && it->key == key;
  if (isNoPair(first, second)) {
    if (present) {
      sparse_.erase(it);
      --pairCount_;
    }
  } else if (present) {
    it->first = first;
    it->second = second;
  } else {
    sparse_.insert(it, {key, first, second});
    ++pairCount_;
  }
}

void DSET::mergeInto(DSET& target) const {
  const std::vector<SetPair> mine = pairs();
  const std::vector<SetPair> theirs = target.pairs();
  std::vector<SetPair> merged;
  merged.reserve(mine.size() + theirs.size());
  auto m = mine.begin();
  auto t = theirs.begin();
  while (m != mine.end() || t != theirs.end()) {
    if (t == theirs.end() || (m != mine.end() && m->key <= t->key)) {
      if (t != theirs.end() && t->key == m->key) ++t;
      merged.push_back(*m++);
    } else {
      merged.push_back(*t++);
    }
  }
  target.replacePairs(merged);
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
  assert(
      std::none_of(pairs.begin(), pairs.end(), [](const SetPair& p) { return isNoPair(p.first, p.second); }));
  pairCount_ = pairs.size();
  const std::size_t span =
      pairs.empty() ? 0 : static_cast<std::size_t>(std::int64_t{pairs.back().key} - pairs.front().key + 1);
  dense_ = denseFits(span, pairs.size());
  if (dense_) {
    std::vector<SetPair>().swap(sparse_);
    base_ = pairs.empty() ? 0 : pairs.front().key;
    // The slots are rewritten in place where they have room, as after renumbering.
    slots_.assign(span, 0);
    for (const SetPair& pair : pairs)
      slots_[static_cast<std::size_t>(pair.key - base_)] = packPair(pair.first, pair.second);
  } else {
    std::vector<Slot>().swap(slots_);
    base_ = 0;
    sparse_.assign(pairs.begin(), pairs.end());
  }
}

void DSET::replaceByKey(std::int32_t base, std::span<const PackedPair> byKey) {
  const auto isPair = [](PackedPair pair) { return pair != 0; };
  const auto span =
      static_cast<std::size_t>(byKey.rend() - std::find_if(byKey.rbegin(), byKey.rend(), isPair));
  const auto used = static_cast<std::size_t>(
      std::count_if(byKey.begin(), byKey.begin() + static_cast<std::ptrdiff_t>(span), isPair));
  if (!denseFits(span, used)) {
    std::vector<SetPair> pairs;
    pairs.reserve(used);
    for (std::size_t i = 0; i < span; ++i) {
      if (byKey[i] != 0) pairs.push_back(unpackPair(base + static_cast<std::int32_t>(i), byKey[i]));
    }
    replacePairs(pairs);
    return;
  }
  std::vector<SetPair>().swap(sparse_);
  dense_ = true;
  base_ = base;
  pairCount_ = used;
  slots_.assign(byKey.begin(), byKey.begin() + static_cast<std::ptrdiff_t>(span));
}

void DSET::write(std::ostream& out) const {
  // Entries are formatted into a small block, which is handed on after every run of kRun
  // entries. Widest entry: a line break, a space, two values of -32768 and the comma; the
  // value formatter stores eight bytes whatever the value's length.
  constexpr std::size_t kRun = 128;
  constexpr std::size_t kWidestEntry = 2 + 14 + 8;
  char block[kRun * kWidestEntry];
  char* p = block;
  const DecimalTable& decimal = decimalTable();

  *p++ = '$';
  p = formatValue(decimal, p, static_cast<std::uint16_t>(setNumber));
  auto lineWidth = static_cast<int>(p - block);
  // A break falls only between entries, so every continuation line begins with the space of
  // its first entry: the mark by which the reader joins it to the line above. It comes before
  // the first entry once the line carries more than kWrapWidth characters.
  const auto entry = [&](Slot slot) {
    if (lineWidth > kWrapWidth) {
      std::memcpy(p, kEndOfLine.data(), kEndOfLine.size());
      p += kEndOfLine.size();
      lineWidth = 0;
    }
    char* const start = p;
    *p = ' ';
    if (slot == 0) {
      p[1] = '*';
      p += 2;
    } else {
      p = formatValue(decimal, p + 1, static_cast<std::uint16_t>(slot));
      *p = ',';
      p = formatValue(decimal, p + 1, static_cast<std::uint16_t>(slot >> 16));
    }
    lineWidth += static_cast<int>(p - start);
  };
  // The entries for keys 0 to count - 1, the slot of each from slotOf(key), called in order.
  const auto entries = [&](std::size_t count, auto&& slotOf) {
    for (std::size_t key = 0; key < count;) {
      for (const std::size_t stop = std::min(count, key + kRun); key < stop; ++key) entry(slotOf(key));
      out.write(block, p - block);
      p = block;
    }
  };

  if (dense_) {
    entries(static_cast<std::size_t>(base_), [](std::size_t) { return Slot{0}; });
    entries(slots_.size(), [&](std::size_t i) { return slots_[i]; });
  } else if (!sparse_.empty()) {
    auto next = sparse_.begin();
    entries(static_cast<std::size_t>(sparse_.back().key) + 1, [&](std::size_t key) {
      if (static_cast<std::size_t>(next->key) != key) return Slot{0};
      const SetPair& pair = *next++;
      return packPair(pair.first, pair.second);
    });
  }
  out.write(block, p - block);
}

}  // namespace tavu
