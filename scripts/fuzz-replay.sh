#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (the "fuzz" preset, into build-fuzz/) and replays the
# whole seed and regression corpus once, deterministically: every file is run exactly once and
# nothing new is explored. Every input is searched under small node limits and takes a few
# seconds at most, even in this sanitizer build on a loaded machine: one that runs past the
# per-input time limit is a search that ignores its bound, and fails the replay.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset fuzz
cmake --build --preset fuzz

for target in commands fen; do
    echo "replaying tests/fuzz/corpus/$target"
    build-fuzz/tests/fuzz/quill_fuzz_$target -runs=0 -timeout=60 -artifact_prefix=build-fuzz/ \
        "tests/fuzz/corpus/$target"
done
echo "fuzz corpus replay passed"
