// One line of a CNF document. It classifies its text by the first byte, lets the record of that
// kind parse its fields off the front, and keeps what was not read as tail text. Writing gives
// the record in normalised form, then the tail text as it came in, then CR LF.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "records/dset.h"
#include "records/run_options.h"
#include "records/simple_records.h"

namespace tavu {

enum class LineKind : std::uint16_t {
  kComment = 0,     // ";" lines, and every line that names no kind
  kCell = 1,        // "#"
  kKcf = 2,         // "%"
  kSet = 3,         // "$"
  kMemory = 4,      // "="
  kSize = 5,        // "("
  kBkgndColor = 6,  // "["
};

class LINE {
 public:
  // Parses text, a whole line without its line end, and keeps what the record did not read.
  LINE(std::string_view text, const RunOptions& options);

  void write(std::ostream& out, const RunOptions& options) const;

  // The record of the kind; none for kind 0, whose whole text is the tail.
  template <class Record>
  Record& record() {
    return std::get<Record>(payload);
  }
  template <class Record>
  const Record& record() const {
    return std::get<Record>(payload);
  }

  // The two small fields side by side, so that they share one padded word: a long file holds a
  // great many lines.
  LineKind kind = LineKind::kComment;
  bool unrecognised = false;  // the first byte names no kind, or the text is empty
  std::string text;           // the tail text once the record has been parsed
  std::variant<std::monostate, DCELL, DKCF, DSET, DMEMORY, DSIZE, DBKGNDCOLOR> payload;
};

// The cel name of a "#" line as the full mode reads it, whichever mode the line was read in.
std::string celName(const LINE& line, ConvertMode mode);

// Where that name stands in the line's tail text, in the modes that keep it there (/O and /N).
std::size_t celNameOffset(const LINE& line, ConvertMode mode);

}  // namespace tavu
