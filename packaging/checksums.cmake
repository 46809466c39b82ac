# SPDX-License-Identifier: MIT
# Writes FOLDER/SHA256SUMS, in the form sha256sum -c reads, over every
# release file in FOLDER: each file whose name begins with the package's,
# "scores_" (the Debian packages) or "scores-" (every other download). The
# build records beside them (.changes, .buildinfo) are not releases.
# Usage: cmake -DFOLDER=... -P checksums.cmake
file(GLOB files RELATIVE ${FOLDER} ${FOLDER}/scores_* ${FOLDER}/scores-*)
list(SORT files)
set(sums)
foreach(file IN LISTS files)
    if(IS_DIRECTORY ${FOLDER}/${file} OR file MATCHES "[.](changes|buildinfo)$")
        continue()
    endif()
    file(SHA256 ${FOLDER}/${file} sum)
    string(APPEND sums "${sum}  ${file}\n")
endforeach()
file(WRITE ${FOLDER}/SHA256SUMS "${sums}")
