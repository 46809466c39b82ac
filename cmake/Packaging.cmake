# SPDX-License-Identifier: MIT
# The downloads CPack makes: a zip of the 32-bit Windows build, a tarball of
# the portable (static) Linux build, and a zip of the web page that the WASI
# build makes. The WASI module itself is released as the WASI build makes it
# (cmake/ReleasePackages.cmake); the Debian packages are debhelper's
# (debian/).

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The scores developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "${SCORES_LONG_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-win32)
elseif(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    # The web page, index.html at the zip's top, as a static host serves it.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-web)
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
    if(NOT SCORES_DEBIAN_ARCHITECTURE)
        message(FATAL_ERROR "Name the portable program's architecture: -DSCORES_DEBIAN_ARCHITECTURE=amd64.")
    endif()
    set(CPACK_GENERATOR TGZ)
    set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-linux-${SCORES_DEBIAN_ARCHITECTURE})
endif()

# Reproducible packages. Directories get the same modes whatever the umask,
# both those the install makes and CPack's own. Every file in them carries
# the release date, the time of debian/changelog's top entry, as the Debian
# packages' files do. A SOURCE_DATE_EPOCH in cpack's own environment wins.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE}
    "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n"
    "    set(ENV{SOURCE_DATE_EPOCH} ${SCORES_RELEASE_EPOCH})\n"
    "endif()\n")

# CPack packs a tarball's or a zip's files in the order the file system lists
# them, which differs from one file system to another (ext4 seeds its order
# per file system), so they are packed again in the order of their names,
# with their modes, owners and times as CPack gave them.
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

include(CPack)
