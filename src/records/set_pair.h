// The pieces a "$" table is made of: a pair of 16-bit values under an object number, the same
// pair packed into 32 bits, and the bits that say which keys of a run have a pair at all. Every
// 32-bit value is a pair, (0, 0) too, so whether a key has one is told by its bit alone.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavu {

struct SetPair {
  std::int32_t key = 0;
  std::int16_t first = 0;
  std::int16_t second = 0;
};

// first in the low half, second in the high half.
using PackedPair = std::uint32_t;

inline PackedPair packPair(std::int16_t first, std::int16_t second) {
  return static_cast<std::uint16_t>(first) | static_cast<PackedPair>(static_cast<std::uint16_t>(second))
                                                 << 16;
}

inline SetPair unpackPair(std::int32_t key, PackedPair packed) {
  return {key, static_cast<std::int16_t>(packed & 0xffff), static_cast<std::int16_t>(packed >> 16)};
}

// Bit i % 64 of word i / 64 is set when the i-th key of a run has a pair.
using PresenceWord = std::uint64_t;

inline constexpr std::size_t presenceWords(std::size_t keys) { return (keys + 63) / 64; }

inline bool isPresent(const PresenceWord* bits, std::size_t i) { return (bits[i / 64] >> (i % 64) & 1) != 0; }

inline void markPresent(PresenceWord* bits, std::size_t i) { bits[i / 64] |= PresenceWord{1} << (i % 64); }

}  // namespace tavu
