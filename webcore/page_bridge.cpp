// SPDX-License-Identifier: MIT
#include "webcore/page_bridge.h"

#include "errors/file_error.h"
#include "errors/request_error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/card_path.h"
#include "format/configuration_fields.h"
#include "format/radio_arrangement.h"
#include "format/screen_color.h"
#include "format/text_rule.h"
#include "format/warnings.h"
#include "json/configuration_json.h"
#include "json/json_writer.h"
#include "json/page_requests.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/opening_words.h"
#include "words/text_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"
#include "words/window_words.h"

#include <cerrno>
#include <vector>
#include <veltrane/config.h>

namespace veltrane::page {

namespace {

using Writer = JsonWriter;

// Runs the body at once on a fresh writer and returns the text collected. Since the body has
// finished before this returns, the callers' lambdas may capture their locals by reference.
template <typename Body> std::string Json(Body body) {
    JsonWriter writer;
    body(writer);
    return writer.Text();
}

// Wraps the error under the one key "error", which is how the page tells a failure from a normal
// reply. What ErrorJson gives goes in unescaped, so it must already be JSON.
std::string ErrorReply(const Error& error) {
    return "{\"error\":" + ErrorJson(error) + "}";
}

// Red sits in the lowest byte, green in the next and blue in the third, so 0x0080FF becomes
// "rgb(255, 128, 0)". Bits above the third byte are masked away.
std::string CssColor(PlatformColor color) {
    return "rgb(" + std::to_string(color & 0xFF) + ", " + std::to_string((color >> 8) & 0xFF) +
           ", " + std::to_string((color >> 16) & 0xFF) + ")";
}

// Writes one complete object as the next element of the array the caller has open. The colour and
// its words both come from PreviewColor, so they describe the shade shown and not the raw
// channels.
void Preview(Writer& w, const ColorChannels& color) {
    w.StartObject();
    w.Key("color");
    w.String(CssColor(PreviewColor(color)));
    w.Key("words");
    w.String(words::PreviewColorText(PreviewColor(color)));
    w.EndObject();
}

// A file the browser would not read or write, by its DOMException's name, as the facts the
// same failure would be on a disk. A name the page cannot tell a cause by (AbortError, or one
// a browser adds) is the browser stopping the step: its own message is English, whatever the
// page speaks.
FileFacts BrowserFailure(const FileFailureRequest& failure) {
    // Causes met on reaching the file (no permission, missing, a folder) are reported against the
    // opening step, and those met while moving bytes against reading or writing. A refused save is
    // thus OpenForWriting, a full disk Write.
    const FileStep open = failure.reading ? FileStep::OpenForReading : FileStep::OpenForWriting;
    const FileStep use = failure.reading ? FileStep::Read : FileStep::Write;
    const auto system = [&failure](int osError, FileStep step) {
        return FileFacts{.problem = FileProblem::SystemError,
                         .step = step,
                         .osError = osError,
                         .file = failure.file};
    };
    const std::string& name = failure.name;
    if (name == "NotAllowedError" || name == "SecurityError")
        return system(EACCES, open);
    // Said when a file's permissions changed since it was chosen.
    if (name == "NotReadableError")
        return system(EACCES, use);
    if (name == "NotFoundError")
        return system(ENOENT, open);
    if (name == "TypeMismatchError")
        return system(EISDIR, open);
    if (name == "QuotaExceededError")
        return system(ENOSPC, use);
    // Changed or locked meanwhile; a lock another writer holds.
    if (name == "InvalidStateError" || name == "NoModificationAllowedError")
        return system(EBUSY, use);
    // No system error is set here, because the name gives no cause to translate into one.
    return {.problem = FileProblem::StoppedByBrowser, .step = use, .file = failure.file};
}

// A folder as the page names it in its listings: the card's names from the root, joined by '/'
// (which no name on a card holds); "" for the root.
std::string FolderKey(const std::vector<std::string>& folder) {
    // The separator goes in only once the key holds something, so {"GAMES", "GB"} gives "GAMES/GB"
    // with no leading slash, and an empty list gives the root's "". The keys must match the page's
    // spelling exactly, as they are looked up in its listings.
    std::string key;
    for (const std::string& name : folder)
        key += (key.empty() ? "" : "/") + name;
    return key;
}

// The card as far as the page has listed it: "folders" maps each listed folder to its entries
// ({"name", "folder"}), or to null when it could not be listed. A folder it lacks is one to list.
class ListedCard : public CardContents {
public:
    // Takes the listings over by value, and the callers move them in. After that only the
    // request's other members may still be used.
    explicit ListedCard(CardListings listed) : listed_(std::move(listed)) {}

