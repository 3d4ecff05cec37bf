#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/
# and runs them all. Any memory error, leak or undefined behaviour fails its test. QC_JOBS sets
# how many builds and tests run at once (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
dir=build-asan
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQC_BUILD_TESTS=ON -DQC_BUILD_BENCH=OFF \
  -DQC_DEBUG_INFO=OFF \
  -DCMAKE_CXX_FLAGS="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
jobs="${QC_JOBS:-$(nproc)}"
cmake --build "$dir" -j "$jobs"
cd "$dir"
# LeakSanitizer fails a test that leaves memory no pointer reaches at its end. The
# suppressions are for allocations the system libraries make once per process (fonts, Qt's
# plugins); the program's own code and its tests are never suppressed.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$(cd .. && pwd)/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure --timeout 1200
