#!/usr/bin/env bash
# Runs the README's first command as a newcomer would on a machine with only CMake and a C++
# compiler: read from README.md (the first command under "Set-up"), in a fresh copy of the source
# tree, with CMake's default generator, and with Ninja, clang-format, GoogleTest and Fathom's
# development files out of reach (the engine then builds without tablebases).
# The engine the command starts must then answer the exchange of scripts/uci-check.sh.
#
# The tools are hidden in a mount namespace of this check's own (unshare -m, so root, as in CI):
# an empty folder is bound over every folder that belongs to their Debian packages alone
# (/usr/include/gtest, GoogleTest's CMake package files, ...), an empty file over each of their
# other files (/usr/bin/ninja, the clang-format binary, libgtest.a, ...). Nothing outside the
# namespace sees a change.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() {
    echo "check-bare-build: $*" >&2
    exit 1
}

# The packages to hide: Ninja, clang-format (and the versioned package with its binary),
# GoogleTest, Fathom's development files.
hidden_packages() {
    # Fathom's development files are installed for arm64 as well: dpkg needs the architecture.
    local packages=(ninja-build clang-format libgtest-dev libgmock-dev googletest
        "libfathom-dev:$(dpkg --print-architecture)") tool path
    for tool in ninja clang-format; do
        path=$(command -v "$tool") || continue
        packages+=("$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | cut -d: -f1)")
    done
    printf '%s\n' "${packages[@]}" | sort -u | grep .
}

# Inside the namespace: hide the tools, make sure they are gone, then run the command.
if [ "${1:-}" = --inside ]; then
    source_copy=$2
    command=$3
    mapfile -t packages < <(hidden_packages)
    mapfile -t paths < <(dpkg -L "${packages[@]}" 2>/dev/null | grep '^/.' || true)
    [ ${#paths[@]} -gt 0 ] || fail "dpkg knows no file of ${packages[*]}"
    for tool in ninja clang-format; do
        path=$(command -v "$tool") && paths+=("$(readlink -f "$path")")
    done

    empty=$(dirname "$source_copy")/empty
    mkdir -p "$empty/folder"
    touch "$empty/file"
    # A folder is hidden whole when every package that owns it is one of ours.
    directories=()
    for path in "${paths[@]}"; do
        if [ -d "$path" ] && [ ! -L "$path" ]; then directories+=("$path"); fi
    done
    declare -A owners_of hidden
    for package in "${packages[@]}"; do hidden[${package%%:*}]=1; done
    while IFS= read -r line; do
        owners_of[/${line#*: /}]=${line%%: /*}
    done < <(dpkg -S "${directories[@]}" 2>/dev/null || true)
    # dpkg lists a folder before what it holds, so a child of a hidden folder is gone already.
    for folder in "${directories[@]}"; do
        if [ ! -d "$folder" ] || [ -z "${owners_of[$folder]:-}" ]; then continue; fi
        ours=yes
        for owner in ${owners_of[$folder]//,/ }; do
            owner=${owner%%:*}
            if [ -z "${hidden[$owner]:-}" ]; then
                ours=no
                break
            fi
        done
        if [ $ours = yes ]; then mount --bind "$empty/folder" "$folder"; fi
    done
    for path in "${paths[@]}"; do
        target=$(readlink -f "$path") || continue
        if [ -f "$target" ] && [ -s "$target" ]; then
            mount --bind "$empty/file" "$target"
        fi
    done

    for tool in ninja clang-format; do
        ! "$tool" --version >/dev/null 2>&1 || fail "$tool still runs"
    done
    for path in "${paths[@]}"; do
        [ ! -s "$path" ] || [ -d "$path" ] || fail "$path is still there"
    done
    [ ! -e /usr/include/gtest/gtest.h ] || [ ! -s /usr/include/gtest/gtest.h ] \
        || fail "GoogleTest's headers are still there"
    command -v make >/dev/null || fail "make is missing: a bare machine has it (build-essential)"
    # Fd 3 is the check's own output, beside the engine's.
    echo "check-bare-build: hidden: ${packages[*]}; the generator: CMake's default" >&3

    cd "$source_copy"
    # A developer's settings stay out. Only the build's speed comes from here: the parallel level
    # changes how long the build takes, not what it needs.
    exec env -u CMAKE_GENERATOR -u CMAKE_GENERATOR_PLATFORM -u CMAKE_GENERATOR_TOOLSET \
        -u CMAKE_BUILD_TYPE -u CMAKE_TOOLCHAIN_FILE -u CMAKE_EXPORT_COMPILE_COMMANDS \
        -u CXX -u CXXFLAGS -u LDFLAGS CMAKE_BUILD_PARALLEL_LEVEL="$(nproc)" bash -c "$command"
fi

[ "$(id -u)" -eq 0 ] || fail "needs root, for its mount namespace (CI runs as root)"
for tool in unshare mount dpkg git; do
    command -v "$tool" >/dev/null || fail "$tool is missing"
done

command=$(awk '/^## / { setup = ($0 == "## Set-up") }
    setup && /^    [^ ]/ { sub(/^ +/, ""); print; exit }' README.md)
[ -n "$command" ] || fail "README.md has no command under \"## Set-up\""
echo "check-bare-build: the README's first command: $command"

# A fresh folder with what a clone would hold: the tracked files as they are now and new ones
# not ignored, no build folders.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/quill"
git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' file; do if [ -e "$file" ]; then printf '%s\0' "$file"; fi; done \
    | tar --null -T - -cf - | tar -xf - -C "$work/quill"

started=$SECONDS
scripts/uci-check.sh 1800 unshare -m "$root/scripts/check-bare-build.sh" --inside "$work/quill" \
    "$command" 3>&1
echo "check-bare-build passed ($((SECONDS - started)) s)"
