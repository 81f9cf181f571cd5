// One ".cnf" file in memory: its lines in order, at most kMaxLines of them unless the run asks
// for long files, and the name it was loaded by. Renumbering changes the records of its lines
// in place, merging moves lines from one document into another, and the driver writes it out.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "document/line_list.h"
#include "records/line.h"
#include "records/run_options.h"

namespace tavu {

inline constexpr int kMaxLines = 2048;

// What a merge into a document asks of it. The merges keep it up to date as they move lines, so
// that a run of many files does not look for it in the growing document again for every file.
// Any other change to the lines leaves it unknown, and the next merge finds it in one walk.
struct ReceivingOutline {
  bool known = false;
  LINE* firstSize = nullptr;        // the first "(" line; none when the document has none
  std::int32_t kcfs = 0;            // the "%" lines; lines.split() stands right behind the last
  std::vector<std::size_t> tables;  // the indexes of the "$" lines, in order
};

class CNF {
 public:
  CNF(std::string fileName, const RunOptions& options);

  std::int32_t lineCount() const { return static_cast<std::int32_t>(lines.size()); }
  LINE& line(std::int32_t index) { return *lines[static_cast<std::size_t>(index)]; }
  const LINE& line(std::int32_t index) const { return *lines[static_cast<std::size_t>(index)]; }

  // Insertions put the new line at index (index == lineCount appends). They are refused, with
  // nothing changed, at a bad index or when the document is full: it holds kMaxLines lines and
  // the run does not ask for long files.
  bool insertText(std::string_view text, std::int32_t index);
  bool insertCopy(const LINE& source, std::int32_t index);
  bool removeAt(std::int32_t index);

  std::int32_t countOfKind(LineKind kind) const;
  // The index of the n-th line of kind (n from 0), counted from the front or from the back;
  // -1 when there is none.
  std::int32_t findOfKind(LineKind kind, std::int32_t n) const;
  std::int32_t findOfKindFromBack(LineKind kind, std::int32_t n) const;
  // The largest object number of the "#" lines, -1 when there is none.
  std::int32_t highestObjectNumber() const;

  // Writes every line. Refused, with nothing written, when out has already failed.
  bool write(std::ostream& out) const;

  std::string fileName;  // as typed on the command line; used in messages
  RunOptions options;
  LineList lines;
  // Kept by merging; a change made to lines directly, not through the members above, must set
  // its known to false.
  ReceivingOutline outline;

 private:
  bool canInsertAt(std::int32_t index) const;
};

}  // namespace tavu
