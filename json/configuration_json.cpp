// SPDX-License-Identifier: MIT
#include "json/configuration_json.h"

#include "errors/request_error.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_encoding.h"
#include "format/screen_color.h"
#include "format/text_rule.h"
#include "words/error_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"

#include <cmath>
#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace veltrane {

namespace {

// Text that may hold bytes that are not UTF-8 (a file name): each such byte becomes U+FFFD, so
// that the JSON stays valid.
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

const char* FieldKindName(Field::Kind kind) {
    switch (kind) {
    case Field::Kind::EntryName:
        return "entry_name";
    case Field::Kind::EntryPath:
        return "entry_path";
    case Field::Kind::Colors:
        return "colors";
    case Field::Kind::Card:
        return "card";
    }
    return "unknown";
}

const char* WarningKindName(WarningKind kind) {
    switch (kind) {
    case WarningKind::UnreadableColors:
        return "unreadable_colors";
    case WarningKind::TextBreaksRule:
        return "text_breaks_rule";
    case WarningKind::NotOnCard:
        return "not_on_card";
    case WarningKind::CardUnreadable:
        return "card_unreadable";
    }
    return "unknown";
}

const char* TextFaultName(TextFault fault) {
    switch (fault) {
    case TextFault::NotUtf8:
        return "not_utf8";
    case TextFault::ControlCharacter:
        return "control_character";
    case TextFault::NotInCodePage:
        return "not_in_code_page";
    }
    return "unknown";
}

const char* ErrorKindName(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::File:
        return "file";
    case ErrorKind::Format:
        return "format";
    case ErrorKind::Request:
        return "request";
    }
    return "unknown";
}

double Rounded(double value) {
    return std::round(value * 100) / 100;
}

template <typename Writer> class Shape {
public:
    explicit Shape(Writer& w) : w_(w) {}

    // Every text goes out as UTF-8: file names and the sentences that hold them may not be.
    void String(std::string_view text) {
        const std::string valid = ValidUtf8(text);
        w_.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
    }
    void Key(const char* key) { w_.Key(key); }

    void Choice(const char* key, int value) {
        Key(key);
        w_.StartObject();
        Key("value");
        w_.Int(value);
        Key("letter");
        String(std::string(1, EntryLetter(value)));
        Key("entry");
        String(words::EntryDisplayName(value));
        w_.EndObject();
    }

    void Color(const char* key, const ColorChannels& c) {
        Key(key);
        w_.StartObject();
        Key("red");
        w_.Uint(c.Red);
        Key("green");
        w_.Uint(c.Green);
        Key("blue");
        w_.Uint(c.Blue);
        Key("device_word");
        w_.Uint(DeviceColorWord(c));
        w_.EndObject();
    }

    void Entries(const BootConfiguration& c, const JsonSource& source) {
        Key("entries");
        w_.StartArray();
        for (int k = 1; k <= kEntries; ++k) {
            // The same keys for every entry; a fixed entry has no name or path in the file.
            w_.StartObject();
            Key("number");
            w_.Int(k);
            Key("letter");
            String(std::string(1, EntryLetter(k)));
            Key("entry");
            String(words::EntryDisplayName(k));
            const auto i = static_cast<std::size_t>(k - 1);
            Key("name");
            IsFixedEntry(k) ? (void)w_.Null() : String(AnsiToUtf8(c.EntryNames[i]));
            Key("path");
            IsFixedEntry(k) ? (void)w_.Null() : String(AnsiToUtf8(c.EntryPaths[i]));
            Key("fixed");
            w_.Bool(IsFixedEntry(k));
            Key("on_card");
            const OnCard onCard =
                source.onCard && !IsFixedEntry(k) ? (*source.onCard)[i] : OnCard::Unknown;
            onCard == OnCard::Unknown ? (void)w_.Null() : (void)w_.Bool(onCard == OnCard::Yes);
            w_.EndObject();
        }
        w_.EndArray();
    }

    void Warnings(const std::vector<Warning>& warnings) {
        Key("warnings");
        w_.StartArray();
        for (const Warning& warning : warnings) {
            w_.StartObject();
            Key("kind");
            w_.String(WarningKindName(warning.kind));
            Key("field");
            w_.StartObject();
            Key("kind");
            w_.String(FieldKindName(warning.field.kind));
            if (warning.field.entry) {
                Key("entry");
                w_.Int(warning.field.entry);
            }
            w_.EndObject();
            Key("facts");
            w_.StartObject();
            if (warning.kind == WarningKind::UnreadableColors) {
                Key("ratio");
                w_.Double(Rounded(warning.ratio));
                Key("minimum");
                w_.Double(kMinimumReadableContrast);
            } else if (warning.kind == WarningKind::NotOnCard) {
                Key("path");
                String(warning.path);
                Key("root");
                String(warning.root);
            } else if (warning.kind == WarningKind::CardUnreadable) {
                Key("folder");
                String(warning.path);
                Key("root");
                String(warning.root);
                Key("os_error");
                w_.Int(warning.osError);
            } else {
                Key("fault");
                w_.String(TextFaultName(warning.problem.fault));
                Key("offset");
                w_.Uint64(warning.problem.offset);
                Key("character");
                w_.Uint(static_cast<unsigned>(warning.problem.character));
                Key("byte");
                w_.Uint(warning.problem.byte);
            }
            w_.EndObject();
            Key("message");
            String(words::Sentence(warning));
            w_.EndObject();
        }
        w_.EndArray();
    }

    void Configuration(const BootConfiguration& c, const std::vector<Warning>& warnings,
                       const JsonSource& source) {
        w_.StartObject();
        if (source.file) {
            Key("file");
            String(*source.file);
        }
        Choice("boot_default", c.BootDefault);
        Choice("selection_default", c.SelectionDefault);
        Entries(c, source);
        Color("text_color", c.TextColor);
        Color("background_color", c.BackgroundColor);
        Key("contrast_ratio");
        w_.Double(Rounded(ContrastRatio(c.TextColor, c.BackgroundColor)));
        if (source.layout) {
            Key("layout");
            w_.StartObject();
            Key("text_length");
            w_.Uint64(source.layout->textLength);
            Key("odd_text_part");
            w_.Bool(source.layout->oddTextPart);
            Key("closing_byte");
            w_.Bool(source.layout->closingByte);
            w_.EndObject();
        }
        Warnings(warnings);
        w_.EndObject();
    }

private:
    Writer& w_;
};

