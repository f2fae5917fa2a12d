#!/usr/bin/env bash
# Time to a first run from fresh clones, wall clock, this commit side by side
# with the build configuration before the lean start build (BASELINE):
#   start   scripts/start.sh until diskmenu's first frame, the colour question
#           (in tmux at 80x25); the packages are installed already
#   test    scripts/test.sh, the main pass: build everything, run every test
# bench/build/run.sh [start|test|all] [RUNS]   (default: all, 3 runs)
# BASELINE=COMMIT (default 10e9d0c) or BASELINE=config: see below.
# RUNS runs of each, the two commits taking turns to go first; medians at the
# end. Every run gets a new clone and, with CCACHE=empty (the default), an
# empty ccache of its own (CCACHE_DIR in the run's temporary folder), so
# every build is cold. CCACHE=shared uses your ccache as it is (a new
# clone's paths still miss it unless CCACHE_BASEDIR covers them), CCACHE=off
# builds without it. The figures are only worth comparing on a quiet
# machine: the load average is printed with each run.
set -euo pipefail
what=${1:-all}
runs=${2:-3}
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
# The last commit with the old configuration: start.sh installed the test
# packages and built build/ with tests and -g, the command line file by file.
# BASELINE=config instead compares this commit with itself built the old way
# (the command line file by file, -O2 for it and the screens): the same code
# and the same tests, only the build configuration differs.
if [ "${BASELINE:-}" = config ]; then
    baseline=$commit
    old_config=true
else
    baseline=$(git -C "$repo" rev-parse "${BASELINE:-10e9d0c750f5e8ac713cc3e1c4a37f00cae0080b}")
    old_config=false
fi
ccache_mode=${CCACHE:-empty}
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench-build.XXXXXX")
socket="bench-build-$$"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

# fresh_clone NAME COMMIT: a clone in $tmp/NAME, checked out at COMMIT; a
# baseline clone under BASELINE=config gets the old build configuration.
fresh_clone() {
    rm -rf "${tmp:?}/$1"
    git clone -q "$repo" "$tmp/$1"
    git -C "$tmp/$1" checkout -q "$2"
    if $old_config && [[ $1 == *-baseline-* ]]; then
        sed -i 's/UNITY_BUILD ON/UNITY_BUILD OFF/' "$tmp/$1/cmake/cli.cmake"
        sed -i 's/set(TEMPNET_FRONT_END_LEVEL -O1 /set(TEMPNET_FRONT_END_LEVEL -O2 /' "$tmp/$1/CMakeLists.txt"
        grep -q "UNITY_BUILD OFF" "$tmp/$1/cmake/cli.cmake" &&
            grep -q "TEMPNET_FRONT_END_LEVEL -O2 " "$tmp/$1/CMakeLists.txt" ||
            { echo "BASELINE=config: the build files no longer read as expected" >&2; exit 1; }
    fi
}

# The environment a run builds in, as shell assignments.
ccache_env() {
    case $ccache_mode in
    empty) mkdir -p "$tmp/ccache-$1"; echo "export CCACHE_DIR='$tmp/ccache-$1';" ;;
    shared) echo "" ;;
    off) echo "export CCACHE_DISABLE=1;" ;;
    *) echo "CCACHE must be empty, shared or off" >&2; exit 2 ;;
    esac
}

# Each line of $tmp/results: kind label seconds load-before
record() { echo "$1 $2 $3 $4" >>"$tmp/results"; echo "$1 $2: $3 s (load $4 before)" >&2; }

# start_run LABEL COMMIT RUN
start_run() {
    local name="start-$1-$3" t0 frame="" before
    fresh_clone "$name" "$2"
    before=$(load)
    t0=$(now)
    env -u TMUX tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "$(ccache_env "$name") cd '$tmp/$name' && ./scripts/start.sh; echo done > '$tmp/$name.end'"
    tmux -L "$socket" set -g status off >/dev/null
    while [ ! -f "$tmp/$name.end" ]; do
        if tmux -L "$socket" capture-pane -p -t 0 2>/dev/null | grep -qF "Are you using a color monitor? Y/N"; then
            frame=$(since "$t0")
            break
        fi
        sleep 0.1
    done
    if [ -z "$frame" ]; then
        tmux -L "$socket" capture-pane -p -t 0 >&2 || true
        echo "start.sh of $1 ended without a first frame" >&2
        exit 1
    fi
    record start "$1" "$frame" "$before"
    # Quit the way a user does: colour answer, two keys, Q.
    local key
    for key in y Space Space q; do tmux -L "$socket" send-keys -t 0 "$key"; sleep 1; done
    local end=$((SECONDS + 30))
    while [ ! -f "$tmp/$name.end" ] && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "${tmp:?}/$name" "$tmp/ccache-$name"
}

# test_run LABEL COMMIT RUN
test_run() {
    local name="test-$1-$3" t0 before
    fresh_clone "$name" "$2"
    before=$(load)
    t0=$(now)
    if ! bash -c "$(ccache_env "$name") cd '$tmp/$name' && ./scripts/test.sh" >"$tmp/$name.log" 2>&1; then
        tail -40 "$tmp/$name.log" >&2
        echo "test.sh of $1 failed" >&2
        exit 1
    fi
    record test "$1" "$(since "$t0")" "$before"
    grep -E "tests passed" "$tmp/$name.log" >&2 || true
    rm -rf "${tmp:?}/$name" "$tmp/ccache-$name"
}

# both KIND: RUNS runs of KIND for each commit, taking turns to go first.
both() {
    local r
    for r in $(seq "$runs"); do
        if ((r % 2)); then
            "$1_run" lean "$commit" "$r"; "$1_run" baseline "$baseline" "$r"
        else
            "$1_run" baseline "$baseline" "$r"; "$1_run" lean "$commit" "$r"
        fi
    done
}

case $what in
    start) both start ;;
    test) both test ;;
    all) both start; both test ;;
    *) echo "usage: bench/build/run.sh [start|test|all] [RUNS]" >&2; exit 2 ;;
esac

echo
echo "lean     $commit"
echo "baseline $baseline$($old_config && echo " (old configuration)")"
echo "$(nproc) cores, ccache: $ccache_mode, load average now $(cut -d' ' -f1-3 /proc/loadavg)"
awk '
    { t[$1 " " $2] = t[$1 " " $2] " " $3; l[$1 " " $2] = l[$1 " " $2] " " $4 }
    END {
        what["start"] = "start.sh to the first frame"; what["test"] = "test.sh, main pass"
        for (k in t) {
            n = split(substr(t[k], 2), v, " ")
            for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] < v[i]) { x = v[i]; v[i] = v[j]; v[j] = x }
            median = n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
            split(k, kl, " ")
            printf "%-28s %-9s median %7.1f s   runs:%s   (load before:%s)\n", what[kl[1]], kl[2], median, t[k], l[k]
        }
    }' "$tmp/results" | sort
