#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds on its corpus:
#   scripts/fuzz.sh TARGET SECONDS [more libFuzzer options]
# TARGET is the reader's name (media_line, script, ... : the files fuzz/fuzz_<name>.cpp) or
# "list" to list them. The targets are built with clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (configured on first use). New inputs that
# reach new code are kept in build-fuzz/corpus/<target>/; the seeds in fuzz/corpus/<target>/
# stay as they are. A finding leaves its input in build-fuzz/findings/ and fails the run.
# QC_FUZZ_JOBS (or else QC_JOBS) sets how many compile jobs build the target (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ] && [ "$1" = list ]; then
  ls fuzz/fuzz_*.cpp | sed 's#fuzz/fuzz_##; s#\.cpp$##'
  exit 0
fi
if [ $# -lt 2 ]; then
  echo "usage: $0 TARGET SECONDS [libFuzzer options...]   ($0 list: the targets)" >&2
  exit 2
fi
target=$1
seconds=$2
shift 2
if [ ! -f "fuzz/fuzz_${target}.cpp" ]; then
  echo "no fuzz target '$target' (see: $0 list)" >&2
  exit 2
fi
bash scripts/setup.sh
dir=build-fuzz
jobs=${QC_FUZZ_JOBS:-${QC_JOBS:-3}}
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQC_BUILD_FUZZ=ON -DQC_BUILD_TESTS=OFF -DQC_BUILD_BENCH=OFF \
    -DQC_DEBUG_INFO=OFF \
    -DCMAKE_CXX_FLAGS="-g1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$dir" --target "fuzz_${target}" -j "$jobs"
corpus="$dir/corpus/$target"
findings="$dir/findings/$target"
mkdir -p "$corpus" "$findings"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
# One process; -timeout is the hang budget of one input, -rss_limit_mb the memory budget.
exec "$dir/fuzz/fuzz_${target}" "$corpus" "fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$findings/" -print_final_stats=1 "$@"
