// SPDX-License-Identifier: MIT
#include "webcore/page_bridge.h"

#include "errors/file_error.h"
#include "errors/request_error.h"
#include "format/ansi_code_page.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/card_path.h"
#include "format/radio_arrangement.h"
#include "format/screen_color.h"
#include "format/text_rule.h"
#include "format/warnings.h"
#include "words/catalogue.h"
#include "words/opening_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"
#include "words/window_words.h"

#include "json/configuration_json.h"
#include <cerrno>
#include <map>
#include <optional>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <vector>
#include <veltrane/config.h>

namespace veltrane::page {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void String(Writer& w, const std::string& text) {
    w.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

template <typename Body> std::string Json(Body body) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    body(writer);
    return {buffer.GetString(), buffer.GetSize()};
}

std::string ErrorReply(const Error& error) {
    return "{\"error\":" + ErrorJson(error) + "}";
}

rapidjson::Document Parsed(std::string_view json) {
    rapidjson::Document document;
    document.Parse(json.data(), json.size());
    if (document.HasParseError() || !document.IsObject())
        throw RequestError("the request", "a JSON object");
    return document;
}

std::string StringMember(const rapidjson::Document& document, const char* key) {
    if (!document.HasMember(key) || !document[key].IsString())
        throw RequestError(key, "a text");
    return {document[key].GetString(), document[key].GetStringLength()};
}

int IntMember(const rapidjson::Document& document, const char* key, int min, int max) {
    if (!document.HasMember(key) || !document[key].IsInt() || document[key].GetInt() < min ||
        document[key].GetInt() > max)
        throw RequestError(key,
                           "a whole number " + std::to_string(min) + ".." + std::to_string(max));
    return document[key].GetInt();
}

std::string CssColor(PlatformColor color) {
    return "rgb(" + std::to_string(color & 0xFF) + ", " + std::to_string((color >> 8) & 0xFF) +
           ", " + std::to_string((color >> 16) & 0xFF) + ")";
}

void Preview(Writer& w, const ColorChannels& color) {
    w.StartObject();
    w.Key("color");
    String(w, CssColor(PreviewColor(color)));
    w.Key("words");
    String(w, words::PreviewColorText(PreviewColor(color)));
    w.EndObject();
}

// A failure of the browser's file access, by its DOMException's name, as the facts of the
// failure the same step would be on a disk.
FileFacts BrowserFailure(const std::string& name, const std::string& file,
                         const std::string& message) {
    const auto system = [&file](int osError, FileStep step) {
        return FileFacts{
            .problem = FileProblem::SystemError, .step = step, .osError = osError, .file = file};
    };
    if (name == "NotAllowedError" || name == "SecurityError" ||
        name == "NoModificationAllowedError")
        return system(EACCES, FileStep::OpenForWriting);
    if (name == "QuotaExceededError")
        return system(ENOSPC, FileStep::Write);
    if (name == "NotFoundError")
        return system(ENOENT, FileStep::OpenForWriting);
    if (name == "InvalidStateError")
        return system(EBUSY, FileStep::Write); // changed or locked meanwhile
    return {.problem = FileProblem::Described,
            .step = FileStep::Write,
            .file = file,
            .detail = message.empty() ? name : message};
}

// A folder as the page names it in its listings: the card's names from the root, joined by '/'
// (which no name on a card holds); "" for the root.
std::string FolderKey(const std::vector<std::string>& folder) {
    std::string key;
    for (const std::string& name : folder)
        key += (key.empty() ? "" : "/") + name;
    return key;
}

// The card as far as the page has listed it: "folders" maps each listed folder to its entries
// ({"name", "folder"}), or to null when it could not be listed. A folder it lacks is one to list.
class ListedCard : public CardContents {
public:
    explicit ListedCard(const rapidjson::Document& request) {
        if (!request.HasMember("folders") || !request["folders"].IsObject())
            throw RequestError("folders", "an object of listings");
        for (const auto& folder : request["folders"].GetObject()) {
            const std::string key(folder.name.GetString(), folder.name.GetStringLength());
            if (folder.value.IsNull()) {
                listed_[key] = std::nullopt;
                continue;
            }
            if (!folder.value.IsArray())
                throw RequestError("folders[\"" + key + "\"]", "a list of entries or null");
            std::vector<CardEntry>& entries = listed_[key].emplace();
            for (const auto& entry : folder.value.GetArray()) {
                if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() ||
                    !entry.HasMember("folder") || !entry["folder"].IsBool())
                    throw RequestError("folders[\"" + key + "\"]",
                                       "entries of a name and a folder flag");
                entries.push_back({{entry["name"].GetString(), entry["name"].GetStringLength()},
                                   entry["folder"].GetBool()});
            }
        }
    }

