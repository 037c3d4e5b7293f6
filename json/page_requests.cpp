// SPDX-License-Identifier: MIT
#include "json/page_requests.h"

#include "errors/request_error.h"
#include "format/ansi_code_page.h"
#include "json_reading.h"

namespace veltrane {

using namespace json_reading;

namespace {

// Turns the JSON text of a request into the matching typed struct. Each function with outside
// callers parses its text with ParsedObject and reads its members from that document. A member of
// the wrong shape ends the work with a RequestError that names it and says what was expected, so
// the caller gets a whole struct or none. ListingsOf is shared by the card check and the card
// completion, and tells a folder given as null from one given as an empty list.
CardListings ListingsOf(const rapidjson::Value& request) {
    if (!request.HasMember("folders") || !request["folders"].IsObject())
        throw RequestError("folders", "an object of listings");
    CardListings listed;
    for (const auto& folder : request["folders"].GetObject()) {
        const std::string key = TextOf(folder.name);
        if (folder.value.IsNull()) {
            // Null keeps the folder's key but gives it no list. With {"a": null, "b": []}, "a"
            // holds nullopt and "b" an empty vector, two answers a caller can tell apart.
            listed[key] = std::nullopt;
            continue;
        }
        if (!folder.value.IsArray())
            throw RequestError("folders[\"" + key + "\"]", "a list of entries or null");
        // emplace() starts a fresh vector, so a key written twice in the JSON keeps the entries of
        // its last list and does not join the two.
        std::vector<CardEntry>& entries = listed[key].emplace();
        for (const auto& entry : folder.value.GetArray()) {
            // The order of the tests matters: RapidJSON's operator[] needs an object that has the
            // member, so each lookup comes after its HasMember.
            if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() ||
                !entry.HasMember("folder") || !entry["folder"].IsBool())
                throw RequestError("folders[\"" + key + "\"]",
                                   "entries of a name and a folder flag");
            entries.push_back({TextOf(entry["name"]), entry["folder"].GetBool()});
        }
    }
    return listed;
}

} // namespace

RadioGroupRequest RadioGroupRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    // The largest upper bound passed below is 1 << 16, 65536, so a number held to its bounds fits
    // an int.
    const auto number = [&d](const char* key, unsigned min, unsigned max) {
        return static_cast<int>(WholeNumberMember(d, key, min, max));
    };
    RadioGroupRequest group;
    group.count = number("count", 1, 64);
    group.columns = number("columns", 1, 64);
    group.width = number("width", 0, 1 << 16);
    group.height = number("height", 0, 1 << 16);
    group.textHeight = number("text_height", 1, 1024);
    return group;
}

FileFailureRequest FileFailureRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    FileFailureRequest failure;
    failure.name = TextMember(d, "name");
    failure.file = TextMember(d, "file");
    // May be left out, and then the struct keeps its own start value. Once present it has to be a
    // boolean: null is refused too.
    if (d.HasMember("reading")) {
        if (!d["reading"].IsBool())
            throw RequestError("reading", "true or false");
        failure.reading = d["reading"].GetBool();
    }
    return failure;
}

CardCheckRequest CardCheckRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    CardCheckRequest request;
    request.root = TextMember(d, "root");
    const auto wrongPaths = [] {
        return RequestError("paths", "a list of " + std::to_string(kUserEntries) + " texts");
    };
    // The length is settled before the loop, so no index below can run past the end of the list.
    if (!d.HasMember("paths") || !d["paths"].IsArray() || d["paths"].Size() != kUserEntries)
        throw wrongPaths();
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const auto& path = d["paths"][static_cast<rapidjson::SizeType>(i)];
        if (!path.IsString())
            throw wrongPaths();
        // The paths go on in the ANSI code page, while root stays as TextMember gave it.
        request.paths[i] = Utf8ToAnsi(TextOf(path));
    }
    request.folders = ListingsOf(d);
    return request;
}

CardCompleteRequest CardCompleteRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    CardCompleteRequest request;
    request.folders = ListingsOf(d);
    request.typed = TextMember(d, "typed");
    return request;
}

VersionRequest VersionRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    VersionRequest request;
    request.file = TextMember(d, "file");
    request.now = ConfigurationOf(Member(d, "now", ""));
    // A null here leaves request.then as it was constructed; any other value has to pass
    // ConfigurationOf, as "now" does.
    if (const rapidjson::Value& then = Member(d, "then", ""); !then.IsNull())
        request.then = ConfigurationOf(then);
    return request;
}

CatalogueRequest CatalogueRequestFromJson(std::string_view json) {
    const rapidjson::Document d = ParsedObject(json);
    CatalogueRequest catalogue;
    catalogue.language = TextMember(d, "language");
    catalogue.pluralForms = TextMember(d, "plural_forms");
    const rapidjson::Value& messages = Member(d, "messages", "");
    if (!messages.IsObject())
        throw RequestError("messages", "an object of translations");
    for (const auto& message : messages.GetObject()) {
        const std::string key = TextOf(message.name);
        if (!message.value.IsArray())
            throw RequestError("messages[\"" + key + "\"]", "a list of texts");
        std::vector<std::string> forms;
        for (const auto& form : message.value.GetArray()) {
            if (!form.IsString())
                throw RequestError("messages[\"" + key + "\"]", "a list of texts");
            forms.push_back(TextOf(form));
        }
        // Messages are appended in the order of the document. One with an empty list is kept, with
        // no forms.
        catalogue.messages.emplace_back(key, std::move(forms));
    }
    return catalogue;
}

} // namespace veltrane
