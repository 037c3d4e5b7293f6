// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Marks a text for the catalogue where it is kept in English and translated where it is shown.
#define N_(text) text

namespace veltrane::words {

// Which of a message's plural forms a number takes, from a catalogue's Plural-Forms header:
// the C expression of `n` that gettext's catalogues carry ("n != 1", "n==1 ? 0 : n==2 ? 1 : 2").
class PluralRule {
public:
    // English's rule: one form for 1, the other for every other number.
    PluralRule();
    // Empty when the expression is not one this reads.
    static std::optional<PluralRule> Parse(std::string_view expression, unsigned long forms);
    // From a catalogue's header: "Plural-Forms: nplurals=2; plural=(n != 1);".
    static std::optional<PluralRule> OfHeader(std::string_view header);

    unsigned long Form(unsigned long n) const;
    unsigned long Forms() const { return forms_; }

private:
    std::string expression_;
    unsigned long forms_ = 2;
};

// One language's messages: each English text (with its context, if any, before a 0x04) and its
// translation, or translations, one a plural form.
class Catalogue {
public:
    // English: every message as it is written.
    Catalogue() = default;

    // A compiled GNU catalogue (.mo). Empty when the bytes are not one.
    static std::optional<Catalogue> FromMo(std::string_view bytes);

    void Add(std::string key, std::vector<std::string> forms);
    void SetPluralRule(PluralRule rule) { plural_ = std::move(rule); }
    const PluralRule& Plural() const { return plural_; }

    // The translation, or null where the catalogue has none.
    const std::string* Find(std::string_view key, unsigned long n = 1) const;

    // The language's name as the catalogue was found by ("de", "en@pseudo"); empty for English.
    std::string language;

private:
    // Sorted by key: smaller in the page's module than a hash table.
    std::vector<std::pair<std::string, std::vector<std::string>>> messages_;
    PluralRule plural_;
};

// The catalogue every sentence is taken from from now on; English until one is set.
void UseCatalogue(Catalogue catalogue);
const Catalogue& CurrentCatalogue();

// English while it lasts, whatever the catalogue: for output meant for programs, which must be
// the same in every language. The catalogue comes back when it goes.
class InEnglish {
public:
    InEnglish();
    ~InEnglish();
    InEnglish(const InEnglish&) = delete;
    InEnglish& operator=(const InEnglish&) = delete;

private:
    Catalogue saved_;
};

// A message in the current language: gettext's gettext, pgettext and ngettext.
std::string Tr(const char* message);
std::string TrC(const char* context, const char* message);
std::string TrN(const char* singular, const char* plural, unsigned long n);

// A message in the current language with its places filled in: Format(Tr(message), ...).
std::string Fill(const char* message, std::initializer_list<std::string_view> arguments);

// A message's pattern filled in: "%1$s" (or %1$d) is the first argument, "%s" the next one in
// order, "%%" a percent sign. Translations may reorder the numbered ones.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments);

} // namespace veltrane::words
