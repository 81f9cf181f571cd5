#include "records/value_formatter.h"

#include <memory>

namespace tavu {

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

}  // namespace tavu
