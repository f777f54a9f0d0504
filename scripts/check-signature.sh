#!/usr/bin/env bash
# Runs a quill-bench (given as a command: a program, or a runner and its program) and checks that
# the node count it prints is bench/signature: every build of the engine searches the same tree.
# Usage: scripts/check-signature.sh LABEL COMMAND [ARG ...]
set -euo pipefail
cd "$(dirname "$0")/.."

[ $# -ge 2 ] || {
    echo "usage: $0 LABEL COMMAND [ARG ...]" >&2
    exit 2
}
label=$1
shift

fail() {
    echo "check-signature: $label: $*" >&2
    exit 1
}

expected=$(tr -d '[:space:]' < bench/signature)
# The Windows tools end their lines with a carriage return.
actual=$("$@" | tr -d '\r' | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
echo "$label bench signature: expected $expected, got $actual"
[ -n "$expected" ] || fail "bench/signature is empty"
[ -n "$actual" ] || fail "quill-bench printed no node count"
[ "$expected" = "$actual" ] || fail "the bench signature differs"
