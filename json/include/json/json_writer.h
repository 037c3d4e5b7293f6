// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace veltrane {

// The one way JSON is written here, by veltrane-cli and the page alike. Every text goes out as
// UTF-8: file names, and the sentences that hold them, may not be, and each byte that is not
// becomes U+FFFD.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void StartObject();
    void EndObject();
    void StartArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view text);
    void Int(std::int64_t value);
    void Uint(std::uint64_t value);
    void Double(double value);
    void Bool(bool value);
    void Null();
    // An object already written as JSON.
    void RawObject(std::string_view json);

    std::string Text() const;

private:
    struct Output;
    std::unique_ptr<Output> output_;
};

// The same JSON indented by two spaces, for people reading a script's output. Apart, so that
// the page, which never asks for it, carries none of it.
std::string PrettyJson(std::string_view json);

} // namespace veltrane
