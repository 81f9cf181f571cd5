#include "records/dset.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <limits>
#include <string>

#include "records/scan.h"

namespace tavu {

namespace {

bool startsNegative(std::string_view text) {
  return text.size() >= 2 && text[0] == '-' && isDigit(text[1]);
}

// A pair value: digits, optionally behind one "-" that stands directly before them.
std::int16_t scanValue(std::string_view& text) {
  if (startsNegative(text)) {
    text.remove_prefix(1);
    return low16(-scanNumber(text));
  }
  return low16(scanNumber(text));
}

bool isNoPair(std::int16_t first, std::int16_t second) { return first == 0 && second == 0; }

bool keyLess(const SetPair& pair, std::int32_t key) { return pair.key < key; }

}  // namespace

DSET::DSET(std::string_view& text) {
  text.remove_prefix(1);
  setNumber = low16(scanNumber(text));
  std::int64_t entry = 0;
  while (!text.empty()) {
    const char c = text.front();
    if (c == ' ' || c == '\t') {
      text.remove_prefix(1);
    } else if (c == '*') {
      text.remove_prefix(1);
      ++entry;
    } else if (isDigit(c) || startsNegative(text)) {
      // Object numbers are 32-bit; a line with more entries keeps the rest as tail text.
      if (entry > std::numeric_limits<std::int32_t>::max()) break;
      const std::int16_t first = scanValue(text);
      // Exactly one separator byte goes, whatever it is.
      if (!text.empty()) text.remove_prefix(1);
      const std::int16_t second = scanValue(text);
      // Keys grow with the entries, so the table stays sorted by appending.
      if (!isNoPair(first, second)) pairs_.push_back({static_cast<std::int32_t>(entry), first, second});
      ++entry;
    } else {
      break;
    }
  }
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
  std::string text;
  int lineWidth = 0;
  // A break falls only between entries, so every continuation line begins with the space of
  // its first entry: the mark by which the reader joins it to the line above.
  const auto advanceWidth = [&](int width) {
    if (lineWidth > kWrapWidth) {
      text += kEndOfLine;
      lineWidth = 0;
    }
    lineWidth += width;
  };
  const auto appendDecimal = [&](std::int32_t value) {
    char buffer[12];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
  };

  advanceWidth(decimalWidth(setNumber) + 1);
  text += '$';
  appendDecimal(setNumber);
  std::int32_t key = 0;
  for (const SetPair& pair : pairs_) {
    for (; key < pair.key; ++key) {
      advanceWidth(2);
      text += " *";
    }
    advanceWidth(decimalWidth(pair.first) + decimalWidth(pair.second) + 2);
    text += ' ';
    appendDecimal(pair.first);
    text += ',';
    appendDecimal(pair.second);
    ++key;
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace tavu
