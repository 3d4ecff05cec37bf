#!/usr/bin/env bash
# Prints the CPU time of a clean build of the test configuration (ccache off) and the
# ten slowest steps of that build from its .ninja_log.
#   scripts/buildtime.sh            clean build into build-time/, then the report
#   scripts/buildtime.sh <builddir> only the report, from an existing build's log
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  dir="$1"
else
  dir=build-time
  bash scripts/setup.sh
  rm -rf "$dir"
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQC_BUILD_TESTS=ON \
    -DQC_BUILD_BENCH=ON -DQC_DEBUG_INFO=OFF >/dev/null
  CCACHE_DISABLE=1 /usr/bin/time -f "clean build: %e s wall, %U s user, %S s system" \
    cmake --build "$dir" -j "$(nproc)" >"$dir/build-output.log"
fi
log="$dir/.ninja_log"
[ -f "$log" ] || { echo "no $log" >&2; exit 1; }
# The log keeps every run; the last line of a target is its latest build.
awk -F'\t' 'NR > 1 { t[$4] = $2 - $1 }
  END {
    for (k in t) {
      s += t[k]; c = "library objects"
      if (k ~ /cmake_pch/) c = "precompiled headers"
      else if (k ~ /^tests\/.*\.o$/) c = "test objects"
      else if (k ~ /^bench\/.*\.o$/) c = "benchmark objects"
      else if (k !~ /\.o$/) c = "links and archives"
      g[c] += t[k]
    }
    printf "step time in all: %.0f s\n", s / 1000
    for (c in g) printf "  %-20s %6.0f s\n", c, g[c] / 1000
  }' "$log"
echo "ten slowest steps (s):"
awk -F'\t' 'NR > 1 { t[$4] = $2 - $1 } END { for (k in t) printf "%8.1f  %s\n", t[k] / 1000, k }' "$log" |
  sort -rn | head -10
