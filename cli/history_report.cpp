// SPDX-License-Identifier: MIT
#include "cli/history_report.h"

#include "cli/terminal_text.h"
#include "format/ansi_code_page.h"
#include "format/configuration_changes.h"
#include "format/configuration_fields.h"
#include "json/json_writer.h"
#include "words/catalogue.h"
#include "words/columns.h"
#include "words/history_words.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace veltrane::cli {

namespace {

const BootConfiguration* Then(const ListedVersion& listed) {
    return listed.configuration ? &*listed.configuration : nullptr;
}

const BootConfiguration* Now(const VersionListing& listing) {
    return listing.current ? &*listing.current : nullptr;
}

std::string Line(const ListedVersion& listed, const VersionListing& listing) {
    return words::VersionLine(listed.state, Then(listed), listed.version.bytes.size(), listing.now,
                              Now(listing));
}

const char* StateName(VersionState state) {
    switch (state) {
    case VersionState::BootIni:
        return "boot.ini";
    case VersionState::NotBootIni:
        return "not a boot.ini";
    case VersionState::Damaged:
        return "damaged";
    }
    return "damaged";
}

const char* CurrentName(CurrentState state) {
    switch (state) {
    case CurrentState::BootIni:
        return "boot.ini";
    case CurrentState::Missing:
        return "missing";
    case CurrentState::NotBootIni:
        return "not a boot.ini";
    }
    return "not a boot.ini";
}

std::string UtcTime(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    char text[32] = {};
    if (!::gmtime_r(&time, &utc) ||
        std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc) == 0)
        return std::to_string(seconds);
    return text;
}

void Color(JsonWriter& w, const ColorChannels& color) {
    w.StartObject();
    for (std::size_t c = 0; c < kChannels.size(); ++c) {
        w.Key(kChannelJson[c]);
        w.Uint(color.*kChannels[c]);
    }
    w.EndObject();
}

// One change as {field, entry, then, now}, by the table's JSON names and values.
void Change(JsonWriter& w, const FieldChange& change, const BootConfiguration& then,
            const BootConfiguration& now) {
    w.StartObject();
    switch (change.table) {
    case FieldChange::Table::Choice: {
        const ChoiceField& field = kChoiceFields[change.row];
        w.Key("field");
        w.String(field.json);
        w.Key("then");
        w.Int(then.*field.value);
        w.Key("now");
        w.Int(now.*field.value);
        break;
    }
    case FieldChange::Table::Text: {
        const TextField& field = kTextFields[change.row];
        const auto i = static_cast<std::size_t>(change.entry - 1);
        w.Key("field");
        w.String(field.json);
        w.Key("entry");
        w.Int(change.entry);
        w.Key("then");
        w.String(AnsiToUtf8((then.*field.texts)[i]));
        w.Key("now");
        w.String(AnsiToUtf8((now.*field.texts)[i]));
        break;
    }
    case FieldChange::Table::Color: {
        const ColorField& field = kColorFields[change.row];
        w.Key("field");
        w.String(field.json);
        w.Key("then");
        Color(w, then.*field.color);
        w.Key("now");
        Color(w, now.*field.color);
        break;
    }
    }
    w.EndObject();
}

} // namespace

std::string TextHistory(const std::string& file, const VersionListing& listing) {
    if (listing.versions.empty())
        return Escaped(words::NoVersions(file)) + "\n";
    std::vector<std::array<std::string, 3>> rows;
    rows.push_back({words::Tr(words::kVersionColumn), words::Tr(words::kKeptColumn),
                    words::Tr(words::kChangesColumn)});
    for (const ListedVersion& listed : listing.versions)
        rows.push_back(
            {std::to_string(listed.version.number),
             listed.version.damaged ? std::string() : words::KeptAt(listed.version.seconds),
             Line(listed, listing)});
    std::array<std::size_t, 2> widths{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < widths.size(); ++c)
            widths[c] = std::max(widths[c], words::Columns(row[c]));
    std::string text = Escaped(words::VersionsTitle(file)) + "\n";
    for (const auto& row : rows)
        text += words::PaddedTo(row[0], widths[0] + 2) + words::PaddedTo(row[1], widths[1] + 2) +
                Escaped(row[2]) + "\n";
    return text;
}

std::string JsonHistory(const std::string& file, const VersionListing& listing) {
    JsonWriter w;
    w.StartObject();
    w.Key("file");
    w.String(file);
    w.Key("path");
    w.String(listing.key.path);
    w.Key("volume");
    if (listing.key.volume.empty())
        w.Null();
    else
        w.String(listing.key.volume);
    w.Key("now");
    w.String(CurrentName(listing.now));
    w.Key("versions");
    w.StartArray();
    for (const ListedVersion& listed : listing.versions) {
        w.StartObject();
        w.Key("version");
        w.Uint(listed.version.number);
        w.Key("kept");
        if (listed.version.damaged)
            w.Null();
        else
            w.String(UtcTime(listed.version.seconds));
        w.Key("size");
        w.Uint(listed.version.bytes.size());
        w.Key("state");
        w.String(StateName(listed.state));
        // Compared where both are a boot.ini; null where they cannot be.
        w.Key("changes");
        if (listed.configuration && listing.current) {
            w.StartArray();
            for (const FieldChange& change : ChangedFields(*listed.configuration, *listing.current))
                Change(w, change, *listed.configuration, *listing.current);
            w.EndArray();
        } else {
            w.Null();
        }
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return PrettyJson(w.Text()) + "\n";
}

} // namespace veltrane::cli
