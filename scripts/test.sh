#!/usr/bin/env bash
# Builds and runs every test: the format check first, then the Release build with the whole suite
# (the slow perft counts included) and the bench signature, the sanitizer build with the whole
# suite (soak included, asserts on), the fuzz corpus replay, the Windows programs under wine, the
# two packages a user downloads, the README's first command on a bare machine, and the engine as
# WebAssembly with its page in a real browser. Warnings are errors; anything missing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

fail() {
    echo "test: $*" >&2
    exit 1
}

# How long each stage took, printed at the end: the machine is shared, so a single figure says
# little, but a stage that grows stands out.
stages=()
stage_start=$SECONDS
stage_done() {
    stages+=("$(printf '%-20s %5d s' "$1" $((SECONDS - stage_start)))")
    stage_start=$SECONDS
}

git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror
echo "format check passed"
scripts/check-includes.sh
stage_done format

cmake --workflow --preset release
stage_done release

expected=$(tr -d '[:space:]' < bench/signature)
actual=$(build/quill-bench | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
echo "bench signature: expected $expected, got $actual"
[ -n "$expected" ] || fail "bench/signature is empty"
[ -n "$actual" ] || fail "quill-bench printed no node count"
[ "$expected" = "$actual" ] || fail "the bench signature differs"
stage_done signature

cmake --workflow --preset sanitize
stage_done sanitize

scripts/fuzz-replay.sh
stage_done fuzz-replay

# The Windows programs, cross-built and tested under wine against the Release build above.
scripts/test-windows.sh
stage_done windows

# The 64-bit ARM programs, cross-built and tested under qemu against the Release build above.
scripts/test-arm64.sh
stage_done arm64

# The packages, from a build for any processor and from the Windows and ARM builds above.
scripts/test-packages.sh
stage_done packages

scripts/check-bare-build.sh
stage_done bare-build

scripts/test-web.sh
stage_done web

printf '%s\n' "${stages[@]}" "$(printf '%-20s %5d s' total "$SECONDS")"
echo "all tests passed"
