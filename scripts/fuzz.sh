#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang in build-fuzz/
# (address sanitizer, the whole tree instrumented for coverage) and runs
# each from its seeds: the corpus kept in tests/fuzz/corpus/ and the large
# crafted files that fuzz_seeds writes. Fails on a crash, a timeout or the
# memory limit.
# Usage: scripts/fuzz.sh [seconds per target, 20]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-20}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)
flags="-fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"

CC=$cc CXX=$cxx cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVIK_FUZZ=ON -DZORVIK_BENCH=OFF \
  "-DCMAKE_C_FLAGS=$flags" "-DCMAKE_CXX_FLAGS=$flags" >/dev/null
cmake --build build-fuzz -j"${ZORVIK_FUZZ_JOBS:-4}" --target fuzz_page_archive fuzz_template_file fuzz_saved_filter fuzz_xlsx_reader fuzz_csv_reader fuzz_seeds >/dev/null

work=$(mktemp -d /tmp/zorvik-fuzz.XXXXXX)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
# Qt's own libraries are not instrumented: leaks inside them are not ours.
# A small quarantine keeps freed memory from counting against the limit.
export ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8:malloc_context_size=10
build-fuzz/bin/fuzz_seeds "$work/seeds"
# Memory limits in MB. No single allocation may pass 64 MB (what a file
# claims must never be allocated up front); the whole process, with the
# corpus that libFuzzer keeps in memory (mutations of the 2 MB and 10 MB
# seeds among it) and the sanitizer's own, no more than 200 MB; the readers of
# files to import, whose seeds are small, no more than 100 MB.
for target in page_archive template_file saved_filter xlsx_reader csv_reader; do
  rss=200
  case $target in xlsx_reader | csv_reader) rss=100 ;; esac
  mkdir -p "$work/new/$target" "$work/seeds/$target"
  start=$(date +%s)
  # New inputs go to the first folder; the seeds are only read.
  if ! build-fuzz/bin/fuzz_$target -max_total_time="$seconds" -timeout=1 -rss_limit_mb=$rss -malloc_limit_mb=64 \
      -print_final_stats=1 -artifact_prefix="$work/" \
      "$work/new/$target" "tests/fuzz/corpus/$target" "$work/seeds/$target" >"$work/$target.log" 2>&1; then
    tail -n 40 "$work/$target.log"
    mkdir -p out/fuzz && cp "$work"/crash-* "$work"/timeout-* "$work"/oom-* out/fuzz/ 2>/dev/null || true
    echo "fuzz: $target failed (its input is kept in out/fuzz/)" >&2
    exit 1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || echo '?')
  peak=$(grep -o 'stat::peak_rss_mb: *[0-9]*' "$work/$target.log" | grep -o '[0-9]*$' || echo '?')
  echo "fuzz: $target $runs runs in $(($(date +%s) - start)) s, peak $peak MB"
done
