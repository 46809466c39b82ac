# SPDX-License-Identifier: MIT
# The release packages, made by CPack: a Debian package of the native build,
# a zip of the 32-bit Windows build, and a tarball of the portable (static)
# Linux build.

# Debian's name for the processor the program is built for (amd64, arm64...):
# the build machine's, unless a cross toolchain names its own.
if(NOT WIN32 AND NOT SCORES_DEBIAN_ARCHITECTURE)
    find_program(DPKG_EXECUTABLE NAMES dpkg)
    set(architecture ${CMAKE_SYSTEM_PROCESSOR})
    if(DPKG_EXECUTABLE AND NOT CMAKE_CROSSCOMPILING)
        execute_process(COMMAND ${DPKG_EXECUTABLE} --print-architecture
            OUTPUT_VARIABLE architecture OUTPUT_STRIP_TRAILING_WHITESPACE)
    endif()
    set(SCORES_DEBIAN_ARCHITECTURE ${architecture} CACHE STRING
        "Debian's name for the processor the program is built for")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The scores developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
elseif(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    # The web page, index.html at the zip's top, as a static host serves it.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-web)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
elseif(SCORES_PORTABLE)
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${SCORES_DEBIAN_ARCHITECTURE})
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${SCORES_DEBIAN_ARCHITECTURE})
    set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SCORES_PACKAGE_MAINTAINER}")
    set(CPACK_DEBIAN_PACKAGE_SECTION utils)
    if(NOT CMAKE_CROSSCOMPILING)
        set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    endif()
endif()

# Reproducible packages. Directories get the same modes whatever the umask,
# both those the install makes and CPack's own (such as usr/ above the
# prefix). Every file in them carries the time of the last commit, or the
# release date (cmake/Release.cmake) when the source is not a git checkout.
# A SOURCE_DATE_EPOCH in cpack's own environment wins.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(source_date_epoch ${SCORES_RELEASE_EPOCH})
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
    # A checkout that another user owns is still read (git refuses it otherwise).
    execute_process(COMMAND ${GIT_EXECUTABLE} -c safe.directory=${PROJECT_SOURCE_DIR} log -1 --format=%ct
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(commit_time MATCHES "^[0-9]+$")
        set(source_date_epoch ${commit_time})
    endif()
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
    "    set(ENV{SOURCE_DATE_EPOCH} ${source_date_epoch})\n"
    "endif()\n")

# What CPack writes into a Debian package depends on its umask and on the
# file system it builds on; packaging/normalize-deb writes it as dpkg-deb does.
if(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/CPackNormalizeDeb.cmake)
    file(WRITE ${CPACK_POST_BUILD_SCRIPTS}
        "foreach(package IN LISTS CPACK_PACKAGE_FILES)\n"
        "    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/packaging/normalize-deb \${package}\n"
        "        RESULT_VARIABLE failed)\n"
        "    if(failed)\n"
        "        message(FATAL_ERROR \"Could not normalize \${package}\")\n"
        "    endif()\n"
        "endforeach()\n")
endif()

# CPack packs a tarball's or a zip's files in the order the file system lists
# them, which differs from one file system to another (ext4 seeds its order
# per file system), so they are packed again in the order of their names,
# with their modes, owners and times as CPack gave them.
if(CPACK_GENERATOR STREQUAL "TGZ" OR CPACK_GENERATOR STREQUAL "ZIP")
    if(CPACK_GENERATOR STREQUAL "TGZ")
        set(flags czf)
        set(format paxr)
    else()
        set(flags cf)
        set(format zip)
    endif()
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_BINARY_DIR}/CPackSortedArchive.cmake)
    file(WRITE ${CPACK_POST_BUILD_SCRIPTS} "set(cmake \"${CMAKE_COMMAND}\")\nset(flags ${flags})\nset(format ${format})\n" [[
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    set(unpacked "${package}.unpacked")
    file(REMOVE_RECURSE "${unpacked}")
    file(MAKE_DIRECTORY "${unpacked}")
    execute_process(COMMAND "${cmake}" -E tar xf "${package}" WORKING_DIRECTORY "${unpacked}"
        RESULT_VARIABLE failed)
    file(GLOB_RECURSE entries RELATIVE "${unpacked}" "${unpacked}/*")
    list(SORT entries)
    if(NOT failed)
        execute_process(COMMAND "${cmake}" -E tar ${flags} "${package}" --format=${format} -- ${entries}
            WORKING_DIRECTORY "${unpacked}" RESULT_VARIABLE failed)
    endif()
    file(REMOVE_RECURSE "${unpacked}")
    if(failed)
        message(FATAL_ERROR "Could not pack ${package} again in order")
    endif()
endforeach()
]])
endif()

# dpkg-shlibdeps would need the C library of a cross-built program's
# architecture installed as a Debian package, libc6:<arch>, which not every
# architecture's archive offers beside this machine's own. The program needs
# only the C library, so packaging/libc-depends gives the same Depends from the
# built program's glibc symbol versions, when cpack runs.
if(CPACK_GENERATOR STREQUAL "DEB" AND CMAKE_CROSSCOMPILING)
    file(APPEND ${CPACK_PROJECT_CONFIG_FILE}
        "execute_process(COMMAND ${PROJECT_SOURCE_DIR}/packaging/libc-depends\n"
        "        ${CMAKE_READELF} ${PROJECT_BINARY_DIR}/scores\n"
        "    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_DEPENDS OUTPUT_STRIP_TRAILING_WHITESPACE\n"
        "    RESULT_VARIABLE failed)\n"
        "if(failed)\n"
        "    message(FATAL_ERROR \"No Depends for ${PROJECT_BINARY_DIR}/scores\")\n"
        "endif()\n")
endif()

include(CPack)
