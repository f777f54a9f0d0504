# shellcheck shell=bash
# Sourced by the scripts that use web/'s packages without testing the page (check-format.sh,
# serve-web.sh, test-packages.sh); the page's own stage always installs afresh.

# web_packages FOLDER: FOLDER's packages as its lockfile gives them. npm keeps a copy of the
# lockfile it installed from in node_modules, so an install is current while that copy is the
# newer of the two; a lockfile pulled or edited since, or no install at all, installs again.
web_packages() {
    local folder=$1
    [ "$folder/node_modules/.package-lock.json" -nt "$folder/package-lock.json" ] \
        || (cd "$folder" && npm ci --no-audit --no-fund)
}
