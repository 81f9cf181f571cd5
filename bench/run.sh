#!/usr/bin/env bash
# Times whole runs of tavu against the byte-copy limit `cat FILE > /dev/null` on the generated
# inputs, in one hyperfine run per input, and reports the ratio of medians, tavu's CPU time (user
# and system, mean) and peak memory.
# Usage: bench/run.sh [SEED]; TAVU=path/to/tavu times that program instead of a fresh release build.
set -euo pipefail
cd "$(dirname "$0")/.."
seed="${1:-1}"
command -v hyperfine >/dev/null || { echo "bench: hyperfine is needed (Debian package hyperfine)" >&2; exit 2; }

if [ -n "${TAVU:-}" ]; then
  tavu="$(realpath "$TAVU")"
  cmake --preset release >/dev/null
  cmake --build --preset release --target tavu_generate >/dev/null
else
  cmake --preset release >/dev/null
  cmake --build --preset release >/dev/null
  tavu="$PWD/build/release/tavu"
fi
inputs="$(mktemp -d)"
trap 'rm -rf "$inputs"' EXIT
build/release/bench/tavu_generate "$inputs" "$seed"
cd "$inputs"

printf '%-10s %12s %12s %8s %10s %14s %12s\n' input "tavu median" "cat median" ratio "tavu CPU" "peak memory" "input size"
measure() {
  local name="$1"; shift
  local files="$*"
  hyperfine -N --warmup 5 --runs 40 --output=null --export-csv "$name.csv" \
    "$tavu $files" "cat $files" >/dev/null 2>&1
  local tavu_median cat_median tavu_cpu peak size
  tavu_median=$(awk -F, 'NR==2 {print $4}' "$name.csv")
  tavu_cpu=$(awk -F, 'NR==2 {print $5 + $6}' "$name.csv")
  cat_median=$(awk -F, 'NR==3 {print $4}' "$name.csv")
  # Maximum resident set size, in KiB.
  /usr/bin/time -f '%M' -o peak.txt "$tavu" $files >/dev/null 2>&1
  peak=$(cat peak.txt)
  size=$(cat $files | wc -c)
  awk -v n="$name" -v t="$tavu_median" -v c="$cat_median" -v u="$tavu_cpu" -v m="$peak" -v s="$size" 'BEGIN {
    printf "%-10s %9.2f ms %9.2f ms %7.1fx %7.2f ms %11.1f MiB %9.1f MiB\n", n, t * 1000, c * 1000, t / c, u * 1000, m / 1024, s / 1048576 }'
}
measure typical typical.cnf
measure worst worst.cnf
measure longtable longtable.cnf
measure merge merge1.cnf merge2.cnf merge3.cnf merge4.cnf
