#!/usr/bin/env bash
# Fit benchmark: bench/fit/run.sh <build dir> [runs]
# Builds nothing: needs <build dir>/bin/bench_fit and /usr/bin/python3 with numpy.
set -euo pipefail
build=${1:?usage: run.sh <build dir> [runs]}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bin/bench_fit
[ -x "$bench" ] || { echo "no $bench: build the project first" >&2; exit 1; }
/usr/bin/python3 -c 'import numpy' 2>/dev/null || { echo "needs python3-numpy (apt-get install python3-numpy)" >&2; exit 1; }
data=${TMPDIR:-/tmp}/tempnet_fit_1M.txt
[ -s "$data" ] || "$bench" generate "$data" 1000000
"$bench" compare "$data" "$here/numpy_fit.py" "$runs"
