#!/usr/bin/env bash
# Configures and builds into build/ (executables in build/bin).
# scripts/build.sh [TARGET...]: only those targets; none given, everything.
# Ninja and ccache are used when installed; a build folder keeps the
# generator it was first configured with.
set -euo pipefail
cd "$(dirname "$0")/.."
args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ ! -f build/CMakeCache.txt ]; then
  if command -v ninja >/dev/null; then args+=(-G Ninja); else args+=(-G "Unix Makefiles"); fi
  if command -v ccache >/dev/null; then args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
fi
if [ "${CI:-}" = true ]; then args+=(-DTEMPNET_WERROR=ON); fi
cmake -S . -B build "${args[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j "$(nproc)" "${targets[@]}"
