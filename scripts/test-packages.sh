#!/usr/bin/env bash
# Makes the packages a user downloads and tests them as the user gets them: the Linux ones from
# the "package" preset (a build for any x86-64 processor, into build-package/), the 64-bit ARM
# Linux ones from build-arm64/ and the Windows one from build-windows/ (which
# scripts/test-arm64.sh and scripts/test-windows.sh have built and tested: here they are only
# brought up to date and packed). Each archive is unpacked into a temporary folder, each Debian
# package too (dpkg-deb -x, never installed); every file the README promises must be there (in a
# Debian package, exactly those), every engine in it must answer the exchange of
# scripts/uci-check.sh (the Windows ones under wine, on the pipes a Windows GUI gives them, the
# ARM ones under qemu-user), the manual page must read with "man -l" and tell every option as the
# engine announces it, and lintian must find no error or warning in a Debian package. The Linux
# ones hold quill-review too: it must review a PGN file with the engine beside it, run by the
# system's Node.js alone, and its manual page must tell every option its usage names.
set -euo pipefail
# shellcheck source=scripts/lib/wine-layout.sh
source "$(dirname "$0")/lib/wine-layout.sh"
cd "$(dirname "$0")/.."
source scripts/lib/web-packages.sh
root=$PWD

fail() {
    echo "test-packages: $*" >&2
    exit 1
}

