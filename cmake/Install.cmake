# SPDX-License-Identifier: MIT
# What an install puts where. The portable downloads (the Windows zip and the
# static Linux program) are one folder, as users unpack them: the program, a
# note on running it and the licence. Otherwise it is the usual Unix layout:
# the program, its manual page, and Debian's copyright file and the
# changelog in the documents' folder, as the Debian package holds them
# (whose build, debhelper, compresses the page and the changelog).

include(GNUInstallDirs)
# The WASI build installs the web page (cmake/Web.cmake), in one folder.
if(CMAKE_SYSTEM_NAME STREQUAL "WASI")
    install(FILES ${SCORES_WEB_FILES} LICENSE DESTINATION .)
    return()
endif()
# Uninstalling by the manifest removes the directories the install made too:
# they go into it beside the files. Those are the directories that were not
# there before (share/doc, say, but not bin), those that an earlier install
# here listed, and share/doc/scores, the program's own, always.
if(WIN32 OR SCORES_PORTABLE)
    set(program_destination .)
    set(own_directories)
    set(destinations ${program_destination})
else()
    set(program_destination ${CMAKE_INSTALL_BINDIR})
    set(own_directories ${CMAKE_INSTALL_DOCDIR})
    set(destinations ${program_destination} ${CMAKE_INSTALL_MANDIR}/man1 ${own_directories})
endif()
install(CODE "set(destinations ${destinations})
    set(own_directories ${own_directories})
    set(earlier_manifest \"${PROJECT_BINARY_DIR}/install_manifest.txt\")")
install(CODE [[
    set(made)
    if(EXISTS "${earlier_manifest}")
        file(STRINGS "${earlier_manifest}" earlier)
        set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/")
        foreach(path IN LISTS earlier)
            # Only this prefix's: the prefix, what is in it, what it is in.
            string(FIND "${path}/" "${prefix}" below)
            string(FIND "${prefix}" "${path}/" above)
            if((below EQUAL 0 OR above EQUAL 0) AND IS_DIRECTORY "${path}")
                list(APPEND made "${path}")
            endif()
        endforeach()
    endif()
    foreach(destination IN LISTS destinations)
        get_filename_component(directory "${destination}" ABSOLUTE BASE_DIR "${CMAKE_INSTALL_PREFIX}")
        set(directory "$ENV{DESTDIR}${directory}")
        list(FIND own_directories "${destination}" own)
        if(own GREATER -1)
            list(APPEND made "${directory}")
        endif()
        while(NOT EXISTS "${directory}")
            list(APPEND made "${directory}")
            get_filename_component(directory "${directory}" DIRECTORY)
        endwhile()
    endforeach()
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES ${made})
    list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)]])
install(TARGETS scores RUNTIME DESTINATION ${program_destination})
if(NOT WIN32 AND NOT APPLE)
    # A stripped install (as the packages are) also drops the sections that
    # Debian's own strip step drops: .comment holds only the compilers' versions.
    # macOS's strip has no such option, and its programs no such sections.
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${program_destination}/scores\"
                RESULT_VARIABLE stripped)
            if(NOT stripped EQUAL 0)
                message(FATAL_ERROR \"Could not strip scores\")
            endif()
        endif()")
endif()

if(WIN32)
    # Windows readers expect CR LF line ends in a text file, also in the
    # lines of the description put into it.
    string(REPLACE "\n" "\r\n" SCORES_LONG_DESCRIPTION "${SCORES_LONG_DESCRIPTION}")
    configure_file(packaging/README-windows.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
    return()
elseif(SCORES_PORTABLE)
    configure_file(packaging/README-linux.in README @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/README LICENSE ${PROJECT_BINARY_DIR}/scores.1 DESTINATION .)
    return()
endif()

install(FILES ${PROJECT_BINARY_DIR}/scores.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES debian/copyright debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