    // Null stands both for a folder not listed yet and for one that could not be listed; Unlisted
    // tells the two apart. The pointer leads into listed_, which does not change after
    // construction, so it holds as long as the card does.
    const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) override {
        const auto listed = listed_.find(FolderKey(folder));
        return listed != listed_.end() && listed->second ? &*listed->second : nullptr;
    }

    // Whether a folder the core could not see is one the page has yet to list, rather than one
    // it could not.
    bool Unlisted(const std::vector<std::string>& folder) const {
        // Looks only at whether the key is there. A folder mapped to null counts as listed, so the
        // page is not asked again for one it has already failed to list.
        return !listed_.contains(FolderKey(folder));
    }

    // The files in every folder listed so far: all of the card's once the page has listed it
    // whole.
    std::size_t Files() const {
        // Folders add nothing themselves, and listings that are null are passed over. A root with
        // two files and a folder "A" counts 2; once "A" is listed with three files, it counts 5.
        std::size_t files = 0;
        for (const auto& [key, entries] : listed_)
            if (entries)
                for (const CardEntry& entry : *entries)
                    files += entry.folder ? 0 : 1;
        return files;
    }

private:
    // Each folder is in one of three states: no key (not listed yet), a key without a value (could
    // not be listed), or a key with its entries, which may be none.
    CardListings listed_;
};

} // namespace

std::string Constants() {
    return Json([](Writer& w) {
        w.StartObject();
        w.Key("version");
        w.String(VELTRANE_VERSION);
        w.Key("channel_max");
        w.Uint(kChannelMax);
        // The highest boot choice, while "user_entries" counts the entries that have a name and a
        // path of their own.
        w.Key("entries");
        w.Int(kEntries);
        w.Key("user_entries");
        w.Uint(kUserEntries);
        w.Key("boot_selector");
        w.Int(kBootSelector);
        w.Key("text_height");
        w.Int(kLayoutTextHeight);
        w.EndObject();
    });
}

// Builds a new catalogue and puts it in place of the current one. The words in use are shared by
// the whole module, so replies made before this call keep the old language and the page has to ask
// for them again.
std::string UseLanguage(std::string_view text) {
    // What is not a catalogue leaves the page in English rather than stopping it.
    words::Catalogue catalogue;
    try {
        CatalogueRequest request = CatalogueRequestFromJson(text);
        // The request carries only the header's value, so the header's name is put before it for
        // the parser. Without a readable plural rule neither the language nor any message is
        // taken, and the catalogue stays empty as a whole.
        if (const auto rule = words::PluralRule::OfHeader("Plural-Forms: " + request.pluralForms)) {
            catalogue.language = request.language;
            catalogue.SetPluralRule(*rule);
            // The translations are moved out of the request, which is not used after this loop.
            for (auto& [message, forms] : request.messages)
                catalogue.Add(message, std::move(forms));
        }
    } catch (const RequestError&) {
    }
    // Reached on failure too: a request that cannot be read after German was spoken puts the page
    // back to English and does not leave German standing.
    words::UseCatalogue(std::move(catalogue));
    // Read from the catalogue now in use, since the local one has been moved from.
    return words::CurrentCatalogue().language;
}

