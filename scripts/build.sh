#!/usr/bin/env bash
# Configures and builds; executables land in <folder>/bin.
# scripts/build.sh [TARGET...]           build/: -O2 with debug information, tests
# scripts/build.sh --start [TARGET...]   build-start/: no debug information, no tests
#                                        (what start.sh runs)
# scripts/build.sh --debug [TARGET...]   build-debug/: -O0 with debug information, tests
# Only the targets given; none given, everything. Ninja and ccache are used
# when installed; a build folder keeps the generator it was first configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMPNET_BUILD_TESTS=ON)
case "${1:-}" in
--start) dir=build-start; args=(-DCMAKE_BUILD_TYPE=Release -DTEMPNET_BUILD_TESTS=OFF); shift ;;
--debug) dir=build-debug; args=(-DCMAKE_BUILD_TYPE=Debug -DTEMPNET_BUILD_TESTS=ON); shift ;;
esac
if [ ! -f "$dir/CMakeCache.txt" ]; then
  if command -v ninja >/dev/null; then args+=(-G Ninja); else args+=(-G "Unix Makefiles"); fi
  if command -v ccache >/dev/null; then args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
fi
if [ "${CI:-}" = true ]; then args+=(-DTEMPNET_WERROR=ON); fi
cmake -S . -B "$dir" "${args[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