// Reading the shape back, naming the field at fault.
const rapidjson::Value& Member(const rapidjson::Value& object, const char* key,
                               const std::string& path) {
    if (!object.IsObject() || !object.HasMember(key))
        throw RequestError(path + key, "present");
    return object[key];
}

unsigned WholeNumber(const rapidjson::Value& value, unsigned min, unsigned max,
                     const std::string& field) {
    if (!value.IsUint() || value.GetUint() < min || value.GetUint() > max)
        throw RequestError(field,
                           "a whole number " + std::to_string(min) + ".." + std::to_string(max));
    return value.GetUint();
}

ColorChannels ChannelsFrom(const rapidjson::Value& root, const char* key) {
    const std::string path = std::string(key) + ".";
    const rapidjson::Value& color = Member(root, key, "");
    return {WholeNumber(Member(color, "red", path), 0, kChannelMax, path + "red"),
            WholeNumber(Member(color, "green", path), 0, kChannelMax, path + "green"),
            WholeNumber(Member(color, "blue", path), 0, kChannelMax, path + "blue")};
}

std::string TextFrom(const rapidjson::Value& entry, const char* key, const std::string& path) {
    const rapidjson::Value& text = Member(entry, key, path);
    if (!text.IsString())
        throw RequestError(path + key, "a text");
    return Utf8ToAnsi({text.GetString(), text.GetStringLength()});
}

} // namespace

std::string ConfigurationJson(const BootConfiguration& configuration,
                              const std::vector<Warning>& warnings, const JsonSource& source,
                              bool pretty) {
    rapidjson::StringBuffer buffer;
    if (pretty) {
        rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
        writer.SetIndent(' ', 2);
        Shape(writer).Configuration(configuration, warnings, source);
    } else {
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        Shape(writer).Configuration(configuration, warnings, source);
    }
    return {buffer.GetString(), buffer.GetSize()};
}

BootConfiguration ConfigurationFromJson(std::string_view json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
        throw RequestError("the request", "a JSON object");
    BootConfiguration c;
    c.BootDefault = static_cast<int>(
        WholeNumber(Member(Member(document, "boot_default", ""), "value", "boot_default."), 0,
                    kEntries, "boot_default.value"));
    c.SelectionDefault = static_cast<int>(WholeNumber(
        Member(Member(document, "selection_default", ""), "value", "selection_default."), 1,
        kEntries, "selection_default.value"));
    const rapidjson::Value& entries = Member(document, "entries", "");
    if (!entries.IsArray() || entries.Size() < kUserEntries)
        throw RequestError("entries", "an array of at least " + std::to_string(kUserEntries));
    for (rapidjson::SizeType i = 0; i < kUserEntries; ++i) {
        const std::string path = "entries[" + std::to_string(i) + "].";
        c.EntryNames[i] = TextFrom(entries[i], "name", path);
        c.EntryPaths[i] = TextFrom(entries[i], "path", path);
    }
    c.TextColor = ChannelsFrom(document, "text_color");
    c.BackgroundColor = ChannelsFrom(document, "background_color");
    return c;
}

std::string ErrorJson(const Error& error) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    Shape shape(writer);
    writer.StartObject();
    shape.Key("kind");
    writer.String(ErrorKindName(error.kind()));
    shape.Key("code");
    writer.Int(error.code());
    shape.Key("message");
    shape.String(words::ErrorBoxText(words::Message(error)));
    writer.EndObject();
    return {buffer.GetString(), buffer.GetSize()};
}

} // namespace veltrane