// Looks the words up at the moment of the call, so it has to be called again after UseLanguage.
// Most of the arrays carry no keys: the page matches them to its controls by position, and a
// changed order here would put words on the wrong control.
std::string PageWords() {
    return Json([](Writer& w) {
        w.StartObject();
        w.Key("caption");
        w.String(VELTRANE_CAPTION);
        w.Key("entries");
        w.StartArray();
        // Both ends are included and the boot selector comes first, so the text for a value stands
        // at index value - kBootSelector.
        for (int value = kBootSelector; value <= kEntries; ++value)
            w.String(words::EntryDisplayName(value));
        w.EndArray();
        w.Key("boot_default_marks");
        w.StartArray();
        for (int value = kBootSelector; value <= kEntries; ++value)
            w.String(words::BootDefaultMarkName(value));
        w.EndArray();
        w.Key("selection_default_marks");
        w.StartArray();
        // Starts at 1, as the boot selector has no mark in this group. The mark for value 1 is at
        // index 0, unlike in the list before.
        for (int value = 1; value <= kEntries; ++value)
            w.String(words::SelectionDefaultMarkName(value));
        w.EndArray();
        // The controls of each field of the table, which the page reads and sets by: the radios'
        // name, each entry's edit of each text, each channel's bar and each colour's preview.
        w.Key("fields");
        w.StartObject();
        w.Key("choices");
        w.StartArray();
        for (const ChoiceField& field : kChoiceFields) {
            w.StartObject();
            w.Key("json");
            w.String(field.json);
            w.Key("radios");
            w.String(field.pageControl);
            w.Key("min");
            w.Int(field.min);
            w.EndObject();
        }
        w.EndArray();
        w.Key("texts");
        w.StartArray();
        for (const TextField& field : kTextFields) {
            w.StartObject();
            w.Key("json");
            w.String(field.json);
            w.Key("edits");
            w.StartArray();
            // The edits of one field are numbered in a row from its first: with a firstEdit of 5,
            // entry 0 has "Edit5" and entry 1 "Edit6".
            for (std::size_t i = 0; i < kUserEntries; ++i)
                w.String("Edit" + std::to_string(field.firstEdit + static_cast<int>(i)));
            w.EndArray();
            w.EndObject();
        }
        w.EndArray();
        w.Key("colors");
        w.StartArray();
        // Counted by index because the preview's number comes from the colour's place in the
        // table: the first colour has "Shape1", the second "Shape2".
        for (std::size_t c = 0; c < kColorFields.size(); ++c) {
            w.StartObject();
            w.Key("json");
            w.String(kColorFields[c].json);
            w.Key("bars");
            w.StartArray();
            for (std::size_t i = 0; i < kChannels.size(); ++i)
                w.String("ScrollBar" +
                         std::to_string(kColorFields[c].firstBar + static_cast<int>(i)));
            w.EndArray();
            // The previews stand in the order of the colours, as the window's shapes do.
            w.Key("preview");
            w.String("Shape" + std::to_string(c + 1));
            w.EndObject();
        }
        w.EndArray();
        w.Key("channels");
        w.StartArray();
        for (const char* channel : kChannelJson)
            w.String(channel);
        w.EndArray();
        w.EndObject();
        // Entries count from 1 here, as EditName takes them, while the control names under
        // "fields" count from 0. Both run field by field and then entry by entry, so the two
        // orders agree.
        w.Key("edits");
        w.StartArray();
        // In the order of the edits: each text field's, entry by entry.
        for (const TextField& field : kTextFields)
            for (std::size_t i = 1; i <= kUserEntries; ++i)
                w.String(words::EditName({.kind = field.field, .entry = static_cast<int>(i)}));
        w.EndArray();
        // The window's own texts, in the order of the page's controls.
        const auto list = [&w](const char* key, std::initializer_list<const char*> texts) {
            w.Key(key);
            w.StartArray();
            for (const char* text : texts)
                w.String(words::Tr(text));
            w.EndArray();
        };
        // The two headings come first, then red, green and blue once for each colour, which is why
        // the channel labels appear twice.
        list("labels", {words::kTextColorLabel, words::kBackgroundColorLabel, words::kRedLabel,
                        words::kGreenLabel, words::kBlueLabel, words::kRedLabel, words::kGreenLabel,
                        words::kBlueLabel});
        list("previews", {words::kTextPreviewName, words::kBackgroundPreviewName});
        list("groups", {words::kBootDefaultCaption, words::kSelectionDefaultCaption});
        list("bars", {words::kBarNames[0], words::kBarNames[1], words::kBarNames[2],
                      words::kBarNames[3], words::kBarNames[4], words::kBarNames[5]});
        w.Key("button");
        w.String(words::Tr(words::kMakeButton));
        w.Key("card_files");
        w.String(words::Tr(words::kCardFilesName));
        w.Key("language");
        w.String(words::Tr(words::kLanguageName));
        w.Key("ok");
        w.String(words::Tr(words::kOkButton));
        w.Key("file_type");
        w.String(words::Tr(words::kBootIniFileType));
        w.Key("done");
        w.String(words::Tr(words::kDone));
        w.Key("done_caption");
        // Given as it stands, without a translation, like the caption at the top.
        w.String(words::kDoneCaption);
        w.Key("which_file");
        w.String(words::Tr(words::kWhichFileToOpen));
        // The first item has to name std::pair: the loop takes its element type from it, and bare
        // braces alone would give none. The first of each pair is the page's key and stays as it
        // is; only the second is translated.
        for (const auto& [key, text] : {std::pair{"menu", words::kMenuName},
                                        {"open", words::kOpenCommand},
                                        {"card", words::kCardCommand},
                                        {"make", words::kMakeCommand},
                                        {"forget", words::kForgetCardCommand},
                                        {"not_readable", words::kFolderNotReadable},
                                        {"gp32_folder", words::kGp32FolderNotice},
                                        {"versions", words::kVersionsCommand},
                                        {"open_version", words::kOpenVersion},
                                        {"close_versions", words::kCloseVersions}}) {
            w.Key(key);
            w.String(words::Tr(text));
        }
        w.EndObject();
    });
}