    const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) override {
        const auto listed = listed_.find(FolderKey(folder));
        return listed != listed_.end() && listed->second ? &*listed->second : nullptr;
    }

    // Whether a folder the core could not see is one the page has yet to list, rather than one
    // it could not.
    bool Unlisted(const std::vector<std::string>& folder) const {
        return !listed_.contains(FolderKey(folder));
    }

    // The files in every folder listed so far: all of the card's once the page has listed it
    // whole.
    std::size_t Files() const {
        std::size_t files = 0;
        for (const auto& [key, entries] : listed_)
            if (entries)
                for (const CardEntry& entry : *entries)
                    files += entry.folder ? 0 : 1;
        return files;
    }

private:
    std::map<std::string, std::optional<std::vector<CardEntry>>> listed_;
};

} // namespace

std::string Constants() {
    return Json([](Writer& w) {
        w.StartObject();
        w.Key("version");
        w.String(VELTRANE_VERSION);
        w.Key("channel_max");
        w.Uint(kChannelMax);
        w.Key("entries");
        w.Int(kEntries);
        w.Key("user_entries");
        w.Uint64(kUserEntries);
        w.Key("boot_selector");
        w.Int(kBootSelector);
        w.Key("text_height");
        w.Int(kLayoutTextHeight);
        w.EndObject();
    });
}

std::string UseLanguage(std::string_view text) {
    words::Catalogue catalogue;
    rapidjson::Document document;
    document.Parse(text.data(), text.size());
    const auto member = [&document](const char* name) -> const rapidjson::Value* {
        if (!document.IsObject())
            return nullptr;
        const auto found = document.FindMember(name);
        return found == document.MemberEnd() ? nullptr : &found->value;
    };
    const auto* language = member("language");
    const auto* plural = member("plural_forms");
    const auto* messages = member("messages");
    const auto rule =
        plural && plural->IsString()
            ? words::PluralRule::OfHeader(std::string("Plural-Forms: ") + plural->GetString())
            : std::nullopt;
    if (language && language->IsString() && rule && messages && messages->IsObject()) {
        catalogue.language = language->GetString();
        catalogue.SetPluralRule(*rule);
        for (const auto& message : messages->GetObject()) {
            std::vector<std::string> forms;
            if (message.value.IsArray())
                for (const auto& form : message.value.GetArray())
                    if (form.IsString())
                        forms.emplace_back(form.GetString(), form.GetStringLength());
            catalogue.Add(std::string(message.name.GetString(), message.name.GetStringLength()),
                          std::move(forms));
        }
    }
    words::UseCatalogue(std::move(catalogue));
    return words::CurrentCatalogue().language;
}

