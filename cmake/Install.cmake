# What an install puts where. On Windows the program and a note on running it
# sit side by side in one folder, as users unpack them. Elsewhere it is the
# usual Unix layout, with the manual page and the changelog compressed as
# Debian ships them.

if(WIN32)
    install(TARGETS scores RUNTIME DESTINATION .)
    # Windows readers expect CR LF line ends in a text file.
    configure_file(packaging/README-windows.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
    install(FILES ${PROJECT_BINARY_DIR}/README.txt DESTINATION .)
    return()
endif()

include(GNUInstallDirs)
install(TARGETS scores RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (as the packages are) also drops the sections that
# Debian's own strip step drops: .comment holds only the compilers' versions.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/scores\"
            RESULT_VARIABLE stripped)
        if(NOT stripped EQUAL 0)
            message(FATAL_ERROR \"Could not strip scores\")
        endif()
    endif()")

# A new version needs its own entry at the top of the changelog.
file(STRINGS packaging/changelog.in latest_entry LIMIT_COUNT 1)
string(FIND "${latest_entry}" "${PROJECT_NAME} (${PROJECT_VERSION}) " at)
if(NOT at EQUAL 0)
    message(FATAL_ERROR "The first entry of packaging/changelog.in is not for version ${PROJECT_VERSION}.")
endif()
configure_file(packaging/changelog.in changelog @ONLY)

# gzip -n leaves the name and time out of the header, so the same page always
# gives the same bytes.
find_program(GZIP_EXECUTABLE NAMES gzip REQUIRED)
set(compressed_dir ${PROJECT_BINARY_DIR}/compressed)
foreach(document IN ITEMS ${PROJECT_SOURCE_DIR}/man/scores.1 ${PROJECT_BINARY_DIR}/changelog)
    get_filename_component(name ${document} NAME)
    add_custom_command(OUTPUT ${compressed_dir}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${document} ${compressed_dir}/${name}
        COMMAND ${GZIP_EXECUTABLE} -9nf ${compressed_dir}/${name}
        DEPENDS ${document}
        COMMENT "Compressing ${name}"
        VERBATIM)
endforeach()
add_custom_target(compressed_documents ALL
    DEPENDS ${compressed_dir}/scores.1.gz ${compressed_dir}/changelog.gz)

install(FILES ${compressed_dir}/scores.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${compressed_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
