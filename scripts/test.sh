#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: unit, flow, e2e.
# A single level: scripts/test.sh -L unit   (or flow, e2e)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh
cd build
ctest --output-on-failure -j 2 "$@"
