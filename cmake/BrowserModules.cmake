# SPDX-License-Identifier: MIT
# Where the browser tests' node modules (puppeteer-core and axe-core, which
# tests/browser/install puts there) are kept: a cache outside the checkout,
# shared by every build tree. SCORES_BROWSER_MODULES in the environment
# names another (ci/distros installs them once for all its roots).
if(DEFINED ENV{SCORES_BROWSER_MODULES})
    set(cache_home)
    set(default_modules $ENV{SCORES_BROWSER_MODULES})
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(cache_home $ENV{XDG_CACHE_HOME})
else()
    set(cache_home $ENV{HOME}/.cache)
endif()
if(cache_home)
    set(default_modules ${cache_home}/scores/browser-tests)
endif()
set(SCORES_BROWSER_MODULES ${default_modules} CACHE PATH
    "Where the browser tests' node modules (puppeteer-core, axe-core) are installed")
