#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and replays the whole seed and regression corpus
# once, deterministically: every file is run exactly once and nothing new is explored.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUILL_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON \
    -DQUILL_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++
cmake --build "$build" -j 2 --target quill_fuzz_commands quill_fuzz_fen

for target in commands fen; do
    echo "replaying tests/fuzz/corpus/$target"
    "$build/tests/fuzz/quill_fuzz_$target" -runs=0 -artifact_prefix="$build/" \
        "tests/fuzz/corpus/$target"
done
echo "fuzz corpus replay passed"
