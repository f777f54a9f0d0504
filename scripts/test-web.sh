#!/usr/bin/env bash
# Builds the engine for WebAssembly (the web preset, into build-web/) and tests it: the bench
# signature of quill-bench under Node, the protocol suites through the Node host
# (tests/web/engine-host.mjs, the engine in a worker thread fed through the page's input ring, or
# for the engine of a page that is not cross-origin isolated, through worker messages),
# then builds the page (web/dist/) and runs its tests, the browser ones in headless Chromium.
# The protocol suites come from the Linux Release build in build/ (the release preset), which
# this script brings up to date. Anything missing is an error, never a skip.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/lib/protocol-suites.sh
source scripts/lib/protocol-suites.sh
trap 'echo "test-web: failed at line $LINENO" >&2' ERR

root=$PWD
started=$SECONDS

fail() {
    echo "test-web: $*" >&2
    exit 1
}

for tool in emcc node npm cmake ninja; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done
[ -x "${QUILL_CHROMIUM:-/usr/bin/chromium}" ] || fail "chromium is missing: run scripts/install-deps.sh"
case "$root" in *[[:space:]]*) fail "the checkout's path must not contain blanks: $root" ;; esac

# emcc runs a JavaScript tool that needs Debian's Node modules (the preset sets this too).
export NODE_PATH=/usr/share/nodejs
cmake --workflow --preset web
for file in quill.js quill.wasm quill-threads.js quill-threads.wasm quill-threads.worker.js \
    quill-async.js quill-async.wasm quill-bench.js quill-bench.wasm quill-bench-async.js \
    quill-bench-async.wasm; do
    [ -f "build-web/$file" ] || fail "build-web/$file was not built"
done

scripts/check-signature.sh "web (under Node)" node tests/web/run-tool.mjs build-web/quill-bench.js
# The search as rewritten by Asyncify for the message-fed engine.
scripts/check-signature.sh "web, message-fed (under Node)" node tests/web/run-tool.mjs \
    build-web/quill-bench-async.js

cmake --preset release
cmake --build --preset release

# Every protocol suite but the soak, expecting the native engine's bytes, through the host. The
# opening book's suite stays out: the engine in a browser tab has no file system to read a book
# from, and the page offers none.
# The browser's engines read no tablebases: no Syzygy option is announced.
export QUILL_ENGINE_SYZYGY=0
# The one-threaded engine: its Threads option offers 1.
QUILL_ENGINE_MAX_THREADS=1 run_protocol_suites 600 \
    "node $root/tests/web/engine-host.mjs $root/build-web/quill.js" -E '^OwnBook\.'
# The threaded engine, told of 4 cores as a page tells it the browser's: it offers 4 threads.
QUILL_WEB_CORES=4 QUILL_ENGINE_MAX_THREADS=4 run_protocol_suites 600 \
    "node $root/tests/web/engine-host.mjs $root/build-web/quill-threads.js" -E '^OwnBook\.'
# The engine of a page that is not isolated, its commands posted as messages: one thread.
QUILL_ENGINE_MAX_THREADS=1 run_protocol_suites 600 \
    "node $root/tests/web/engine-host.mjs --messages $root/build-web/quill-async.js" -E '^OwnBook\.'
unset QUILL_ENGINE_SYZYGY
engine_done=$SECONDS

# The page's own tests: type checks, the Node tests of its rules and parsers, both builds (the
# page as shipped, and the test build with its state hook), then the browser.
cd web
npm ci --no-audit --no-fund
npm test
echo "web tests passed (engine $((engine_done - started)) s, page $((SECONDS - engine_done)) s)"
