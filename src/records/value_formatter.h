// Writing the 16-bit values of "$" tables in decimal from a table of every value's text, which
// takes one load and one store a value instead of a division a digit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavu {

// Every 16-bit value in decimal, a "-" in front when negative: the characters in the low bytes,
// first character lowest, and their count in the top byte.
using DecimalTable = std::array<std::uint64_t, 65536>;

// Built once, on first use.
const DecimalTable& decimalTable();

// The widest text of a value, "-32768", and the room formatValue needs behind p.
inline constexpr std::size_t kWidestValue = 6;
inline constexpr std::size_t kFormatRoom = 8;

// Writes the value whose bits are given, read as signed, at p and gives the end of its text.
// kFormatRoom bytes of room are needed, whatever the value's length.
inline char* formatValue(const DecimalTable& decimal, char* p, std::uint16_t value) {
  const std::uint64_t entry = decimal[value];
  const auto length = static_cast<std::size_t>(entry >> 56);
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &entry, kFormatRoom);
  } else {
    for (std::size_t i = 0; i < length; ++i) p[i] = static_cast<char>(entry >> (8 * i));
  }
  return p + length;
}

}  // namespace tavu
