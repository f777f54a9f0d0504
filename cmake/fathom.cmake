# Fathom, the Syzygy tablebase prober, as the target quill_fathom when the build has it:
# - QUILL_FATHOM_SOURCE, a folder of Fathom's source as Debian's source package holds it
#   (`apt-get source fathom`, which scripts/install-deps.sh fetches), compiled into the programs:
#   the builds whose programs must run where the library is not installed (the Linux tarball,
#   Windows);
# - else Debian's library (libfathom-dev), found where the compiler looks.
# The browser build and a machine without it build without tables and do not announce the
# Syzygy options.
set(QUILL_FATHOM_SOURCE "" CACHE PATH "Fathom's source folder, compiled into the programs")

if(QUILL_FATHOM_SOURCE)
    if(NOT EXISTS ${QUILL_FATHOM_SOURCE}/src/tbprobe.c)
        message(FATAL_ERROR "QUILL_FATHOM_SOURCE=${QUILL_FATHOM_SOURCE} holds no src/tbprobe.c: "
            "run scripts/install-deps.sh, which fetches Debian's source package of Fathom")
    endif()
    enable_language(C)
    add_library(quill_fathom STATIC ${QUILL_FATHOM_SOURCE}/src/tbprobe.c)
    target_include_directories(quill_fathom SYSTEM PUBLIC ${QUILL_FATHOM_SOURCE}/src)
    # As Debian builds it: no lock of its own (the engine sets every table up before searching
    # with threads) and a population count that runs on every processor.
    target_compile_definitions(quill_fathom PRIVATE TB_NO_THREADS TB_NO_HW_POP_COUNT)
    set_target_properties(quill_fathom PROPERTIES C_STANDARD 99 C_EXTENSIONS ON)
    set(QUILL_HAS_FATHOM ON)
elseif(NOT EMSCRIPTEN)
    if(CMAKE_CROSSCOMPILING AND QUILL_CROSS_TRIPLE)
        # A cross-build for Linux takes the target's library from Debian's multiarch folder
        # (libfathom-dev:arm64); the header is the same for every processor.
        find_path(QUILL_FATHOM_INCLUDE tbprobe.h PATHS /usr/include NO_DEFAULT_PATH
            NO_CMAKE_FIND_ROOT_PATH)
        find_library(QUILL_FATHOM_LIBRARY fathom PATHS /usr/lib/${QUILL_CROSS_TRIPLE}
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    else()
        find_path(QUILL_FATHOM_INCLUDE tbprobe.h)
        find_library(QUILL_FATHOM_LIBRARY fathom)
    endif()
    # An older Fathom, without the root ranking the engine uses, counts as none.
    if(QUILL_FATHOM_INCLUDE)
        file(STRINGS ${QUILL_FATHOM_INCLUDE}/tbprobe.h QUILL_FATHOM_ROOT_RANKING
            REGEX "tb_probe_root_dtz")
    endif()
    if(QUILL_FATHOM_ROOT_RANKING AND QUILL_FATHOM_LIBRARY)
        add_library(quill_fathom INTERFACE)
        set(QUILL_FATHOM_HEADERS ${QUILL_FATHOM_INCLUDE})
        if(CMAKE_CROSSCOMPILING)
            # The host's /usr/include must not come before the target's own C library: the
            # two headers alone go into a folder of the build's.
            set(QUILL_FATHOM_HEADERS ${CMAKE_BINARY_DIR}/fathom-include)
            file(COPY ${QUILL_FATHOM_INCLUDE}/tbprobe.h ${QUILL_FATHOM_INCLUDE}/tbconfig.h
                DESTINATION ${QUILL_FATHOM_HEADERS})
        endif()
        target_include_directories(quill_fathom SYSTEM INTERFACE ${QUILL_FATHOM_HEADERS})
        target_link_libraries(quill_fathom INTERFACE ${QUILL_FATHOM_LIBRARY})
        set(QUILL_HAS_FATHOM ON)
    endif()
endif()

if(NOT QUILL_HAS_FATHOM AND NOT EMSCRIPTEN)
    message(STATUS "Syzygy tablebases: off, Fathom not found (Debian: apt install libfathom-dev)")
endif()
