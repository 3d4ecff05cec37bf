#!/usr/bin/env bash
# Builds QuarnelbyCenter and starts it. The program folder is $QUARNELBY_HOME when it is set
# (a folder of one's own, made when missing; a relative name is taken from the current folder), else
# build/home, a copy of examples/ made on the first run, so the repository stays clean.
# A file named on the command line may be given relative to the current folder.
set -euo pipefail
args=()
for a in "$@"; do
  if [ -e "$a" ] && [ "${a#/}" = "$a" ]; then a="$PWD/$a"; fi
  args+=("$a")
done
if [ -n "${QUARNELBY_HOME:-}" ]; then
  mkdir -p "$QUARNELBY_HOME"
  home="$(cd "$QUARNELBY_HOME" && pwd)"
fi
cd "$(dirname "$0")/.."
bash scripts/build.sh -DQC_BUILD_TESTS=OFF -DQC_BUILD_BENCH=OFF
if [ -z "${home:-}" ]; then
  home="$PWD/build/home"
  if [ ! -d "$home" ]; then
    mkdir -p "$home"
    cp -r examples/. "$home/"
  fi
fi
QUARNELBY_HOME="$home" exec ./build/QuarnelbyCenter ${args[@]+"${args[@]}"}
