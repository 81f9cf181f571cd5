/*
 * Builds the texts and bundles for the benchmarks in memory and returns them; nothing here touches
 * a disk. Each generator starts a Random from its seed and hands it by reference to the append
 * helpers, which add to one growing string. The helpers share that one stream of numbers, so the
 * order and count of draws are part of the result: one draw added, dropped or moved changes what
 * follows it. Text lines end in CR LF, written out by hand, so the bytes do not depend on the
 * platform.
 */
#include "inputs.h"

#include <algorithm>
#include <numeric>

namespace tavu::bench {

namespace {

// splitmix64: small, and the same on every platform and library.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to bound - 1, so bound must be at least 1: zero would be a division by zero. Callers
  // that want the upper end included pass one more, as appendRandomPair does.
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }

 private:
  std::uint64_t state_;
};

// Draws without repeats by shuffling only the front of the list 0 to bound - 1. count must not
// exceed bound, since the last step draws below(bound - i), which has to stay positive.
std::vector<int> distinctNumbers(Random& random, int count, int bound) {
  std::vector<int> all(static_cast<std::size_t>(bound));
  std::iota(all.begin(), all.end(), 0);
  // Position i swaps with itself or a later one, so numbers already placed stay put. With count 2
  // and bound 5, the first step picks among positions 0 to 4, the second among 1 to 4.
  for (int i = 0; i < count; ++i)
    std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(i + random.below(bound - i))]);
  all.resize(static_cast<std::size_t>(count));
  return all;
}

// Built piece by piece: GCC 12 warns falsely about chains of string additions.
void appendPair(std::string& out, int first, int second) {
  out += ' ';
  out += std::to_string(first);
  out += ',';
  out += std::to_string(second);
}

// The two values are drawn in this order: as arguments of one call their order would be the
// compiler's choice.
void appendRandomPair(std::string& out, Random& random, int maxValue) {
  const int first = random.below(maxValue + 1);
  const int second = random.below(maxValue + 1);
  appendPair(out, first, second);
}

// With starEvery above 0, about one entry in that many is a "*"; with 0 every entry is a pair and,
// as the test stops early, no number is drawn for the choice.
void appendTable(std::string& out, Random& random, int setNumber, int pairs, int maxValue, int starEvery) {
  out += '$';
  out += std::to_string(setNumber);
  for (int i = 0; i < pairs; ++i) {
    if (starEvery > 0 && random.below(starEvery) == 0) {
      out += " *";
    } else {
      appendRandomPair(out, random, maxValue);
    }
  }
  out += "\r\n";
}

// Uses four to six draws a line: the suffix after the dot and the number after the star are drawn
// only when their branch is taken. The number comes from the caller and may repeat between lines.
void appendCell(std::string& out, Random& random, int number) {
  out += '#';
  out += std::to_string(number);
  if (random.below(4) == 0) {
    out += '.';
    out += std::to_string(1 + random.below(3));
  }
  out += " part";
  out += std::to_string(random.below(1000));
  out += ".cel";
  if (random.below(3) == 0) {
    out += " *";
    out += std::to_string(random.below(3));
  }
  if (random.below(2) == 0) out += "  ; \x83\x5a\x83\x8b comment";
  out += "\r\n";
}

// An object number's reference in event code; digits straight after the "#".
void appendReference(std::string& out, int number) {
  out += '#';
  out += std::to_string(number);
}

// One event line: an event with three object references and, in some forms, plain numbers.
void appendEventLine(std::string& out, Random& random, const std::vector<int>& numbers) {
  // Picks from the cell numbers of the same file, so references name existing cells. The list must
  // not be empty, and the three picks are independent, so one number can come up twice in a line.
  const auto any = [&] {
    return numbers[static_cast<std::size_t>(random.below(static_cast<int>(numbers.size())))];
  };
  const int a = any();
  const int b = any();
  const int c = any();
  switch (random.below(4)) {
    case 0:
      out += ";@EVENT press(";
      appendReference(out, a);
      out += ") unfix(";
      appendReference(out, b);
      out += ") map(";
      appendReference(out, c);
      out += ')';
      break;
    case 1:
      out += ";@EVENT catch(";
      appendReference(out, a);
      out += ") move(";
      appendReference(out, b);
      out += ',';
      // Offsets run from -32 to 31. Each is drawn in a statement of its own, which fixes which of
      // the two comes first.
      out += std::to_string(random.below(64) - 32);
      out += ',';
      out += std::to_string(random.below(64) - 32);
      out += ") unmap(";
      appendReference(out, c);
      out += ')';
      break;
    case 2:
      out += ";@ release(";
      appendReference(out, a);
      out += ") timer(";
      out += std::to_string(random.below(900) + 100);
      out += ") changecol(";
      appendReference(out, b);
      out += ',';
      out += std::to_string(random.below(8));
      out += ") altmap(";
      appendReference(out, c);
      out += ')';
      break;
    default:
      out += ";@EVENT drop(";
      appendReference(out, a);
      out += ") fixcatch(";
      appendReference(out, b);
      out += ") map(";
      appendReference(out, c);
      out += ") \"dropped\"";
      break;
  }
  out += "\r\n";
}

