#include "records/dset.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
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

// The value of the first 1 to 5 digit bytes of t (xored with kZeros): they move to the top
// bytes, behind leading zeros, and fold pairwise, each fold one multiply.
[[gnu::always_inline]] inline std::int32_t digitsValue(std::uint64_t t, int digits) {
  std::uint64_t v = t << (8 * (8 - digits));
  v = (v * (1 + (10 << 8)) >> 8) & 0x00ff00ff00ff00ffULL;
  v = (v * (1 + (100 << 16)) >> 16) & 0x0000ffff0000ffffULL;
  return static_cast<std::int32_t>(v * (1 + (10000ULL << 32)) >> 32);
}

// The digits at p, at most five of them, as a number. Plain loops and, on little-endian
// machines, eight bytes at a time: a table line can hold a million values.
[[gnu::always_inline]] inline std::int32_t readDigits(const char*& p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      const std::uint64_t t = chunk ^ kZeros;
      const int digits = leadingDigits(nonDigitBits(t));
      if (digits == 0) return 0;
      p += digits;
      return digitsValue(t, digits);
    }
  }
  const char* const limit = end - p > 5 ? p + 5 : end;
  std::int32_t value = 0;
  while (p < limit && isDigit(*p)) value = value * 10 + (*p++ - '0');
  return value;
}

// Reads entries of the common shape, one space and a pair of unsigned values of one to five
// digits, for as long as they come, each from one sixteen-byte window, and appends their pairs.
// Stops before the first entry of another shape, which the byte-by-byte reading takes, and
// before a key would reach limit.
void readPlainEntries(const char*& p, const char* end, std::int64_t& entry, std::int64_t limit,
                      std::vector<SetPair>& pairs) {
  if constexpr (std::endian::native == std::endian::little) {
    // Pairs are gathered in a block of locals, which keeps the loop's state in registers.
    constexpr int kBlock = 256;
    SetPair block[kBlock];
    const char* q = p;
    auto key = static_cast<std::int32_t>(entry);
    bool more = true;
    while (more && end - q >= 16 && limit - key >= kBlock) {
      const char* const last = end - 16;
      SetPair* out = block;
      for (int i = 0; i < kBlock; ++i) {
        if (q > last) {
          more = false;
          break;
        }
        std::uint64_t firstBytes;
        std::memcpy(&firstBytes, q + 1, 8);
        const std::uint64_t tFirst = firstBytes ^ kZeros;
        // countr_zero gives 64 where all eight bytes are digits.
        const int firstDigits = std::countr_zero(nonDigitBits(tFirst)) / 8;
        if (q[0] != ' ' || firstDigits == 0 || firstDigits > 5) {
          more = false;
          break;
        }
        // The separator is the byte behind the first value, whatever it is.
        const char* const secondStart = q + firstDigits + 2;
        std::uint64_t secondBytes;
        std::memcpy(&secondBytes, secondStart, 8);
        const std::uint64_t tSecond = secondBytes ^ kZeros;
        if (*secondStart == '-') {
          more = false;
          break;
        }
        const int secondDigits = leadingDigits(nonDigitBits(tSecond));
        const auto first = low16(digitsValue(tFirst, firstDigits));
        const auto second = secondDigits == 0 ? std::int16_t{0} : low16(digitsValue(tSecond, secondDigits));
        *out = {key, first, second};
        out += isNoPair(first, second) ? 0 : 1;
        ++key;
        q = secondStart + secondDigits;
      }
      pairs.insert(pairs.end(), block, out);
    }
    p = q;
    entry = key;
  }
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
    for (std::int32_t value = -32768; value <= 32767; ++value) {
      char text[12];
      const auto length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, value).ptr - text);
      std::uint64_t entry = static_cast<std::uint64_t>(length) << 56;
      for (std::size_t i = 0; i < length; ++i) {
        entry |= static_cast<std::uint64_t>(static_cast<unsigned char>(text[i])) << (8 * i);
      }
      (*built)[static_cast<std::uint16_t>(value)] = entry;
    }
    return built;
  }();
  return *table;
}

// Writes a 16-bit value in decimal at p and gives the end. Eight bytes of room are needed.
char* formatValue(const DecimalTable& decimal, char* p, std::int16_t value) {
  const std::uint64_t entry = decimal[static_cast<std::uint16_t>(value)];
  const auto length = static_cast<std::size_t>(entry >> 56);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &entry, 8);
  } else {
    for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>(entry >> (8 * i));
  }
  return p + length;
}

}  // namespace

