#include "driver/paths.h"

#include "records/scan.h"

namespace tavu {

std::vector<std::size_t> separatorsIn(std::string_view path, std::string_view separators) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (separators.find(path[i]) != std::string_view::npos) {
      found.push_back(i);
    } else if (isLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    }
  }
  return found;
}

std::string_view folderPart(std::string_view path, std::string_view separators) {
  const std::vector<std::size_t> found = separatorsIn(path, separators);
  return found.empty() ? std::string_view() : path.substr(0, found.back() + 1);
}

}  // namespace tavu
