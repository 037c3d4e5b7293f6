# SPDX-License-Identifier: MIT
# The page's files carry one version, a hash of them all, where they name each other
# (style.css?v=…, app.js?v=…, veltrane-core.js?v=…) and in the service worker, which keeps one
# version's copy of the files cmake/page_files.cmake lists. A browser that holds an older file
# in its HTTP cache asks for the new name and never runs one version's page with another's
# script. The hash leaves the versions themselves out, so that writing them does not change it.
# MODE=write sets DIR's version and the worker's list; MODE=check fails when either is not its
# files' own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/page_files.cmake)

set(token "\\?v=[0-9a-f]+")
set(listing "")
set(versioned "")
foreach(name IN LISTS VELTRANE_PAGE_NAMED VELTRANE_PAGE_PLAIN)
    if(name STREQUAL "veltrane-core.js" OR name MATCHES "\\.png$")
        file(SHA256 ${DIR}/${name} hash)
    else()
        # A text that may name the others: hashed without the versions it carries.
        file(READ ${DIR}/${name} text)
        if(text MATCHES "${token}")
            list(APPEND versioned ${name})
        endif()
        string(REGEX REPLACE "${token}" "?v=" text "${text}")
        # The worker's list is written from the list of files, not part of the worker's own.
        string(REGEX REPLACE "const files = \\[[^]]*\\];" "" text "${text}")
        string(SHA256 hash "${text}")
    endif()
    string(APPEND listing "${name} ${hash}\n")
endforeach()
# The languages' files beside the page, each by its name.
file(GLOB languages RELATIVE ${DIR} ${DIR}/lang/*.js)
list(SORT languages)
foreach(name ${languages})
    file(SHA256 ${DIR}/${name} hash)
    string(APPEND listing "${name} ${hash}\n")
endforeach()
string(SHA256 version "${listing}")
string(SUBSTRING ${version} 0 16 version)

# The worker's list: the folder, then each file as the page asks for it, one a line as the
# page's formatter lays out a long array.
set(kept "const files = [\n\t'./',\n")
foreach(name IN LISTS VELTRANE_PAGE_PLAIN)
    if(NOT name STREQUAL "sw.js")
        string(APPEND kept "\t'${name}',\n")
    endif()
endforeach()
foreach(name IN LISTS VELTRANE_PAGE_NAMED)
    string(APPEND kept "\t'${name}?v=${version}',\n")
endforeach()
string(APPEND kept "];")

foreach(name index.html app.js sw.js)
    if(NOT name IN_LIST versioned)
        message(FATAL_ERROR "${DIR}/${name} names no versioned file (?v=…)")
    endif()
endforeach()
foreach(name IN LISTS versioned)
    file(READ ${DIR}/${name} text)
    string(REGEX REPLACE "${token}" "?v=${version}" written "${text}")
    if(name STREQUAL "sw.js")
        string(REGEX REPLACE "const files = \\[[^]]*\\];" "${kept}" written "${written}")
    endif()
    if(MODE STREQUAL "write")
        if(NOT written STREQUAL text)
            file(WRITE ${DIR}/${name} "${written}")
        endif()
        continue()
    endif()
    if(NOT written STREQUAL text)
        message(FATAL_ERROR "${DIR}/${name} is not of version ?v=${version} or does not list "
                            "the page's files: cmake --build BUILD --target "
                            "web_version_into_source, then commit")
    endif()
endforeach()
if(MODE STREQUAL "write")
    message(STATUS "${DIR}: version ${version}")
endif()
