#!/usr/bin/env bash
# uci-check.sh SECONDS COMMAND [ARGUMENT...]
# Starts COMMAND and plays a GUI's first exchange with the engine it starts: "uci", "isready",
# "position startpos", "go depth 6", and "quit" once the engine has given its move. Passes when
# the engine answered "readyok " and a legal first move within SECONDS; otherwise shows what the
# command wrote and fails. COMMAND may build the engine before it starts it (the README's first
# command does): the lines wait in a pipe until the engine reads them.
set -euo pipefail

[ $# -ge 2 ] || {
    echo "usage: $0 SECONDS COMMAND [ARGUMENT...]" >&2
    exit 2
}
limit=$1
shift

work=$(mktemp -d)
pid=""
finish() {
    # The command runs in a process group of its own: a build or a wine host that outlives its
    # time goes with everything it started.
    [ -z "$pid" ] || kill -KILL -- "-$pid" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT
# An engine that has already gone must not take this script with it when we write "quit".
trap '' PIPE

mkfifo "$work/input"
setsid "$@" <"$work/input" >"$work/output" 2>&1 &
pid=$!
exec {to_engine}>"$work/input"
printf 'uci\nisready\nposition startpos\ngo depth 6\n' >&"$to_engine"

deadline=$((SECONDS + limit))
running() { kill -0 "$pid" 2>/dev/null; }
while ! grep -q '^bestmove ' "$work/output" && running && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
done
{ printf 'quit\n' >&"$to_engine"; } 2>/dev/null || true
exec {to_engine}>&-
# A few seconds more to quit, whatever the wait above took.
deadline=$((SECONDS + 10))
while running && [ $SECONDS -lt $deadline ]; do
    sleep 0.2
done
how="within $limit s"
if running; then
    kill -KILL -- "-$pid" 2>/dev/null || true
    how="in the $limit s it was given"
fi
status=0
wait "$pid" 2>/dev/null || status=$?
pid=""
[ "$how" != "within $limit s" ] || how="before it ended (exit status $status)"

# A Windows engine may end its lines with a carriage return.
answer=$(tr -d '\r' <"$work/output")
move=$(awk '/^bestmove / { print $2; exit }' <<<"$answer")
legal=" a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 b1a3 b1c3 \
g1f3 g1h3 "
problem=""
if ! grep -qx 'readyok ' <<<"$answer"; then
    problem="no \"readyok \""
elif [ -z "$move" ]; then
    problem="no bestmove"
elif [[ "$legal" != *" $move "* ]]; then
    problem="bestmove $move is not a legal first move"
fi
if [ -n "$problem" ]; then
    echo "uci-check: $*: $problem $how; the last lines it wrote:" >&2
    tail -n 40 <<<"$answer" >&2
    exit 1
fi
echo "uci-check: $*: readyok, bestmove $move"
