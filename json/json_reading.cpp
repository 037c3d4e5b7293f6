// SPDX-License-Identifier: MIT
#include "json_reading.h"

#include "errors/request_error.h"

namespace veltrane::json_reading {

// Checks and reads members of a parsed request, throwing RequestError with the member's name and
// what it should have been. ParsedObject comes first, and its Document must outlive the references
// that Member returns, since they point into it.
rapidjson::Document ParsedObject(std::string_view json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
        throw RequestError("the request", "a JSON object");
    return document;
}

const rapidjson::Value& Member(const rapidjson::Value& object, const char* key,
                               const std::string& path) {
    if (!object.IsObject() || !object.HasMember(key))
        throw RequestError(path + key, "present");
    return object[key];
}

unsigned WholeNumber(const rapidjson::Value& value, unsigned min, unsigned max,
                     const std::string& field) {
    // IsUint is false for negative numbers, fractions, texts and null, so all of these get the
    // same message as a number out of range.
    if (!value.IsUint() || value.GetUint() < min || value.GetUint() > max)
        throw RequestError(field,
                           "a whole number " + std::to_string(min) + ".." + std::to_string(max));
    return value.GetUint();
}

unsigned WholeNumberMember(const rapidjson::Value& object, const char* key, unsigned min,
                           unsigned max) {
    // A null value takes the place of a missing member and fails IsUint, so both cases end in one
    // error.
    static const rapidjson::Value missing;
    return WholeNumber(object.HasMember(key) ? object[key] : missing, min, max, key);
}

// The value must already be known to be a string.
std::string TextOf(const rapidjson::Value& text) {
    return {text.GetString(), text.GetStringLength()};
}

std::string TextMember(const rapidjson::Value& object, const char* key) {
    if (!object.HasMember(key) || !object[key].IsString())
        throw RequestError(key, "a text");
    return TextOf(object[key]);
}

} // namespace veltrane::json_reading
