// SPDX-License-Identifier: MIT
#include "json/json_writer.h"

#include "format/ansi_code_page.h"

#include <optional>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace veltrane {

namespace {

std::string ValidUtf8(std::string_view text) {
    std::string valid;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (NextUtf8(text, offset))
            valid.append(text.substr(start, offset - start));
        else
            AppendUtf8(valid, 0xFFFD);
    }
    return valid;
}

} // namespace

struct JsonWriter::Output {
    rapidjson::StringBuffer buffer;
    std::optional<rapidjson::Writer<rapidjson::StringBuffer>> plain;
    std::optional<rapidjson::PrettyWriter<rapidjson::StringBuffer>> pretty;

    // The two writers share no base with these calls, so each call goes to the one in use.
    template <typename Call> void To(Call call) {
        if (pretty)
            call(*pretty);
        else
            call(*plain);
    }
};

JsonWriter::JsonWriter(bool pretty) : output_(std::make_unique<Output>()) {
    if (pretty) {
        output_->pretty.emplace(output_->buffer);
        output_->pretty->SetIndent(' ', 2);
    } else {
        output_->plain.emplace(output_->buffer);
    }
}

JsonWriter::~JsonWriter() = default;

void JsonWriter::StartObject() {
    output_->To([](auto& w) { w.StartObject(); });
}
void JsonWriter::EndObject() {
    output_->To([](auto& w) { w.EndObject(); });
}
void JsonWriter::StartArray() {
    output_->To([](auto& w) { w.StartArray(); });
}
void JsonWriter::EndArray() {
    output_->To([](auto& w) { w.EndArray(); });
}
void JsonWriter::Key(std::string_view key) {
    output_->To(
        [key](auto& w) { w.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); });
}
void JsonWriter::String(std::string_view text) {
    const std::string valid = ValidUtf8(text);
    output_->To([&valid](auto& w) {
        w.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    });
}
void JsonWriter::Int(std::int64_t value) {
    output_->To([value](auto& w) { w.Int64(value); });
}
void JsonWriter::Uint(std::uint64_t value) {
    output_->To([value](auto& w) { w.Uint64(value); });
}
void JsonWriter::Double(double value) {
    output_->To([value](auto& w) { w.Double(value); });
}
void JsonWriter::Bool(bool value) {
    output_->To([value](auto& w) { w.Bool(value); });
}
void JsonWriter::Null() {
    output_->To([](auto& w) { w.Null(); });
}
void JsonWriter::RawObject(std::string_view json) {
    output_->To([json](auto& w) { w.RawValue(json.data(), json.size(), rapidjson::kObjectType); });
}

std::string JsonWriter::Text() const {
    return {output_->buffer.GetString(), output_->buffer.GetSize()};
}

} // namespace veltrane
