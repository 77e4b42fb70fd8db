#!/usr/bin/env bash
# Checks that every dependency between the project's libraries points down
# the layers of the architecture (README's table): a library may link only
# libraries of the layers below it (the target graph CMake writes), and a
# library's sources may include only headers of its own layer or of the
# layers below. The layers come from the layer map zorvik_library writes
# (cmake/Zorvik.cmake): the libraries in the order they are declared, bottom
# up. Libraries of apps/, tests/ and bench/ stand above every layer, as the
# executables do. A library of a layer's folder that is not in the map (one
# declared without zorvik_library) fails the check, and so does a headless
# library that links Qt Widgets however indirectly, or includes a header of
# a library that is not headless.
#   scripts/check-layers.sh <build dir>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
dot=$(mktemp -d)/deps.dot
trap 'rm -rf "$(dirname "$dot")"' EXIT
cmake -S "$root" -B "$build" --graphviz="$dot" >/dev/null

python3 - "$root" "$build/layer-map.tsv" "$build/libraries.tsv" "$dot" <<'PY'
import os, re, sys
root, layer_map, libraries, dot = sys.argv[1:]
TOOLS = ("apps/", "tests/", "bench/")  # above every layer

def is_tool(path):
    return path.startswith(TOOLS)

# The layer map: library, source, "headless" or nothing; bottom up.
rank, headless, target_of = {}, set(), {}
for line in open(layer_map, encoding="utf-8"):
    target, path, mark = (line.rstrip("\n").split("\t") + [""])[:3]
    if is_tool(path):
        continue
    rank.setdefault(target, len(rank) + 1)  # higher is further up
    target_of[path] = target
    if mark == "headless":
        headless.add(target)
if not rank:
    sys.exit(f"layers: {layer_map} names no library")

bad = []
project = {}
for line in open(libraries, encoding="utf-8"):
    name, folder = line.rstrip("\n").split("\t")
    project[name] = folder
    if name not in rank and not is_tool(folder + "/"):
        bad.append(f"{name} ({folder}) is not in the layer map: declare it with zorvik_library")

# The target graph: labels and edges of every kind (public, private, interface).
label, edges = {}, []
for line in open(dot, encoding="utf-8"):
    m = re.match(r'\s*"(node\d+)" \[ label = "([^"]*)"', line)
    if m:
        label[m[1]] = m[2]
    m = re.match(r'\s*"(node\d+)" -> "(node\d+)"', line)
    if m:
        edges.append((m[1], m[2]))
links = {}
for a, b in edges:
    links.setdefault(label[a], set()).add(label[b])
for a, targets in sorted(links.items()):
    for b in sorted(targets):
        if a in rank and b in project and b not in rank:
            bad.append(f"{a} depends on {b}, which is not a layer below it")
        elif a in rank and b in rank and rank[a] <= rank[b]:
            bad.append(f"{a} depends on {b}, which is not below it")
for lib in sorted(headless):
    seen, todo = set(), [lib]
    while todo:
        for b in links.get(todo.pop(), ()):
            if b not in seen:
                seen.add(b)
                todo.append(b)
    for b in sorted(seen):
        if "Widgets" in b or b == "Qt6::PrintSupport":
            bad.append(f"{lib} is headless but links {b}")
if not any("depends on" in b or "headless" in b for b in bad):
    print("layers: every dependency points down; no headless library links Widgets")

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
include = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.M)
widgets = re.compile(r"^(QtWidgets/|QtPrintSupport/|Q(Widget|Dialog|MainWindow|Application|Printer|PrintDialog)$)")
before = len(bad)
for path, target in sorted(target_of.items()):
    if not path.endswith((".h", ".cpp")):
        continue
    for name in include.findall(open(os.path.join(root, path), encoding="utf-8").read()):
        other = owner(name)
        if other and other != target and rank[other] >= rank[target]:
            bad.append(f"{path} ({target}) includes {name} of {other}, which is not below it")
        elif target in headless and ((other and other not in headless) or widgets.match(name)):
            bad.append(f"{path} ({target}) is headless but includes {name}" + (f" of {other}" if other else ""))
if len(bad) == before:
    print("layers: every include points down")
for b in bad:
    print("layers: " + b)
sys.exit(1 if bad else 0)
PY
