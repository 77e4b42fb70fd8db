#!/usr/bin/env bash
# Checks that every dependency between the project's libraries points down
# the layers of the architecture (README's table): a library may link only
# libraries of the layers below it. Reads the target graph CMake writes.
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
