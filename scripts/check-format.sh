#!/usr/bin/env bash
# The sources as .clang-format writes them, and no include of a higher layer.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror
echo "format check passed"
scripts/check-includes.sh
