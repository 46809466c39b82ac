# SPDX-License-Identifier: MIT
# Writes the page's module as a script that holds its bytes, in hexadecimal:
# a page opened from its folder (file://) may load a script beside it in every
# engine, where a fetch of a file is refused. web/scores.js reads the string.
# Usage: cmake -DMODULE=scores-page.wasm -DSCRIPT=scores-module.js -P WebModuleScript.cmake
file(READ ${MODULE} bytes HEX)
file(WRITE ${SCRIPT} "// SPDX-License-Identifier: MIT\n"
    "// The scores WebAssembly module, its bytes in hexadecimal: made from the\n"
    "// program at build time, read by scores.js.\n"
    "var scoresModule = '${bytes}';\n")
