# Cross-builds the Windows programs (64-bit) against mingw-w64:
#   cmake -S . -B build-windows -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# The compiler is clang, with the C++ library, headers and linker of mingw-w64's g++ (posix
# thread model): the search reaches its thread's record through a thread_local pointer, which
# mingw's g++ emulates with a library call per access (its quill-bench ran at half the speed of
# clang's under wine), where clang gives native thread-local storage. Everything is linked
# statically, so each .exe runs on a bare Windows without a DLL from the compiler beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUILL_MINGW_TRIPLE x86_64-w64-mingw32)
file(GLOB QUILL_MINGW_GCC_DIRS LIST_DIRECTORIES true /usr/lib/gcc/${QUILL_MINGW_TRIPLE}/*-posix)
list(SORT QUILL_MINGW_GCC_DIRS COMPARE NATURAL ORDER DESCENDING)
list(GET QUILL_MINGW_GCC_DIRS 0 QUILL_MINGW_GCC_DIR)
if(NOT IS_DIRECTORY "${QUILL_MINGW_GCC_DIR}/include/c++")
    message(FATAL_ERROR "mingw-w64's g++ (posix threads) is missing: run scripts/install-deps.sh")
endif()

set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${QUILL_MINGW_TRIPLE})
# The tablebase prober, compiled from its C source (cmake/fathom.cmake), with the same compiler.
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${QUILL_MINGW_TRIPLE})
set(QUILL_MINGW_CXX_INCLUDE ${QUILL_MINGW_GCC_DIR}/include/c++)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${QUILL_MINGW_CXX_INCLUDE}
    ${QUILL_MINGW_CXX_INCLUDE}/${QUILL_MINGW_TRIPLE} ${QUILL_MINGW_CXX_INCLUDE}/backward)

set(CMAKE_FIND_ROOT_PATH /usr/${QUILL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# g++'s libraries, found where clang does not look for them. The C++ library's own emulated
# thread-locals need winpthreads after libgcc_eh, in one group since the archives are static.
# On Windows a thread-local's address is three loads, which clang repeats in every function that
# reaches the thread's record: optimising across files (inlining the small ones into their
# callers, with LLVM's linker) wins back what that costs a single thread.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -L${QUILL_MINGW_GCC_DIR} -fuse-ld=lld")
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
set(CMAKE_CXX_STANDARD_LIBRARIES
    "-Wl,--start-group -lstdc++ -lgcc_eh -lpthread -Wl,--end-group")
