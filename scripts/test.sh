#!/usr/bin/env bash
# Builds QuarnelbyCenter with its tests and benchmarks and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh -DQC_BUILD_TESTS=ON -DQC_BUILD_BENCH=ON
cd build
QT_QPA_PLATFORM=offscreen ctest -j "$(nproc)" --output-on-failure --timeout 600
