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
# Xvfb picks a free display itself and writes its number; a server that does not start says why.
said=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$said" >/dev/null 2>"$said.err" &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$said" "$said.err"' EXIT
for _ in $(seq 100); do
  [ -s "$said" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start:" >&2; cat "$said.err" >&2; exit 2; }
  sleep 0.1
done
[ -s "$said" ] || { echo "Xvfb named no display within 10 s" >&2; exit 2; }
display=":$(head -n 1 "$said")"
for _ in $(seq "$runs"); do
  DISPLAY="$display" QT_QPA_PLATFORM=xcb "$prog" "$PWD/examples" "$lines"
done
