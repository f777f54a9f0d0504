# The downloadable packages, made by cpack from a Release build for every processor (the "package"
# preset on Linux, "arm64" for 64-bit ARM Linux, "windows"):
# - quill-VERSION-linux-PROCESSOR.tar.gz and quill-VERSION-windows-x86_64.zip, each one folder
#   with the engines, the tools, the licence and a read-me (and on Linux the manual page);
# - on Linux also the Debian package quill_VERSION_ARCH.deb: the programs in /usr/games, as
#   Debian's own engines are, the manual page, the copyright file and the changelog.
# On Linux both hold quill-review too, with its own manual page (cmake/quill-review.cmake).
#
# The licence, the read-me and the Debian layout belong to the packages alone: "cmake --install"
# into a prefix such as ~/.local installs only the programs and the manual page.
if(WIN32)
    set(QUILL_PACKAGE_PLATFORM windows)
    set(QUILL_PACKAGE_GENERATOR ZIP)
    # Players on Windows open it with Notepad: plain text with Windows line ends.
    configure_file(packaging/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    set(QUILL_PACKAGE_README ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
else()
    set(QUILL_PACKAGE_PLATFORM linux)
    set(QUILL_PACKAGE_GENERATOR TGZ)
    set(QUILL_PACKAGE_README ${CMAKE_CURRENT_SOURCE_DIR}/README.md)
endif()
install(FILES LICENSE ${QUILL_PACKAGE_README} DESTINATION . COMPONENT documents EXCLUDE_FROM_ALL)
set(QUILL_ARCHIVE_COMPONENTS programs documents)

set(QUILL_PROGRAMS quill quill-perft quill-bench quill-eval)
if(TARGET quill-modern)
    list(APPEND QUILL_PROGRAMS quill-modern)
endif()

# The manual page, quill(6), from its roff template and the README's options table.
if(NOT WIN32 AND NOT EMSCRIPTEN)
    set(QUILL_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/quill.6)
    add_custom_command(OUTPUT ${QUILL_MANUAL}
        COMMAND ${CMAKE_COMMAND} -DREADME=${CMAKE_CURRENT_SOURCE_DIR}/README.md
            -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/quill.6.in -DOUTPUT=${QUILL_MANUAL}
            -DVERSION=${PROJECT_VERSION} -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/make-manual-page.cmake
        DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/quill.6.in
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/make-manual-page.cmake
            ${CMAKE_CURRENT_SOURCE_DIR}/cmake/readme-options.cmake
        COMMENT "Making the manual page quill.6"
        VERBATIM)
    add_custom_target(quill-manual ALL DEPENDS ${QUILL_MANUAL})
    install(FILES ${QUILL_MANUAL} DESTINATION share/man/man6 COMPONENT manual)
    list(APPEND QUILL_ARCHIVE_COMPONENTS manual)
endif()

# The Debian package's own layout, a component of its own that only the DEB generator takes.
# Debian wants its manual pages and changelog compressed with "gzip -9n" (no name, no time, so
# that a rebuild gives the same bytes); gzip is on every Debian system.
find_program(QUILL_GZIP gzip)
find_program(QUILL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUILL_MANUAL AND QUILL_GZIP AND QUILL_DPKG_SHLIBDEPS)
    set(QUILL_DEBIAN_DOCS ${CMAKE_CURRENT_BINARY_DIR}/debian)
    add_custom_command(OUTPUT ${QUILL_DEBIAN_DOCS}/quill.6.gz ${QUILL_DEBIAN_DOCS}/changelog.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_DEBIAN_DOCS}
        COMMAND ${CMAKE_COMMAND} -E copy ${QUILL_MANUAL}
            ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog ${QUILL_DEBIAN_DOCS}
        COMMAND ${QUILL_GZIP} -9nf ${QUILL_DEBIAN_DOCS}/quill.6 ${QUILL_DEBIAN_DOCS}/changelog
        DEPENDS ${QUILL_MANUAL} ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog
        VERBATIM)
    add_custom_target(quill-debian-docs ALL
        DEPENDS ${QUILL_DEBIAN_DOCS}/quill.6.gz ${QUILL_DEBIAN_DOCS}/changelog.gz)

    install(TARGETS ${QUILL_PROGRAMS} RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${QUILL_DEBIAN_DOCS}/quill.6.gz DESTINATION share/man/man6 COMPONENT debian
        EXCLUDE_FROM_ALL)
    # One page tells of every program: "man quill-bench" finds it too.
    foreach(program IN LISTS QUILL_PROGRAMS)
        if(NOT program STREQUAL "quill")
            install(CODE "file(CREATE_LINK quill.6.gz
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man6/${program}.6.gz\" SYMBOLIC)"
                COMPONENT debian EXCLUDE_FROM_ALL)
        endif()
    endforeach()
    install(FILES packaging/copyright ${QUILL_DEBIAN_DOCS}/changelog.gz
        DESTINATION share/doc/quill COMPONENT debian EXCLUDE_FROM_ALL)
    list(APPEND QUILL_PACKAGE_GENERATOR DEB)
endif()

include(cmake/quill-review.cmake)

set(CPACK_PACKAGE_NAME quill)
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME
    quill-${PROJECT_VERSION}-${QUILL_PACKAGE_PLATFORM}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR ${QUILL_PACKAGE_GENERATOR})
