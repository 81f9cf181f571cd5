// Deterministic benchmark inputs: the same seed always gives the same bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavu::bench {

// Cells with names and comments, ten tables of 300 pairs, "%" lines, size, colour, memory.
std::string typicalInput(std::uint64_t seed, int cells = 300, int pairsPerTable = 300);

// The largest document accepted: 1023 distinct cells and 1023 tables of 1024 pairs, with one
// comment to make 2047 lines. Smaller counts give the same shape for complexity runs.
std::string worstInput(std::uint64_t seed, int cells = 1023, int tables = 1023, int pairsPerTable = 1024);

// One table line of that many entries, most of them "*".
std::string longTableInput(std::uint64_t seed, int entries = 100000);

// A file for runs with /L: cells of distinct numbers, "$" tables of pairs under the first numbers,
// and event lines with three references each to fill the lines. The cells come in number order
// shuffled within runs of 64, so that renumbering moves nearly every cell and pair while each
// table keeps its length. Half the lines, cells and tables give the same shape at half the size.
std::string longFileInput(std::uint64_t seed, int lines = 1000000, int cells = 99999, int tables = 1000,
                          int pairsPerTable = 1000);

// The file-th of a run of many files for /L, each of 2,000 lines in the shape of longFileInput:
// 150 cells, 5 tables of 150 pairs, the rest event lines.
std::string runFileInput(std::uint64_t seed, int file);

// Files of 500 lines each, five tables in each, to be merged in one run.
std::vector<std::string> mergeInputs(std::uint64_t seed, int files = 4, int linesPerFile = 500);

// A bundle for runs with /D: its .cnf file and the files that it names, by name.
struct Bundle {
  std::string cnf;
  std::vector<std::pair<std::string, std::string>> files;
};

// Two bundles of that many files each, of 2 to 20 KB of random bytes: a KCF file, cels, and
// sounds named by event code. shared names are in both, the first half of them with the same
// bytes in both, the rest with different bytes.
std::array<Bundle, 2> gatherBundles(std::uint64_t seed, int files = 300, int shared = 40);

}  // namespace tavu::bench
