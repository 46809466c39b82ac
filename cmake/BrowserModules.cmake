# SPDX-License-Identifier: MIT
# Where the browser tests' node modules (puppeteer-core, which
# tests/browser/install puts there) are kept: a cache outside the checkout,
# shared by every build tree.
if(DEFINED ENV{XDG_CACHE_HOME})
    set(cache_home $ENV{XDG_CACHE_HOME})
else()
    set(cache_home $ENV{HOME}/.cache)
endif()
set(SCORES_BROWSER_MODULES ${cache_home}/scores/browser-tests CACHE PATH
    "Where the browser tests' node modules (puppeteer-core) are installed")
