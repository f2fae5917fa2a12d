#!/usr/bin/env bash
# Tolerance benchmark: bench/tolerance/run.sh <build dir> [runs]
# Builds nothing: needs <build dir>/bin/bench_tolerance and tempnet, and
# /usr/bin/python3 with numpy. Prints
#   - worst case with the best-pair search (169 pairs x all corners): best time
#   - 1,000,000 Monte Carlo boards against numpy_mc.py: best times, ratio,
#     percentiles side by side
#   - peak memory (maximum resident set) of the 1M-board run
#   - peak memory of 10,000,000 boards at 49.9 % tolerances (as near 50 % as the
#     tolerances go), normal and uniform, at 1, all and 4 x all threads (target < 64 MB)
set -euo pipefail
build=${1:?usage: run.sh <build dir> [runs]}
runs=${2:-3}
here=$(cd "$(dirname "$0")" && pwd)
library=$here/../../data/coeffcnt.dat
bench=$build/bin/bench_tolerance
tempnet=$build/bin/tempnet
[ -x "$bench" ] && [ -x "$tempnet" ] || { echo "no $bench or $tempnet: build the project first" >&2; exit 1; }
/usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "needs python3-numpy (apt-get install python3-numpy)" >&2; exit 1; }
row=${TOLERANCE_BENCH_ROW:-1}
boards=1000000
work=$(mktemp -d "${TMPDIR:-/tmp}/tolerance_bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "Design: thermistor $row of the shipped library, the guide's default parameters;"
echo "tolerances: every resistor, R25 and B 1 % (uniform); $(nproc) processors, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== Worst case with the best-pair search (best of 5) =="
"$bench" pair "$library" "$row" 5

"$tempnet" --library "$library" design --thermistor "$row" --format json >"$work/design.json" 2>/dev/null || true
echo
echo "== $boards Monte Carlo boards (best of $runs) =="
for i in $(seq "$runs"); do
    "$bench" mc "$library" "$row" "$boards" >>"$work/cpp.jsonl"
    "$bench" mc "$library" "$row" "$boards" 1 >>"$work/cpp1.jsonl"
    /usr/bin/python3 "$here/numpy_mc.py" "$work/design.json" "$boards" >>"$work/numpy.jsonl"
done
/usr/bin/time -v "$bench" mc "$library" "$row" "$boards" >/dev/null 2>"$work/time_cpp.txt"
/usr/bin/time -v /usr/bin/python3 "$here/numpy_mc.py" "$work/design.json" "$boards" >/dev/null 2>"$work/time_numpy.txt"

/usr/bin/python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]
load = lambda name: [json.loads(l) for l in open(f"{work}/{name}")]
cpp, cpp1, npy = load("cpp.jsonl"), load("cpp1.jsonl"), load("numpy.jsonl")
best = lambda runs: min(r["seconds"] for r in runs)
tc, t1, tn = best(cpp), best(cpp1), best(npy)
print(f"tempnet core, all threads   {tc:8.3f} s   {tc / tn:5.3f} x numpy   (target <= 0.2)")
print(f"tempnet core, one thread    {t1:8.3f} s   {t1 / tn:5.3f} x numpy")
print(f"numpy                       {tn:8.3f} s")
print()
c, n = cpp[0], npy[0]
print(f"yield (LTF and TCO within +-2 degrees C): tempnet {c['yield']:.4f}  numpy {n['yield']:.4f}")
print(f"{'figure':18} {'':7} {'min':>10} {'0.135%':>10} {'50%':>10} {'99.865%':>10} {'max':>10}")
for fig in ["ltf", "t_prohibit", "tco", "dTdt_min_rate", "dTdt_typ_rate", "dTdt_max_rate", "max_cell_voltage"]:
    for who, r in (("tempnet", c), ("numpy", n)):
        print(f"{fig if who == 'tempnet' else '':18} {who:7} " + " ".join(f"{v:10.4f}" for v in r[fig]))
def rss(name):
    for line in open(f"{work}/{name}"):
        if "Maximum resident set size" in line:
            return int(line.split(":")[1]) / 1024
print()
print(f"peak memory of the 1M-board run: tempnet {rss('time_cpp.txt'):.1f} MB, numpy {rss('time_numpy.txt'):.1f} MB")
PY

echo
echo "== Peak memory: 10000000 boards, every resistor, R25 and B at 49.9 % (target < 64 MB) =="
for dist in normal uniform; do
    for threads in 1 "$(nproc)" "$(( $(nproc) * 4 ))"; do
        /usr/bin/time -f "%M %e" -o "$work/wide.txt" "$bench" mc "$library" "$row" 10000000 "$threads" 49.9 "$dist" >/dev/null
        read -r kib secs <"$work/wide.txt"
        printf '%-8s %3s threads   %7.1f MB   %6.1f s\n' "$dist" "$threads" "$(awk -v k="$kib" 'BEGIN { print k / 1024 }')" "$secs"
    done
done
