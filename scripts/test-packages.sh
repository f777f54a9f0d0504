#!/usr/bin/env bash
# Makes the two packages a user downloads and tests them as the user gets them: the Linux one
# from the "package" preset (a build for any x86-64 processor, into build-package/), the Windows
# one from build-windows/ (which scripts/test-windows.sh has built and tested: here it is only
# brought up to date and packed). Each is unpacked into a temporary folder; every file the README
# promises must be there, and every engine in it must answer the exchange of
# scripts/uci-check.sh (the Windows ones under wine, on the pipes a Windows GUI gives them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

fail() {
    echo "test-packages: $*" >&2
    exit 1
}

version=$(sed -n 's/^project(quill VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
for tool in wine wineboot wineserver; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

cmake --workflow --preset package
cmake --workflow --preset windows

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# unpack ARCHIVE FILE...: unpacks into a folder of its own under $work, checks that the archive
# holds one folder named like itself with every FILE in it, and prints that folder.
unpack() {
    local archive=$1 name folder file
    shift
    [ -f "$archive" ] || fail "$archive was not made"
    name=$(basename "$archive")
    name=${name%.tar.gz}
    name=${name%.zip}
    mkdir "$work/$name"
    # CMake's own tar reads both kinds of archive: no unzip needed.
    (cd "$work/$name" && cmake -E tar xf "$root/$archive")
    folder=$work/$name/$name
    [ -d "$folder" ] || fail "$archive does not hold the folder $name"
    for file in "$@"; do
        [ -f "$folder/$file" ] || fail "$archive lacks $name/$file"
    done
    echo "$folder"
}

linux=$(unpack "build-package/quill-$version-linux-x86_64.tar.gz" \
    bin/quill bin/quill-modern bin/quill-perft bin/quill-bench bin/quill-eval LICENSE README.md)
for engine in quill quill-modern; do
    scripts/uci-check.sh 60 "$linux/bin/$engine"
done

windows=$(unpack "build-windows/quill-$version-windows-x86_64.zip" \
    quill.exe quill-modern.exe quill-perft.exe quill-bench.exe quill-eval.exe LICENSE README.txt)
# Notepad shows it as the player expects only with Windows line ends, every one of them.
lines=$(wc -l <"$windows/README.txt")
crlf_lines=$(grep -c $'\r$' "$windows/README.txt")
if [ "$lines" -eq 0 ] || [ "$lines" != "$crlf_lines" ]; then
    fail "README.txt: $crlf_lines of $lines lines end with CR LF"
fi

# The prefix and the wine server of scripts/test-windows.sh, as it sets them up.
export WINEPREFIX=$root/build-windows/wineprefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot -i
trap 'wineserver -k >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineserver -p </dev/null >/dev/null 2>&1
host=$root/build-windows/tests/windows/pipe_host.exe
[ -f "$host" ] || fail "$host was not built"
for engine in quill.exe quill-modern.exe; do
    scripts/uci-check.sh 300 wine "$host" "$windows/$engine"
done

ls -l "build-package/quill-$version-linux-x86_64.tar.gz" \
    "build-windows/quill-$version-windows-x86_64.zip"
echo "package tests passed"
