#!/usr/bin/env bash
# Builds and runs every test: the format check first, then the Release build with the whole suite
# (the slow perft counts included) and the bench signature, the sanitizer build with the whole
# suite (soak included, asserts on), the fuzz corpus replay, and the Windows programs under wine.
# Warnings are errors; anything missing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror
echo "format check passed"

cmake --workflow --preset release

expected=$(tr -d '[:space:]' < bench/signature)
actual=$(build/quill-bench | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
echo "bench signature: expected $expected, got $actual"
[ -n "$expected" ] && [ "$expected" = "$actual" ]

cmake --workflow --preset sanitize

scripts/fuzz-replay.sh

# The Windows programs, cross-built and tested under wine against the Release build above.
scripts/test-windows.sh

echo "all tests passed"
