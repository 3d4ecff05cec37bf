#!/usr/bin/env bash
# Installs what QuarnelbyCenter needs to build, test and run. Safe to run again.
set -euo pipefail
pkgs=(
  g++ cmake ninja-build ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6network6 libqt6opengl6-dev
  qt6-translations-l10n
  qt6-charts-dev libqt6charts6
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libzip-dev libxlsxwriter-dev antiword
  xvfb xauth fonts-wqy-microhei
  clang libclang-rt-14-dev
  python3 python3-numpy
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
