#!/usr/bin/env bash
# Installs what building and running need (only what is missing), builds
# diskmenu and tempnet without tests or debug information in build-start/,
# prepares the working folder work/ with the shipped thermistor library and
# starts diskmenu there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh --run
./scripts/build.sh --start diskmenu tempnet
mkdir -p work
[ -f work/coeffcnt.dat ] || cp data/coeffcnt.dat work/coeffcnt.dat
cd work
exec ../build-start/bin/diskmenu
