/*
 * Passes literal bytes through a CNF or a LINE and catches what it writes in a string, and builds
 * a reader that breaks off with an error.
 */
#include "support/documents.h"

#include <algorithm>
#include <memory>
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

ByteReader failingAfter(std::string bytes, std::size_t pieceSize) {
  // Copies of the reader share one string, but each keeps its own pos.
  return [held = std::make_shared<std::string>(std::move(bytes)), pieceSize, pos = std::size_t{0}](
             char* buffer, std::size_t capacity) mutable -> std::optional<std::size_t> {
    // Ten bytes with a pieceSize of 4 come as 4, 4 and 2, then nullopt; empty bytes fail at once.
    if (pos == held->size()) return std::nullopt;
    const std::size_t count = std::min({pieceSize, capacity, held->size() - pos});
    std::copy_n(held->data() + pos, count, buffer);
    pos += count;
    return count;
  };
}

}  // namespace tavu::test
