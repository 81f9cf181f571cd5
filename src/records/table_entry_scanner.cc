#include "records/table_entry_scanner.h"

#include <bit>
#include <cstring>

#include "records/scan.h"

namespace tavu {

namespace {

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

}  // namespace

std::int32_t scanDigits(const char*& p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    if (end - p >= 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, p, 8);
      const std::uint64_t t = chunk ^ kZeros;
      const int digits = leadingDigits(nonDigitBits(t));
      p += digits;
      return static_cast<std::int32_t>(digitsValue(t, static_cast<unsigned>(digits)));
    }
  }
  const char* const limit = end - p > 5 ? p + 5 : end;
  std::int32_t value = 0;
  while (p < limit && isDigit(*p)) value = value * 10 + (*p++ - '0');
  return value;
}

// Where digits end is known 64 bytes at a time, so that finding one entry does not wait on
// finding the one before; the window slides on by 32 bytes whenever the entries have gone past
// its first half.
std::size_t scanPlainEntries(const char*& p, const char* end, PackedPair* pairs, PresenceWord* present,
                             std::size_t capacity) {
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
        present[count / 64] &= ~(PresenceWord{1} << (count % 64));
        pairs[count++] = 0;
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
      pairs[count++] = digitsValue(firstBytes ^ kZeros, firstDigits) |
                       digitsValue(secondBytes ^ kZeros, secondDigits) << 16;
      at = secondStart + secondDigits;
    }
    p = window + at;
  }
  return count;
}

}  // namespace tavu
