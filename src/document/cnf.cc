#include "document/cnf.h"

#include <algorithm>
#include <streambuf>

#include "document/ordered_workers.h"

namespace tavu {

CNF::CNF(std::string name, const RunOptions& runOptions) : fileName(std::move(name)), options(runOptions) {}

bool CNF::canInsertAt(std::int16_t index) const {
  return index >= 0 && index <= lineCount() && lines.size() < static_cast<std::size_t>(kMaxLines);
}

bool CNF::insertText(std::string_view text, std::int16_t index) {
  if (!canInsertAt(index)) return false;
  lines.insert(lines.begin() + index, std::make_unique<LINE>(text, options));
  return true;
}

bool CNF::insertCopy(const LINE& source, std::int16_t index) {
  if (!canInsertAt(index)) return false;
  lines.insert(lines.begin() + index, std::make_unique<LINE>(source));
  return true;
}

bool CNF::removeAt(std::int16_t index) {
  if (index < 0 || index >= lineCount()) return false;
  lines.erase(lines.begin() + index);
  return true;
}

std::int16_t CNF::countOfKind(LineKind kind) const {
  return static_cast<std::int16_t>(
      std::count_if(lines.begin(), lines.end(), [kind](const auto& line) { return line->kind == kind; }));
}

std::int16_t CNF::findOfKind(LineKind kind, std::int16_t n) const {
  for (std::int16_t i = 0; i < lineCount(); ++i) {
    if (line(i).kind != kind) continue;
    if (n == 0) return i;
    --n;
  }
  return -1;
}

std::int16_t CNF::findOfKindFromBack(LineKind kind, std::int16_t n) const {
  for (auto i = static_cast<std::int16_t>(lineCount() - 1); i >= 0; --i) {
    if (line(i).kind != kind) continue;
    if (n == 0) return i;
    --n;
  }
  return -1;
}

std::int32_t CNF::highestObjectNumber() const {
  std::int32_t highest = -1;
  for (const auto& line : lines) {
    if (line->kind == LineKind::kCell) highest = std::max(highest, line->record<DCELL>().objectNumber);
  }
  return highest;
}

namespace {

// What a run of lines writes, gathered in memory.
class TextBuffer : public std::streambuf {
 public:
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (!traits_type::eq_int_type(c, traits_type::eof())) text.push_back(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    text.append(data, static_cast<std::size_t>(size));
    return size;
  }
};

// Lines first to end - 1, and what they write.
struct WrittenRun {
  std::size_t first = 0;
  std::size_t end = 0;
  TextBuffer written;
};

// About what a line writes; a table writes a few bytes more for each key without a pair.
std::size_t roughSize(const LINE& line) {
  const std::size_t pairs = line.kind == LineKind::kSet ? line.record<DSET>().pairCount() : 0;
  return 16 + 12 * pairs + line.text.size();
}

}  // namespace

bool CNF::write(std::ostream& out) const {
  if (!out) return false;
  // A large document is written a run of lines at a time, each run written ahead into memory
  // by other threads while the one before goes out. That pays only with several runs to share:
  // starting the threads and filling the memory for the first time take their time.
  constexpr std::size_t kRunBytes = std::size_t{1} << 18;
  std::vector<std::size_t> runEnds;
  for (std::size_t i = 0, bytes = 0; i < lines.size(); ++i) {
    bytes += roughSize(*lines[i]);
    if (bytes >= kRunBytes || i + 1 == lines.size()) {
      runEnds.push_back(i + 1);
      bytes = 0;
    }
  }
  if (runEnds.size() < 8) {
    for (const auto& line : lines) line->write(out, options);
    return true;
  }
  OrderedWorkers<WrittenRun> workers([this](WrittenRun& run) {
    run.written.text.clear();
    std::ostream text(&run.written);
    for (std::size_t i = run.first; i < run.end; ++i) lines[i]->write(text, options);
  });
  const auto emit = [&](const WrittenRun& run) {
    out.write(run.written.text.data(), static_cast<std::streamsize>(run.written.text.size()));
  };
  auto run = std::make_unique<WrittenRun>();
  std::size_t first = 0;
  for (const std::size_t end : runEnds) {
    run->first = first;
    run->end = end;
    first = end;
    run = workers.handOn(std::move(run));
    if (run) {
      emit(*run);
    } else {
      run = std::make_unique<WrittenRun>();
    }
  }
  while (const auto done = workers.takeBack()) emit(*done);
  return true;
}

}  // namespace tavu
