#!/usr/bin/env bash
# Runs the benchmarks that bench/targets.tsv names and prints the speed table:
# measure, ours, raw, ratio, target, ok|MISS (medians of the repetitions).
#
#   scripts/bench.sh [build-dir]        (default: builds the release preset)
#   BENCH_REPETITIONS=5                 repetitions of every benchmark
#   BENCH_FILTER=regex                  only the rows whose measure matches
#   ZORVIK_PG_*                         the PostgreSQL server of its rows;
#                                       unset: a throwaway one, started here
#
# Each binary runs once, with the benchmarks of its rows only, repeated and
# randomly interleaved so that a slow stretch of the machine falls on ours
# and raw alike. A binary that is not built makes its rows MISS.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then build=$1; else build=$("$root/scripts/build.sh" release); fi
export BENCH_ROOT=$root BENCH_BUILD=$build BENCH_REPETITIONS=${BENCH_REPETITIONS:-5} BENCH_FILTER=${BENCH_FILTER:-}
# Without a PostgreSQL server of its own (ZORVIK_PG_*), the run starts a
# throwaway one on loopback for its PostgreSQL rows, and stops it at the end.
pgdir=""
cleanup() { if [ -n "$pgdir" ]; then "$root/scripts/pg-throwaway.sh" stop "$pgdir" >/dev/null || true; rmdir "$pgdir" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${ZORVIK_PG_HOST:-}" ]; then
  pgdir=$(mktemp -d /tmp/zorvik-bench-pg.XXXXXX)
  "$root/scripts/pg-throwaway.sh" start "$pgdir" >/dev/null
  set -a; . "$pgdir/env"; set +a
fi
python3 - <<'PY'
import json, os, re, subprocess, sys, tempfile

root, build = os.environ["BENCH_ROOT"], os.environ["BENCH_BUILD"]
repetitions = int(os.environ["BENCH_REPETITIONS"])
only = re.compile(os.environ["BENCH_FILTER"]) if os.environ["BENCH_FILTER"] else None
NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

rows = []
with open(os.path.join(root, "bench", "targets.tsv"), encoding="utf-8") as f:
    for n, line in enumerate(f, 1):
        line = line.split("#", 1)[0].rstrip("\n")
        if not line.strip():
            continue
        cols = [c.strip() for c in line.split("\t")]
        if len(cols) != 6:
            sys.exit(f"bench/targets.tsv:{n}: six tab-separated columns expected, found {len(cols)}")
        measure, binary, ours, raw, metric, target = cols
        if only and not only.search(measure):
            continue
        rows.append(dict(measure=measure, binary=binary, ours=ours, raw=None if raw == "-" else raw,
                         metric=metric, target=target))

def run(binary, names):
    """Medians of every named benchmark: {name: {"real_time": ns, counter: value}}."""
    exe = os.path.join(build, "bin", binary)
    if not os.access(exe, os.X_OK):
        return None, f"{binary} not built"
    # Names as printed may carry /real_time etc.; the filter matches them whole.
    pattern = "^(" + "|".join(re.escape(n) for n in sorted(names)) + ")$"
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        cmd = [exe, f"--benchmark_filter={pattern}", f"--benchmark_repetitions={repetitions}",
               "--benchmark_enable_random_interleaving=true", "--benchmark_report_aggregates_only=true",
               "--benchmark_format=console", f"--benchmark_out={out.name}", "--benchmark_out_format=json"]
        print(f"# {binary}: {len(names)} benchmarks x {repetitions}", file=sys.stderr, flush=True)
        p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if p.returncode != 0:
            why = f"signal {-p.returncode}" if p.returncode < 0 else f"exit {p.returncode}"
            last = (p.stderr.strip().splitlines() or [""])[-1][:120]
            return None, f"{binary} failed, {why}" + (f": {last}" if p.returncode > 0 and last else "")
        data = json.load(open(out.name, encoding="utf-8"))
    medians = {}
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") != "median" and not (repetitions == 1 and b.get("run_type") == "iteration"):
            continue
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        values = {"real_time": b["real_time"] * NS[b.get("time_unit", "ns")]}
        for k, v in b.items():
            if isinstance(v, (int, float)) and k not in values:
                values[k] = v
        medians[name] = values
    return medians, None

by_binary = {}
for r in rows:
    by_binary.setdefault(r["binary"], set()).update(n for n in (r["ours"], r["raw"]) if n)
results = {b: run(b, names) for b, names in by_binary.items()}

def show(value, metric):
    if value is None:
        return "-"
    if metric == "real_time":
        for unit in ("s", "ms", "us"):
            if value >= NS[unit]:
                return f"{value / NS[unit]:.3g} {unit}"
        return f"{value:.3g} ns"
    return f"{value:.4g}"

def limit(text):
    """'<=100ms' -> 100e6 ns, '<=20us' or '<=20µs' -> 20e3 ns; '<=1' -> 1.0 (a counter)."""
    m = re.fullmatch(r"<=\s*([0-9.]+)\s*(ns|us|µs|ms|s)?", text)
    if not m:
        return None
    unit = (m.group(2) or "").replace("µ", "u")
    return float(m.group(1)) * (NS[unit] if unit else 1.0)

table = [("measure", "ours", "raw", "ratio", "target", "")]
misses = 0
for r in rows:
    medians, error = results[r["binary"]]
    label = r["measure"] if r["metric"] == "real_time" else f'{r["measure"]} [{r["metric"]}]'
    ours = raw = ratio = None
    verdict = "MISS"
    if error is None:
        ours = medians.get(r["ours"], {}).get(r["metric"])
        raw = medians.get(r["raw"], {}).get(r["metric"]) if r["raw"] else None
        if ours is not None and raw:
            ratio = ours / raw
        t = r["target"]
        if t.startswith("x"):
            ok = ratio is not None and ratio <= float(t[1:])
        else:
            bound = limit(t)
            if bound is None:
                sys.exit(f"bench/targets.tsv: target {t!r} of {r['measure']!r} is neither xN nor <=N[unit]")
            ok = ours is not None and ours <= bound
        verdict = "ok" if ok else "MISS"
        if ours is None:
            verdict = f"MISS (no {r['ours']} {r['metric']})"
    else:
        verdict = f"MISS ({error})"
    misses += verdict != "ok"
    table.append((label, show(ours, r["metric"]), show(raw, r["metric"]),
                  "-" if ratio is None else f"{ratio:.2f}x", r["target"], verdict))

widths = [max(len(row[i]) for row in table) for i in range(5)]
for i, row in enumerate(table):
    print("  ".join(c.ljust(w) if j == 0 else c.rjust(w) for j, (c, w) in enumerate(zip(row[:5], widths))) + "  " + row[5])
    if i == 0:
        print("  ".join("-" * w for w in widths) + "  ----")
sys.exit(1 if misses else 0)
PY
