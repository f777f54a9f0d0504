#!/usr/bin/env bash
# Builds the engine for WebAssembly and the page, then serves the page on localhost with the
# headers it needs (cross-origin isolation) and prints its address: open it in a browser.
# serve-web.sh [PORT]   (default 8019; 0 takes any free port)
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=/usr/share/nodejs
source scripts/lib/web-packages.sh
cmake --workflow --preset web
web_packages web
cd web
npm run build
exec node serve.mjs dist "${1:-8019}"
