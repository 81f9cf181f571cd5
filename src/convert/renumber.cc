#include "convert/renumber.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>
#include <vector>

#include "convert/event_code.h"

namespace tavu {

namespace {

// The distinct cell numbers of a document in order of first occurrence.
struct CellNumbering {
  std::vector<std::int32_t> rankOf;      // old number -> its rank among the distinct ones, or -1
  std::vector<std::int32_t> firstLines;  // the line of each number's first occurrence
};

CellNumbering collectCellNumbers(const CNF& document) {
  CellNumbering numbering;
  const std::int32_t highest = document.highestObjectNumber();
  numbering.rankOf.assign(highest < 0 ? 0 : static_cast<std::size_t>(highest) + 1, -1);
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    const LINE& line = document.line(i);
    if (line.kind != LineKind::kCell) continue;
    const std::int32_t number = line.record<DCELL>().objectNumber;
    assert(number >= 0 && number <= kMaxObjectNumber);
    std::int32_t& rank = numbering.rankOf[static_cast<std::size_t>(number)];
    if (rank >= 0) continue;
    rank = static_cast<std::int32_t>(numbering.firstLines.size());
    numbering.firstLines.push_back(i);
  }
  return numbering;
}

bool inRange(std::int32_t key, std::int32_t low, std::int32_t count) {
  return key >= low && key - low < count;
}

// What moving every cell number to a temporary number and then to its final one leaves in a
// table: under each new number the old pair of the number that received it, under every other
// cell number nothing; every other key keeps its pair. Keys of a million and more, which no
// five-digit number reaches, are other keys like the rest.
class TableRekeyer {
 public:
  TableRekeyer(const CellNumbering& numbering, std::int32_t first)
      : numbering_(numbering),
        first_(first),
        count_(static_cast<std::int32_t>(numbering.firstLines.size())) {}

  void rekey(DSET& table) {
    // A table that moves a quarter of the numbers or more goes through a slot for every new
    // number; a smaller one through counting passes over six-bit digits of the rank, as many
    // as the highest rank needs (at most two up to 4096 cells, three for any five-digit
    // numbering). Either way the cost stays within a small multiple of the table's own size.
    const bool bySlot = table.pairCount() * 4 >= static_cast<std::size_t>(count_);
    if (bySlot) {
      byRank_.resize(static_cast<std::size_t>(count_));
      present_.resize(presenceWords(byRank_.size()));
    }
    // The buffers only grow, so that the loop below stores through plain pointers and calls
    // nothing: its state then stays in registers.
    growTo(kept_, table.pairCount());
    if (!bySlot) growTo(moved_, table.pairCount());
    const std::int32_t* const rankOf = numbering_.rankOf.data();
    const auto numbers = static_cast<std::uint32_t>(numbering_.rankOf.size());
    PackedPair* const slots = byRank_.data();
    PresenceWord* const present = present_.data();
    SetPair* const kept = kept_.data();
    SetPair* const moved = moved_.data();
    const std::int32_t first = first_;
    const std::int32_t count = count_;
    std::size_t keptCount = 0;
    std::size_t movedCount = 0;
    table.forEachPair([&](std::int32_t key, PackedPair pair) {
      // A negative key wraps far past every number.
      const auto index = static_cast<std::uint32_t>(key);
      const std::int32_t rank = index < numbers ? rankOf[index] : -1;
      if (rank >= 0) {
        if (bySlot) {
          slots[rank] = pair;
          markPresent(present, static_cast<std::size_t>(rank));
        } else {
          moved[movedCount] = unpackPair(first + rank, pair);
        }
        ++movedCount;
      } else if (!inRange(key, first, count)) {
        kept[keptCount++] = unpackPair(key, pair);
      }
    });
    if (bySlot && keptCount == 0) {
      table.replaceByKey(first, byRank_, present_);
      std::fill(present_.begin(), present_.end(), PresenceWord{0});
      return;
    }
    // Both runs are in key order and the moved keys are disjoint from the kept ones.
    result_.resize(keptCount + movedCount);
    const SetPair* const keptEnd = kept + keptCount;
    if (bySlot) {
      SetPair* out = result_.data();
      const SetPair* next = kept;
      for (std::size_t rank = 0; rank < byRank_.size(); ++rank) {
        if (!isPresent(present_.data(), rank)) continue;
        const std::int32_t key = first + static_cast<std::int32_t>(rank);
        while (next != keptEnd && next->key < key) *out++ = *next++;
        *out++ = unpackPair(key, byRank_[rank]);
      }
      std::copy(next, keptEnd, out);
      std::fill(present_.begin(), present_.end(), PresenceWord{0});
    } else {
      const SetPair* const sorted = sortMoved(movedCount);
      std::merge(static_cast<const SetPair*>(kept), keptEnd, sorted, sorted + movedCount, result_.begin(),
                 [](const SetPair& a, const SetPair& b) { return a.key < b.key; });
    }
    table.replacePairs(result_);
  }

