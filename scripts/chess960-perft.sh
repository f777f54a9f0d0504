#!/usr/bin/env bash
# Chess960 perft beside standard chess: quill-perft's counts of published Chess960 positions,
# checked against an independent engine in its Chess960 mode when one is installed (Debian's
# stockfish), and its speed on them against standard positions searched to the same depth. The
# two sets alternate run by run so that a busy machine weighs on both alike; the medians of
# their leaves per second of processor time and the ratio 960 / standard are printed.
#
#   scripts/chess960-perft.sh [BUILD_DIR] [RUNS]      (defaults: build, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
perft="$build/quill-perft"
[ -x "$perft" ] || { echo "no $perft: build first" >&2; exit 1; }

# FEN, then depth.
chess960=(
    "bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w HFhf - 2 9|5"
    "b1q1rrkb/pppppppp/3nn3/8/P7/1PPP4/4PPPP/BQNNRKRB w GE - 1 9|5"
    "qbbnnrkr/2pp2pp/p7/1p2pp2/8/P3PP2/1PPP1KPP/QBBNNR1R w hf - 0 9|5"
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w HAha - 0 1|5"
)
standard=(
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1|5"
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1|5"
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10|4"
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1|4"
)

count() { # fen depth
    # shellcheck disable=SC2086
    "$perft" "$2" $1 | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }'
}

reference=""
for candidate in stockfish /usr/games/stockfish; do
    if command -v "$candidate" >/dev/null 2>&1; then reference=$candidate; break; fi
done
if [ -n "$reference" ]; then
    for entry in "${chess960[@]}"; do
        fen=${entry%|*} depth=${entry#*|}
        theirs=$(printf 'setoption name UCI_Chess960 value true\nposition fen %s\ngo perft %s\n' \
            "$fen" "$depth" | "$reference" | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
        ours=$(count "$fen" "$depth")
        [ "$ours" = "$theirs" ] || { echo "MISMATCH $fen depth $depth: $ours, $reference $theirs"; exit 1; }
        echo "same count as $reference: $ours  $fen"
    done
else
    echo "no independent engine installed: counts not cross-checked"
fi

# Leaves per second of processor time (user and system), which a busy machine distorts less
# than the time on the clock.
rate() { # entries...
    local leaves=0 entry seconds
    seconds=$( { TIMEFORMAT='%U %S'; time {
        for entry in "$@"; do count "${entry%|*}" "${entry#*|}" >> "$work/leaves"; done
    }; } 2>&1 >/dev/null | awk '{ print $1 + $2 }')
    leaves=$(awk '{ s += $1 } END { print s }' "$work/leaves")
    rm -f "$work/leaves"
    awk -v l="$leaves" -v s="$seconds" 'BEGIN { printf "%d\n", l / s }'
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

for _ in $(seq "$runs"); do
    rate "${standard[@]}" >> "$work/standard"
    rate "${chess960[@]}" >> "$work/chess960"
done
s=$(median < "$work/standard")
c=$(median < "$work/chess960")
awk -v s="$s" -v c="$c" 'BEGIN {
    printf "leaves/s: standard %d  chess960 %d  ratio %.3f\n", s, c, c / s }'
