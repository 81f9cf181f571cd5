#include "records/line.h"

#include <string_view>

#include "records/scan.h"

namespace tavu {

LINE::LINE(std::string lineText, const RunOptions& options) : text(std::move(lineText)) {
  if (text.empty() || text.front() == '\0') {
    unrecognised = true;
    return;
  }
  std::string_view rest(text);
  switch (text.front()) {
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
    case ';':
      return;
    default:
      unrecognised = true;
      return;
  }
  // Drop what the record read in one go; the view points into text.
  text.erase(0, text.size() - rest.size());
}

void LINE::write(std::ostream& out, const RunOptions& options) const {
  std::visit(
      [&](const auto& record) {
        using Record = std::decay_t<decltype(record)>;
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