// Gives the configuration object itself, where Read puts it under "configuration" beside a notice.
// There is no file, so no file name or layout goes with it.
std::string Defaults() {
    const BootConfiguration c = DefaultBootConfiguration();
    return ConfigurationJson(c, Warnings(c));
}

bool Make(std::string_view configuration, std::string& bytes) {
    try {
        // The configuration is parsed before anything is assigned, so `bytes` ends up holding
        // either a whole file or, from the handler below, the error. Only the return value tells
        // which.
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
        // Worked out once and used twice, so the configuration's warnings and the notice speak of
        // the same findings.
        const std::vector<Warning> warnings = Warnings(parsed.configuration);
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("configuration");
            const std::string json = ConfigurationJson(parsed.configuration, warnings,
                                                       {.file = file, .layout = parsed.layout});
            // The configuration is finished JSON already; written with String it would reach the
            // page as a quoted text and not as an object.
            w.RawObject(json);
            w.Key("notice");
            w.String(words::BrokenTextsNotice(file, warnings));
            w.EndObject();
        });
    } catch (const BootIniFormatError& error) {
        // The parser sees only bytes, so the file's name is added to the error here.
        return ErrorReply(error.InFile(file));
    }
}

std::string Fit(std::string_view utf8) {
    // Gives the bare text, not JSON, and says nothing of what was changed; FitTyped does that.
    return FitToTextRule(utf8);
}

std::string FitTyped(std::string_view utf8) {
    const FittedText fitted = FitInsertedText(utf8);
    return Json([&fitted](Writer& w) {
        w.StartObject();
        w.Key("text");
        w.String(fitted.text);
        w.Key("notice");
        // The notice is made from the changes recorded during fitting, not by comparing the two
        // texts.
        w.String(words::FittingNotice(fitted.changes));
        w.EndObject();
    });
}

