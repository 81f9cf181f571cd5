/*
 * Each operation turns an index into a place in one of two runs: below the front run's size it
 * counts from the front, otherwise that size is subtracted first. Lines are held by owning
 * pointers, so shifting them never moves a LINE itself.
 */
#include "document/line_list.h"

#include <iterator>

namespace tavu {

// At index == front_.size() the line joins the front run, so the split moves up by one.
void LineList::insertWithin(std::size_t index, value_type line) {
  if (index <= front_.size()) {
    front_.insert(front_.begin() + static_cast<std::ptrdiff_t>(index), std::move(line));
  } else {
    back_.insert(back_.begin() + static_cast<std::ptrdiff_t>(index - front_.size()), std::move(line));
  }
}

void LineList::erase(std::size_t index) {
  if (index < front_.size()) {
    front_.erase(front_.begin() + static_cast<std::ptrdiff_t>(index));
  } else {
    back_.erase(back_.begin() + static_cast<std::ptrdiff_t>(index - front_.size()));
  }
}

void LineList::clear() {
  front_.clear();
  back_.clear();
}

void LineList::moveSplitTo(std::size_t index) {
  if (index < front_.size()) {
    const auto from = front_.begin() + static_cast<std::ptrdiff_t>(index);
    back_.insert(back_.begin(), std::make_move_iterator(from), std::make_move_iterator(front_.end()));
    front_.erase(from, front_.end());
  } else if (index > front_.size()) {
    const auto to = back_.begin() + static_cast<std::ptrdiff_t>(index - front_.size());
    front_.insert(front_.end(), std::make_move_iterator(back_.begin()), std::make_move_iterator(to));
    back_.erase(back_.begin(), to);
  }
}

std::vector<LineList::value_type> LineList::take(std::span<const std::size_t> indexes) {
  std::vector<value_type> taken;
  taken.reserve(indexes.size());
  auto next = indexes.begin();
  // Runs through one run from the next index on, taking the lines asked for and moving the
  // others up; offset is the run's first index.
  const auto takeFrom = [&](std::vector<value_type>& run, std::size_t offset) {
    if (next == indexes.end() || *next >= offset + run.size()) return;
    std::size_t kept = *next - offset;
    for (std::size_t i = kept; i < run.size(); ++i) {
      if (next != indexes.end() && *next == offset + i) {
        taken.push_back(std::move(run[i]));
        ++next;
      } else {
        // The first line visited is a taken one, so kept stays behind i.
        run[kept++] = std::move(run[i]);
      }
    }
    run.resize(kept);
  };
  // Read before the front run shrinks, because the indexes count places in the untouched list.
  const std::size_t backOffset = front_.size();
  takeFrom(front_, 0);
  takeFrom(back_, backOffset);
  return taken;
}

}  // namespace tavu
