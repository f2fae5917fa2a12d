#!/usr/bin/env bash
# Time to a first run, from fresh clones of the current commit, wall clock:
#   start   scripts/start.sh until diskmenu's first frame (in tmux), beside a
#           plain configure + `cmake --build` (Unix Makefiles, no ccache) of
#           the same two programs;
#   test    scripts/test.sh (build everything, run every test), beside a plain
#           configure + `cmake --build` of everything and the same ctest run.
# bench/build/run.sh [start|test|all]   (default all)
# The clones live in a temporary folder, removed at the end. The plain
# builds run with CCACHE_DISABLE=1; the scripts use ccache as installed, but
# a new clone's paths miss the cache, so both are cold.
set -euo pipefail
what=${1:-all}
repo=$(cd "$(dirname "$0")/../.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/bench-build.XXXXXX")
socket="bench-build-$$"
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true
    rm -rf "$tmp"
}
trap cleanup EXIT

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f", b - a }'; }

fresh_clone() {
    git clone -q "$repo" "$tmp/$1"
    git -C "$tmp/$1" checkout -q "$commit"
}

# The generator and compiler the plain build uses, without any launcher.
plain_configure() {
    CCACHE_DISABLE=1 cmake -S "$1" -B "$1/build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
}

results=()
report() { results+=("$(printf '%-58s %8s s' "$1" "$2")"); echo "$1: $2 s" >&2; }

bench_start() {
    fresh_clone start
    local t0 frame=""
    t0=$(now)
    env -u TMUX tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
        "cd '$tmp/start' && ./scripts/start.sh; echo done > '$tmp/start.end'"
    tmux -L "$socket" set -g status off >/dev/null
    while [ ! -f "$tmp/start.end" ]; do
        if tmux -L "$socket" capture-pane -p -t 0 2>/dev/null | grep -qF "Are you using a color monitor? Y/N"; then
            frame=$(since "$t0")
            break
        fi
        sleep 0.1
    done
    [ -n "$frame" ] || { tmux -L "$socket" capture-pane -p -t 0 >&2; echo "start.sh ended without a first frame" >&2; exit 1; }
    report "start.sh to diskmenu's first frame (Ninja, ccache cold)" "$frame"
    # Quit the way a user does: colour answer, two keys, Q.
    tmux -L "$socket" send-keys -t 0 y; sleep 1
    tmux -L "$socket" send-keys -t 0 Space; sleep 1
    tmux -L "$socket" send-keys -t 0 Space; sleep 1
    tmux -L "$socket" send-keys -t 0 q
    local end=$((SECONDS + 30))
    while [ ! -f "$tmp/start.end" ] && [ "$SECONDS" -lt "$end" ]; do sleep 0.2; done
    tmux -L "$socket" kill-server >/dev/null 2>&1 || true

    fresh_clone plain-start
    t0=$(now)
    plain_configure "$tmp/plain-start"
    CCACHE_DISABLE=1 cmake --build "$tmp/plain-start/build" -j 2 --target diskmenu tempnet >/dev/null
    report "plain configure + cmake --build diskmenu tempnet (Make)" "$(since "$t0")"
}

bench_test() {
    fresh_clone test
    local t0
    t0=$(now)
    (cd "$tmp/test" && ./scripts/test.sh) >"$tmp/test.log" 2>&1 || { tail -40 "$tmp/test.log" >&2; echo "test.sh failed" >&2; exit 1; }
    report "test.sh: build everything and run every test" "$(since "$t0")"
    grep -E "tests passed|Total Test time" "$tmp/test.log" >&2 || true

    fresh_clone plain-test
    t0=$(now)
    plain_configure "$tmp/plain-test"
    CCACHE_DISABLE=1 cmake --build "$tmp/plain-test/build" -j 2 >/dev/null
    local built
    built=$(since "$t0")
    (cd "$tmp/plain-test/build" && ctest -j 2 >"$tmp/plain-ctest.log" 2>&1) || { tail -40 "$tmp/plain-ctest.log" >&2; exit 1; }
    report "plain configure + cmake --build, everything (Make)" "$built"
    report "plain configure + cmake --build + ctest -j 2 (Make)" "$(since "$t0")"
}

case $what in
    start) bench_start ;;
    test) bench_test ;;
    all) bench_start; bench_test ;;
    *) echo "usage: bench/build/run.sh [start|test|all]" >&2; exit 2 ;;
esac

echo
echo "commit $commit, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%s\n' "${results[@]}"
