#include "records/simple_records.h"

#include "records/scan.h"

namespace tavu {

namespace {

// The sub-number and the name behind a cell's object number, read off text.
void readSubNumberAndName(std::string_view& text, std::int16_t& subNumber, std::string& name) {
  // The "." belongs to the number only directly behind its digits.
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    subNumber = low16(scanSignedNumber(text));
  }
  skipWhite(text, 0);
  name = scanName(text);
}

}  // namespace

DCELL::DCELL(std::string_view& text, const RunOptions& options) {
  if (options.convertMode == ConvertMode::kNotChange) return;
  text.remove_prefix(1);
  objectNumber = scanNumber(text);
  if (options.convertMode == ConvertMode::kOnlyObjectNumber) return;
  readSubNumberAndName(text, subNumber, name);
  skipWhite(text, 0);
  if (text.empty()) return;
  if (text.front() == '*') {
    text.remove_prefix(1);
    kcfIndex = low16(scanSignedNumber(text));
  }
  // One separator after the fields goes; any further spacing belongs to the tail text.
  skipWhite(text, 1);
}

std::string DCELL::nameBehindNumber(std::string_view text) {
  std::int16_t subNumber = 0;
  std::string name;
  readSubNumberAndName(text, subNumber, name);
  return name;
}

std::size_t DCELL::nameOffsetBehindNumber(std::string_view text) {
  std::int16_t subNumber = 0;
  std::string name;
  const std::size_t size = text.size();
  readSubNumberAndName(text, subNumber, name);
  return size - text.size() - name.size();
}

void DCELL::write(std::ostream& out, const RunOptions& options) const {
  if (options.convertMode == ConvertMode::kNotChange) return;
  out.put('#');
  writeDecimal(out, objectNumber);
  if (options.convertMode == ConvertMode::kOnlyObjectNumber) return;
  if (subNumber != 0 && !options.omitSubNumbers) {
    out.put('.');
    writeDecimal(out, subNumber);
  }
  out.put('\t');
  out.write(name.data(), static_cast<std::streamsize>(name.size()));
  if (kcfIndex != 0) {
    out.write("\t*", 2);
    writeDecimal(out, kcfIndex);
  }
  out.put(' ');
}

DKCF::DKCF(std::string_view& text) {
  text.remove_prefix(1);
  name = scanName(text);
}

void DKCF::write(std::ostream& out) const {
  out.put('%');
  out.write(name.data(), static_cast<std::streamsize>(name.size()));
}

DMEMORY::DMEMORY(std::string_view& text) {
  text.remove_prefix(1);
  value = low16(scanSignedNumber(text));
}

void DMEMORY::write(std::ostream& out) const {
  out.put('=');
  writeDecimal(out, value);
}

// The separator and the closing bracket are taken whatever they are.
static void dropOneByte(std::string_view& text) {
  if (!text.empty()) text.remove_prefix(1);
}

DSIZE::DSIZE(std::string_view& text) {
  text.remove_prefix(1);
  first = low16(scanSignedNumber(text));
  dropOneByte(text);
  second = low16(scanSignedNumber(text));
  dropOneByte(text);
}

void DSIZE::write(std::ostream& out) const {
  out.put('(');
  writeDecimal(out, first);
  out.put(',');
  writeDecimal(out, second);
  out.put(')');
}

DBKGNDCOLOR::DBKGNDCOLOR(std::string_view& text) {
  text.remove_prefix(1);
  value = low16(scanSignedNumber(text));
}

void DBKGNDCOLOR::write(std::ostream& out) const {
  // No closing bracket: one that stood in the line is tail text and comes back from there.
  out.put('[');
  writeDecimal(out, value);
}

}  // namespace tavu
