#!/bin/bash
# What choosing the parts for the whole network costs: the median wall time of
# whole tempnet runs with --pick best and --pick nearest.
#   bench/parts/run.sh [RUNS] [BUILD_DIR]
set -eu
runs=${1:-21}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build}
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target tempnet >/dev/null
tempnet="$build/bin/tempnet"
library="$root/data/coeffcnt.dat"

# Median of RUNS timings of a command, in milliseconds.
median_ms() {
    local times=() start end
    for _ in $(seq "$runs"); do
        start=$(date +%s%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p" | awk '{printf "%.1f", $1 / 1000}'
}

echo "runs: $runs, $(nproc) cores, $(uname -sr)"
printf '%-58s %8s %8s\n' "command" "best" "nearest"
while IFS='|' read -r label args; do
    # shellcheck disable=SC2086
    printf '%-58s %6s ms %6s ms\n' "$label" \
        "$(median_ms "$tempnet" --library "$library" $args --pick best)" \
        "$(median_ms "$tempnet" --library "$library" $args --pick nearest)"
done <<'CASES'
design, defaults|design --thermistor 1
design, LTF 0, TCO 45, 6 cells, rate 5 (findings, advice)|design --thermistor 1 --ltf 0 --tco 45 --cells 6 --rate 5
compare, LTF 0, TCO 45, 6 cells (18 thermistors)|compare --ltf 0 --tco 45 --cells 6
tolerance, 1000 boards (RT1/RT2 by the worst case)|tolerance --thermistor 1 --samples 1000
CASES