 private:
  static void growTo(std::vector<SetPair>& buffer, std::size_t size) {
    if (buffer.size() < size) buffer.resize(size);
  }

  // Sorts the first n pairs of moved_ by key and gives where they are.
  const SetPair* sortMoved(std::size_t n) {
    growTo(scratch_, n);
    SetPair* from = moved_.data();
    SetPair* to = scratch_.data();
    for (int shift = 0; shift == 0 || ((count_ - 1) >> shift) != 0; shift += kRadixBits) {
      std::array<std::uint32_t, kBuckets + 1> start{};
      for (std::size_t i = 0; i < n; ++i) ++start[digitOf(from[i], shift) + 1];
      for (std::size_t i = 1; i <= kBuckets; ++i) start[i] += start[i - 1];
      for (std::size_t i = 0; i < n; ++i) to[start[digitOf(from[i], shift)]++] = from[i];
      std::swap(from, to);
    }
    return from;
  }

  static constexpr int kRadixBits = 6;
  static constexpr std::size_t kBuckets = std::size_t{1} << kRadixBits;

  std::size_t digitOf(const SetPair& pair, int shift) const {
    return static_cast<std::size_t>(pair.key - first_) >> shift & (kBuckets - 1);
  }

  const CellNumbering& numbering_;
  std::int32_t first_;
  std::int32_t count_;
  std::vector<SetPair> kept_;
  std::vector<SetPair> moved_;
  std::vector<SetPair> scratch_;
  std::vector<PackedPair> byRank_;     // the pair under each new number
  std::vector<PresenceWord> present_;  // which new numbers received one; all clear between tables
  std::vector<SetPair> result_;
};

// Event code names objects by number; its references follow the cells they named.
void renumberEventLines(CNF& document, const CellNumbering& numbering, std::int32_t first) {
  std::vector<std::int32_t> newNumberOf;
  for (const auto& line : document.lines) {
    if (line->kind != LineKind::kComment || !isEventLine(line->text)) continue;
    if (newNumberOf.empty()) {
      newNumberOf.reserve(numbering.rankOf.size());
      for (const std::int32_t rank : numbering.rankOf) newNumberOf.push_back(rank < 0 ? -1 : first + rank);
    }
    // Copied into the line's own buffer, which mostly has room: moving the new text in would
    // free each old buffer between live lines, where nothing of its size comes to reuse it.
    const std::string renumbered = renumberedEventLine(line->text, newNumberOf);
    line->text.assign(renumbered);
  }
}

}  // namespace

bool renumber(CNF& document, std::int32_t first, ProgressBar& bar) {
  if (document.options.convertMode == ConvertMode::kNotChange) return true;
  if (first < 0 || first > kMaxObjectNumber - 1024) return false;
  const CellNumbering numbering = collectCellNumbers(document);
  const auto count = static_cast<std::int32_t>(numbering.firstLines.size());
  if (count > 0 && first + count - 1 > kMaxObjectNumber) return false;

  // The bar advances as the two passes over the lines would, at each number's first cell.
  const std::int32_t lines = document.lineCount();
  bar.progress(-1, 2 * lines + 1);
  for (const std::int32_t i : numbering.firstLines) bar.progress(i, 0);

  for (const auto& line : document.lines) {
    if (line->kind == LineKind::kCell) {
      auto& cell = line->record<DCELL>();
      cell.objectNumber = first + numbering.rankOf[static_cast<std::size_t>(cell.objectNumber)];
    }
  }
  for (const std::int32_t i : numbering.firstLines) bar.progress(lines + i, 0);

  renumberEventLines(document, numbering, first);

  if (count > 0) {
    TableRekeyer rekeyer(numbering, first);
    for (const auto& line : document.lines) {
      if (line->kind == LineKind::kSet) rekeyer.rekey(line->record<DSET>());
    }
  }
  bar.progress(2 * lines + 1, 0);
  return true;
}

}  // namespace tavu
