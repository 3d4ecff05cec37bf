#!/usr/bin/env bash
# Builds QuarnelbyCenter and starts it on the bundled example data. The program folder
# is build/home (a copy of examples/ made on first run), so the repository stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DQC_BUILD_TESTS=OFF -DQC_BUILD_BENCH=OFF
home="$PWD/build/home"
if [ ! -d "$home" ]; then
  mkdir -p "$home"
  cp -r examples/. "$home/"
fi
QUARNELBY_HOME="$home" exec ./build/QuarnelbyCenter "$@"
