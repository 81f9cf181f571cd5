// Tables read and written as plainly as their syntax can be said, one byte and one entry at a
// time: what the table reader and writer must agree with, whatever shortcuts they take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/dset.h"

namespace tavu::test {

// A "$" line read one byte at a time, as plainly as the syntax can be said.
struct PlainTable {
  std::int16_t setNumber = 0;
  std::vector<SetPair> pairs;
  std::string rest;
};

inline PlainTable plainlyRead(std::string_view text) {
  const auto isDigitAt = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  const auto value = [&]() {
    const bool negative = !text.empty() && text[0] == '-' && isDigitAt(1);
    if (negative) text.remove_prefix(1);
    std::int32_t v = 0;
    for (int digits = 0; digits < 5 && isDigitAt(0); ++digits) {
      v = v * 10 + (text[0] - '0');
      text.remove_prefix(1);
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(negative ? -v : v));
  };
  PlainTable table;
  text.remove_prefix(1);
  table.setNumber = value();
  std::int32_t entry = 0;
  while (!text.empty()) {
    const char c = text[0];
    if (c == ' ' || c == '\t') {
      text.remove_prefix(1);
    } else if (c == '*') {
      text.remove_prefix(1);
      ++entry;
    } else if (isDigitAt(0) || (c == '-' && isDigitAt(1))) {
      const std::int16_t first = value();
      if (!text.empty()) text.remove_prefix(1);
      const std::int16_t second = value();
      if (first != 0 || second != 0) table.pairs.push_back({entry, first, second});
      ++entry;
    } else {
      break;
    }
  }
  table.rest = text;
  return table;
}

// The table as written: an entry for every key up to the last pair, a line break before the
// first entry once a line holds more than kWrapWidth characters.
inline std::string plainlyWritten(std::int16_t setNumber, const std::vector<SetPair>& pairs) {
  std::string out = "$" + std::to_string(setNumber);
  std::size_t lineStart = 0;
  std::int32_t key = 0;
  const auto entry = [&](const std::string& text) {
    if (out.size() - lineStart > static_cast<std::size_t>(kWrapWidth)) {
      out += "\r\n";
      lineStart = out.size();
    }
    out += text;
  };
  for (const SetPair& pair : pairs) {
    for (; key < pair.key; ++key) entry(" *");
    entry(" " + std::to_string(pair.first) + "," + std::to_string(pair.second));
    ++key;
  }
  return out;
}

}  // namespace tavu::test
