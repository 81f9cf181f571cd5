#!/usr/bin/env bash
# Times whole runs of tavu against the byte-copy limit `cat FILE > /dev/null` on the generated
# inputs, in one hyperfine run per input, and reports the ratio of medians, tavu's CPU time (user
# and system, mean) and peak memory. The long file of 1,000,000 lines and its half run with /L,
# both programs writing into a pipe; two checks follow: doubling the lines at most doubles the
# CPU time (within 15%), and peak memory stays under four times the input's size plus 16 MiB.
# Runs of 100, 200 and 400 files of 2,000 lines follow, with /L and into a pipe, and one file
# of the 400 files' 800,000 lines: doubling the files at most doubles the CPU time and the peak
# memory (within 15%), and the run of 400 is compared with the one file.
# Last, /D gathers two bundles of 300 files (2 to 20 KB, 40 names in both, half of those the same
# bytes) into an empty folder, timed against `cp -r` of the two bundles' folders into one, each
# run in a folder emptied before it; the check: at most twice cp's median. The same bundles packed
# as .lzh by jlha are then gathered from the archives, timed against unpacking both with lhasa and
# gathering from the unpacked folders; the ratio is reported, not checked.
# Usage: bench/run.sh [SEED]; TAVU=path/to/tavu times that program instead of a fresh release build
# (one without /L is timed on the first four inputs only, one without /D gathers nothing).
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
build/release/bench/tavu_generate --long --bundles "$inputs" "$seed"
cd "$inputs"