DSET::DSET(std::string_view& text) {
  text.remove_prefix(1);
  const char* p = text.data();
  const char* const end = p + text.size();
  // The set number is written with its sign, so it is read with it, as pair values are.
  setNumber = readValue(p, end);
  // A pair entry takes at least four bytes, most take ten or more.
  pairs_.reserve(text.size() / 10);
  // Object numbers are 32-bit; a line with more entries keeps the rest as tail text.
  constexpr std::int64_t kKeyLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t entry = 0;
  while (p < end) {
    const char c = *p;
    if (c == ' ') {
      const char* const before = p;
      readPlainEntries(p, end, entry, kKeyLimit, pairs_);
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
      // Keys grow with the entries, so the table stays sorted by appending.
      if (!isNoPair(first, second)) pairs_.push_back({static_cast<std::int32_t>(entry), first, second});
      ++entry;
    } else {
      break;
    }
  }
  text.remove_prefix(static_cast<std::size_t>(p - text.data()));
}

std::vector<SetPair>::const_iterator DSET::find(std::int32_t key) const {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, keyLess);
  return it != pairs_.end() && it->key == key ? it : pairs_.end();
}

std::int16_t DSET::firstOf(std::int32_t key) const {
  const auto it = find(key);
  return it == pairs_.end() ? std::int16_t{0} : it->first;
}

std::int16_t DSET::secondOf(std::int32_t key) const {
  const auto it = find(key);
  return it == pairs_.end() ? std::int16_t{0} : it->second;
}

void DSET::setPair(std::int32_t key, std::int16_t first, std::int16_t second) {
  const auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key, keyLess);
  const bool present = it != pairs_.end() && it->key == key;
  if (isNoPair(first, second)) {
    if (present) pairs_.erase(it);
  } else if (present) {
    it->first = first;
    it->second = second;
  } else {
    pairs_.insert(it, {key, first, second});
  }
}

void DSET::mergeInto(DSET& target) const {
  std::vector<SetPair> merged;
  merged.reserve(pairs_.size() + target.pairs_.size());
  auto mine = pairs_.begin();
  auto theirs = target.pairs_.begin();
  while (mine != pairs_.end() || theirs != target.pairs_.end()) {
    if (theirs == target.pairs_.end() || (mine != pairs_.end() && mine->key <= theirs->key)) {
      if (theirs != target.pairs_.end() && theirs->key == mine->key) ++theirs;
      merged.push_back(*mine++);
    } else {
      merged.push_back(*theirs++);
    }
  }
  target.pairs_ = std::move(merged);
}

void DSET::replacePairs(std::vector<SetPair> pairs) {
  assert(std::adjacent_find(pairs.begin(), pairs.end(), [](const SetPair& a, const SetPair& b) {
           return a.key >= b.key;
         }) == pairs.end());
  pairs_ = std::move(pairs);
}

void DSET::write(std::ostream& out) const {
  // Pieces are gathered in a small block and handed on whenever it fills up.
  char block[4096];
  char* used = block;
  // Widest piece: a line break, a space, two values of -32768 and the comma; the value
  // formatter stores eight bytes whatever the value's length.
  constexpr std::ptrdiff_t kWidestPiece = 2 + 14 + 8;
  const auto room = [&] {
    if (block + sizeof block - used < kWidestPiece) {
      out.write(block, used - block);
      used = block;
    }
    return used;
  };

  int lineWidth = 0;
  // A break falls only between entries, so every continuation line begins with the space of
  // its first entry: the mark by which the reader joins it to the line above. The width of a
  // piece is the length of what it writes, less the line break.
  const auto piece = [&](char* start, char* end) {
    const auto width = static_cast<int>(end - start);
    if (lineWidth > kWrapWidth) {
      std::memmove(start + kEndOfLine.size(), start, static_cast<std::size_t>(width));
      std::memcpy(start, kEndOfLine.data(), kEndOfLine.size());
      end += kEndOfLine.size();
      lineWidth = 0;
    }
    lineWidth += width;
    used = end;
  };

  const DecimalTable& decimal = decimalTable();
  char* p = room();
  *p = '$';
  piece(p, formatValue(decimal, p + 1, setNumber));
  std::int32_t key = 0;
  for (const SetPair& pair : pairs_) {
    for (; key < pair.key; ++key) {
      p = room();
      p[0] = ' ';
      p[1] = '*';
      piece(p, p + 2);
    }
    p = room();
    *p = ' ';
    char* comma = formatValue(decimal, p + 1, pair.first);
    *comma = ',';
    piece(p, formatValue(decimal, comma + 1, pair.second));
    ++key;
  }
  out.write(block, used - block);
}

}  // namespace tavu
