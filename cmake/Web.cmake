# SPDX-License-Identifier: MIT
# The web page, from web/: the page, its script (a small terminal and the
# WASI calls the module makes) and the module, transformed by binaryen's
# Asyncify so that a read that waits for a line suspends it and a later call
# resumes it. Plain static hosting can send none of the headers that a
# blocking read through SharedArrayBuffer would need, and Firefox ESR has
# JavaScript Promise Integration only behind a preference: so Asyncify.
# A WASI module is named .wasm, whichever platform file CMake has for WASI.
set_target_properties(scores PROPERTIES SUFFIX .wasm)
find_program(WASM_OPT_EXECUTABLE NAMES wasm-opt REQUIRED)
set(web_dir ${PROJECT_BINARY_DIR}/web)
set(page_module ${PROJECT_BINARY_DIR}/scores-page.wasm)
# Only the functions on the way from _start to the read are instrumented;
# the rest (printf) stay as they are, which keeps the module small. The
# stream's read function is the one indirect call on that way, made from
# __uflow; other indirect calls never reach a read. main is named as each
# C library starts it (__original_main, __main_void).
set(read_path "_start*,*main*,readScores*,getc_unlocked,__uflow")
add_custom_command(OUTPUT ${page_module}
    COMMAND ${WASM_OPT_EXECUTABLE} $<TARGET_FILE:scores> --asyncify
            --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
            --pass-arg=asyncify-ignore-indirect --pass-arg=asyncify-addlist@${read_path}
            -O2 --strip-debug --strip-producers -o ${page_module}
    # Made again when this file's flags change.
    DEPENDS scores ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Transforming the module for the web page"
    VERBATIM)
# The page loads the module as a script that holds its bytes, which works
# from a file:// URL too, where a fetch of the .wasm is refused.
add_custom_command(OUTPUT ${web_dir}/scores-module.js
    COMMAND ${CMAKE_COMMAND} -DMODULE=${page_module} -DSCRIPT=${web_dir}/scores-module.js
            -P ${PROJECT_SOURCE_DIR}/cmake/WebModuleScript.cmake
    DEPENDS ${page_module} ${PROJECT_SOURCE_DIR}/cmake/WebModuleScript.cmake
    COMMENT "Writing the page's module as a script"
    VERBATIM)
set(SCORES_WEB_FILES ${web_dir}/scores-module.js)
foreach(file IN ITEMS index.html scores.css scores.js)
    configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${web_dir}/${file} COPYONLY)
    list(APPEND SCORES_WEB_FILES ${web_dir}/${file})
endforeach()
add_custom_target(web ALL DEPENDS ${web_dir}/scores-module.js)

# The page's tests: its WASI layer under node, the module's imports against
# the layer's calls, and the page in Debian's
# Chromium, Firefox ESR and WebKitGTK (WebKitWebDriver and its MiniBrowser,
# under xvfb-run), found on PATH or named by CHROMIUM_EXECUTABLE,
# FIREFOX_EXECUTABLE and WEBKIT_EXECUTABLE. An engine that is not installed
# skips its test with a message, except in CI (CI=true), where each must run.
# puppeteer-core and axe-core, pinned by tests/browser/package-lock.json, are
# installed once into SCORES_BROWSER_MODULES, outside the checkout.
if(BUILD_TESTING)
    include(${PROJECT_SOURCE_DIR}/cmake/BrowserModules.cmake)
    find_program(NODE_EXECUTABLE NAMES node nodejs REQUIRED)
    find_program(NPM_EXECUTABLE NAMES npm)
    find_program(CHROMIUM_EXECUTABLE NAMES chromium chromium-browser)
    find_program(FIREFOX_EXECUTABLE NAMES firefox-esr firefox)
    find_program(WEBKIT_EXECUTABLE NAMES WebKitWebDriver)
    find_program(XVFB_RUN_EXECUTABLE NAMES xvfb-run)
    set(browser_tests ${PROJECT_SOURCE_DIR}/tests/browser)
    add_test(NAME web.wasi-layer COMMAND ${NODE_EXECUTABLE} ${browser_tests}/wasi-test.mjs ${web_dir}/scores.js)
    add_test(NAME web.module-imports COMMAND ${PROJECT_SOURCE_DIR}/tests/check-imports --wasi ${NODE_EXECUTABLE}
             ${page_module} ${web_dir}/scores.js)
    add_test(NAME web.modules COMMAND ${browser_tests}/install ${SCORES_BROWSER_MODULES})
    set_tests_properties(web.modules PROPERTIES FIXTURES_SETUP browser_modules)
    foreach(browser IN ITEMS chromium firefox webkit)
        string(TOUPPER ${browser} name)
        set(executable ${${name}_EXECUTABLE})
        set(display)
        set(missing "${browser} or npm is not installed (set ${name}_EXECUTABLE)")
        if(browser STREQUAL webkit)
            # WebKitGTK has no headless mode: it draws on Xvfb's screen.
            set(display ${XVFB_RUN_EXECUTABLE} --auto-servernum)
            set(missing "WebKitWebDriver (webkit2gtk-driver), xvfb-run (xvfb) or npm is not installed")
            if(NOT XVFB_RUN_EXECUTABLE)
                set(executable)
            endif()
        endif()
        if(executable AND NPM_EXECUTABLE)
            add_test(NAME web.${browser}
                COMMAND ${display} ${NODE_EXECUTABLE} ${browser_tests}/page-test.mjs ${browser} ${executable}
                        ${web_dir} ${SCORES_BROWSER_MODULES})
            set_tests_properties(web.${browser} PROPERTIES FIXTURES_REQUIRED browser_modules TIMEOUT 300)
        else()
            set(message "web.${browser} skipped: ${missing}")
            if("$ENV{CI}" STREQUAL "true")
                add_test(NAME web.${browser} COMMAND ${CMAKE_COMMAND} -E false)
                message(WARNING "${message}; in CI the test fails")
            else()
                add_test(NAME web.${browser} COMMAND ${CMAKE_COMMAND} -E echo "${message}")
                set_tests_properties(web.${browser} PROPERTIES SKIP_REGULAR_EXPRESSION skipped)
            endif()
        endif()
    endforeach()
    # A page test ended by a signal leaves no process and no folder; the
    # processes are found by their environment, in Linux's /proc.
    if(CHROMIUM_EXECUTABLE AND NPM_EXECUTABLE AND EXISTS /proc/self/environ)
        add_test(NAME web.interrupted COMMAND ${browser_tests}/interrupt-test ${NODE_EXECUTABLE}
            ${browser_tests}/page-test.mjs chromium ${CHROMIUM_EXECUTABLE} ${web_dir} ${SCORES_BROWSER_MODULES})
        set_tests_properties(web.interrupted PROPERTIES FIXTURES_REQUIRED browser_modules TIMEOUT 120)
    endif()
endif()
