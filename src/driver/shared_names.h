// A merge puts the cels and KCF files of all its files into one folder, where two files that
// name the same file would overwrite each other's picture or palette. These are the names a
// merged file shares with the files merged before it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/cnf.h"

namespace tavu {

class SharedNames {
 public:
  // Takes the cel names of the "#" lines and the KCF names of the "%" lines of the next file of
  // the merge. Gives a warning, at the first line that names it, for each name an earlier file
  // named too, naming the first such file; the warnings end in CR LF, ready to be written.
  std::string add(const CNF& document);

 private:
  struct Holders {
    std::uint32_t first;  // the first file that named it
    std::uint32_t last;   // the latest, so that a file is warned of a name once
  };
  // ASCII letters folded to lower case, as a folder compares names.
  std::unordered_map<std::string, Holders> holders_;
  std::vector<std::string> fileNames_;
};

}  // namespace tavu
