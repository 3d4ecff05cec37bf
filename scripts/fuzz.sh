#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds on its corpus:
#   scripts/fuzz.sh TARGET SECONDS [more libFuzzer options]
# TARGET is the reader's name (media_line, script, ... : the files fuzz/fuzz_<name>.cpp) or
# "list" to list them. The targets are built with clang++, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (configured on first use). New inputs that
# reach new code are kept in build-fuzz/corpus/<target>/; the seeds in fuzz/corpus/<target>/
# stay as they are. A finding leaves its input in build-fuzz/findings/ and fails the run.
# QC_FUZZ_JOBS (or else QC_JOBS) sets how many compile jobs build the target (default 3).
#
#   scripts/fuzz.sh check
# compiles every source the fuzz targets are built from (the whole program and fuzz/) with
# the same clang++ and flags in syntax-only mode, without building the targets: a quick way
# (CI runs it) to see that the fuzz build still compiles. It fails naming each source that
# clang++ refuses. Its jobs: QC_FUZZ_JOBS, or else QC_JOBS, or else every core.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ] && [ "$1" = list ]; then
  ls fuzz/fuzz_*.cpp | sed 's#fuzz/fuzz_##; s#\.cpp$##'
  exit 0
fi
if [ $# -ge 1 ] && [ "$1" = check ]; then
  mode=check
  jobs=${QC_FUZZ_JOBS:-${QC_JOBS:-$(nproc)}}
else
  mode=run
  if [ $# -lt 2 ]; then
    echo "usage: $0 TARGET SECONDS [libFuzzer options...]   ($0 list: the targets; $0 check: compile them with clang++)" >&2
    exit 2
  fi
  target=$1
  seconds=$2
  shift 2
  if [ ! -f "fuzz/fuzz_${target}.cpp" ]; then
    echo "no fuzz target '$target' (see: $0 list)" >&2
    exit 2
  fi
  jobs=${QC_FUZZ_JOBS:-${QC_JOBS:-3}}
fi
bash scripts/setup.sh
dir=build-fuzz
if [ ! -f "$dir/build.ninja" ] || [ ! -f "$dir/compile_commands.json" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DQC_BUILD_FUZZ=ON -DQC_BUILD_TESTS=OFF -DQC_BUILD_BENCH=OFF \
    -DQC_DEBUG_INFO=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DCMAKE_CXX_FLAGS="-g1 -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi

if [ "$mode" = check ]; then
  # What the sources need before they can be read: the moc output and the precompiled
  # headers (both made by the build as usual), then each compile command in syntax-only mode.
  mapfile -t first < <(ninja -C "$dir" -t targets all |
    sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p; s/^\(CMakeFiles\/[^:]*\.pch\): .*/\1/p')
  cmake --build "$dir" -j "$jobs" --target "${first[@]}" >/dev/null
  exec python3 - "$dir/compile_commands.json" "$jobs" <<'EOF'
import json, shlex, subprocess, sys
from concurrent.futures import ThreadPoolExecutor

entries = [e for e in json.load(open(sys.argv[1])) if "-emit-pch" not in e["command"]]

def syntax(e):
    args, words, i = [], shlex.split(e["command"]), 0
    while i < len(words):
        if words[i] == "-o":
            i += 2
            continue
        if words[i] != "-c":
            args.append(words[i])
        i += 1
    p = subprocess.run(args + ["-fsyntax-only", "-w"], cwd=e["directory"],
                       capture_output=True, text=True)
    return e["file"], p.returncode, p.stderr

failed = 0
with ThreadPoolExecutor(max_workers=int(sys.argv[2])) as pool:
    for name, rc, err in pool.map(syntax, entries):
        if rc != 0:
            failed += 1
            lines = err.splitlines()
            more = f"... ({len(lines) - 40} more lines)\n" if len(lines) > 40 else ""
            sys.stderr.write(f"clang++ refuses {name}:\n" + "\n".join(lines[:40]) + "\n" + more)
print(f"fuzz build check: {len(entries)} sources compiled with clang++ (syntax only), {failed} refused")
sys.exit(1 if failed else 0)
EOF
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
