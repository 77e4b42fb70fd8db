#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite:
#   1. the RelWithDebInfo build, against SQLite and a throwaway PostgreSQL
#      server on loopback (started here, stopped on exit);
#   2. the same suite built with the address and undefined-behaviour
#      sanitizers, and with the assertions of the code kept (Q_ASSERT);
#   3. the fuzzers of the readers of files from elsewhere, 20 s each
#      (scripts/fuzz.sh).
# Usage: scripts/test.sh [--quick]   (--quick skips the sanitizer and fuzz runs)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
runtime=$(mktemp -d /tmp/zorvik-xdg.XXXXXX); chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
# Tests keep their SQLite files in a folder of their own.
export ZORVIK_DATA_DIR=$(mktemp -d /tmp/zorvik-data.XXXXXX)
# What a user arranges (the places of windows) is kept there too, not in the
# home folder of whoever runs the tests.
export XDG_CONFIG_HOME=$ZORVIK_DATA_DIR/config

pgdir=""
cleanup() {
  if [ -n "$pgdir" ] && [ -x scripts/pg-throwaway.sh ]; then scripts/pg-throwaway.sh stop "$pgdir" || true; rmdir "$pgdir" 2>/dev/null || true; fi
  rm -rf "$runtime" "$ZORVIK_DATA_DIR"
}
trap cleanup EXIT

if [ -x scripts/pg-throwaway.sh ]; then
  pgdir=$(mktemp -d /tmp/zorvik-pg.XXXXXX)
  scripts/pg-throwaway.sh start "$pgdir"
  set -a; . "$pgdir/env"; set +a
fi

jobs=$(nproc)
echo "== build (preset dev: RelWithDebInfo, warnings are errors)"
scripts/build.sh dev >/dev/null
echo "== layers"
scripts/check-layers.sh build
echo "== tests"
ctest --preset dev -j"$jobs"

if [ "$quick" -eq 0 ]; then
  echo "== build (preset asan: address + undefined sanitizers, assertions kept)"
  scripts/build.sh asan >/dev/null
  echo "== tests under the sanitizers"
  # Qt's own libraries are not instrumented, so the preset leaves leak
  # detection off: leaks inside them are not ours.
  ctest --preset asan -j"$jobs"
  echo "== fuzzers (clang, libFuzzer with the address sanitizer)"
  ZORVIK_FUZZ_JOBS=$jobs scripts/fuzz.sh 20
fi
echo "== all tests passed"