std::string PageWords() {
    return Json([](Writer& w) {
        w.StartObject();
        w.Key("caption");
        String(w, VELTRANE_CAPTION);
        w.Key("entries");
        w.StartArray();
        for (int value = kBootSelector; value <= kEntries; ++value)
            String(w, words::EntryDisplayName(value));
        w.EndArray();
        w.Key("boot_default_marks");
        w.StartArray();
        for (int value = kBootSelector; value <= kEntries; ++value)
            String(w, words::BootDefaultMarkName(value));
        w.EndArray();
        w.Key("selection_default_marks");
        w.StartArray();
        for (int value = 1; value <= kEntries; ++value)
            String(w, words::SelectionDefaultMarkName(value));
        w.EndArray();
        w.Key("edits");
        w.StartArray();
        for (const bool names : {true, false})
            for (std::size_t i = 1; i <= kUserEntries; ++i)
                String(w, words::EditName(names ? NameOf(static_cast<int>(i))
                                                : PathOf(static_cast<int>(i))));
        w.EndArray();
        // The window's own texts, in the order of the page's controls.
        const auto list = [&w](const char* key, std::initializer_list<const char*> texts) {
            w.Key(key);
            w.StartArray();
            for (const char* text : texts)
                String(w, words::Tr(text));
            w.EndArray();
        };
        list("labels", {words::kTextColorLabel, words::kBackgroundColorLabel, words::kRedLabel,
                        words::kGreenLabel, words::kBlueLabel, words::kRedLabel, words::kGreenLabel,
                        words::kBlueLabel});
        list("previews", {words::kTextPreviewName, words::kBackgroundPreviewName});
        list("groups", {words::kBootDefaultCaption, words::kSelectionDefaultCaption});
        list("bars", {words::kBarNames[0], words::kBarNames[1], words::kBarNames[2],
                      words::kBarNames[3], words::kBarNames[4], words::kBarNames[5]});
        w.Key("button");
        String(w, words::Tr(words::kMakeButton));
        w.Key("card_files");
        String(w, words::Tr(words::kCardFilesName));
        w.Key("language");
        String(w, words::Tr(words::kLanguageName));
        w.Key("ok");
        String(w, words::Tr(words::kOkButton));
        w.Key("file_type");
        String(w, words::Tr(words::kBootIniFileType));
        w.Key("done");
        String(w, words::Tr(words::kDone));
        w.Key("done_caption");
        w.String(words::kDoneCaption);
        w.Key("which_file");
        String(w, words::Tr(words::kWhichFileToOpen));
        for (const auto& [key, text] : {std::pair{"menu", words::kMenuName},
                                        {"open", words::kOpenCommand},
                                        {"card", words::kCardCommand},
                                        {"make", words::kMakeCommand},
                                        {"forget", words::kForgetCardCommand},
                                        {"not_readable", words::kFolderNotReadable},
                                        {"gp32_folder", words::kGp32FolderNotice}}) {
            w.Key(key);
            String(w, words::Tr(text));
        }
        w.EndObject();
    });
}

std::string Defaults() {
    const BootConfiguration c = DefaultBootConfiguration();
    return ConfigurationJson(c, Warnings(c));
}

bool Make(std::string_view configuration, std::string& bytes) {
    try {
        bytes = BootIniBytes(ConfigurationFromJson(configuration));
        return true;
    } catch (const Error& error) {
        bytes = ErrorReply(error);
        return false;
    }
}

std::string Read(std::string_view bytes, const std::string& file) {
    try {
        const ParsedBootIni parsed = ParseBootIni(bytes);
        const std::vector<Warning> warnings = Warnings(parsed.configuration);
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("configuration");
            const std::string json =
                ConfigurationJson(parsed.configuration, warnings, {file, parsed.layout});
            w.RawValue(json.data(), json.size(), rapidjson::kObjectType);
            w.Key("notice");
            String(w, words::BrokenTextsNotice(file, warnings));
            w.EndObject();
        });
    } catch (const BootIniFormatError& error) {
        return ErrorReply(error.InFile(file));
    }
}

std::string Fit(std::string_view utf8) {
    return FitToTextRule(utf8);
}

