/*
 * Cuts a path to its folder at the last position separatorsIn gives.
 */
#include "driver/paths.h"

#include <vector>

namespace tavu {

std::string_view folderPart(std::string_view path, std::string_view separators) {
  const std::vector<std::size_t> found = separatorsIn(path, separators);
  // "a/b.cnf" gives "a/", "b.cnf" an empty view.
  return found.empty() ? std::string_view() : path.substr(0, found.back() + 1);
}

}  // namespace tavu
