# SPDX-License-Identifier: MIT
# The page's files carry one version, a hash of them all, where they name each other
# (style.css?v=…, app.js?v=…, veltrane-core.js?v=…) and in the service worker, which keeps one
# version's copy. A browser that holds an older file in its HTTP cache asks for the new name
# and never runs one version's page with another's script. The hash leaves the versions
# themselves out, so that writing them does not change it.
# MODE=write sets DIR's version; MODE=check fails when it is not its files' own.
cmake_minimum_required(VERSION 3.25)

set(token "\\?v=[0-9a-f]+")
set(versioned index.html app.js sw.js)
set(listing "")
foreach(name index.html style.css app.js sw.js manifest.webmanifest)
    file(READ ${DIR}/${name} text)
    string(REGEX REPLACE "${token}" "?v=" text "${text}")
    string(SHA256 hash "${text}")
    string(APPEND listing "${name} ${hash}\n")
endforeach()
# The languages' files beside the page, each by its name.
file(GLOB languages RELATIVE ${DIR} ${DIR}/lang/*.js)
list(SORT languages)
foreach(name veltrane-core.js icon.png icon-192.png icon-512.png ${languages})
    file(SHA256 ${DIR}/${name} hash)
    string(APPEND listing "${name} ${hash}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 version)

foreach(name IN LISTS versioned)
    file(READ ${DIR}/${name} text)
    string(REGEX MATCHALL "${token}" found "${text}")
    if(NOT found)
        message(FATAL_ERROR "${DIR}/${name} names no versioned file (?v=…)")
    endif()
    if(MODE STREQUAL "write")
        string(REGEX REPLACE "${token}" "?v=${version}" written "${text}")
        if(NOT written STREQUAL text)
            file(WRITE ${DIR}/${name} "${written}")
        endif()
        continue()
    endif()
    list(REMOVE_DUPLICATES found)
    if(NOT found STREQUAL "?v=${version}")
        message(FATAL_ERROR "${DIR}/${name} carries version ${found}, its files are ?v=${version}: "
                            "cmake --build BUILD --target web_version_into_source, then commit")
    endif()
endforeach()
if(MODE STREQUAL "write")
    message(STATUS "${DIR}: version ${version}")
endif()