// Both sizes are included: 2048 and 20480 give 2048 to 20480 bytes. Each byte takes a whole draw,
// of which the low eight bits are kept.
std::string randomBytes(Random& random, int minSize, int maxSize) {
  const int size = minSize + random.below(maxSize - minSize + 1);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) bytes += static_cast<char>(random.next() & 0xff);
  return bytes;
}

// Pads to three digits, so 7 becomes "007" and 42 "042"; from 1000 on the name simply gets longer.
std::string numbered(char prefix, int number, const char* extension) {
  std::string name(1, prefix);
  if (number < 100) name += '0';
  if (number < 10) name += '0';
  name += std::to_string(number);
  name += extension;
  return name;
}

}  // namespace

// Cell numbers are drawn from twice as many values as there are cells, 0 to 599 by default, so
// some repeat and others are absent. About a quarter of the table entries are stars.
std::string typicalInput(std::uint64_t seed, int cells, int pairsPerTable) {
  Random random(seed);
  std::string out =
      "; \x83\x54\x83\x93\x83\x76\x83\x8b "
      "sample\r\n%a.kcf\r\n%b.kcf\r\n%c.kcf\r\n(640,480)\r\n[7\r\n=200\r\n";
  for (int i = 0; i < cells; ++i) appendCell(out, random, random.below(cells * 2));
  for (int t = 0; t < 10; ++t) appendTable(out, random, t, pairsPerTable, 999, 4);
  return out;
}

std::string worstInput(std::uint64_t seed, int cells, int tables, int pairsPerTable) {
  Random random(seed);
  std::string out = "; the largest document accepted\r\n";
  // Cell numbers the tables hold pairs for, in shuffled order, so that renumbering moves pairs.
  const int bound = std::max(cells + 1, pairsPerTable);
  // With the defaults, 1023 of the 1024 numbers 0 to 1023 are used, so a single pair position has
  // no cell.
  for (const int number : distinctNumbers(random, cells, bound)) {
    out += '#';
    out += std::to_string(number);
    out += " cell.cel\r\n";
  }
  for (int t = 0; t < tables; ++t) appendTable(out, random, t, pairsPerTable, 32767, 0);
  return out;
}

// About one entry in twenty is a pair, some 5,000 of the default 100,000, all on the one "$0"
// line.
std::string longTableInput(std::uint64_t seed, int entries) {
  Random random(seed);
  std::string out = "#0 a.cel\r\n#1 b.cel\r\n$0";
  for (int i = 0; i < entries; ++i) {
    if (random.below(20) == 0) {
      appendRandomPair(out, random, 32767);
    } else {
      out += " *";
    }
  }
  out += "\r\n";
  return out;
}

std::string longFileInput(std::uint64_t seed, int lines, int cells, int tables, int pairsPerTable) {
  Random random(seed);
  std::vector<int> numbers(static_cast<std::size_t>(cells));
  std::iota(numbers.begin(), numbers.end(), 0);
  constexpr int kRun = 64;
  // Shuffles each block within itself, so a number moves at most 63 places. The last block may be
  // short: 99,999 cells leave 31 after 1,562 full blocks.
  for (int start = 0; start < cells; start += kRun) {
    const int size = std::min(kRun, cells - start);
    for (int i = 0; i < size - 1; ++i)
      std::swap(numbers[static_cast<std::size_t>(start + i)],
                numbers[static_cast<std::size_t>(start + i + random.below(size - i))]);
  }
  std::string out;
  for (const int number : numbers) {
    out += '#';
    out += std::to_string(number);
    if (random.below(8) == 0) {
      out += '.';
      out += std::to_string(1 + random.below(3));
    }
    out += " part";
    out += std::to_string(random.below(1000));
    out += ".cel";
    if (random.below(4) == 0) out += "  ; \x83\x5a\x83\x8b";
    out += "\r\n";
  }
  for (int t = 0; t < tables; ++t) appendTable(out, random, t, pairsPerTable, 999, 0);
  // Event lines fill what cells and tables leave: 1,000,000 - 99,999 - 1,000 = 899,001 by default.
  // None are written if those already reach the line count; otherwise cells must be at least 1, as
  // the references draw from numbers.
  for (int i = cells + tables; i < lines; ++i) appendEventLine(out, random, numbers);
  return out;
}

