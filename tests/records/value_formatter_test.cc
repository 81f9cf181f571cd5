/*
 * Runs the formatter over each of the 65536 bit patterns and holds its text against std::to_string
 * of the same bits read as signed.
 */
#include "records/value_formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace tavu {
namespace {

TEST(ValueFormatter, WritesEverySixteenBitValueAsPlainDecimal) {
  const DecimalTable& decimal = decimalTable();
  for (std::uint32_t bits = 0; bits <= 0xffff; ++bits) {
    char buffer[kFormatRoom + 4];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    const char* const end = formatValue(decimal, buffer, static_cast<std::uint16_t>(bits));
    // Read as signed, 0xffff must come out as "-1" and 0x8000 as "-32768", six characters wide.
    const std::string expected = std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(bits)));
    ASSERT_EQ(std::string(static_cast<const char*>(buffer), end), expected) << bits;
    ASSERT_LE(expected.size(), kWidestValue);
    // Nothing is stored beyond the room it asks for.
    ASSERT_EQ(std::string(buffer + kFormatRoom, 4), "####") << bits;
  }
}

}  // namespace
}  // namespace tavu
