#!/usr/bin/env bash
# Installs what a fresh machine may lack for the developer's builds and scripts/test.sh (the
# README's first command needs only cmake and a C++ compiler). Everything here is a Debian package.
set -euo pipefail

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
updated=no
install() {
    [ $# -gt 0 ] || return 0
    if [ $updated = no ]; then
        $SUDO apt-get update -q
        updated=yes
    fi
    $SUDO apt-get install -y -q "$@"
}

need=()
command -v ninja >/dev/null || need+=(ninja-build)
command -v cmake >/dev/null || need+=(cmake)
command -v make >/dev/null || need+=(make)
command -v g++ >/dev/null || need+=(g++)
command -v clang-format >/dev/null || need+=(clang-format)
command -v clang++ >/dev/null || need+=(clang)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# The bare-build check's mount namespace.
command -v unshare >/dev/null || need+=(util-linux)
command -v mount >/dev/null || need+=(mount)
# The Windows programs: clang compiles them against mingw-w64's g++ libraries, LLVM's linker
# links them, and wine runs them here.
command -v x86_64-w64-mingw32-g++-posix >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v ld.lld >/dev/null || need+=(lld)
command -v wine >/dev/null || need+=(wine)
[ -x /usr/lib/wine/wine64 ] || need+=(wine64)
# Wine's own loader, which reserves the addresses Windows fixes (its shared user data among them)
# before anything else is mapped: without it a start fails now and then, when something already
# sits there.
[ -x /usr/lib/wine/wine64-preloader ] || need+=(wine64-preloader)
# The browser page: the WebAssembly compiler, and the browser its tests drive.
command -v emcc >/dev/null || need+=(emscripten)
command -v chromium >/dev/null || need+=(chromium)
# The Debian packages (dpkg-shlibdeps gives their Depends, lintian checks them) and the manual
# page (man -l reads it).
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v lintian >/dev/null || need+=(lintian)
command -v man >/dev/null || need+=(man-db)
# The 64-bit ARM programs: cross-compiler, qemu-user to run them here, and Debian's own arm64 C
# and C++ libraries (multiarch), which the emulated programs load and dpkg-shlibdeps reads.
command -v aarch64-linux-gnu-g++ >/dev/null || need+=(g++-aarch64-linux-gnu)
command -v qemu-aarch64-static >/dev/null || need+=(qemu-user-static)
if [ ! -e /lib/ld-linux-aarch64.so.1 ] || [ ! -e /usr/lib/aarch64-linux-gnu/libstdc++.so.6 ]; then
    dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
    need+=(libc6:arm64 libstdc++6:arm64)
fi
# Syzygy tablebases: Debian's prober library and its command-line prober (the tests' oracle),
# and the library's arm64 twin for the ARM programs.
[ -f /usr/include/tbprobe.h ] || need+=(libfathom-dev)
command -v fathom >/dev/null || [ -x /usr/games/fathom ] || need+=(fathom)
if [ ! -e /usr/lib/aarch64-linux-gnu/libfathom.so ]; then
    dpkg --print-foreign-architectures | grep -qx arm64 || $SUDO dpkg --add-architecture arm64
    need+=(libfathom-dev:arm64)
fi
install "${need[@]}"

# The programs that must run where the library is not installed (the Linux tarball, Windows)
# compile Fathom from Debian's source package, fetched here into .deps/ (never committed).
fathom_source=$(cd "$(dirname "$0")/.." && pwd)/.deps/fathom
if [ ! -f "$fathom_source/src/tbprobe.c" ]; then
    if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' \
            'Suites: bookworm bookworm-updates' 'Components: main' \
            'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
            $SUDO tee /etc/apt/sources.list.d/quill-deb-src.sources >/dev/null
        updated=no
    fi
    [ $updated = yes ] || $SUDO apt-get update -q
    updated=yes
    folder=$(mktemp -d)
    (cd "$folder" && apt-get source -q fathom)
    mkdir -p "$(dirname "$fathom_source")"
    rm -rf "$fathom_source"
    mv "$folder"/fathom-*/ "$fathom_source"
    rm -rf "$folder"
fi

# The fuzz preset builds with whichever clang++ comes first on the PATH: the libFuzzer runtime
# must be the one of that clang's major version. It is there when a fuzz target links.
major=$(clang++ --version | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
[ -n "$major" ] || {
    echo "install-deps: cannot tell the version of clang++: $(clang++ --version | head -n 1)" >&2
    exit 1
}
fuzzer_links() {
    local folder status
    folder=$(mktemp -d)
    printf '%s\n' 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long)' \
        '{ return 0; }' >"$folder/target.cpp"
    status=0
    clang++ -fsanitize=fuzzer "$folder/target.cpp" -o "$folder/target" >/dev/null 2>&1 || status=1
    rm -rf "$folder"
    return $status
}
fuzzer_links || install "libclang-rt-$major-dev"
fuzzer_links || {
    echo "install-deps: clang++ $major still cannot link a fuzz target" >&2
    exit 1
}