printf '%-10s %12s %12s %8s %10s %14s %12s\n' input "tavu median" "cat median" ratio "tavu CPU" "peak memory" "input size"
# measure NAME RUNS OUTPUT [OPTION] FILE...: OUTPUT is hyperfine's null or pipe; an option such as
# /L is given to tavu only. Leaves the tavu median in seconds in NAME.median and the peak in KiB
# (the median of five runs) in NAME.peak.
measure() {
  local name="$1" runs="$2" output="$3"; shift 3
  local option=""
  case "$1" in /*) option="$1"; shift ;; esac
  local files="$*"
  hyperfine -N --warmup 3 --runs "$runs" --output="$output" --export-csv "$name.csv" \
    "$tavu $option $files" "cat $files" >/dev/null 2>&1
  local tavu_median cat_median tavu_cpu peak size
  tavu_median=$(awk -F, 'NR==2 {print $4}' "$name.csv")
  tavu_cpu=$(awk -F, 'NR==2 {print $5 + $6}' "$name.csv")
  cat_median=$(awk -F, 'NR==3 {print $4}' "$name.csv")
  # Maximum resident set size, in KiB.
  for run in 1 2 3 4 5; do
    /usr/bin/time -f '%M' -o peak.txt "$tavu" $option $files >/dev/null 2>&1
    cat peak.txt
  done | sort -n | sed -n 3p >"$name.peak"
  peak=$(cat "$name.peak")
  echo "$tavu_median" >"$name.median"
  echo "$tavu_cpu" >"$name.cpu"
  size=$(cat $files | wc -c)
  awk -v n="$name" -v t="$tavu_median" -v c="$cat_median" -v u="$tavu_cpu" -v m="$peak" -v s="$size" 'BEGIN {
    printf "%-10s %9.2f ms %9.2f ms %7.1fx %7.2f ms %11.1f MiB %9.1f MiB\n", n, t * 1000, c * 1000, t / c, u * 1000, m / 1024, s / 1048576 }'
}
measure typical 40 null typical.cnf
measure worst 40 null worst.cnf
measure longtable 40 null longtable.cnf
measure merge 40 null merge1.cnf merge2.cnf merge3.cnf merge4.cnf

status=0
if "$tavu" /L long-half.cnf >/dev/null 2>&1; then
  measure long-half 10 pipe /L long-half.cnf
  measure long 10 pipe /L long.cnf
  # Checked on CPU time, which other work on the machine disturbs less than the wall clock.
  awk -v half="$(cat long-half.cpu)" -v full="$(cat long.cpu)" -v halfWall="$(cat long-half.median)" \
    -v fullWall="$(cat long.median)" 'BEGIN {
    r = full / half
    printf "doubling the lines: %.2fx the CPU time (at most 2.30x): %s; %.2fx the wall time\n", r, r <= 2.3 ? "ok" : "OVER", fullWall / halfWall
    exit r <= 2.3 ? 0 : 1 }' || status=1
  for name in long-half long; do
    awk -v n="$name" -v m="$(cat "$name.peak")" -v s="$(wc -c <"$name.cnf")" 'BEGIN {
      bound = 4 * s / 1024 + 16 * 1024
      printf "peak memory of %s: %.1f MiB (under %.1f MiB): %s\n", n, m / 1024, bound / 1024, m < bound ? "ok" : "OVER"
      exit m < bound ? 0 : 1 }' || status=1
  done

  runFiles() { for f in $(seq 1 "$1"); do printf 'run%d.cnf ' "$f"; done; }
  for files in 100 200 400; do
    # shellcheck disable=SC2046
    measure "run$files" 10 pipe /L $(runFiles "$files")
  done
  measure run-single 10 pipe /L run-single.cnf
  for files in 100 200; do
    half="run$files" full="run$((2 * files))"
    awk -v h="$half" -v f="$full" -v halfCpu="$(cat "$half.cpu")" -v fullCpu="$(cat "$full.cpu")" \
      -v halfPeak="$(cat "$half.peak")" -v fullPeak="$(cat "$full.peak")" 'BEGIN {
      t = fullCpu / halfCpu; m = fullPeak / halfPeak
      printf "%s to %s files: %.2fx the CPU time, %.2fx the peak memory (at most 2.30x each): %s\n", substr(h, 4), substr(f, 4), t, m, t <= 2.3 && m <= 2.3 ? "ok" : "OVER"
      exit t <= 2.3 && m <= 2.3 ? 0 : 1 }' || status=1
  done
  awk -v many="$(cat run400.cpu)" -v one="$(cat run-single.cpu)" -v manyPeak="$(cat run400.peak)" \
    -v onePeak="$(cat run-single.peak)" 'BEGIN {
    printf "400 files against one file of their 800,000 lines: %.2fx the CPU time, %.2fx the peak memory\n", many / one, manyPeak / onePeak }'
else
  echo "this tavu has no /L: the long file is not timed"
fi

if { "$tavu" 2>/dev/null || true; } | grep -q '/D'; then
  # In a shell, for the redirection and the folder; hyperfine takes the shell's own start off.
  hyperfine --warmup 3 --runs 40 --prepare 'rm -rf run && mkdir run' --export-csv gather.csv \
    "cd run && '$tavu' /D ../a/a.cnf ../b/b.cnf >both.cnf 2>/dev/null" "cd run && cp -r ../a ../b ." >/dev/null 2>&1
  for run in 1 2 3 4 5; do
    rm -rf run && mkdir run
    (cd run && /usr/bin/time -f '%M' -o ../peak.txt "$tavu" /D ../a/a.cnf ../b/b.cnf >both.cnf 2>/dev/null)
    cat peak.txt
  done | sort -n | sed -n 3p >gather.peak
  awk -F, -v m="$(cat gather.peak)" -v s="$(cat a/* b/* | wc -c)" '
    NR == 2 { t = $4; u = $5 + $6 } NR == 3 { c = $4; v = $5 + $6 }
    END {
      printf "gather: tavu /D %.2f ms, cp %.2f ms (medians): %.2fx (at most 2x): %s; CPU %.2f ms against %.2f ms; peak memory %.1f MiB for %.1f MiB of files\n", t * 1000, c * 1000, t / c, t <= 2 * c ? "ok" : "OVER", u * 1000, v * 1000, m / 1024, s / 1048576
      exit t <= 2 * c ? 0 : 1 }' gather.csv || status=1
  if ! command -v jlha >/dev/null || ! command -v lhasa >/dev/null; then
    echo "gather from archives: needs jlha (to pack) and lhasa (to unpack): not timed"
  else
    jlha a2 a.lzh a >/dev/null 2>&1
    jlha a2 b.lzh b >/dev/null 2>&1
    if ! (mkdir probe && cd probe && "$tavu" /D ../a.lzh ../b.lzh >/dev/null 2>&1); then
      echo "this tavu reads no archives: gathering from archives is not timed"
    else
      # The same two bundles as level-2 .lzh archives: tavu /D on the archives against unpacking
      # both with lhasa and then tavu /D on the unpacked folders.
      hyperfine --warmup 3 --runs 40 --prepare 'rm -rf run unpacked && mkdir run unpacked' --export-csv archives.csv \
        "cd run && '$tavu' /D ../a.lzh ../b.lzh >both.cnf 2>/dev/null" \
        "cd unpacked && lhasa x ../a.lzh >/dev/null && lhasa x ../b.lzh >/dev/null && cd ../run && '$tavu' /D ../unpacked/a/a.cnf ../unpacked/b/b.cnf >both.cnf 2>/dev/null" \
        >/dev/null 2>&1
      awk -F, 'NR == 2 { t = $4 } NR == 3 { u = $4 }
        END { printf "gather from archives: tavu /D on two .lzh %.2f ms, lhasa and tavu /D %.2f ms (medians): %.2fx (target at most 1.0x)\n", t * 1000, u * 1000, t / u }' archives.csv
    fi
  fi
else
  echo "this tavu has no /D: gathering is not timed"
fi
exit "$status"
