#!/usr/bin/env bash
# Side by side on the same generated data: the whole-space single-bet filter and the file
# filter of the single-bet set filter, through the project, a plain Python loop and numpy.
# Checks that the three outputs of each are byte-identical and prints the times and ratios of
# one run. Run by hand (not by the tests); the project side is the program bench_filter_peers.
#
#   bash scripts/bench-peers.sh            builds bench_filter_peers in build-bench first
#   QC_BENCH_DIR=dir PYTHON=python3 ...    another build folder / interpreter (needs numpy)
#
# The conditions (fixed, the same on every side):
#   whole space: all 3^14 bets; "3" in 3..7 matches, "0" in 2..6, and 8..11 of the 14 matches
#                admitted by the multiple 310-310-31-3-3-3-3-3-3-3-3-3-3-3; survivors ascending,
#                one "31031031031031" CR LF line each
#   file filter: the file of all 3^14 bets (76.5 MB), the lines with 8..11 hits against the same
#                multiple, in file order
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${QC_BENCH_DIR:-build-bench}"
py="${PYTHON:-/usr/bin/python3}"
jobs="${QC_JOBS:-2}"

bash scripts/setup.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQC_BUILD_BENCH=ON >/dev/null
cmake --build "$dir" -j "$jobs" --target bench_filter_peers
cli="$dir/bench/bench_filter_peers"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$cli" all-bets "$work/all.txt"

read -r space_ms space_kept _ < <("$cli" space "$work/space-project.txt")
read -r file_ms file_kept file_out < <("$cli" file "$work/all.txt" "$work/project")

"$py" - "$work" "$space_ms" "$file_ms" "$file_out" <<'PY'
import itertools, sys, time
import numpy as np

work, space_ms, file_ms, file_out = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
PATTERN = [7, 7, 3] + [1] * 11        # result masks: bit 1 "3", bit 2 "1", bit 4 "0"
BIT = {ord('3'): 1, ord('1'): 2, ord('0'): 4}


def space_loop(out):
    t = time.perf_counter()
    lines = []
    for bet in itertools.product('310', repeat=14):   # ascending codes
        n3 = bet.count('3')
        n0 = bet.count('0')
        if not (3 <= n3 <= 7 and 2 <= n0 <= 6):
            continue
        hits = 0
        for m in range(14):
            if PATTERN[m] & BIT[ord(bet[m])]:
                hits += 1
        if 8 <= hits <= 11:
            lines.append(''.join(bet) + '\r\n')
    with open(out, 'wb') as f:
        f.write(''.join(lines).encode('ascii'))
    return (time.perf_counter() - t) * 1000


def space_numpy(out):
    t = time.perf_counter()
    codes = np.arange(3 ** 14, dtype=np.int32)
    d = np.empty((codes.size, 14), dtype=np.uint8)   # outcome 0 "3", 1 "1", 2 "0"
    for m in range(14):
        d[:, m] = (codes // 3 ** (13 - m)) % 3
    n3 = (d == 0).sum(axis=1)
    n0 = (d == 2).sum(axis=1)
    admits = np.array([[(p >> o) & 1 for o in range(3)] for p in PATTERN], dtype=np.uint8)
    hits = admits[np.arange(14), d].sum(axis=1)
    keep = (n3 >= 3) & (n3 <= 7) & (n0 >= 2) & (n0 <= 6) & (hits >= 8) & (hits <= 11)
    chars = np.frombuffer(b'310', dtype=np.uint8)[d[keep]]
    lines = np.empty((chars.shape[0], 16), dtype=np.uint8)
    lines[:, :14] = chars
    lines[:, 14] = 13
    lines[:, 15] = 10
    lines.tofile(out)
    return (time.perf_counter() - t) * 1000


def file_loop(src, out):
    t = time.perf_counter()
    kept = []
    with open(src, 'rb') as f:
        for line in f:
            if len(line) != 16:
                continue
            hits = 0
            for m in range(14):
                if PATTERN[m] & BIT.get(line[m], 0):
                    hits += 1
            if 8 <= hits <= 11:
                kept.append(line)
    with open(out, 'wb') as f:
        f.write(b''.join(kept))
    return (time.perf_counter() - t) * 1000


def file_numpy(src, out):
    t = time.perf_counter()
    a = np.fromfile(src, dtype=np.uint8).reshape(-1, 16)   # every line is 14 results + CR LF
    bit = np.zeros(256, dtype=np.uint8)
    for k, v in BIT.items():
        bit[k] = v
    hits = (bit[a[:, :14]] & np.array(PATTERN, dtype=np.uint8) != 0).sum(axis=1)
    a[(hits >= 8) & (hits <= 11)].tofile(out)
    return (time.perf_counter() - t) * 1000


def same(a, b):
    with open(a, 'rb') as f, open(b, 'rb') as g:
        return f.read() == g.read()


sn = space_numpy(f'{work}/space-numpy.txt')
sp = space_loop(f'{work}/space-python.txt')
fn = file_numpy(f'{work}/all.txt', f'{work}/file-numpy.txt')
fp = file_loop(f'{work}/all.txt', f'{work}/file-python.txt')

ok = True
for name, a, b in [('whole space: project = numpy', f'{work}/space-project.txt', f'{work}/space-numpy.txt'),
                   ('whole space: project = Python', f'{work}/space-project.txt', f'{work}/space-python.txt'),
                   ('file filter: project = numpy', file_out, f'{work}/file-numpy.txt'),
                   ('file filter: project = Python', file_out, f'{work}/file-python.txt')]:
    s = same(a, b)
    ok = ok and s
    print(f'{name:32s} {"identical" if s else "DIFFERENT"}')

print()
print(f'{"":14s}{"project ms":>12s}{"numpy ms":>12s}{"Python ms":>12s}{"x numpy":>10s}{"x Python":>10s}')
for name, p, n, l in [('whole space', space_ms, sn, sp), ('file filter', file_ms, fn, fp)]:
    print(f'{name:14s}{p:12.1f}{n:12.1f}{l:12.1f}{n / p:10.1f}{l / p:10.1f}')
sys.exit(0 if ok else 1)
PY
