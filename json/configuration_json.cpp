// SPDX-License-Identifier: MIT
#include "json/configuration_json.h"

#include "errors/request_error.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_encoding.h"
#include "format/configuration_fields.h"
#include "format/screen_color.h"
#include "format/text_rule.h"
#include "json/json_writer.h"
#include "json_reading.h"
#include "words/error_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"

#include <cmath>

namespace veltrane {

namespace {

using json_reading::Member;
using json_reading::WholeNumber;

// The strings here and in the three functions below are part of the JSON that scripts read, so
// changing one breaks its readers. The switches have no default, which lets a compiler warn about
// a new enumerator without a name; the last return serves values outside the enumeration.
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

// Two decimals, halves away from zero: 4.4567 becomes 445.67, then 446, then 4.46.
double Rounded(double value) {
    return std::round(value * 100) / 100;
}

// Writes a configuration through a JsonWriter it borrows, which must outlive it. The output
// follows the order of the calls, so each method closes every object and array it opens before it
// returns.
class Shape {
public:
    explicit Shape(JsonWriter& w) : w_(w) {}

    void String(std::string_view text) { w_.String(text); }
    void Key(const char* key) { w_.Key(key); }

    // Only "value" is read back by ConfigurationOf; the letter and the display name are there for
    // the reader's convenience.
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
        // kChannels and kChannelJson run in parallel: index i is the same channel in both.
        // ChannelsFrom walks them the same way, so what is written here can be read there.
        for (std::size_t i = 0; i < kChannels.size(); ++i) {
            Key(kChannelJson[i]);
            w_.Uint(c.*kChannels[i]);
        }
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
            // Entries count from 1 and the arrays from 0, so entry 1 is at index 0. The arrays
            // cover the user's entries only, which is why each use of `i` as an index is guarded
            // by IsFixedEntry.
            const auto i = static_cast<std::size_t>(k - 1);
            for (const TextField& field : kTextFields) {
                Key(field.json);
                // Null says that the entry has no such field, while an empty text says that the
                // field is there and empty.
                IsFixedEntry(k) ? w_.Null() : String(AnsiToUtf8((c.*field.texts)[i]));
            }
            Key("fixed");
            w_.Bool(IsFixedEntry(k));
            Key("on_card");
            // Written as null in three cases: no card is known, the entry is fixed, or the check
            // itself gave Unknown.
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
            // Zero means that the warning belongs to no single entry, and the key is then left
            // out.
            if (warning.field.entry) {
                Key("entry");
                w_.Int(warning.field.entry);
            }
            w_.EndObject();
            Key("facts");
            w_.StartObject();
            // Which facts there are depends on the kind. The object is opened and closed outside
            // the switch, so the JSON stays well formed for a kind that has no case.
            switch (warning.kind) {
            case WarningKind::UnreadableColors:
                Key("ratio");
                w_.Double(Rounded(warning.ratio));
                Key("minimum");
                w_.Double(kMinimumReadableContrast);
                break;
            case WarningKind::TextBreaksRule:
                Key("fault");
                w_.String(TextFaultName(warning.problem.fault));
                Key("offset");
                w_.Uint(warning.problem.offset);
                Key("character");
                w_.Uint(static_cast<unsigned>(warning.problem.character));
                Key("byte");
                w_.Uint(warning.problem.byte);
                break;
            case WarningKind::NotOnCard:
                Key("path");
                String(warning.path);
                Key("root");
                String(warning.root);
                break;
            case WarningKind::CardUnreadable:
                Key("folder");
                // The same member as "path" in the case above; here it names a folder, hence the
                // other key.
                String(warning.path);
                Key("root");
                String(warning.root);
                Key("os_error");
                w_.Int(warning.osError);
                break;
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
        // Without a file name the key is left out, not null, and so is "layout" below. A reader
        // must test whether these two are present.
        if (source.file) {
            Key("file");
            String(*source.file);
        }
        for (const ChoiceField& field : kChoiceFields)
            Choice(field.json, c.*field.value);
        Entries(c, source);
        for (const ColorField& field : kColorFields)
            Color(field.json, c.*field.color);
        Key("contrast_ratio");
        // Computed from the colours on each call, so the ratio is there even when no warning
        // speaks of it.
        w_.Double(Rounded(ContrastRatio(c.TextColor, c.BackgroundColor)));
        if (source.layout) {
            Key("layout");
            w_.StartObject();
            Key("text_length");
            w_.Uint(source.layout->textLength);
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
    JsonWriter& w_;
};

ColorChannels ChannelsFrom(const rapidjson::Value& root, const char* key) {
    // Begins the name used in errors, so that a bad channel is reported together with the colour
    // it belongs to.
    const std::string path = std::string(key) + ".";
    const rapidjson::Value& color = Member(root, key, "");
    ColorChannels channels;
    for (std::size_t i = 0; i < kChannels.size(); ++i)
        channels.*kChannels[i] = WholeNumber(Member(color, kChannelJson[i], path), 0, kChannelMax,
                                             path + kChannelJson[i]);
    return channels;
}

std::string TextFrom(const rapidjson::Value& entry, const char* key, const std::string& path) {
    const rapidjson::Value& text = Member(entry, key, path);
    // Null is refused too. That is what Entries writes for a fixed entry, so this reader suits the
    // user's entries only.
    if (!text.IsString())
        throw RequestError(path + key, "a text");
    // The length is passed along, so a text with a zero character in it is not cut off there.
    return Utf8ToAnsi({text.GetString(), text.GetStringLength()});
}

} // namespace

std::string ConfigurationJson(const BootConfiguration& configuration,
                              const std::vector<Warning>& warnings, const JsonSource& source) {
    JsonWriter writer;
    // The temporary Shape holds only a reference, so the finished text stays in `writer` after it
    // is gone.
    Shape(writer).Configuration(configuration, warnings, source);
    return writer.Text();
}

BootConfiguration ConfigurationFromJson(std::string_view json) {
    return json_reading::ConfigurationOf(json_reading::ParsedObject(json));
}

BootConfiguration json_reading::ConfigurationOf(const rapidjson::Value& document) {
    // Checked here as well as in ParsedObject, because this function also takes values from inside
    // a larger document, which may be of any type. The empty field name stands for the value as a
    // whole.
    if (!document.IsObject())
        throw RequestError("", "a boot.ini's values as an object");
    BootConfiguration c;
    // Only the members that set something are looked up. Derived ones such as "letter",
    // "device_word" or "warnings" are ignored, so the output of ConfigurationJson can be passed
    // back in as it is.
    for (const ChoiceField& field : kChoiceFields) {
        const std::string path = std::string(field.json) + ".";
        c.*field.value = static_cast<int>(WholeNumber(
            Member(Member(document, field.json, ""), "value", path),
            static_cast<unsigned>(field.min), static_cast<unsigned>(field.max), path + "value"));
    }
    const rapidjson::Value& entries = Member(document, "entries", "");
    // More entries are accepted, since the written form lists the fixed ones too.
    if (!entries.IsArray() || entries.Size() < kUserEntries)
        throw RequestError("entries", "an array of at least " + std::to_string(kUserEntries));
    // Position decides which entry is meant, not "number", so the user's entries must come first
    // and in order. Names in errors count from 0: a fault in the second entry is reported under
    // "entries[1].".
    for (rapidjson::SizeType i = 0; i < kUserEntries; ++i) {
        const std::string path = "entries[" + std::to_string(i) + "].";
        for (const TextField& field : kTextFields)
            (c.*field.texts)[i] = TextFrom(entries[i], field.json, path);
    }
    for (const ColorField& field : kColorFields)
        c.*field.color = ChannelsFrom(document, field.json);
    // Filled locally and returned only once every field has passed, so a caller never gets a
    // half-read configuration.
    return c;
}

// The message is a sentence for people; a script can tell failures apart by kind and code.
std::string ErrorJson(const Error& error) {
    JsonWriter writer;
    writer.StartObject();
    writer.Key("kind");
    writer.String(ErrorKindName(error.kind()));
    writer.Key("code");
    writer.Int(error.code());
    writer.Key("message");
    writer.String(words::ErrorBoxText(words::Message(error)));
    writer.EndObject();
    return writer.Text();
}

} // namespace veltrane
