// SPDX-License-Identifier: MIT
#include "json/json_writer.h"

#include "format/ansi_code_page.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace veltrane {

namespace {

// Writes compact JSON through RapidJSON, which the Output struct keeps out of the header. Calls
// must follow JSON's own order: a key before each value in an object, each start matched by its
// end, and Text once the outermost value is closed. Texts pass through ValidUtf8; keys and raw
// objects do not. PrettyJson stands apart and parses finished JSON anew.
std::string ValidUtf8(std::string_view text) {
    std::string valid;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        // The loop has no step of its own: it relies on NextUtf8 to move offset forward, on
        // failure too.
        if (NextUtf8(text, offset))
            valid.append(text.substr(start, offset - start));
        else
            AppendUtf8(valid, 0xFFFD);
    }
    return valid;
}

} // namespace

// The buffer must be declared before the writer, which is constructed with a reference to it.
struct JsonWriter::Output {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : output_(std::make_unique<Output>()) {}

// Defined here because unique_ptr can delete Output only where the type is complete.
JsonWriter::~JsonWriter() = default;

void JsonWriter::StartObject() {
    output_->writer.StartObject();
}
void JsonWriter::EndObject() {
    output_->writer.EndObject();
}
void JsonWriter::StartArray() {
    output_->writer.StartArray();
}
void JsonWriter::EndArray() {
    output_->writer.EndArray();
}
void JsonWriter::Key(std::string_view key) {
    output_->writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}
void JsonWriter::String(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    output_->writer.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
}
void JsonWriter::Int(std::int64_t value) {
    output_->writer.Int64(value);
}
void JsonWriter::Uint(std::uint64_t value) {
    output_->writer.Uint64(value);
}
void JsonWriter::Double(double value) {
    output_->writer.Double(value);
}
void JsonWriter::Bool(bool value) {
    output_->writer.Bool(value);
}
void JsonWriter::Null() {
    output_->writer.Null();
}
void JsonWriter::RawObject(std::string_view json) {
    // Goes into the output unchecked, so json must be one complete object.
    output_->writer.RawValue(json.data(), json.size(), rapidjson::kObjectType);
}

std::string JsonWriter::Text() const {
    return {output_->buffer.GetString(), output_->buffer.GetSize()};
}

std::string PrettyJson(std::string_view json) {
    rapidjson::Document document;
    // Full precision: every number reads back as the very value written.
    document.Parse<rapidjson::kParseFullPrecisionFlag>(json.data(), json.size());
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 2);
    document.Accept(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace veltrane
