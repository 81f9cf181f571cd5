/*
 * Splits one line of text into a typed record and an unread tail, and joins the two again on
 * output. The constructor's view shrinks as the record parses, so whatever is left becomes the
 * tail. The cel name helpers look in the record or in that tail, depending on the mode the line
 * was read in.
 */
#include "records/line.h"

#include <string_view>

#include "records/scan.h"

namespace tavu {

LINE::LINE(std::string_view lineText, const RunOptions& options) {
  std::string_view rest = lineText;
  // The empty test comes first because front() on an empty view is undefined.
  if (rest.empty() || rest.front() == '\0') {
    unrecognised = true;
    text = rest;
    return;
  }
  switch (rest.front()) {
    case '#':
      kind = LineKind::kCell;
      payload.emplace<DCELL>(rest, options);
      break;
    case '$':
      kind = LineKind::kSet;
      payload.emplace<DSET>(rest);
      break;
    case '%':
      kind = LineKind::kKcf;
      payload.emplace<DKCF>(rest);
      break;
    case '(':
      kind = LineKind::kSize;
      payload.emplace<DSIZE>(rest);
      break;
    case '=':
      kind = LineKind::kMemory;
      payload.emplace<DMEMORY>(rest);
      break;
    case '[':
      kind = LineKind::kBkgndColor;
      payload.emplace<DBKGNDCOLOR>(rest);
      break;
    // Kind and payload keep their defaults, so the whole text, ";" included, becomes the tail.
    case ';':
      break;
    default:
      unrecognised = true;
      break;
  }
  text = rest;
}

std::string celName(const LINE& line, ConvertMode mode) {
  switch (mode) {
    case ConvertMode::kFull:
      return line.record<DCELL>().name;
    case ConvertMode::kOnlyObjectNumber:
      // The tail begins behind the object number.
      return DCELL::nameBehindNumber(line.text);
    case ConvertMode::kNotChange:
      break;
  }
  // The whole line is the tail, "#" and number included.
  std::string_view text = std::string_view(line.text).substr(1);
  scanNumber(text);
  return DCELL::nameBehindNumber(text);
}

std::size_t celNameOffset(const LINE& line, ConvertMode mode) {
  if (mode == ConvertMode::kOnlyObjectNumber) return DCELL::nameOffsetBehindNumber(line.text);
  std::string_view text = std::string_view(line.text).substr(1);
  scanNumber(text);
  // Turns the remaining length into an offset: if 6 of 9 bytes are left, the name's offset is
  // counted from 3.
  const std::size_t behindNumber = line.text.size() - text.size();
  return behindNumber + DCELL::nameOffsetBehindNumber(text);
}

void LINE::write(std::ostream& out, const RunOptions& options) const {
  std::visit(
      [&](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
        // The choice is made at compile time because monostate has no write and only DCELL's is
        // passed the options.
        if constexpr (std::is_same_v<Record, DCELL>) {
          record.write(out, options);
        } else if constexpr (!std::is_same_v<Record, std::monostate>) {
          record.write(out);
        }
      },
      payload);
  writeUntilNul(out, text);
  out.write(kEndOfLine.data(), static_cast<std::streamsize>(kEndOfLine.size()));
}

}  // namespace tavu