// Spreads the seeds so that neighbouring ones do not share files: seed 1 gives file 1 the seed
// 1,000,004, and seed 2 gives it 2,000,007.
std::string runFileInput(std::uint64_t seed, int file) {
  return longFileInput(seed * 1000003 + static_cast<std::uint64_t>(file), 2000, 150, 5, 150);
}

std::vector<std::string> mergeInputs(std::uint64_t seed, int files, int linesPerFile) {
  Random random(seed);
  std::vector<std::string> out;
  for (int f = 0; f < files; ++f) {
    std::string file = "; file ";
    file += std::to_string(f);
    file += "\r\n%f";
    file += std::to_string(f);
    file += ".kcf\r\n(320,240)\r\n[1\r\n=64\r\n";
    // Takes off the five opening lines and the five tables, so 500 lines leave 490 cells. The same
    // count sets the pairs in each table.
    const int cells = linesPerFile - 5 - 5;
    for (int i = 0; i < cells; ++i) appendCell(file, random, random.below(cells));
    for (int t = 0; t < 5; ++t) appendTable(file, random, t, cells, 999, 3);
    out.push_back(std::move(file));
  }
  return out;
}

std::array<Bundle, 2> gatherBundles(std::uint64_t seed, int files, int shared) {
  Random random(seed);
  constexpr int kMinSize = 2 * 1024;
  constexpr int kMaxSize = 20 * 1024;
  std::vector<std::string> sharedBytes;
  // Drawn before either bundle, so that both can take the same bytes from here.
  for (int i = 0; i < shared; ++i) sharedBytes.push_back(randomBytes(random, kMinSize, kMaxSize));
  std::array<Bundle, 2> bundles;
  for (std::size_t b = 0; b < bundles.size(); ++b) {
    Bundle& bundle = bundles[b];
    const char prefix = static_cast<char>('a' + b);
    bundle.files.emplace_back(std::string(1, prefix) + ".kcf", randomBytes(random, kMinSize, kMaxSize));
    bundle.cnf += '%';
    bundle.cnf += bundle.files.back().first;
    bundle.cnf += "\r\n(640,480)\r\n";
    int cell = 0;
    for (int i = 1; i < files; ++i) {
      // Negative for a bundle's own files. By default i from 260 to 299 gives 0 to 39. This is
      // tested before the sound case, so 260 or 270 becomes a shared cel and not a sound.
      const int sharedIndex = i - (files - shared);
      if (sharedIndex >= 0) {
        // The first half the same in both bundles; the rest differ, and so are renamed.
        const bool same = b == 0 || sharedIndex < shared / 2;
        bundle.files.emplace_back(numbered('s', sharedIndex, ".cel"),
                                  same ? sharedBytes[static_cast<std::size_t>(sharedIndex)]
                                       : randomBytes(random, kMinSize, kMaxSize));
      } else if (i % 10 == 0) {
        bundle.files.emplace_back(numbered(prefix, i, ".wav"), randomBytes(random, kMinSize, kMaxSize));
        bundle.cnf += ";@press(";
        // Names the cell written last: at i = 10 nine cells exist, so the line refers to #8.
        appendReference(bundle.cnf, std::max(cell - 1, 0));
        bundle.cnf += ") sound(\"";
        bundle.cnf += bundle.files.back().first;
        bundle.cnf += "\")\r\n";
        // A sound has no cell line, so skipping the rest keeps the cell numbers without gaps.
        continue;
      } else {
        bundle.files.emplace_back(numbered(prefix, i, ".cel"), randomBytes(random, kMinSize, kMaxSize));
      }
      appendReference(bundle.cnf, cell++);
      bundle.cnf += ' ';
      bundle.cnf += bundle.files.back().first;
      bundle.cnf += " *0 :0\r\n";
    }
  }
  return bundles;
}

}  // namespace tavu::bench
