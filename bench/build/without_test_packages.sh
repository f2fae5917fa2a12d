#!/usr/bin/env bash
# Shows that scripts/start.sh needs none of the test packages: on a fresh
# clone of this commit, in a private mount namespace (unshare -m, as root)
# where GoogleTest, clang/LLVM and numpy are hidden under empty folders and
# empty files, start.sh must set up, build and reach diskmenu's colour
# question. Nothing outside the namespace changes; nothing is uninstalled.
# bench/build/without_test_packages.sh
set -euo pipefail
if [ "${1:-}" != --inside ]; then
    [ "$(id -u)" -eq 0 ] || { echo "needs root for unshare -m" >&2; exit 1; }
    exec unshare -m --propagation private bash "$0" --inside
fi

repo=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/lean-start.XXXXXX")
socket="lean-start-$$"
trap 'tmux -L "$socket" kill-server >/dev/null 2>&1 || true; rm -rf "$tmp"' EXIT

# The test packages' folders and files, hidden: an empty tmpfs over each
# folder, /dev/null over each file (libraries, the clang and f2py commands).
hidden_dirs=(/usr/include/gtest /usr/include/gmock /usr/src/googletest /usr/src/gtest
             /usr/lib/x86_64-linux-gnu/cmake/GTest /usr/lib/llvm-14
             /usr/lib/python3/dist-packages/numpy /usr/include/python3.11/numpy)
for d in "${hidden_dirs[@]}"; do
    if [ -d "$d" ]; then mount -t tmpfs -o size=1m,mode=755 none "$d"; fi
done
for f in /usr/lib/x86_64-linux-gnu/libgtest* /usr/lib/x86_64-linux-gnu/libgmock* \
         /usr/bin/clang* /usr/bin/f2py*; do
    if [ -e "$f" ] && [ ! -L "$f" ]; then mount --bind /dev/null "$f"; fi
done

echo "== hidden in this namespace =="
for d in "${hidden_dirs[@]}"; do if [ -d "$d" ]; then echo "$d: $(ls -A "$d" | wc -l) entries"; fi; done
if command -v clang++ >/dev/null && clang++ --version >/dev/null 2>&1; then echo "clang++ still runs" >&2; exit 1; fi
echo "clang++: does not run"
if /usr/bin/python3 -c 'import numpy; numpy.zeros(1)' 2>/dev/null; then echo "numpy still works" >&2; exit 1; fi
echo "numpy: does not work (an empty folder at most)"
if [ -e /usr/include/gtest/gtest.h ]; then echo "gtest.h still there" >&2; exit 1; fi
echo "gtest/gtest.h: absent"

git clone -q "$repo" "$tmp/clone"
git -C "$tmp/clone" checkout -q "$(git -C "$repo" rev-parse HEAD)"
echo
echo "== scripts/start.sh on a fresh clone ($(git -C "$tmp/clone" rev-parse --short HEAD)), empty ccache =="
t0=$(date +%s)
env -u TMUX tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "export CCACHE_DIR='$tmp/ccache'; cd '$tmp/clone' && ./scripts/start.sh 2>'$tmp/start.err'; echo \$? > '$tmp/start.end'"
frame=""
while [ ! -f "$tmp/start.end" ]; do
    if tmux -L "$socket" capture-pane -p -t 0 2>/dev/null | grep -qF "Are you using a color monitor? Y/N"; then
        frame=$(($(date +%s) - t0))
        break
    fi
    sleep 0.2
done
if [ -z "$frame" ]; then
    tmux -L "$socket" capture-pane -p -t 0 >&2 || true
    cat "$tmp/start.err" >&2 || true
    echo "FAILED: start.sh ended without diskmenu's first frame" >&2
    exit 1
fi
tmux -L "$socket" capture-pane -p -t 0 | grep -F "Are you using a color monitor? Y/N"
grep -E "^(TEMPNET_BUILD_TESTS|CMAKE_BUILD_TYPE):" "$tmp/clone/build-start/CMakeCache.txt"
for key in y Space Space q; do tmux -L "$socket" send-keys -t 0 "$key"; sleep 1; done
# The other side: with the tests on, the same configuration must miss GoogleTest here.
if cmake -S "$tmp/clone" -B "$tmp/with-tests" -DTEMPNET_BUILD_TESTS=ON >"$tmp/with-tests.log" 2>&1; then
    echo "FAILED: a configuration with the tests found GoogleTest after all" >&2
    exit 1
fi
echo "with the tests on, configuring fails here: $(grep -m1 -o 'Could NOT find GTest[^)]*)' "$tmp/with-tests.log" || echo 'GoogleTest missing')"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
echo "OK: diskmenu's first frame after ${frame} s without GoogleTest, clang or numpy"
