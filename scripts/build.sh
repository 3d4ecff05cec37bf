#!/usr/bin/env bash
# Configures and builds QuarnelbyCenter (installing what it needs first). The build
# folder is build/ unless QC_BUILD_DIR names another; the arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="${QC_JOBS:-$(nproc)}"
dir="${QC_BUILD_DIR:-build}"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$jobs"