# All components of a generator in one package, under the name above; which components a
# generator takes is chosen in cpack-generator.cmake.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL ${QUILL_ARCHIVE_COMPONENTS})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_SOURCE_DIR}/cmake/cpack-generator.cmake)
set(CPACK_STRIP_FILES ON)
# One folder inside, named like the archive, so that unpacking never spills files about.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)

# The Debian package. Its architecture is the one the programs are built for, which differs
# from the building machine's when cross-building.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE arm64)
endif()
set(CPACK_DEBIAN_PACKAGE_NAME quill)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Quill developers <maintainers@users.noreply.c-seed-f816f534.example>")
# dpkg-shlibdeps reads the programs' shared libraries and gives the Depends line.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Under the summary line (CPACK_PACKAGE_DESCRIPTION_SUMMARY), what "apt show" gives in full. The
# options are the README's table, as in the manual page: each with the first words of what it
# does, in lines that apt shows as they are (a leading blank) and that fit 80 columns.
include(cmake/readme-options.cmake)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/README.md)

# `text` as lines of at most `width` columns, the first after `first`, the others after `rest`.
function(wrap_words text width first rest result)
    string(REPLACE " " ";" words "${text}")
    set(wrapped "")
    set(line "${first}")
    set(line_empty TRUE)
    foreach(word IN LISTS words)
        string(LENGTH "${line} ${word}" length)
        if(line_empty)
            string(APPEND line "${word}")
            set(line_empty FALSE)
        elseif(length GREATER width)
            string(APPEND wrapped "${line}\n")
            set(line "${rest}${word}")
        else()
            string(APPEND line " ${word}")
        endif()
    endforeach()
    set(${result} "${wrapped}${line}" PARENT_SCOPE)
endfunction()

read_readme_options(${CMAKE_CURRENT_SOURCE_DIR}/README.md)
set(QUILL_DEBIAN_OPTIONS "")
foreach(row RANGE 1 ${README_OPTION_COUNT})
    # The first clause, without Markdown's marks; CPack writes the text into a CMake file of its
    # own without escaping it, so double quotes become single ones.
    string(REGEX REPLACE "(;|,| \\().*$" "" what "${README_OPTION_${row}_WHAT}")
    string(REGEX REPLACE "[`*]" "" what "${what}")
    string(REPLACE "\"" "'" what "${what}")
    # CPack puts one blank before every line; one more makes apt show it as it is.
    wrap_words("${README_OPTION_${row}_NAME}: ${what}" 78 " - " "   " item)
    string(APPEND QUILL_DEBIAN_OPTIONS "${item}\n")
endforeach()

set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quill plays chess and analyses positions through any chess GUI that speaks
UCI (Arena, Cute Chess, BanksiaGUI, Scid vs. PC and others): the GUI starts
the program /usr/games/quill and drives it over standard input and output.
.
Its options (man quill tells each in full):
@QUILL_DEBIAN_OPTIONS@.
@QUILL_DEBIAN_MODERN@The tools quill-perft, quill-bench and quill-eval count move paths, give the
engine's node-count signature and print the static evaluation.@QUILL_DEBIAN_REVIEW@")
if(TARGET quill-modern)
    set(QUILL_DEBIAN_MODERN "/usr/games/quill-modern is the same engine for x86-64-v3 processors (AVX2,
nearly all since 2015): faster, where it starts.

")
else()
    set(QUILL_DEBIAN_MODERN "")
endif()
string(CONFIGURE "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION @ONLY)
include(CPack)
