#include "document/reader.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "records/scan.h"

namespace tavu {

namespace {

bool isLineSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Walks the bytes of a file, one logical line at a time.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

  // The next logical line; empty at the end of the input.
  std::string logicalLine() {
    while (pos_ < bytes_.size() && isLineSpace(bytes_[pos_])) ++pos_;
    std::string text(physicalLine());
    if (text.empty() || text.front() != '$') return text;
    // A continuation line begins with a space and holds something besides white space. One
    // that holds only white space ends the table and is skipped like any blank line.
    while (pos_ < bytes_.size() && bytes_[pos_] == ' ') {
      std::string_view next = physicalLine();
      const std::size_t content = std::find_if_not(next.begin(), next.end(), isLineSpace) - next.begin();
      if (content == next.size()) break;
      next.remove_prefix(content);
      text += ' ';
      text += next;
    }
    return text;
  }

 private:
  // The bytes up to the next line feed, which is consumed and not returned.
  std::string_view physicalLine() {
    const std::size_t end = std::min(bytes_.find('\n', pos_), bytes_.size());
    const std::string_view line = bytes_.substr(pos_, end - pos_);
    pos_ = end < bytes_.size() ? end + 1 : end;
    return line;
  }

  std::string_view bytes_;
  std::size_t pos_ = 0;
};

void warnUnrecognised(const CNF& document, std::ostream& warnings) {
  warnings << "TAVU : Warning ";
  if (!document.fileName.empty()) warnings << " filename = " << document.fileName << ' ';
  warnings << " line = " << document.lineCount() - 1 << " : ";
  writeUntilNul(warnings, document.lines.back()->text);
  warnings << kEndOfLine << std::flush;
}

}  // namespace

void readLines(CNF& document, std::string bytes, std::ostream& warnings) {
  // Files are read in text mode: Ctrl-Z ends the input and every CR is dropped.
  const std::size_t end = bytes.find('\x1a');
  if (end != std::string::npos) bytes.resize(end);
  bytes.erase(std::remove(bytes.begin(), bytes.end(), '\r'), bytes.end());

  LineCursor cursor(bytes);
  while (true) {
    std::string text = cursor.logicalLine();
    if (text.empty()) return;
    if (!document.insertText(std::move(text), document.lineCount())) return;
    if (document.lines.back()->unrecognised) warnUnrecognised(document, warnings);
  }
}

CNF loadCnf(const std::string& name, const FileSource& files, const RunOptions& options,
            std::ostream& warnings) {
  CNF document(name, options);
  if (auto bytes = files(name)) readLines(document, std::move(*bytes), warnings);
  if (document.lineCount() == 0) {
    if (auto bytes = files(name + ".cnf")) readLines(document, std::move(*bytes), warnings);
  }
  return document;
}

std::optional<std::string> readFileBytes(const std::string& name) {
  // stdio rather than a stream: a folder opens but fails to read, and that must give no
  // bytes rather than an exception.
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  std::size_t used = 0;
  while (true) {
    bytes.resize(used + (1 << 16) + used / 2);
    const std::size_t got = std::fread(bytes.data() + used, 1, bytes.size() - used, file);
    used += got;
    if (got == 0) break;
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  bytes.resize(used);
  return bytes;
}

}  // namespace tavu
