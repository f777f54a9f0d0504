#!/usr/bin/env bash
# Builds and runs every test, a stage at a time: with no argument every stage in the order below
# (what CI runs), with stage names only those, in the order given (`scripts/test.sh format
# release` is the quick loop), with --list the stages and what each does. Warnings are errors;
# anything missing fails.
set -euo pipefail
cd "$(dirname "$0")/.."
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# name | what it does | typical time on an otherwise idle 2-core machine
stage_table=(
    "format|clang-format and Prettier checks and the include layering|10 s"
    "release|Release build, the whole suite with the slow perft counts (ctest --preset release)|2 min"
    "signature|quill-bench's node count against bench/signature|10 s"
    "sanitize|AddressSanitizer and UBSan build, the whole suite with the soak, asserts on|7 min"
    "tsan|ThreadSanitizer build, the tests of several search threads, asserts on|3 min"
    "fuzz-replay|the libFuzzer targets (clang) replay their corpus|2 min"
    "windows|the Windows programs cross-built with mingw-w64 and tested under wine|5 min"
    "arm64|the 64-bit ARM Linux programs cross-built and tested under qemu|2 min"
    "packages|the Linux, ARM and Windows packages made, unpacked, their engines played|1 min"
    "bare-build|the README's first command with no Ninja, GoogleTest or clang-format|1 min"
    "web|the engine as WebAssembly under Node, its page in headless Chromium|6 min"
)

fail() {
    echo "test: $*" >&2
    exit 1
}

stage_names() {
    local row
    for row in "${stage_table[@]}"; do echo "${row%%|*}"; done
}

list_stages() {
    local row name rest
    for row in "${stage_table[@]}"; do
        name=${row%%|*}
        rest=${row#*|}
        printf '%-12s %-8s %s\n' "$name" "${rest##*|}" "${rest%|*}"
    done
}

run_stage() {
    case $1 in
    format) scripts/check-format.sh ;;
    release) cmake --workflow --preset release ;;
    signature)
        cmake --preset release >/dev/null
        cmake --build --preset release --target quill-bench
        scripts/check-signature.sh Linux build/quill-bench
        ;;
    sanitize) cmake --workflow --preset sanitize ;;
    tsan) cmake --workflow --preset tsan ;;
    fuzz-replay) scripts/fuzz-replay.sh ;;
    windows) scripts/test-windows.sh ;;
    arm64) scripts/test-arm64.sh ;;
    packages) scripts/test-packages.sh ;;
    bare-build) scripts/check-bare-build.sh ;;
    web) scripts/test-web.sh ;;
    *) fail "no stage '$1' (scripts/test.sh --list names them)" ;;
    esac
}

if [ "${1:-}" = --list ]; then
    list_stages
    exit 0
fi

mapfile -t known < <(stage_names)
if [ $# -eq 0 ]; then
    set -- "${known[@]}"
fi
for stage in "$@"; do
    [[ " ${known[*]} " == *" $stage "* ]] || fail "no stage '$stage' (scripts/test.sh --list names them)"
done

# Each stage's time as it ends, and all of them at the end: the machine is shared, so a single
# figure says little, but a stage that grows stands out.
times=()
for stage in "$@"; do
    echo "=== stage $stage"
    started=$SECONDS
    run_stage "$stage"
    times+=("$(printf '%-12s %5d s' "$stage" $((SECONDS - started)))")
    echo "=== stage $stage passed in $((SECONDS - started)) s"
done
printf '%s\n' "${times[@]}" "$(printf '%-12s %5d s' total "$SECONDS")"
echo "all tests passed"
