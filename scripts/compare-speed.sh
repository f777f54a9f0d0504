#!/usr/bin/env bash
# Builds two commits of the engine (Release, each in a work tree of its own) and times them side
# by side: quill-bench's positions per second and quill-perft's leaves per second from the start
# position, the two binaries alternating run by run so that the machine's load falls on both
# alike. Prints the median of each and the ratio new / old.
#
#   scripts/compare-speed.sh OLD_COMMIT [NEW_COMMIT] [RUNS]
#
# NEW_COMMIT defaults to the working tree as it is; RUNS (default 7) runs of each binary.
set -euo pipefail
cd "$(dirname "$0")/.."

old=${1:?usage: scripts/compare-speed.sh OLD_COMMIT [NEW_COMMIT] [RUNS]}
new=${2:-}
runs=${3:-7}
work=$(mktemp -d)
trap 'git worktree remove --force "$work/old" >/dev/null 2>&1 || true;
      git worktree remove --force "$work/new" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

build() { # source-dir build-dir
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILL_TESTS=OFF >/dev/null
    cmake --build "$2" --target quill-bench quill-perft >/dev/null
}

git worktree add --detach "$work/old" "$old" >/dev/null
build "$work/old" "$work/old-build"
if [ -n "$new" ]; then
    git worktree add --detach "$work/new" "$new" >/dev/null
    build "$work/new" "$work/new-build"
else
    build . "$work/new-build"
fi

bench_rate() { "$1/quill-bench" | awk -F: '/^Positions\/second/ { gsub(/ /, "", $2); print $2 }'; }
perft_rate() {
    local start end leaves
    start=$(date +%s%N)
    leaves=$("$1/quill-perft" 6 | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
    end=$(date +%s%N)
    echo $(( leaves * 1000000000 / (end - start) ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for i in $(seq "$runs"); do
    for side in old new; do
        bench_rate "$work/$side-build" >> "$work/$side.bench"
        perft_rate "$work/$side-build" >> "$work/$side.perft"
    done
done

# The ratio of the medians, and the median of the run-by-run ratios: on a machine whose speed
# drifts the second follows each pair of runs and is the steadier of the two.
report() { # label file-suffix
    local o n p
    o=$(median < "$work/old.$2")
    n=$(median < "$work/new.$2")
    p=$(paste "$work/old.$2" "$work/new.$2" | awk '{ printf "%.6f\n", $2 / $1 }' | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    awk -v l="$1" -v o="$o" -v n="$n" -v p="$p" 'BEGIN {
        printf "%-28s old %12d  new %12d  ratio %.3f  (run by run %.3f)\n", l, o, n, n / o, p }'
}
report "quill-bench positions/s" bench
report "quill-perft 6 leaves/s" perft
