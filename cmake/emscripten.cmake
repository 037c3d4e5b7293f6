# SPDX-License-Identifier: MIT
# The page's module, built with Emscripten's toolchain: small, one file that works from file://
# (the WebAssembly inside it), no eval beyond compiling it, no file system. It takes no options
# from the page and decodes text with the browser's TextDecoder, which every browser with
# WebAssembly has.
add_compile_options(-Oz -flto -fwasm-exceptions)
add_link_options(-Oz -flto -fwasm-exceptions)
set(VELTRANE_PAGE_LINK_FLAGS
    -sMODULARIZE=1 -sEXPORT_NAME=VeltraneCore -sSINGLE_FILE=1 -sENVIRONMENT=web
    -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1
    -sTEXTDECODER=2 -sINCOMING_MODULE_JS_API=[]
    -sEXPORTED_FUNCTIONS=_malloc,_free
    -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString)
