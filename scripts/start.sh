#!/usr/bin/env bash
# Installs what is missing, builds, prepares the working folder work/ with the
# shipped thermistor library and starts diskmenu there.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
./scripts/build.sh diskmenu tempnet
mkdir -p work
[ -f work/coeffcnt.dat ] || cp data/coeffcnt.dat work/coeffcnt.dat
cd work
exec ../build/bin/diskmenu
