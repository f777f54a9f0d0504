# quill-review, the command line's review of a file of games (web/cli), for the Linux packages:
# one JavaScript file that Node.js runs as it is, with the page's modules and libraries (chessops,
# the openings table) bundled in by the page's own vite, so that it needs nothing of web/'s
# node_modules where it is installed; and its manual page, quill-review(6).
#
# Off by default: a plain build needs no Node.js. The presets that make the Linux packages turn it
# on, and then Node.js and web/'s packages (`npm ci` in web/) must be there.
option(QUILL_REVIEW "Bundle quill-review into the Linux packages (needs Node.js and web/'s npm ci)" OFF)
if(NOT QUILL_REVIEW)
    return()
endif()
if(WIN32 OR EMSCRIPTEN)
    message(FATAL_ERROR "QUILL_REVIEW is for the Linux packages")
endif()

find_program(QUILL_NODE node REQUIRED)
set(QUILL_WEB ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(QUILL_VITE ${QUILL_WEB}/node_modules/vite/bin/vite.js)
if(NOT EXISTS ${QUILL_VITE})
    message(FATAL_ERROR "QUILL_REVIEW bundles quill-review with web/'s vite: run \"npm ci\" in web/ first")
endif()

set(QUILL_REVIEW_DIR ${CMAKE_CURRENT_BINARY_DIR}/review)
set(QUILL_REVIEW_PROGRAM ${QUILL_REVIEW_DIR}/quill-review)
file(GLOB QUILL_REVIEW_SOURCES CONFIGURE_DEPENDS ${QUILL_WEB}/cli/*.mjs ${QUILL_WEB}/src/*.js)
add_custom_command(OUTPUT ${QUILL_REVIEW_PROGRAM}
    COMMAND ${QUILL_NODE} ${QUILL_VITE} build --config vite.review.config.js --outDir ${QUILL_REVIEW_DIR}
    WORKING_DIRECTORY ${QUILL_WEB}
    DEPENDS ${QUILL_REVIEW_SOURCES} ${QUILL_WEB}/vite.review.config.js ${QUILL_WEB}/package-lock.json
    COMMENT "Bundling quill-review"
    VERBATIM)
add_custom_target(quill-review-bundle ALL DEPENDS ${QUILL_REVIEW_PROGRAM})
install(PROGRAMS ${QUILL_REVIEW_PROGRAM} DESTINATION ${QUILL_PROGRAM_DIR} COMPONENT programs)

set(QUILL_REVIEW_MANUAL ${CMAKE_CURRENT_BINARY_DIR}/quill-review.6)
configure_file(packaging/quill-review.6.in ${QUILL_REVIEW_MANUAL} @ONLY)
install(FILES ${QUILL_REVIEW_MANUAL} DESTINATION share/man/man6 COMPONENT manual)

# The Debian package: beside quill in /usr/games, its page compressed as Debian wants, and Node.js
# recommended rather than required, so that a GUI user who wants only the engine can leave it out
# (apt installs what a package recommends unless told not to). 18.14 is the first Node.js with os.availableParallelism, which it asks for the cores;
# Debian 12 has 18.19.
if(QUILL_DEBIAN_DOCS)
    add_custom_command(OUTPUT ${QUILL_DEBIAN_DOCS}/quill-review.6.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILL_DEBIAN_DOCS}
        COMMAND ${CMAKE_COMMAND} -E copy ${QUILL_REVIEW_MANUAL} ${QUILL_DEBIAN_DOCS}
        COMMAND ${QUILL_GZIP} -9nf ${QUILL_DEBIAN_DOCS}/quill-review.6
        DEPENDS ${QUILL_REVIEW_MANUAL}
        VERBATIM)
    add_custom_target(quill-review-debian-docs ALL DEPENDS ${QUILL_DEBIAN_DOCS}/quill-review.6.gz)
    install(PROGRAMS ${QUILL_REVIEW_PROGRAM} DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)
    install(FILES ${QUILL_DEBIAN_DOCS}/quill-review.6.gz DESTINATION share/man/man6
        COMPONENT debian EXCLUDE_FROM_ALL)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nodejs (>= 18.14)")
    set(QUILL_DEBIAN_REVIEW "\n.\n/usr/games/quill-review (run by Node.js) reviews every game of a PGN file
with the engine and writes them annotated: marks, sentences, evaluations and
each side's accuracy.")
endif()