std::string Describe(std::string_view configuration) {
    try {
        const BootConfiguration c = ConfigurationFromJson(configuration);
        return Json([&c](Writer& w) {
            using words::Channel;
            w.StartObject();
            w.Key("bars");
            w.StartArray();
            for (const ColorChannels& color : {c.TextColor, c.BackgroundColor}) {
                String(w, words::BarValue(Channel::Red, color.Red));
                String(w, words::BarValue(Channel::Green, color.Green));
                String(w, words::BarValue(Channel::Blue, color.Blue));
            }
            w.EndArray();
            w.Key("previews");
            w.StartArray();
            Preview(w, c.TextColor);
            Preview(w, c.BackgroundColor);
            w.EndArray();
            w.Key("warnings");
            w.StartArray();
            for (const Warning& warning : Warnings(c))
                String(w, words::Sentence(warning));
            w.EndArray();
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string Arrange(std::string_view group) {
    try {
        const rapidjson::Document d = Parsed(group);
        const auto rects = ArrangeRadioButtons(
            IntMember(d, "count", 1, 64), IntMember(d, "columns", 1, 64),
            IntMember(d, "width", 0, 1 << 16), IntMember(d, "height", 0, 1 << 16),
            IntMember(d, "text_height", 1, 1024));
        return Json([&rects](Writer& w) {
            w.StartArray();
            for (const ButtonRect& r : rects) {
                w.StartObject();
                w.Key("left");
                w.Int(r.left);
                w.Key("top");
                w.Int(r.top);
                w.Key("width");
                w.Int(r.width);
                w.Key("height");
                w.Int(r.height);
                w.EndObject();
            }
            w.EndArray();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string WriteError(std::string_view failure) {
    try {
        const rapidjson::Document d = Parsed(failure);
        const std::string message = d.HasMember("message") && d["message"].IsString()
                                        ? d["message"].GetString()
                                        : std::string();
        return ErrorJson(
            FileError(BrowserFailure(StringMember(d, "name"), StringMember(d, "file"), message)));
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string CardCheck(std::string_view request) {
    try {
        const rapidjson::Document d = Parsed(request);
        const std::string root = StringMember(d, "root");
        if (!d.HasMember("paths") || !d["paths"].IsArray() || d["paths"].Size() != kUserEntries)
            throw RequestError("paths", "a list of " + std::to_string(kUserEntries) + " texts");
        BootConfiguration c = DefaultBootConfiguration();
        for (std::size_t i = 0; i < kUserEntries; ++i) {
            const auto& path = d["paths"][static_cast<rapidjson::SizeType>(i)];
            if (!path.IsString())
                throw RequestError("paths", "a list of " + std::to_string(kUserEntries) + " texts");
            c.EntryPaths[i] = Utf8ToAnsi({path.GetString(), path.GetStringLength()});
        }
        ListedCard card(d);
        std::vector<std::vector<std::string>> unseen;
        const std::array<OnCard, kUserEntries> onCard = EntriesOnCard(c, card, &unseen);
        std::vector<std::string> toList;
        for (const std::vector<std::string>& folder : unseen)
            if (card.Unlisted(folder))
                toList.push_back(FolderKey(folder));
        const std::array<std::string, kUserEntries> sentences =
            words::PathSentences(CardWarnings(c, onCard, root));
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("entries");
            w.StartArray();
            for (std::size_t i = 0; i < kUserEntries; ++i) {
                w.StartObject();
                w.Key("on_card");
                if (onCard[i] == OnCard::Unknown)
                    w.Null();
                else
                    w.Bool(onCard[i] == OnCard::Yes);
                w.Key("words");
                String(w, sentences[i]);
                w.EndObject();
            }
            w.EndArray();
            w.Key("to_list");
            w.StartArray();
            for (const std::string& key : toList)
                String(w, key);
            w.EndArray();
            w.Key("card");
            String(w, words::CardInUse(root, card.Files()));
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string CardComplete(std::string_view request) {
    try {
        const rapidjson::Document d = Parsed(request);
        ListedCard card(d);
        const CardCompletion completion = CompleteOnCard(card, StringMember(d, "typed"));
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("proposals");
            w.StartArray();
            for (const std::string& proposal : completion.proposals)
                String(w, proposal);
            w.EndArray();
            w.Key("to_list");
            if (completion.toList && card.Unlisted(*completion.toList))
                String(w, FolderKey(*completion.toList));
            else
                w.Null();
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

} // namespace veltrane::page
