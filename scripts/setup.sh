#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those missing.
set -euo pipefail
need=(cmake g++ make ninja-build ccache libncurses-dev libgtest-dev tmux libcli11-dev python3
      nlohmann-json3-dev libfast-float-dev clang librsvg2-bin dpkg-dev man-db groff-base
      libclang-rt-14-dev python3-numpy chromium chromium-driver python3-selenium)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
