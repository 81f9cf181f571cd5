/*
 * Collects warnings for names that several files of a merge use, through a map from folded name to
 * file indexes that lasts from one add to the next.
 */
#include "driver/shared_names.h"

#include "document/reader.h"
#include "records/scan.h"

namespace tavu {

std::string SharedNames::add(const CNF& document) {
  const auto file = static_cast<std::uint32_t>(fileNames_.size());
  fileNames_.push_back(document.fileName);
  holders_.reserve(holders_.size() + static_cast<std::size_t>(document.lineCount()));
  std::string warnings;
  std::string name;
  std::string key;
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    const LINE& line = document.line(i);
    if (line.kind == LineKind::kCell) {
      name = celName(line, document.options.convertMode);
    } else if (line.kind == LineKind::kKcf) {
      name = line.record<DKCF>().name;
    } else {
      continue;
    }
    if (name.empty()) continue;
    foldName(name, key);
    const auto [held, isNew] = holders_.try_emplace(key, Holders{file, file});
    // A new name is only recorded, and one this file already named stays quiet: if file 0 names a
    // cel once and file 1 twice, only file 1's first line warns.
    if (isNew || held->second.last == file) continue;
    held->second.last = file;
    appendLineWarningStart(warnings, document.fileName, i);
    // The spelling of this line, not the folded key.
    warnings += name;
    warnings += " is also in ";
    warnings += fileNames_[held->second.first];
    warnings += kEndOfLine;
  }
  return warnings;
}

}  // namespace tavu
