#!/bin/bash
# Time to first frame and peak memory of tempnet and diskmenu against
# `dialog --infobox`, whole processes on an 80x25 pseudo-terminal.
#   bench/startup/run.sh [RUNS] [BUILD_DIR]
set -eu
runs=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${2:-$root/build}
command -v dialog >/dev/null || { echo "dialog is not installed (apt-get install dialog)" >&2; exit 1; }
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target tempnet diskmenu bench_startup >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/data/coeffcnt.dat" "$work/"
cd "$work"
export TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8
unset NO_COLOR

question="Are you using a color monitor? Y/N"
# tempnet's first frame is the background with the first box of the welcome
# screen's opening effect ("┌"); the welcome is complete after the effect's
# three deliberate pauses, when its title bar is drawn.
echo "runs: $runs, TERM=$TERM, $(nproc) cores, $(uname -sr)"
"$build/bin/bench_startup" "$runs" \
    tempnet "┌" "Corvex Configuration Guide" "Nowhere Junction" -- "$build/bin/tempnet" ";;" \
    diskmenu "$question" -- "$build/bin/diskmenu" ";;" \
    dialog "$question" -- "$(command -v dialog)" --infobox "$question" 5 40
