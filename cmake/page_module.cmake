# SPDX-License-Identifier: MIT
# The page's module kept in web/ and what made it. MODE=commit copies the built module there and
# writes its stamp: a hash of every source and flag it is built from, and the emcc that built
# it. MODE=check fails when the sources changed since (the module is stale), and compares the
# bytes with a rebuild only when the same emcc made both, so that an Emscripten update alone
# cannot fail it.
cmake_minimum_required(VERSION 3.25)

# Every file of the libraries in the module, of its bridge, and the build's facts.
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES false
     ${SOURCE_DIR}/errors/* ${SOURCE_DIR}/format/* ${SOURCE_DIR}/words/* ${SOURCE_DIR}/json/*
     ${SOURCE_DIR}/webcore/*)
list(APPEND sources cmake/config.h.in cmake/emscripten.cmake)
list(SORT sources)
set(listing "version ${VERSION}\n")
foreach(source IN LISTS sources)
    file(SHA256 ${SOURCE_DIR}/${source} hash)
    string(APPEND listing "${source} ${hash}\n")
endforeach()
string(SHA256 sources_hash "${listing}")

execute_process(COMMAND ${EMCC} --version OUTPUT_VARIABLE emcc_output
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
string(REGEX REPLACE "\n.*" "" emcc_version "${emcc_output}")

if(MODE STREQUAL "commit")
    file(COPY_FILE ${BUILT} ${COMMITTED})
    file(WRITE ${STAMP} "sources ${sources_hash}\nemcc ${emcc_version}\n")
    message(STATUS "web/veltrane-core.js and its stamp are now those of these sources")
    return()
endif()

file(STRINGS ${STAMP} stamp)
list(GET stamp 0 stamped_sources)
list(GET stamp 1 stamped_emcc)
if(NOT stamped_sources STREQUAL "sources ${sources_hash}")
    message(FATAL_ERROR "web/veltrane-core.js was built from other sources than these: "
                        "cmake --build BUILD --target web_module_into_source, then commit it")
endif()
if(NOT stamped_emcc STREQUAL "emcc ${emcc_version}")
    message(STATUS "web/veltrane-core.js was made by another emcc (${stamped_emcc}); its "
                   "sources are these, its bytes are not compared")
    return()
endif()
file(SHA256 ${BUILT} built_hash)
file(SHA256 ${COMMITTED} committed_hash)
if(NOT built_hash STREQUAL committed_hash)
    message(FATAL_ERROR "web/veltrane-core.js differs from what the same emcc makes of the same "
                        "sources: cmake --build BUILD --target web_module_into_source")
endif()
