#include "driver/shared_names.h"

#include <unordered_set>

#include "document/reader.h"
#include "records/scan.h"

namespace tavu {

namespace {

std::string folded(std::string name) {
  for (char& c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return name;
}

}  // namespace

std::vector<NameUse> namesOf(const CNF& document) {
  std::vector<NameUse> names;
  std::unordered_set<std::string> seen;
  for (std::int32_t i = 0; i < document.lineCount(); ++i) {
    const LINE& line = document.line(i);
    std::string name;
    if (line.kind == LineKind::kCell) {
      name = celName(line, document.options.convertMode);
    } else if (line.kind == LineKind::kKcf) {
      name = line.record<DKCF>().name;
    }
    if (name.empty()) continue;
    std::string key = folded(name);
    if (seen.insert(key).second) names.push_back({std::move(name), std::move(key), i});
  }
  return names;
}

void SharedNames::check(const std::vector<NameUse>& names, const std::string& fileName, std::ostream& err) {
  // Standard error is unbuffered, so that every piece written to it is a write of its own; a
  // merge of files that share hundreds of names would spend more time on those than on merging.
  std::string warnings;
  for (const NameUse& use : names) {
    const auto [earlier, isNew] = firstFileOf_.try_emplace(use.folded, fileName);
    if (isNew) continue;
    warnings += lineWarningStart(fileName, use.line);
    warnings += use.name;
    warnings += " is also in ";
    warnings += earlier->second;
    warnings += kEndOfLine;
  }
  if (!warnings.empty()) err << warnings << std::flush;
}

}  // namespace tavu
