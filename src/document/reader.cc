#include "document/reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "records/scan.h"

namespace tavu {

namespace {

bool isLineSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Walks the bytes of a file, one logical line at a time.
class LineCursor {
 public:
  explicit LineCursor(std::string_view bytes) : bytes_(bytes) {}

  // The next logical line, valid until the next call; empty at the end of the input.
  std::string_view logicalLine() {
    while (pos_ < bytes_.size() && isLineSpace(bytes_[pos_])) ++pos_;
    const std::string_view line = physicalLine();
    if (line.empty() || line.front() != '$' || !continues()) return line;
    joined_.assign(line);
    // A continuation line begins with a space and holds something besides white space. One
    // that holds only white space ends the table and is skipped like any blank line.
    while (continues()) {
      std::string_view next = physicalLine();
      const auto content =
          static_cast<std::size_t>(std::find_if_not(next.begin(), next.end(), isLineSpace) - next.begin());
      if (content == next.size()) break;
      next.remove_prefix(content);
      joined_ += ' ';
      joined_ += next;
    }
    return joined_;
  }

 private:
  // The bytes up to the next line feed, which is consumed and not returned.
  std::string_view physicalLine() {
    const std::size_t end = std::min(bytes_.find('\n', pos_), bytes_.size());
    const std::string_view line = bytes_.substr(pos_, end - pos_);
    pos_ = end < bytes_.size() ? end + 1 : end;
    return line;
  }

  bool continues() const { return pos_ < bytes_.size() && bytes_[pos_] == ' '; }

  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::string joined_;
};

// CRs stand mostly at line ends, so the runs between them are moved whole.
void dropCarriageReturns(std::string& bytes) {
  char* const begin = bytes.data();
  char* const end = begin + bytes.size();
  char* from = static_cast<char*>(std::memchr(begin, '\r', bytes.size()));
  if (from == nullptr) return;
  char* to = from;
  while (from < end) {
    ++from;
    char* next = static_cast<char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
    if (next == nullptr) next = end;
    std::memmove(to, from, static_cast<std::size_t>(next - from));
    to += next - from;
    from = next;
  }
  bytes.resize(static_cast<std::size_t>(to - begin));
}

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
  dropCarriageReturns(bytes);

  LineCursor cursor(bytes);
  while (true) {
    const std::string_view text = cursor.logicalLine();
    if (text.empty()) return;
    if (!document.insertText(text, document.lineCount())) return;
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
  // The size is known for a regular file; anything else grows as it is read.
  std::error_code error;
  if (std::filesystem::is_regular_file(name, error)) {
    const auto size = std::filesystem::file_size(name, error);
    if (!error) bytes.resize(static_cast<std::size_t>(size) + 1);
  }
  std::size_t used = 0;
  while (true) {
    if (used == bytes.size()) bytes.resize(used + (1 << 16) + used / 2);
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
