#!/usr/bin/env bash
# What -O1 for the command line and the screens (TEMPNET_FRONT_END_LEVEL)
# costs at run time and saves at build time, against -O2: two Release build
# folders that differ only in that level (core is -O2 in both, its Monte
# Carlo files -O3), then, RUNS times in turn, the medians of
#   - compile CPU time of the command line (one unity file) and the screens
#   - tempnet fit of 1,000,000 lines
#   - tempnet tolerance with 1,000,000 Monte Carlo boards, one thread
#   - tempnet compare (every thermistor of the shipped library, as JSON)
#   - tempnet's and diskmenu's first frame on an 80x25 pty (bench_startup)
# bench/build/levels.sh [RUNS] [WORK_DIR]   (default 5 runs, a temporary folder)
set -euo pipefail
runs=${1:-5}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=${2:-$(mktemp -d "${TMPDIR:-/tmp}/bench-levels.XXXXXX")}
mkdir -p "$work"
library=$root/data/coeffcnt.dat
levels=(-O1 -O2)

# The libraries whose level differs, built from scratch without ccache and
# timed by CPU (user + system); the rest through ccache when installed (the
# second folder's core is the first one's).
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
for level in "${levels[@]}"; do
    dir=$work/build$level
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTEMPNET_FRONT_END_LEVEL="$level" \
        "${launcher[@]}" >/dev/null
    cmake --build "$dir" -j 2 --target tempnet_core pc kit >/dev/null
    for lib in tempnet_cli guide_screens; do
        cpu=$( { CCACHE_DISABLE=1 /usr/bin/time -f "%U %S" cmake --build "$dir" -j 1 --target "$lib" >/dev/null; } 2>&1 | tail -1)
        echo "$level $lib $(awk '{ print $1 + $2 }' <<<"$cpu")" >>"$work/compile.txt"
    done
    cmake --build "$dir" -j 2 --target tempnet diskmenu bench_startup bench_fit >/dev/null
done

data=$work/fit_1M.txt
[ -s "$data" ] || "$work/build-O2/bin/bench_fit" generate "$data" 1000000 >/dev/null
cp "$library" "$work/coeffcnt.dat"

seconds() { /usr/bin/time -f "%e" "$@" 2>&1 >/dev/null | tail -1; }
for r in $(seq "$runs"); do
    for level in "${levels[@]}"; do
        t=$work/build$level/bin/tempnet
        echo "$level fit $(seconds "$t" --library "$library" fit "$data")" >>"$work/runs.txt"
        echo "$level tolerance $(seconds "$t" --library "$library" tolerance --thermistor 1 \
            --samples 1000000 --threads 1 --format json)" >>"$work/runs.txt"
        echo "$level compare $(seconds "$t" --library "$library" compare --format json)" >>"$work/runs.txt"
    done
done

(cd "$work" && TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 "$work/build-O2/bin/bench_startup" "$((runs * 4))" \
    tempnet-O1 "┌" -- "$work/build-O1/bin/tempnet" ";;" \
    tempnet-O2 "┌" -- "$work/build-O2/bin/tempnet" ";;" \
    diskmenu-O1 "Are you using a color monitor? Y/N" -- "$work/build-O1/bin/diskmenu" ";;" \
    diskmenu-O2 "Are you using a color monitor? Y/N" -- "$work/build-O2/bin/diskmenu") >"$work/startup.txt"

echo "$(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $runs runs"
echo "== compile CPU seconds (one job, no ccache) =="
cat "$work/compile.txt"
echo "== run time, median seconds =="
python3 - "$work/runs.txt" <<'PY'
import statistics, sys
runs = {}
for line in open(sys.argv[1]):
    level, what, seconds = line.split()
    runs.setdefault((what, level), []).append(float(seconds))
for (what, level), v in sorted(runs.items()):
    print(f"{what:10} {level}  {statistics.median(v):7.3f}   ({' '.join(f'{x:.2f}' for x in v)})")
PY
echo "== first frame (bench_startup, medians) =="
cat "$work/startup.txt"
