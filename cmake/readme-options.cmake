# The options table under "### Options" in README.md, the one source that the manual page and the
# Debian package's description are made from. Needs nothing but CMake; works in script mode.

# Sets README_OPTION_COUNT in the caller and, for each row i from 1, README_OPTION_<i>_NAME,
# README_OPTION_<i>_KIND (the type, default and range as written: "spin, 1, 1 to 1024") and
# README_OPTION_<i>_WHAT (what it does, in Markdown).
function(read_readme_options readme)
    file(STRINGS "${readme}" readme_lines ENCODING UTF-8)
    set(in_section FALSE)
    set(rows 0)
    foreach(line IN LISTS readme_lines)
        if(line MATCHES "^#")
            if(line STREQUAL "### Options")
                set(in_section TRUE)
            elseif(in_section)
                break()
            endif()
            continue()
        endif()
        if(NOT in_section)
            continue()
        endif()
        if(NOT line MATCHES "^\\|")
            if(rows GREATER 0)
                break() # the end of the table
            endif()
            continue()
        endif()
        # The heading row and the rule under it.
        if(line MATCHES "^\\| *option *\\|" OR line MATCHES "^\\|[-| :]*$")
            continue()
        endif()
        if(NOT line MATCHES "^\\| *([^|]*[^ |]) *\\| *([^|]*[^ |]) *\\| *(.*[^ ]) *\\| *$")
            message(FATAL_ERROR "${readme}: a row of the options table without three cells: "
                "${line}")
        endif()
        math(EXPR rows "${rows} + 1")
        set(README_OPTION_${rows}_NAME "${CMAKE_MATCH_1}" PARENT_SCOPE)
        set(README_OPTION_${rows}_KIND "${CMAKE_MATCH_2}" PARENT_SCOPE)
        set(README_OPTION_${rows}_WHAT "${CMAKE_MATCH_3}" PARENT_SCOPE)
    endforeach()
    if(rows EQUAL 0)
        message(FATAL_ERROR "no options table under \"### Options\" in ${readme}")
    endif()
    set(README_OPTION_COUNT ${rows} PARENT_SCOPE)
endfunction()
