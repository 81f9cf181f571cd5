#include "document/reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "records/scan.h"

namespace tavu {

namespace {

bool isLineSpace(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

// Walks a file in text mode, a piece at a time: a Ctrl-Z byte ends it, and every CR is dropped
// wherever it stands.
class TextCursor {
 public:
  explicit TextCursor(const ByteReader& file) : file_(file), piece_(1 << 16) {}

  // The next byte, or -1 at the end.
  int peek() {
    while (true) {
      if (pos_ == size_ && !fill()) return -1;
      if (piece_[pos_] != '\r') return static_cast<unsigned char>(piece_[pos_]);
      ++pos_;
    }
  }

  void skip() { ++pos_; }

  // Appends the bytes up to the next line feed, which is consumed and not appended.
  void appendPhysicalLine(std::string& out) {
    while (pos_ < size_ || fill()) {
      const char* const begin = piece_.data() + pos_;
      const auto* lineFeed = static_cast<const char*>(std::memchr(begin, '\n', size_ - pos_));
      const char* const end = lineFeed != nullptr ? lineFeed : piece_.data() + size_;
      appendWithoutCarriageReturns(out, begin, end);
      pos_ = static_cast<std::size_t>(end - piece_.data());
      if (lineFeed != nullptr) {
        ++pos_;
        return;
      }
    }
  }

  // How the file ended; kRead while it has not.
  ReadEnd end() const { return end_; }

 private:
  bool fill() {
    if (ended_) return false;
    pos_ = 0;
    const std::optional<std::size_t> got = file_(piece_.data(), piece_.size());
    if (!got) {
      size_ = 0;
      ended_ = true;
      end_ = delivered_ ? ReadEnd::kFailed : ReadEnd::kFailedAtStart;
      return false;
    }
    size_ = std::min(*got, piece_.size());
    delivered_ = delivered_ || size_ > 0;
    const auto* stop = static_cast<const char*>(std::memchr(piece_.data(), '\x1a', size_));
    if (stop != nullptr) {
      size_ = static_cast<std::size_t>(stop - piece_.data());
      ended_ = true;
    }
    if (size_ == 0) ended_ = true;
    return size_ > 0;
  }

  static void appendWithoutCarriageReturns(std::string& out, const char* begin, const char* end) {
    while (begin < end) {
      const auto* cr =
          static_cast<const char*>(std::memchr(begin, '\r', static_cast<std::size_t>(end - begin)));
      const char* const stop = cr != nullptr ? cr : end;
      out.append(begin, stop);
      begin = cr != nullptr ? cr + 1 : end;
    }
  }

  const ByteReader& file_;
  std::vector<char> piece_;
  std::size_t pos_ = 0;
  std::size_t size_ = 0;
  bool ended_ = false;
  bool delivered_ = false;  // the file gave at least one byte
  ReadEnd end_ = ReadEnd::kRead;
};

class LineReader {
 public:
  explicit LineReader(const ByteReader& file) : cursor_(file) {}

  // The next logical line, valid until the next call; empty at the end of the input.
  std::string_view logicalLine() {
    for (int c = cursor_.peek(); c >= 0 && isLineSpace(static_cast<char>(c)); c = cursor_.peek())
      cursor_.skip();
    line_.clear();
    cursor_.appendPhysicalLine(line_);
    if (line_.empty() || line_.front() != '$') return line_;
    // A continuation line begins with a space and holds something besides white space. One
    // that holds only white space ends the table and is skipped like any blank line.
    while (cursor_.peek() == ' ') {
      // The continuation line goes straight behind the text, its leading white space then
      // replaced by one space; that is most often just the space it begins with.
      const std::size_t joint = line_.size();
      cursor_.appendPhysicalLine(line_);
      const auto content =
          std::find_if_not(line_.begin() + static_cast<std::ptrdiff_t>(joint), line_.end(), isLineSpace);
      if (content == line_.end()) {
        line_.resize(joint);
        break;
      }
      const auto spaces = static_cast<std::size_t>(content - line_.begin()) - joint;
      if (spaces > 1 || line_[joint] != ' ') line_.replace(joint, spaces, 1, ' ');
    }
    return line_;
  }

  ReadEnd end() const { return cursor_.end(); }

 private:
  TextCursor cursor_;
  std::string line_;
};

void warnUnrecognised(const CNF& document, std::ostream& warnings) {
  std::string start;
  appendLineWarningStart(start, document.fileName, document.lineCount() - 1);
  warnings << start;
  writeUntilNul(warnings, document.lines.back()->text);
  warnings << kEndOfLine << std::flush;
}

}  // namespace

void appendLineWarningStart(std::string& out, const std::string& fileName, std::int32_t line) {
  out += "TAVU : Warning ";
  if (!fileName.empty()) {
    out += " filename = ";
    out += fileName;
    out += ' ';
  }
  out += " line = ";
  out += std::to_string(line);
  out += " : ";
}

ReadEnd readLines(CNF& document, const ByteReader& file, std::ostream& warnings) {
  LineReader reader(file);
  while (true) {
    const std::string_view text = reader.logicalLine();
    if (text.empty() || !document.insertText(text, document.lineCount())) break;
    if (document.lines.back()->unrecognised) warnUnrecognised(document, warnings);
  }
  return reader.end();
}

ReadEnd readLines(CNF& document, std::string_view bytes, std::ostream& warnings) {
  return readLines(document, readerOf(std::string(bytes)), warnings);
}

ByteReader readerOf(std::string bytes) {
  return [held = std::make_shared<std::string>(std::move(bytes)), pos = std::size_t{0}](
             char* buffer, std::size_t capacity) mutable -> std::optional<std::size_t> {
    const std::size_t count = std::min(capacity, held->size() - pos);
    std::copy_n(held->data() + pos, count, buffer);
    pos += count;
    return count;
  };
}

std::optional<ByteReader> openFile(const std::string& name) {
  std::FILE* opened = std::fopen(name.c_str(), "rb");
  if (opened == nullptr) return std::nullopt;
  const std::shared_ptr<std::FILE> file(opened, std::fclose);
  return ByteReader([file](char* buffer, std::size_t capacity) -> std::optional<std::size_t> {
    // Bytes read before an error are given first; the error comes with the next read.
    if (std::ferror(file.get()) != 0) return std::nullopt;
    const std::size_t count = std::fread(buffer, 1, capacity, file.get());
    if (count == 0 && std::ferror(file.get()) != 0) return std::nullopt;
    return count;
  });
}

CNF loadCnf(const std::string& name, const FileSource& files, const RunOptions& options,
            std::ostream& warnings) {
  CNF document(name, options);
  ReadEnd end = ReadEnd::kRead;
  if (auto file = files(name)) end = readLines(document, *file, warnings);
  if (document.lineCount() == 0 && end != ReadEnd::kFailed) {
    if (auto file = files(name + ".cnf")) end = readLines(document, *file, warnings);
  }
  // What a failed file gave so far is not the file: it is refused as one that cannot be read.
  if (end == ReadEnd::kFailed) document.lines.clear();
  return document;
}

}  // namespace tavu
