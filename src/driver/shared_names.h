// A merge puts the cels and KCF files of all its files into one folder, where two files that
// name the same file would overwrite each other's picture or palette. These are the names a
// merged file shares with the files merged before it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/cnf.h"

namespace tavu {

// A name that a document uses, at the first line that names it.
struct NameUse {
  std::string name;    // as written there
  std::string folded;  // ASCII letters in lower case, as a folder compares them
  std::int32_t line = 0;
};

// The cel names of the "#" lines and the KCF names of the "%" lines, each once, in line order.
std::vector<NameUse> namesOf(const CNF& document);

class SharedNames {
 public:
  // Warns on err of each name that a file remembered before uses too, naming the first such
  // file; then remembers the names of this file.
  void check(const std::vector<NameUse>& names, const std::string& fileName, std::ostream& err);

 private:
  std::unordered_map<std::string, std::string> firstFileOf_;  // folded name -> file name
};

}  // namespace tavu
