#!/usr/bin/env bash
# Sets up, builds and runs the whole test suite:
#   1. the RelWithDebInfo build, against SQLite and a throwaway PostgreSQL
#      server on loopback (started here, stopped on exit);
#   2. the same suite built with the address and undefined-behaviour
#      sanitizers.
# Usage: scripts/test.sh [--quick]   (--quick skips the sanitizer run)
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
echo "== build (RelWithDebInfo)"
scripts/build.sh build
echo "== layers"
scripts/check-layers.sh build
echo "== tests"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 300)

if [ "$quick" -eq 0 ]; then
  echo "== build (address + undefined sanitizers)"
  scripts/build.sh build-asan -DZORVIK_SANITIZE=ON -DZORVIK_BENCH=OFF
  echo "== tests under the sanitizers"
  # Qt's own libraries are not instrumented; leaks inside them are not ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd build-asan && ctest --output-on-failure -j"$jobs" --timeout 600)
fi
echo "== all tests passed"
