// SPDX-License-Identifier: MIT
// The core as the page's WebAssembly module exports it: each function takes and gives UTF-8
// strings, called from the page by name (ccall); a result stays in one buffer the module owns
// until the next call.
#include "webcore/page_bridge.h"

#include <emscripten/emscripten.h>
#include <string>

namespace {

std::string result;

const char* Result(std::string text) {
    result = std::move(text);
    return result.c_str();
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vt_constants() {
    return Result(veltrane::page::Constants());
}

EMSCRIPTEN_KEEPALIVE const char* vt_use_language(const char* catalogue) {
    return Result(veltrane::page::UseLanguage(catalogue));
}

EMSCRIPTEN_KEEPALIVE const char* vt_page_words() {
    return Result(veltrane::page::PageWords());
}

EMSCRIPTEN_KEEPALIVE const char* vt_defaults() {
    return Result(veltrane::page::Defaults());
}

// The number of bytes of the boot.ini, at vt_buffer(); -1 with the error's JSON there instead.
EMSCRIPTEN_KEEPALIVE int vt_make(const char* configuration) {
    std::string bytes;
    const bool made = veltrane::page::Make(configuration, bytes);
    result = std::move(bytes);
    return made ? static_cast<int>(result.size()) : -1;
}

EMSCRIPTEN_KEEPALIVE const char* vt_buffer() {
    return result.data();
}

EMSCRIPTEN_KEEPALIVE const char* vt_read(const char* bytes, int size, const char* file) {
    return Result(
        veltrane::page::Read(std::string_view(bytes, static_cast<std::size_t>(size)), file));
}

EMSCRIPTEN_KEEPALIVE const char* vt_fit(const char* utf8) {
    return Result(veltrane::page::Fit(utf8));
}

EMSCRIPTEN_KEEPALIVE const char* vt_fit_typed(const char* utf8) {
    return Result(veltrane::page::FitTyped(utf8));
}

EMSCRIPTEN_KEEPALIVE const char* vt_describe(const char* configuration) {
    return Result(veltrane::page::Describe(configuration));
}

EMSCRIPTEN_KEEPALIVE const char* vt_arrange(const char* group) {
    return Result(veltrane::page::Arrange(group));
}

EMSCRIPTEN_KEEPALIVE const char* vt_file_error(const char* failure) {
    return Result(veltrane::page::FileFailure(failure));
}

EMSCRIPTEN_KEEPALIVE const char* vt_versions(const char* request) {
    return Result(veltrane::page::Versions(request));
}

EMSCRIPTEN_KEEPALIVE const char* vt_version_not_kept(const char* request) {
    return Result(veltrane::page::VersionNotKept(request));
}

EMSCRIPTEN_KEEPALIVE const char* vt_card_check(const char* request) {
    return Result(veltrane::page::CardCheck(request));
}

EMSCRIPTEN_KEEPALIVE const char* vt_card_complete(const char* request) {
    return Result(veltrane::page::CardComplete(request));
}

} // extern "C"
