#!/usr/bin/env bash
# Builds QuarnelbyCenter with its tests into build-test/ (no debug information, so the
# build stays quick) and runs every test. QC_WITH_BENCH=ON also builds the benchmarks.
# The tests run with a home folder of their own that must be left empty: every test
# program keeps the user's folders in a temporary folder, so a run never touches the
# files of the account it runs under.
set -euo pipefail
cd "$(dirname "$0")/.."
QC_BUILD_DIR=build-test bash scripts/build.sh -DQC_BUILD_TESTS=ON \
  -DQC_BUILD_BENCH="${QC_WITH_BENCH:-OFF}" -DQC_DEBUG_INFO=OFF
cd build-test
home="$(mktemp -d "${TMPDIR:-/tmp}/qc-test-home.XXXXXX")"
status=0
HOME="$home" QT_QPA_PLATFORM=offscreen ctest -j "${QC_JOBS:-$(nproc)}" --output-on-failure --timeout 600 || status=$?
if [ -n "$(ls -A "$home")" ]; then
  echo "The tests left files in the home folder:" >&2
  (cd "$home" && find . -mindepth 1 | head -20) >&2
  status=1
fi
rm -rf "$home"
exit "$status"
