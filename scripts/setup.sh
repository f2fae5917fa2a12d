#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
# scripts/setup.sh         what building, running and every test need (test.sh)
# scripts/setup.sh --run   only what building and running need (start.sh)
set -euo pipefail
run=(cmake g++ ninja-build libncurses-dev libcli11-dev nlohmann-json3-dev libfast-float-dev)
tests=(make ccache libgtest-dev tmux python3 clang librsvg2-bin dpkg-dev man-db groff-base
       libclang-rt-14-dev python3-numpy chromium chromium-driver python3-selenium)
need=("${run[@]}")
# start.sh's list is complete by itself: no recommended extras.
apt_args=(--no-install-recommends)
if [ "${1:-}" != --run ]; then need+=("${tests[@]}"); apt_args=(); fi
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${apt_args[@]}" "${missing[@]}"
fi