version=$(sed -n 's/^project(quill VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
for tool in wine wineboot wineserver qemu-aarch64-static dpkg-deb lintian man node npm; do
    command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/install-deps.sh"
done

# quill-review is bundled by the page's vite (cmake/quill-review.cmake).
web_packages web

cmake --workflow --preset package
cmake --workflow --preset windows
cmake --workflow --preset arm64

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

# lay_out_manual PAGE: the page as "man -l" lays it out, in plain ASCII, into the caller's
# `text`; it must read without a warning from the formatter.
lay_out_manual() {
    local page=$1 warnings
    [ -f "$page" ] || fail "no manual page $page"
    text=$(LC_ALL=C MANWIDTH=200 man -l "$page" 2>/dev/null) || fail "man -l $page failed"
    warnings=$(LC_ALL=C MANWIDTH=200 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
}

# read_manual PAGE [COMMAND...]: the page reads without a warning, and tells every option with
# the type, default and range that the engine COMMAND starts announces.
read_manual() {
    local page=$1 text options line rest told section
    shift
    lay_out_manual "$page"
    grep -q '^QUILL(6)' <<<"$text" || fail "$page is not quill(6)"
    for section in NAME SYNOPSIS DESCRIPTION 'UCI COMMANDS' OPTIONS TOOLS FILES 'EXIT STATUS' \
        LICENCE; do
        grep -qx "$section" <<<"$text" || fail "$page has no section $section"
    done
    if [ $# -gt 0 ]; then
        # The end of input ends the engine with status 0 ("quit" gives 1).
        options=$(printf 'uci\n' | "$@" | tr -d '\r' | grep '^option name ') \
            || fail "$* announced no option"
        while IFS= read -r line; do
            [[ "$line" =~ ^option\ name\ (.+)\ type\ ([a-z]+)(\ default\ (.*))?$ ]] \
                || fail "$* announces an option thus: $line"
            told="${BASH_REMATCH[1]} (${BASH_REMATCH[2]}"
            if [ -n "${BASH_REMATCH[3]}" ]; then
                rest=${BASH_REMATCH[4]}
                if [[ "$rest" =~ ^(.*)\ min\ (-?[0-9]+)\ max\ (-?[0-9]+)$ ]]; then
                    rest="${BASH_REMATCH[1]}, ${BASH_REMATCH[2]} to ${BASH_REMATCH[3]}"
                fi
                [ "${rest%%,*}" != "<empty>" ] || rest=empty
                told+=", default $rest"
            fi
            told+=")"
            grep -qxF "       $told" <<<"$text" \
                || fail "$page does not tell \"$told\", as $* announces it ($line)"
        done <<<"$options"
    fi
}

# read_review_manual PAGE PROGRAM: quill-review's page reads with "man -l" without a warning and
# tells every option that PROGRAM's usage names.
read_review_manual() {
    local page=$1 program=$2 text option
    lay_out_manual "$page"
    grep -q '^QUILL-REVIEW(6)' <<<"$text" || fail "$page is not quill-review(6)"
    for option in $("$program" --help | grep -o '^ *--[a-z]*'); do
        grep -qE -- "^ {7}$option( |\$)" <<<"$text" || fail "$page does not tell $option"
    done
}

# review_games PROGRAM: the packaged quill-review reviews a file of two games with the engine
# beside it, writing both annotated.
review_games() {
    local program=$1 output
    printf '%s\n' '[White "Me"]' '[Black "You"]' '[Result "1-0"]' '' \
        '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0' '' \
        '[White "You"]' '[Black "Me"]' '[Result "0-1"]' '' '1. f3 e5 2. g4 Qh4# 0-1' >"$work/games.pgn"
    output=$(cd "$work" && env -u QUILL_ENGINE "$program" --nodes 20000 --jobs 2 games.pgn 2>"$work/review.txt") \
        || fail "$program: $(cat "$work/review.txt")"
    grep -q '^2 games reviewed, 0 skipped' "$work/review.txt" \
        || fail "$program did not review both games: $(cat "$work/review.txt")"
    [ "$(grep -c '^\[WhiteAccuracy "' <<<"$output")" = 2 ] && grep -q '{ \[%eval ' <<<"$output" \
        || fail "$program wrote no annotated games: $output"
}

# unpack_deb PACKAGE ARCHITECTURE FILE...: unpacks PACKAGE into a folder of its own under $work
# (never installing it), checks its control fields, that it holds exactly the FILEs (paths from
# the root, folders left out) and that lintian finds no error or warning; prints the folder.
unpack_deb() {
    local package=$1 architecture=$2 name folder field expected actual
    shift 2
    [ -f "$package" ] || fail "$package was not made"
    name=$(basename "$package" .deb)
    folder=$work/$name
    mkdir "$folder"
    dpkg-deb -x "$package" "$folder"
    for field in "Package: quill" "Version: $version" "Architecture: $architecture" \
        "Section: games"; do
        dpkg-deb -f "$package" | grep -qx "$field" || fail "$package: no \"$field\""
    done
    # What the programs' libraries need, computed by dpkg-shlibdeps; Node.js for quill-review.
    dpkg-deb -f "$package" Depends | grep -q '^libc6 (>= .*libstdc++6 (>= ' \
        || fail "$package depends on \"$(dpkg-deb -f "$package" Depends)\""
    dpkg-deb -f "$package" Recommends | grep -qx 'nodejs (>= 18\.14)' \
        || fail "$package recommends \"$(dpkg-deb -f "$package" Recommends)\""
    expected=$(printf '%s\n' "$@" | sort)
    actual=$(cd "$folder" && find . ! -type d | sed 's|^\./||' | sort)
    [ "$actual" = "$expected" ] || fail "$package holds:
$actual
instead of:
$expected"
    # lintian speaks to stderr when run as root (as in CI): only its tags matter. The notes it
    # gives at the level "info" are shown, counted by tag.
    lintian --fail-on error,warning --display-info "$package" 2>/dev/null >"$work/lintian.txt" \
        || fail "lintian: $package: $(cat "$work/lintian.txt")"
    echo "lintian: $package: no error, no warning; notes:" >&2
    sed 's/ \[.*//' "$work/lintian.txt" | sort | uniq -c >&2
    echo "$folder"
}

linux=$(unpack "build-package/quill-$version-linux-x86_64.tar.gz" \
    bin/quill bin/quill-modern bin/quill-perft bin/quill-bench bin/quill-eval bin/quill-review \
    LICENSE README.md share/man/man6/quill.6 share/man/man6/quill-review.6)
for engine in quill quill-modern; do
    scripts/uci-check.sh 60 "$linux/bin/$engine"
done
read_manual "$linux/share/man/man6/quill.6" "$linux/bin/quill"
read_review_manual "$linux/share/man/man6/quill-review.6" "$linux/bin/quill-review"
review_games "$linux/bin/quill-review"

# "cmake --install" into a prefix of the user's gives the programs and the manual page, nothing of
# the packages' own.
cmake --install build-package --prefix "$work/prefix" >/dev/null
installed=$(cd "$work/prefix" && find . ! -type d | sed 's|^\./||' | sort)
expected=$(printf '%s\n' bin/quill bin/quill-modern bin/quill-perft bin/quill-bench bin/quill-eval \
    bin/quill-review share/man/man6/quill.6 share/man/man6/quill-review.6 | sort)
[ "$installed" = "$expected" ] || fail "cmake --install gives:
$installed
instead of:
$expected"

# The Debian package: the programs in /usr/games, one manual page for all of them.
debian_files=(usr/share/man/man6/quill.6.gz usr/share/doc/quill/copyright
    usr/share/doc/quill/changelog.gz usr/games/quill-review usr/share/man/man6/quill-review.6.gz)
deb_programs() {
    local program
    for program in "$@"; do
        printf '%s\n' "usr/games/$program"
        [ "$program" = quill ] || printf '%s\n' "usr/share/man/man6/$program.6.gz"
    done
}
mapfile -t amd64_files < <(deb_programs quill quill-modern quill-perft quill-bench quill-eval)
amd64=$(unpack_deb "build-package/quill_${version}_amd64.deb" amd64 "${debian_files[@]}" \
    "${amd64_files[@]}")
for engine in quill quill-modern; do
    scripts/uci-check.sh 60 "$amd64/usr/games/$engine"
done
read_manual "$amd64/usr/share/man/man6/quill.6.gz" "$amd64/usr/games/quill"
for program in quill-modern quill-perft quill-bench quill-eval; do
    [ "$(readlink "$amd64/usr/share/man/man6/$program.6.gz")" = quill.6.gz ] \
        || fail "the manual page of $program is not a link to quill.6.gz"
done
read_review_manual "$amd64/usr/share/man/man6/quill-review.6.gz" "$amd64/usr/games/quill-review"
review_games "$amd64/usr/games/quill-review"

# 64-bit ARM: one engine, run under the emulator with Debian's arm64 libraries.
arm64_tar=$(unpack "build-arm64/quill-$version-linux-aarch64.tar.gz" \
    bin/quill bin/quill-perft bin/quill-bench bin/quill-eval bin/quill-review LICENSE README.md \
    share/man/man6/quill.6 share/man/man6/quill-review.6)
[ ! -e "$arm64_tar/bin/quill-modern" ] || fail "the ARM package holds an x86-64-v3 engine"
scripts/uci-check.sh 120 qemu-aarch64-static "$arm64_tar/bin/quill"
read_manual "$arm64_tar/share/man/man6/quill.6" qemu-aarch64-static "$arm64_tar/bin/quill"
mapfile -t arm64_files < <(deb_programs quill quill-perft quill-bench quill-eval)
arm64=$(unpack_deb "build-arm64/quill_${version}_arm64.deb" arm64 "${debian_files[@]}" \
    "${arm64_files[@]}")
scripts/uci-check.sh 120 qemu-aarch64-static "$arm64/usr/games/quill"
read_manual "$arm64/usr/share/man/man6/quill.6.gz" qemu-aarch64-static "$arm64/usr/games/quill"
# quill-review is JavaScript: the ARM packages carry the very file tested above.
for review in "$arm64_tar/bin/quill-review" "$arm64/usr/games/quill-review"; do
    cmp -s "$review" "$linux/bin/quill-review" || fail "$review differs from the x86-64 one"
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

ls -l "build-package/quill-$version-linux-x86_64.tar.gz" "build-package/quill_${version}_amd64.deb" \
    "build-arm64/quill-$version-linux-aarch64.tar.gz" "build-arm64/quill_${version}_arm64.deb" \
    "build-windows/quill-$version-windows-x86_64.zip"
echo "package tests passed"
