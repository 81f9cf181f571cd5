// Tables read and written as plainly as their syntax can be said, one byte and one entry at a
// time: what the table reader and writer must agree with, whatever shortcuts they take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "records/dset.h"

namespace tavu::test {

// One entry of a table: a pair, or "*" for none.
struct PlainEntry {
  bool isPair = false;
  std::int16_t first = 0;
  std::int16_t second = 0;
  bool operator==(const PlainEntry&) const = default;
};

// A value: at most five digits, behind one "-" that stands directly before them.
inline std::int16_t plainlyReadValue(std::string_view& text) {
  const auto isDigitAt = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  const bool negative = !text.empty() && text[0] == '-' && isDigitAt(1);
  if (negative) text.remove_prefix(1);
  std::int32_t v = 0;
  for (int digits = 0; digits < 5 && isDigitAt(0); ++digits) {
    v = v * 10 + (text[0] - '0');
    text.remove_prefix(1);
  }
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(negative ? -v : v));
}

// The entries off the front of text, one byte at a time, up to the first byte that ends them.
inline std::vector<PlainEntry> plainlyReadEntries(std::string_view& text) {
  const auto isDigitAt = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  std::vector<PlainEntry> entries;
  while (!text.empty()) {
    const char c = text[0];
    if (c == ' ' || c == '\t') {
      text.remove_prefix(1);
    } else if (c == '*') {
      text.remove_prefix(1);
      entries.push_back({});
    } else if (isDigitAt(0) || (c == '-' && isDigitAt(1))) {
      const std::int16_t first = plainlyReadValue(text);
      if (!text.empty()) text.remove_prefix(1);
      const std::int16_t second = plainlyReadValue(text);
      entries.push_back({true, first, second});
    } else {
      break;
    }
  }
  return entries;
}

// A "$" line read one byte at a time, as plainly as the syntax can be said.
struct PlainTable {
  std::int16_t setNumber = 0;
  std::vector<SetPair> pairs;
  std::string rest;
};

inline PlainTable plainlyRead(std::string_view text) {
  PlainTable table;
  text.remove_prefix(1);
  table.setNumber = plainlyReadValue(text);
  const std::vector<PlainEntry> entries = plainlyReadEntries(text);
  for (std::size_t key = 0; key < entries.size(); ++key) {
    const PlainEntry& entry = entries[key];
    if (entry.isPair) table.pairs.push_back({static_cast<std::int32_t>(key), entry.first, entry.second});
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
