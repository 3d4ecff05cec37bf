#!/usr/bin/env bash
# Measures how soon the main window shows that an import of a million-line media file has
# started, as a user sees it: the real window and file dialog on a virtual X display (Xvfb),
# pictures of the screen every few milliseconds. Prints one line per run (times in ms after the
# dialog's open button). Needs a build with benchmarks:
#   QC_BUILD_DIR=build-bench bash scripts/build.sh -DQC_BUILD_BENCH=ON
#   QC_BUILD_DIR=build-bench bash scripts/measure-import-first-change.sh [RUNS] [LINES]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${QC_BUILD_DIR:-build}"
runs="${1:-3}"
lines="${2:-1000000}"
prog="$build/bench/bench_import_first_change"
[ -x "$prog" ] || { echo "no $prog: build with -DQC_BUILD_BENCH=ON" >&2; exit 2; }
display=":$(( 90 + RANDOM % 400 ))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
sleep 1
for _ in $(seq "$runs"); do
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$prog" "$PWD/examples" "$lines"
done
