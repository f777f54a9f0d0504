# Cross-builds the programs for 64-bit ARM Linux (arm64, aarch64) with Debian's cross-compiler:
#   cmake -S . -B build-arm64 -G Ninja --toolchain cmake/aarch64-linux-gnu.cmake
# The programs link the C and C++ libraries dynamically, as a native build does; here they run
# under qemu-user (scripts/test-arm64.sh), which finds those libraries where Debian's multiarch
# packages libc6:arm64 and libstdc++6:arm64 put them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUILL_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER ${QUILL_CROSS_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILL_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
