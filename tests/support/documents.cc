#include "support/documents.h"

#include <sstream>

#include "document/reader.h"

namespace tavu::test {

CNF documentFrom(const std::string& bytes, const RunOptions& options, const std::string& fileName) {
  CNF document(fileName, options);
  std::ostringstream warnings;
  readLines(document, bytes, warnings);
  return document;
}

std::string written(const CNF& document) {
  std::ostringstream out;
  document.write(out);
  return out.str();
}

std::string rewritten(const std::string& text, const RunOptions& options) {
  std::ostringstream out;
  LINE(text, options).write(out, options);
  return out.str();
}

}  // namespace tavu::test
