#!/usr/bin/env bash
# Cross-builds the Windows programs into build-windows/ and tests them under wine: the protocol
# suites through pipe_host (the engine on anonymous Windows pipes, as a GUI starts it), the
# console path through a pseudo-terminal, the bench signature, perft totals and the install
# rules. The protocol suites and the perft comparison come from the Linux Release build in
# build/ (the release preset), which this script brings up to date. Anything missing is an
# error, never a skip.
set -euo pipefail
# shellcheck source=scripts/lib/wine-layout.sh
source "$(dirname "$0")/lib/wine-layout.sh"
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/protocol-suites.sh
source scripts/lib/protocol-suites.sh
trap 'echo "test-windows: failed at line $LINENO" >&2' ERR

root=$PWD
started=$SECONDS

fail() {
    echo "test-windows: $*" >&2
    exit 1
}

for tool in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-objdump wine wineboot wineserver python3 cmake ninja; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
# The harness splits the engine command at blanks.
case "$root" in *[[:space:]]*) fail "the checkout's path must not contain blanks: $root" ;; esac

cmake --preset windows
cmake --build --preset windows
host=$root/build-windows/tests/windows/pipe_host.exe
for program in quill quill-modern quill-perft quill-bench quill-eval; do
    [ -f "build-windows/$program.exe" ] || fail "build-windows/$program.exe was not built"
done
[ -f "$host" ] || fail "$host was not built"

cmake --preset release
cmake --build --preset release

# Both platforms install the engine and its tools: into bin/ on Linux, at the top on Windows.
for build in build build-windows; do
    rm -rf "$build/install-check"
    cmake --install "$build" --prefix "$build/install-check" >/dev/null
    folder=$build/install-check/bin
    suffix=""
    programs=(quill quill-perft quill-bench quill-eval)
    if [ "$build" = build-windows ]; then
        folder=$build/install-check
        suffix=.exe
        programs+=(quill-modern)
    fi
    for program in "${programs[@]}"; do
        [ -f "$folder/$program$suffix" ] || fail "install left out $program$suffix"
    done
done

# A prefix of our own, inside the build folder; created once (about 10 s), reused after.
export WINEPREFIX=$root/build-windows/wineprefix
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask for a download.
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i
# One wine server and one set of wine's own services for the whole run, started here on
# /dev/null: an engine start then costs a fraction of a second, and no service started by a test
# holds that test's output open (ctest would wait for it). No wine process of this prefix
# outlives the run.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
wineserver -k >/dev/null 2>&1 || true # one left by an interrupted run
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1
build_done=$SECONDS

# Every protocol suite (transcripts, bad input, stop, quit and isready during a search, mates,
# GUI promises, complete games; the soak stays out, as in the quick Linux run), expecting the
# same bytes as from the Linux engine: all of them reach the engine only through the harness's
# engine command. Under wine every one-byte read of the engine is a round trip to the wine
# server (a line of 65533 bytes takes seconds), hence the generous time limit per test.
# The Windows programs read tablebases (Fathom compiled in from Debian's source package); the
# Syzygy suites, which name folders as Linux does, are replaced by the check below.
export QUILL_ENGINE_SYZYGY=1
run_protocol_suites 900 "wine $host $root/build-windows/quill.exe" -E 'Syzygy|ThreadsWithTables'
# The engine for processors with AVX2: the searches through the same host.
run_protocol_suites 900 "wine $host $root/build-windows/quill-modern.exe" -R 'SearchProtocol'
unset QUILL_ENGINE_SYZYGY

# The tables through the Windows engine: loaded from a folder named as Windows names it, and a
# won queen ending ranked by them.
tables=$(printf 'uci\nsetoption name SyzygyPath value tests\\data\\syzygy;;\nposition fen %s\ngo depth 4\nisready\n' \
    '8/8/8/3k4/8/8/8/KQ6 w - - 0 1' | wine build-windows/quill.exe 2>/dev/null | tr -d '\r')
grep -qx 'info string Syzygy tables loaded: 7 WDL and 7 DTZ, up to 4 pieces' <<<"$tables" \
    || fail "the Windows engine did not load the test tables: $tables"
grep -qx 'info string Syzygy root: win, 21 of 22 moves keep it' <<<"$tables" \
    || fail "the Windows engine did not rank the root by the tables"
echo "tables: the Windows engine loads and probes them"

python3 tests/windows/console_test.py build-windows/quill.exe

# The engine for AVX2 uses 32-byte vectors, and must answer from folders of every name length
# up to 16: where Windows places a thread's own data moves with the length of the program's path
# (once, with the search's state in thread-local storage aligned to 16 bytes only, it crashed
# from half of them).
wide=$(x86_64-w64-mingw32-objdump -d build-windows/quill-modern.exe | grep -c '%ymm' || true)
[ "$wide" -gt 0 ] || fail "quill-modern.exe has no instruction on 32-byte vectors"
folders=$(mktemp -d)
for length in $(seq 1 16); do
    folder=$folders/$(printf '%*s' "$length" "" | tr ' ' q)
    mkdir "$folder"
    cp build-windows/quill-modern.exe "$folder/"
    scripts/uci-check.sh 120 wine "$host" "$folder/quill-modern.exe" ||
        fail "quill-modern.exe failed the first exchange from $folder"
done
rm -rf "$folders"
echo "quill-modern.exe answers from folders of 16 name lengths"

# The tools write text-mode line ends on Windows: compare without the carriage returns.
perft_positions=(
    ""
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1"
)
for fen in "${perft_positions[@]}"; do
    # shellcheck disable=SC2086 # the FEN goes in as words, as the tool takes it
    windows=$(wine build-windows/quill-perft.exe 3 $fen | tr -d '\r')
    # shellcheck disable=SC2086
    linux=$(build/quill-perft 3 $fen)
    [ -n "$linux" ] && [ "$windows" = "$linux" ] || fail "perft differs for '${fen:-start}'"
done
echo "perft: quill-perft.exe and quill-perft agree on ${#perft_positions[@]} positions"

scripts/check-signature.sh windows wine build-windows/quill-bench.exe

echo "windows tests passed (build $((build_done - started)) s, tests $((SECONDS - build_done)) s)"
