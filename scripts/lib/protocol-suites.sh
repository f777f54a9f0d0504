# shellcheck shell=bash
# Sourced by the stages that test another build of the engine (test-arm64.sh, test-web.sh,
# test-windows.sh), from the top of the source tree.

# run_protocol_suites SECONDS ENGINE [CTEST ARGUMENT...]
# Every protocol suite of the Linux build in build/ (the soak stays out, as in the quick Linux
# run), expecting the same bytes as from the Linux engine: the harness starts ENGINE, words as
# QUILL_ENGINE_COMMAND takes them, instead of build/quill. SECONDS is the time limit per test;
# further arguments narrow the suites (-R, -E).
run_protocol_suites() {
    local timeout=$1 engine=$2
    shift 2
    QUILL_ENGINE_COMMAND=$engine ctest --test-dir build --output-on-failure -j "$(nproc)" \
        --timeout "$timeout" --no-tests=error -L '^protocol$' "$@"
}
