// The records of the simple line kinds: "#" cells, "%" KCF names, "=" memory, "(" size and
// "[" background colour. Each parses its fields off the front of a line's text (the view
// begins with the kind character) and writes them back in one fixed form, without a newline.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "records/run_options.h"

namespace tavu {

struct DCELL {
  DCELL(std::string_view& text, const RunOptions& options);
  void write(std::ostream& out, const RunOptions& options) const;

  // The cel name that the full mode reads from the text behind a cell's object number.
  static std::string nameBehindNumber(std::string_view text);
  // Where that name begins in text.
  static std::size_t nameOffsetBehindNumber(std::string_view text);

  std::int32_t objectNumber = 0;
  std::int16_t subNumber = 0;  // 0: none
  std::string name;
  std::int16_t kcfIndex = 0;  // position among the document's "%" lines; 0: none written
};

struct DKCF {
  explicit DKCF(std::string_view& text);
  void write(std::ostream& out) const;

  std::string name;
};

struct DMEMORY {
  explicit DMEMORY(std::string_view& text);
  void write(std::ostream& out) const;

  std::int16_t value = 0;
};

struct DSIZE {
  explicit DSIZE(std::string_view& text);
  void write(std::ostream& out) const;

  std::int16_t first = 0;
  std::int16_t second = 0;
};

struct DBKGNDCOLOR {
  explicit DBKGNDCOLOR(std::string_view& text);
  void write(std::ostream& out) const;

  std::int16_t value = 0;
};

}  // namespace tavu
