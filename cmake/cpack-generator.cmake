# Read by cpack once for each generator. The Debian package takes its own layout (the component
# "debian"), from the root of the system rather than inside a folder; the archives take the
# programs in bin/, the manual page, the licence and the read-me, in a folder named like them.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL debian)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
