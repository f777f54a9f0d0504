#!/usr/bin/env bash
# Cross-builds the 64-bit ARM Linux programs into build-arm64/ (the "arm64" preset) and tests
# them here under qemu-user, with Debian's arm64 C and C++ libraries: the bench signature, perft
# from the start to depth 5 and on three more positions against the Linux build, and every
# protocol suite through the emulated engine. The protocol suites and the perft comparison come
# from the Linux Release build in build/ (the release preset), which this script brings up to
# date. Anything missing is an error, never a skip.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/protocol-suites.sh
source scripts/lib/protocol-suites.sh
trap 'echo "test-arm64: failed at line $LINENO" >&2' ERR

root=$PWD
started=$SECONDS
emulator=qemu-aarch64-static

fail() {
    echo "test-arm64: $*" >&2
    exit 1
}

for tool in aarch64-linux-gnu-g++ "$emulator" cmake ninja; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
# The loader and libraries of Debian's arm64 packages (libc6:arm64, libstdc++6:arm64), where an
# arm64 Debian has them: the emulator finds them there, as the engine's package depends on them.
for library in /lib/ld-linux-aarch64.so.1 /usr/lib/aarch64-linux-gnu/libstdc++.so.6; do
    [ -e "$library" ] || fail "$library is missing: run scripts/install-deps.sh"
done
# The harness splits the engine command at blanks.
case "$root" in *[[:space:]]*) fail "the checkout's path must not contain blanks: $root" ;; esac

cmake --preset arm64
cmake --build --preset arm64
for program in quill quill-perft quill-bench quill-eval; do
    [ -f "build-arm64/$program" ] || fail "build-arm64/$program was not built"
done
machine=$(od -An -j18 -N2 -tu2 build-arm64/quill | tr -d ' ')
[ "$machine" = 183 ] || fail "build-arm64/quill is not a 64-bit ARM program (ELF machine $machine)"

cmake --preset release
cmake --build --preset release
build_done=$SECONDS

scripts/check-signature.sh arm64 "$emulator" build-arm64/quill-bench

start_total=$("$emulator" build-arm64/quill-perft 5 | awk '/^Nodes searched/ { print $NF }')
echo "arm64 perft 5 from the start: $start_total"
[ "$start_total" = 4865609 ] || fail "perft 5 from the start gives '$start_total', not 4865609"
perft_positions=(
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
)
for fen in "${perft_positions[@]}"; do
    # shellcheck disable=SC2086 # the FEN goes in as words, as the tool takes it
    arm64=$("$emulator" build-arm64/quill-perft 3 $fen)
    # shellcheck disable=SC2086
    linux=$(build/quill-perft 3 $fen)
    if [ -z "$linux" ] || [ "$arm64" != "$linux" ]; then fail "perft differs for '$fen'"; fi
done
echo "perft: the arm64 quill-perft and the Linux one agree on ${#perft_positions[@]} positions"

# The protocol suites, the engine started through the emulator.
run_protocol_suites 600 "$emulator $root/build-arm64/quill"

echo "arm64 tests passed (build $((build_done - started)) s, tests $((SECONDS - build_done)) s)"
