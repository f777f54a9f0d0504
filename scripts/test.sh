#!/usr/bin/env bash
# Builds and runs every test: Release build with the whole suite and the bench signature,
# then the sanitizer build with the whole suite (soak included), then the format check.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" -LE soak

if [ -x build/quill-bench ] && [ -f bench/signature ]; then
    expected=$(tr -d '[:space:]' < bench/signature)
    actual=$(build/quill-bench | awk -F: '/^Nodes searched/ { gsub(/ /, "", $2); print $2 }')
    echo "bench signature: expected $expected, got $actual"
    [ "$expected" = "$actual" ]
fi

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

if [ -x scripts/fuzz-replay.sh ]; then
    scripts/fuzz-replay.sh
fi

git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror

# The Windows programs, cross-built and tested under wine against the Release build above.
scripts/test-windows.sh

echo "all tests passed"
