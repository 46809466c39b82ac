# SPDX-License-Identifier: MIT
# The web page, from web/: the page, its script (a small terminal and the
# WASI calls the module makes) and the module, transformed by binaryen's
# Asyncify so that a read that waits for a line suspends it and a later call
# resumes it. Plain static hosting can send none of the headers that a
# blocking read through SharedArrayBuffer would need, and Firefox ESR has no
# JavaScript Promise Integration, so Asyncify it is.
find_program(WASM_OPT_EXECUTABLE NAMES wasm-opt REQUIRED)
set(web_dir ${PROJECT_BINARY_DIR}/web)
# Only the functions on the way from _start to the read are instrumented;
# the rest (printf) stay as they are, which keeps the module small. The
# stream's read function is the one indirect call on that way, made from
# __uflow; other indirect calls never reach a read.
set(read_path "_start*,__original_main,readScores*,getc_unlocked,__uflow")
add_custom_command(OUTPUT ${web_dir}/scores.wasm
    COMMAND ${WASM_OPT_EXECUTABLE} $<TARGET_FILE:scores> --asyncify
            --pass-arg=asyncify-imports@wasi_snapshot_preview1.fd_read
            --pass-arg=asyncify-ignore-indirect --pass-arg=asyncify-addlist@${read_path}
            -O2 --strip-debug --strip-producers -o ${web_dir}/scores.wasm
    DEPENDS scores
    COMMENT "Transforming the module for the web page"
    VERBATIM)
set(SCORES_WEB_FILES ${web_dir}/scores.wasm)
foreach(file IN ITEMS index.html scores.js)
    configure_file(${PROJECT_SOURCE_DIR}/web/${file} ${web_dir}/${file} COPYONLY)
    list(APPEND SCORES_WEB_FILES ${web_dir}/${file})
endforeach()
add_custom_target(web ALL DEPENDS ${web_dir}/scores.wasm)
