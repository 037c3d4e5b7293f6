// SPDX-License-Identifier: MIT
#pragma once

// Reading JSON requests, naming the member at fault: shared by the readers in this folder.

#include "format/boot_configuration.h"

#include <rapidjson/document.h>
#include <string>
#include <string_view>

namespace veltrane::json_reading {

// A JSON object, or RequestError.
rapidjson::Document ParsedObject(std::string_view json);

// The member `key` of `object`, whose name in a message is `path` + `key`; missing, it should
// be present.
const rapidjson::Value& Member(const rapidjson::Value& object, const char* key,
                               const std::string& path);

unsigned WholeNumber(const rapidjson::Value& value, unsigned min, unsigned max,
                     const std::string& field);
// A member that should be a whole number min..max, missing or not.
unsigned WholeNumberMember(const rapidjson::Value& object, const char* key, unsigned min,
                           unsigned max);

std::string TextOf(const rapidjson::Value& text);
// The values of a boot.ini, as ConfigurationFromJson reads them, from a value already parsed.
BootConfiguration ConfigurationOf(const rapidjson::Value& object);
// A member that should be a text, missing or not.
std::string TextMember(const rapidjson::Value& object, const char* key);

} // namespace veltrane::json_reading
