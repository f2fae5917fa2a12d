#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (the main pass). CI adds
# two more passes over the same tests with --all:
#   main       build/: unit, flow, e2e
#   sanitize   build-asan/: the unit and flow tests (fuzz replays included)
#              built with -fsanitize=address,undefined -fno-sanitize-recover=all
#   fuzz       build-fuzz/: each libFuzzer target for a bounded time (clang)
# scripts/test.sh                the main pass
# scripts/test.sh --all          all three passes (what CI runs)
# scripts/test.sh -L unit        the main pass with these ctest arguments
# scripts/test.sh --pass sanitize (or fuzz, main): one pass only
# FUZZ_SECONDS (default 20) sets how long each fuzzer runs.
set -euo pipefail
cd "$(dirname "$0")/.."

passes=(main)
if [ "${1:-}" = --all ]; then
  passes=(main sanitize fuzz)
  shift
elif [ "${1:-}" = --pass ]; then
  passes=("${2:?--pass needs main, sanitize or fuzz}")
  shift 2
fi

./scripts/setup.sh

# Configures a second build folder the way scripts/build.sh does build/.
configure() {
  local dir=$1
  shift
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "$@")
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    if command -v ninja >/dev/null; then args+=(-G Ninja); fi
    if command -v ccache >/dev/null; then args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  fi
  if [ "${CI:-}" = true ]; then args+=(-DTEMPNET_WERROR=ON); fi
  cmake -S . -B "$dir" "${args[@]}" >/dev/null
}

for pass in "${passes[@]}"; do
  case "$pass" in
  main)
    ./scripts/build.sh
    (cd build && ctest --output-on-failure -j 2 "$@")
    ;;
  sanitize)
    echo "== sanitizer pass (build-asan) =="
    configure build-asan \
      "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    cmake --build build-asan -j "$(nproc)"
    (cd build-asan && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0} \
      UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
      ctest --output-on-failure -j 2 -L 'unit|flow')
    ;;
  fuzz)
    if ! command -v clang++ >/dev/null; then
      echo "== fuzz pass skipped: clang++ is not installed (the replay tests ran in the other passes) =="
      continue
    fi
    echo "== fuzz pass (build-fuzz, ${FUZZ_SECONDS:-20} s per target) =="
    CXX=clang++ CC=clang configure build-fuzz -DTEMPNET_FUZZ=ON -DTEMPNET_BUILD_TESTS=OFF \
      -DTEMPNET_FUZZ_SECONDS="${FUZZ_SECONDS:-20}"
    cmake --build build-fuzz -j "$(nproc)" --target fuzzers
    (cd build-fuzz && ctest --output-on-failure -j 2 -L fuzz)
    ;;
  *)
    echo "unknown pass: $pass (main, sanitize or fuzz)" >&2
    exit 2
    ;;
  esac
done
