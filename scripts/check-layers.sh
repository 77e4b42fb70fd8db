#!/usr/bin/env bash
# Checks that every dependency between the project's libraries points down
# the layers of the architecture (README's table): a library may link only
# libraries of the layers below it (the target graph CMake writes), and a
# library's sources may include only headers of its own layer or of the
# layers below (the layer map zorvik_library writes, and the includes).
#   scripts/check-layers.sh <build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
dot=$(mktemp -d)/deps.dot
trap 'rm -rf "$(dirname "$dot")"' EXIT
cmake -S "$root" -B "$build" --graphviz="$dot" >/dev/null

# From the top layer down. Executables (apps, tests, benchmarks) stand above
# all of them and are not listed.
layers='
CNmECoPR
CNmECoPRHost
NmECoPRScreen
NmECoPRReports
NmECoPRLookup
NmECoPRData
ZNmECoPRSrv
ZNmECoPRDemoUsers
OZGnNormaForms
OZGnNormaOP
ZReportDesigner
ZReportView
ZReportDataSet
ZReportEngine
OZorvikControls
OZorvikOPR
ZWinStr
ZXlsx
'
awk -v layers="$layers" '
BEGIN {
    n = split(layers, names, "\n"); r = 0
    for (i = 1; i <= n; i++) if (names[i] != "") rank[names[i]] = ++r
}
/^ *"node[0-9]+" \[ label = "/ {
    l = $0; sub(/^[^"]*"[^"]*" \[ label = "/, "", l); sub(/".*/, "", l); label[$1] = l
}
/^ *"node[0-9]+" -> "node[0-9]+"/ { edges[$1 " " $3] = 1 }
END {
    bad = 0
    for (e in edges) {
        split(e, p, " "); a = label[p[1]]; b = label[p[2]]
        if (!(a in rank) || !(b in rank)) continue
        if (rank[a] >= rank[b]) { printf "layers: %s depends on %s, which is not below it\n", a, b; bad = 1 }
    }
    if (!bad) print "layers: every dependency points down"
    exit bad
}' "$dot"

python3 - "$root" "$build/layer-map.tsv" "$layers" <<'PY'
import os, re, sys
root, layer_map, layers = sys.argv[1], sys.argv[2], sys.argv[3].split()
rank = {name: len(layers) - i for i, name in enumerate(layers)}  # higher is further up
target_of = {}
for line in open(layer_map, encoding="utf-8"):
    target, path = line.rstrip("\n").split("\t")
    target_of[path] = target
# A generated header (the export header) belongs to its folder's library.
folder_of = {}
for path, target in target_of.items():
    folder_of.setdefault(os.path.dirname(path), set()).add(target)
def owner(include):
    for path in (include, "platform/" + include):
        if path in target_of:
            return target_of[path]
    owners = folder_of.get(os.path.dirname("platform/" + include), set()) or folder_of.get(os.path.dirname(include), set())
    return next(iter(owners)) if len(owners) == 1 else None
bad = 0
include = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
for path, target in sorted(target_of.items()):
    if target not in rank or not path.endswith((".h", ".cpp")):
        continue
    for name in include.findall(open(os.path.join(root, path), encoding="utf-8").read()):
        other = owner(name)
        if other and other != target and other in rank and rank[other] >= rank[target]:
            print(f"layers: {path} ({target}) includes {name} of {other}, which is not below it")
            bad = 1
print("layers: every include points down" if not bad else "", end="\n" if not bad else "")
sys.exit(bad)
PY
