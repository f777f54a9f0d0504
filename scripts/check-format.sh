#!/usr/bin/env bash
# The sources as .clang-format and web/.prettierrc.json write them, and no include of a higher
# layer.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files '*.h' '*.cpp' | xargs clang-format --dry-run -Werror
# The page's Prettier is the one for all the project's JavaScript, pinned by web's lockfile.
source scripts/lib/web-packages.sh
web_packages web
if ! git ls-files '*.js' '*.mjs' |
    xargs web/node_modules/.bin/prettier --config web/.prettierrc.json --ignore-path web/.prettierignore --check; then
    echo "check-format: 'npm run format' in web/ writes them as Prettier would" >&2
    exit 1
fi
echo "format check passed"
scripts/check-includes.sh
