# Makes the manual page quill(6) at build time, in script mode:
#   cmake -DREADME=README.md -DTEMPLATE=packaging/quill.6.in -DOUTPUT=quill.6 -DVERSION=1.0.0
#         -P cmake/make-manual-page.cmake
# The options come from the table under "### Options" in the README, turned into roff, so the
# page and the README never disagree. Needs nothing but CMake, as the first build command does.

include(${CMAKE_CURRENT_LIST_DIR}/readme-options.cmake)

# Markdown's inline marks as roff fonts; roff's own escape and control characters made plain.
function(inline_roff text result)
    string(REPLACE "\\" "\\e" text "${text}")
    set(done "")
    while(text MATCHES "^([^`]*)`([^`]*)`(.*)$")
        set(code "${CMAKE_MATCH_2}")
        set(after "${CMAKE_MATCH_3}")
        string(APPEND done "${CMAKE_MATCH_1}")
        # A code span is text to type: its hyphens are minus signs.
        string(REPLACE "-" "\\-" code "${code}")
        string(APPEND done "\\fB${code}\\fR")
        set(text "${after}")
    endwhile()
    string(APPEND done "${text}")
    string(REGEX REPLACE "\\*\\*([^*]+)\\*\\*" "\\\\fB\\1\\\\fR" done "${done}")
    string(REGEX REPLACE "\\*([^*]+)\\*" "\\\\fI\\1\\\\fR" done "${done}")
    # A line that begins with a dot or an apostrophe would be a roff request.
    string(REGEX REPLACE "^([.'])" "\\\\&\\1" done "${done}")
    set(${result} "${done}" PARENT_SCOPE)
endfunction()

foreach(variable README TEMPLATE OUTPUT VERSION)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-manual-page: ${variable} is not set")
    endif()
endforeach()

read_readme_options("${README}")
set(options "")
foreach(row RANGE 1 ${README_OPTION_COUNT})
    set(kind "${README_OPTION_${row}_KIND}")
    # "spin, 1, 1 to 1024": the type, the default, the range.
    if(kind MATCHES "^([a-z]+), ([^,]+), (.+)$")
        set(kind "${CMAKE_MATCH_1}, default ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}")
    elseif(kind MATCHES "^([a-z]+), ([^,]+)$")
        set(kind "${CMAKE_MATCH_1}, default ${CMAKE_MATCH_2}")
    endif()
    inline_roff("${README_OPTION_${row}_NAME}" name)
    inline_roff("${kind}" kind)
    inline_roff("${README_OPTION_${row}_WHAT}" what)
    string(SUBSTRING "${what}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${what}" 1 -1 rest)
    string(APPEND options ".TP\n\\fB${name}\\fR (${kind})\n${first}${rest}.\n")
endforeach()

string(STRIP "${options}" QUILL_MANUAL_OPTIONS)
set(PROJECT_VERSION "${VERSION}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
