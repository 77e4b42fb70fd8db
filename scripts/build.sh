#!/usr/bin/env bash
# Configures and builds one preset of CMakePresets.json (dev, asan, release):
#   scripts/build.sh <preset> [cmake options...]
# Quiet on success; prints the log on failure (the dev and asan presets
# treat warnings as errors).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
preset=$1; shift
dir=$(python3 -c '
import json, sys
presets = {p["name"]: p for p in json.load(open("CMakePresets.json"))["configurePresets"]}
p = presets[sys.argv[1]]
while "binaryDir" not in p:
    p = presets[p["inherits"]]
print(p["binaryDir"].replace("${sourceDir}", sys.argv[2]))
' "$preset" "$root")
mkdir -p "$dir"
if ! cmake --preset "$preset" "$@" >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log"; exit 1
fi
if ! cmake --build --preset "$preset" -j"$(nproc)" >"$dir/build.log" 2>&1; then
  grep -E -B2 -A6 'error' "$dir/build.log" | head -120; exit 1
fi
echo "$dir"
