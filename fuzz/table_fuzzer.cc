// A table built from arbitrary bytes, written and read back through the reader, must come back
// as the same table: the writer's line breaks are what the reader joins again. The same bytes
// read as the text of a "$" line must give what the plain byte-by-byte reading gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "document/cnf.h"
#include "document/reader.h"
#include "plain_table.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// The bytes as a "$" line's text, read and written again.
void checkAsText(const std::uint8_t* data, std::size_t size) {
  const std::string text = "$" + std::string(reinterpret_cast<const char*>(data), size);
  std::string_view view = text;
  const tavu::DSET table(view);
  const tavu::test::PlainTable expected = tavu::test::plainlyRead(text);
  check(table.setNumber == expected.setNumber);
  check(view == expected.rest);
  const auto pairs = table.pairs();
  check(pairs.size() == expected.pairs.size() && table.pairCount() == pairs.size());
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    check(pairs[i].key == expected.pairs[i].key);
    check(pairs[i].first == expected.pairs[i].first);
    check(pairs[i].second == expected.pairs[i].second);
  }
  std::ostringstream out;
  table.write(out);
  check(out.str() == tavu::test::plainlyWritten(expected.setNumber, expected.pairs));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  checkAsText(data, size);
  std::string_view empty = "$";
  tavu::DSET table(empty);
  if (size >= 2) table.setNumber = static_cast<std::int16_t>(data[0] | data[1] << 8);
  // Each five bytes: a key step of 0 to 15, whether to store or remove, and two values; the
  // high bits choose a sign.
  std::int32_t key = 0;
  for (std::size_t i = 2; i + 5 <= size; i += 5) {
    key += data[i] & 0x0f;
    const auto first = static_cast<std::int16_t>(data[i + 1] | data[i + 2] << 8);
    const auto second = static_cast<std::int16_t>(data[i + 3] | data[i + 4] << 8);
    if ((data[i] & 0x80) != 0) {
      table.removePair(key);
    } else {
      table.setPair(key, first, second);
    }
  }

  std::ostringstream out;
  table.write(out);
  out << "\r\n";
  tavu::CNF document("table.cnf", tavu::RunOptions{});
  std::ostringstream warnings;
  tavu::readLines(document, out.str(), warnings);
  check(document.lineCount() == 1);
  check(warnings.str().empty());
  const tavu::LINE& line = document.line(0);
  check(line.kind == tavu::LineKind::kSet && line.text.empty());
  const tavu::DSET& back = line.record<tavu::DSET>();
  check(back.setNumber == table.setNumber);
  const auto written = table.pairs();
  const auto read = back.pairs();
  check(read.size() == written.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    check(read[i].key == written[i].key);
    check(read[i].first == written[i].first);
    check(read[i].second == written[i].second);
  }
  return 0;
}
