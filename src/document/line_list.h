// The lines of a document in order, held in two runs with a place between them. A run of many
// files inserts each file's "%" lines at one place near the front of the merged document and
// appends everything else; with that place between the runs both cost only the lines they add,
// however long the document has grown. Every other insertion or removal moves the lines behind
// it within its run, as one array would.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "records/line.h"

namespace tavu {

class LineList {
 public:
  using value_type = std::unique_ptr<LINE>;

  // Goes through the front run and then the back one.
  template <class Element>
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = LineList::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = Element*;
    using reference = Element&;

    Iterator() = default;
    Iterator(Element* at, Element* frontEnd, Element* backBegin)
        : at_(at), frontEnd_(frontEnd), backBegin_(backBegin) {
      if (at_ == frontEnd_) toBack();
    }

    reference operator*() const { return *at_; }
    pointer operator->() const { return at_; }
    Iterator& operator++() {
      if (++at_ == frontEnd_) toBack();
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    // The runs are separate arrays, so a place in one is told from a place in the other by the
    // run it is in as well as by its address.
    bool operator==(const Iterator& other) const {
      return at_ == other.at_ && (frontEnd_ == nullptr) == (other.frontEnd_ == nullptr);
    }

   private:
    Element* at_ = nullptr;
    Element* frontEnd_ = nullptr;
    Element* backBegin_ = nullptr;

    void toBack() {
      at_ = backBegin_;
      frontEnd_ = nullptr;
    }
  };
  using iterator = Iterator<value_type>;
  using const_iterator = Iterator<const value_type>;

  std::size_t size() const { return front_.size() + back_.size(); }
  bool empty() const { return size() == 0; }
  value_type& operator[](std::size_t i) { return i < front_.size() ? front_[i] : back_[i - front_.size()]; }
  const value_type& operator[](std::size_t i) const {
    return i < front_.size() ? front_[i] : back_[i - front_.size()];
  }
  value_type& back() { return back_.empty() ? front_.back() : back_.back(); }
  const value_type& back() const { return back_.empty() ? front_.back() : back_.back(); }

  iterator begin() { return {front_.data(), front_.data() + front_.size(), back_.data()}; }
  iterator end() { return {back_.data() + back_.size(), nullptr, nullptr}; }
  const_iterator begin() const { return {front_.data(), front_.data() + front_.size(), back_.data()}; }
  const_iterator end() const { return {back_.data() + back_.size(), nullptr, nullptr}; }

  // Inserts at index, 0 to size(). Appending, as reading does, goes to the back run.
  void insert(std::size_t index, value_type line) {
    if (index == size()) {
      back_.push_back(std::move(line));
    } else {
      insertWithin(index, std::move(line));
    }
  }
  void push_back(value_type line) { back_.push_back(std::move(line)); }
  void erase(std::size_t index);
  void clear();

  // Where the front run ends. insertAtSplit puts a line there, behind the front run's lines.
  std::size_t split() const { return front_.size(); }
  void moveSplitTo(std::size_t index);
  void insertAtSplit(value_type line) { front_.push_back(std::move(line)); }

  // Takes out the lines at the given indexes, in increasing order, and closes the gaps. The cost
  // grows with the lines from the first index on.
  std::vector<value_type> take(std::span<const std::size_t> indexes);

 private:
  void insertWithin(std::size_t index, value_type line);

  std::vector<value_type> front_;
  std::vector<value_type> back_;
};

}  // namespace tavu
