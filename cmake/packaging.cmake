# The downloadable packages, made by cpack from a Release build for every processor (the "package"
# preset on Linux, the "windows" preset): quill-VERSION-linux-x86_64.tar.gz and
# quill-VERSION-windows-x86_64.zip, each one folder with the two engines, the tools, the licence
# and a read-me.
#
# The licence and the read-me belong to the package alone: "cmake --install" into a prefix such
# as ~/.local installs only the programs.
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

set(CPACK_PACKAGE_NAME quill)
set(CPACK_PACKAGE_VENDOR "Quill")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_FILE_NAME
    quill-${PROJECT_VERSION}-${QUILL_PACKAGE_PLATFORM}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_GENERATOR ${QUILL_PACKAGE_GENERATOR})
# Both components, in one archive under the name above.
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL programs documents)
set(CPACK_STRIP_FILES ON)
# One folder inside, named like the archive, so that unpacking never spills files about.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
