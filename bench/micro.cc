// In-process micro-benchmarks of reading, renumbering, merging and writing, each over growing
// sizes with a complexity fit, so that a step that grows faster than linearly shows as such.
#include <benchmark/benchmark.h>

#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

#include "convert/merge.h"
#include "convert/progress.h"
#include "convert/renumber.h"
#include "document/reader.h"
#include "inputs.h"

namespace {

using tavu::CNF;
using tavu::RunOptions;

class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nullBuffer;
std::ostream nullStream(&nullBuffer);

// Documents of n lines: half cells, half tables of 64 pairs.
std::string linesInput(std::int64_t n) {
  const int half = static_cast<int>(n / 2);
  return tavu::bench::worstInput(7, half, half, 64);
}

// One table of n pairs, with the cells that own its first keys.
std::string pairsInput(std::int64_t n) { return tavu::bench::worstInput(7, 64, 1, static_cast<int>(n)); }

// Long files of n lines (read with /L): a tenth of them cells, a thousandth tables of 1000 pairs,
// the rest event lines.
std::string longLinesInput(std::int64_t n) {
  const auto lines = static_cast<int>(n);
  return tavu::bench::longFileInput(7, lines, lines / 10 - 1, lines / 1000);
}

// Read as with /L, so that the long files load whole; the smaller ones stay below every limit.
CNF load(const std::string& bytes) {
  RunOptions options;
  options.longFiles = true;
  CNF document("bench.cnf", options);
  tavu::readLines(document, bytes, nullStream);
  return document;
}

void read(benchmark::State& state, std::string (*input)(std::int64_t)) {
  const std::string bytes = input(state.range(0));
  for (auto _ : state) {
    CNF document = load(bytes);
    benchmark::DoNotOptimize(document.lineCount());
  }
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void renumber(benchmark::State& state, std::string (*input)(std::int64_t)) {
  const std::string bytes = input(state.range(0));
  tavu::ProgressBar bar(nullStream);
  for (auto _ : state) {
    state.PauseTiming();
    CNF document = load(bytes);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tavu::renumber(document, 1, bar));
  }
  state.SetComplexityN(state.range(0));
}

void merge(benchmark::State& state, std::string (*input)(std::int64_t)) {
  // Two documents of half the size each, so the merged one has about n lines or pairs.
  const std::string bytes = input(state.range(0) / 2);
  for (auto _ : state) {
    state.PauseTiming();
    CNF receiving = load(bytes);
    CNF added = load(bytes);
    state.ResumeTiming();
    benchmark::DoNotOptimize(tavu::merge(receiving, added));
  }
  state.SetComplexityN(state.range(0));
}

// n files of 1,000 lines merged one after another into the first, as a run of n files merges
// them: with /L nothing bounds n but memory.
void mergeFiles(benchmark::State& state) {
  const std::string bytes = tavu::bench::longFileInput(7, 1000, 99, 1);
  const auto files = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<CNF> documents;
    for (std::size_t i = 0; i < files; ++i) documents.push_back(load(bytes));
    state.ResumeTiming();
    for (std::size_t i = 1; i < files; ++i) benchmark::DoNotOptimize(tavu::merge(documents[0], documents[i]));
  }
  state.SetComplexityN(state.range(0));
}

void write(benchmark::State& state, std::string (*input)(std::int64_t)) {
  const CNF document = load(input(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(document.write(nullStream));
  state.SetComplexityN(state.range(0));
}

void lines(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(2)->Range(64, 2046)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}
void pairs(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(4)->Range(1024, 262144)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
}
void longLines(benchmark::internal::Benchmark* b) {
  b->Arg(125000)
      ->Arg(250000)
      ->Arg(500000)
      ->Arg(1000000)
      ->Complexity(benchmark::oN)
      ->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK_CAPTURE(read, lines, linesInput)->Apply(lines);
BENCHMARK_CAPTURE(read, pairs, pairsInput)->Apply(pairs);
BENCHMARK_CAPTURE(read, longLines, longLinesInput)->Apply(longLines);
BENCHMARK_CAPTURE(renumber, lines, linesInput)->Apply(lines);
BENCHMARK_CAPTURE(renumber, pairs, pairsInput)->Apply(pairs);
BENCHMARK_CAPTURE(renumber, longLines, longLinesInput)->Apply(longLines);
BENCHMARK_CAPTURE(merge, lines, linesInput)->Apply(lines);
BENCHMARK_CAPTURE(merge, pairs, pairsInput)->Apply(pairs);
BENCHMARK_CAPTURE(merge, longLines, longLinesInput)->Apply(longLines);
BENCHMARK(mergeFiles)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(write, lines, linesInput)->Apply(lines);
BENCHMARK_CAPTURE(write, pairs, pairsInput)->Apply(pairs);
BENCHMARK_CAPTURE(write, longLines, longLinesInput)->Apply(longLines);

BENCHMARK_MAIN();