std::string Describe(std::string_view configuration) {
    try {
        const BootConfiguration c = ConfigurationFromJson(configuration);
        return Json([&c](Writer& w) {
            using words::Channel;
            w.StartObject();
            w.Key("bars");
            w.StartArray();
            // The bars in the order of their colours, red, green and blue each.
            constexpr std::array<Channel, kChannels.size()> channels = {
                Channel::Red, Channel::Green, Channel::Blue};
            // Two member pointers are followed in turn: the field's picks the colour and
            // kChannels[i] the channel in it. The second colour's red therefore lands at index 3.
            // The `channels` array must keep the order of kChannels, or a value would be read out
            // under another channel's name.
            for (const ColorField& field : kColorFields)
                for (std::size_t i = 0; i < kChannels.size(); ++i)
                    w.String(words::BarValue(channels[i], (c.*field.color).*kChannels[i]));
            w.EndArray();
            w.Key("previews");
            w.StartArray();
            for (const ColorField& field : kColorFields)
                Preview(w, c.*field.color);
            w.EndArray();
            w.Key("warnings");
            w.StartArray();
            // Only kinds marked for the warning line are given; the rest are dropped from this
            // reply.
            for (const Warning& warning : Warnings(c))
                if (DisplayOf(warning.kind).onLine)
                    w.String(words::Sentence(warning));
            w.EndArray();
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

// Success is a bare array with one object for each button, in the order of the arrangement.
// Failure is an object with "error", so the two differ in their outermost shape.
std::string Arrange(std::string_view group) {
    try {
        const RadioGroupRequest g = RadioGroupRequestFromJson(group);
        const auto rects = ArrangeRadioButtons(g.count, g.columns, g.width, g.height, g.textHeight);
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

std::string FileFailure(std::string_view failure) {
    try {
        // The described failure is itself the result here and goes back without the "error"
        // wrapper. The wrapper appears only when the request could not be understood.
        return ErrorJson(FileError(BrowserFailure(FileFailureRequestFromJson(failure))));
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string Versions(std::string_view request) {
    try {
        const VersionRequest r = VersionRequestFromJson(request);
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("title");
            w.String(words::VersionsTitle(r.file));
            w.Key("none");
            w.String(words::NoVersions(r.file));
            // What the page made is a boot.ini, or could not be read back.
            w.Key("line");
            // The earlier values come first and the newest second, so the line reads forward in
            // time. A null "then" is taken as a version that could not be read back.
            w.String(r.then ? words::ChangesLine(*r.then, r.now) : words::DamagedVersion());
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string VersionNotKept(std::string_view request) {
    try {
        const FileFailureRequest r = FileFailureRequestFromJson(request);
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("message");
            // Of all exception names only the one for a full storage is told apart; every other
            // name gives the general wording. The request's "reading" plays no part here.
            w.String(words::ErrorBoxText(
                words::NoVersionKeptByBrowser(r.file, r.name == "QuotaExceededError")));
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

// Meant to be called in rounds: the page lists the folders named in "to_list", adds them to its
// request and asks again, until that list comes back empty. Nothing is kept between calls, so each
// request must carry all the listings so far.
std::string CardCheck(std::string_view request) {
    try {
        CardCheckRequest r = CardCheckRequestFromJson(request);
        // A reference into the request, still good after the move below because only the folders
        // are moved out.
        const std::string& root = r.root;
        // Only the paths come from the page; the other values are defaults that fill up the
        // configuration the check takes.
        BootConfiguration c = DefaultBootConfiguration();
        c.EntryPaths = r.paths;
        ListedCard card(std::move(r.folders));
        std::vector<std::vector<std::string>> unseen;
        const std::array<OnCard, kUserEntries> onCard = EntriesOnCard(c, card, &unseen);
        std::vector<std::string> toList;
        // A folder may be unseen because it is not listed yet or because it could not be. Only the
        // first kind is asked for, otherwise the rounds would never end.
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
                // Three answers fit in one value: null while it is unknown, true when the entry is
                // on the card and false when it is not.
                if (onCard[i] == OnCard::Unknown)
                    w.Null();
                else
                    w.Bool(onCard[i] == OnCard::Yes);
                w.Key("words");
                w.String(sentences[i]);
                w.EndObject();
            }
            w.EndArray();
            w.Key("to_list");
            w.StartArray();
            for (const std::string& key : toList)
                w.String(key);
            w.EndArray();
            w.Key("card");
            // Counts the files in all the folders sent, not only in those the paths lead through,
            // so the number can grow from round to round.
            w.String(words::CardInUse(root, card.Files()));
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

std::string CardComplete(std::string_view request) {
    try {
        CardCompleteRequest r = CardCompleteRequestFromJson(request);
        // Only the folders are moved out, so the typed text can still be read in the next step.
        ListedCard card(std::move(r.folders));
        const CardCompletion completion = CompleteOnCard(card, r.typed);
        return Json([&](Writer& w) {
            w.StartObject();
            w.Key("proposals");
            w.StartArray();
            for (const std::string& proposal : completion.proposals)
                w.String(proposal);
            w.EndArray();
            w.Key("to_list");
            // The first test guards the dereference in the second. Null covers both a completion
            // that needs no further folder and one whose folder could not be listed, so the page
            // does not ask for the same folder again and again.
            if (completion.toList && card.Unlisted(*completion.toList))
                w.String(FolderKey(*completion.toList));
            else
                w.Null();
            w.EndObject();
        });
    } catch (const Error& error) {
        return ErrorReply(error);
    }
}

} // namespace veltrane::page
