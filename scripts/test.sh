#!/usr/bin/env bash
# Builds QuarnelbyCenter with its tests into build-test/ (no debug information, so the
# build stays quick) and runs every test. QC_WITH_BENCH=ON also builds the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
QC_BUILD_DIR=build-test bash scripts/build.sh -DQC_BUILD_TESTS=ON \
  -DQC_BUILD_BENCH="${QC_WITH_BENCH:-OFF}" -DQC_DEBUG_INFO=OFF
cd build-test
QT_QPA_PLATFORM=offscreen ctest -j "${QC_JOBS:-$(nproc)}" --output-on-failure --timeout 600
