// SPDX-License-Identifier: MIT
#include "words/catalogue.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace veltrane::words {

namespace {

// A recursive descent over C's precedence levels, the few that plural expressions use,
// evaluating as it reads: both branches of a choice are read, and the one chosen kept. Real
// rules nest a few levels; a catalogue nesting deeper is refused rather than followed down the
// stack.
class Evaluator {
public:
    Evaluator(std::string_view text, unsigned long n) : text_(text), n_(n) {}

    // Empty when the text is not such an expression.
    std::optional<unsigned long> Whole() {
        // The value counts when the reading reached the end of the text: "n 1" stops before the 1,
        // so it gives nullopt although "n" alone is an expression.
        const unsigned long value = Choice();
        Skip();
        if (failed_ || pos_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    // Skips white space, then moves past the token if it stands there. A miss consumes nothing but
    // the white space, so callers can try one token after another at the same place.
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(pos_, token.size()) != token)
            return false;
        // "<" is not "<=", nor "!" "!=", nor "=" "==".
        if (token.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
            (token == "<" || token == ">" || token == "!" || token == "="))
            return false;
        pos_ += token.size();
        return true;
    }

    // The entry level, used for the whole text, for each branch and inside parentheses. Reading
    // the last branch with Choice again makes chains group to the right: for n = 3, "n==1 ? 0 :
    // n<5 ? 1 : 2" has condition 0 and takes the inner choice, which is 1.
    unsigned long Choice() {
        if (++depth_ > kMaxDepth || failed_) {
            failed_ = true;
            return 0;
        }
        const unsigned long condition = Or();
        unsigned long value = condition;
        if (Take("?")) {
            const unsigned long yes = Choice();
            if (!Take(":"))
                failed_ = true;
            const unsigned long no = Choice();
            value = condition ? yes : no;
        }
        // The early return above leaves depth_ raised, which does no harm: failed_ is set by then
        // and the result is dropped.
        --depth_;
        return value;
    }
    unsigned long Or() {
        unsigned long value = And();
        // The right operand is called first in the line below because C++ would skip it after a
        // true value. Its text would then stay unread and the rest of the expression would be
        // refused. And() does the same for a false value.
        while (Take("||"))
            value = And() || value;
        return value;
    }
    unsigned long And() {
        unsigned long value = Equality();
        while (Take("&&"))
            value = Equality() && value;
        return value;
    }
    unsigned long Equality() {
        unsigned long value = Relation();
        for (;;) {
            if (Take("=="))
                value = value == Relation();
            else if (Take("!="))
                value = value != Relation();
            else
                return value;
        }
    }
    unsigned long Relation() {
        unsigned long value = Sum();
        // Operators of one level group from the left, and a comparison yields 0 or 1 as in C: "3 >
        // 2 > 1" becomes 1 > 1, which is 0.
        for (;;) {
            if (Take("<="))
                value = value <= Sum();
            else if (Take(">="))
                value = value >= Sum();
            else if (Take("<"))
                value = value < Sum();
            else if (Take(">"))
                value = value > Sum();
            else
                return value;
        }
    }
    // Arithmetic is unsigned and wraps: "n-1" for n = 0 is the largest unsigned long.
    // PluralRule::Form turns such a result into form 0.
    unsigned long Sum() {
        unsigned long value = Product();
        for (;;) {
            if (Take("+"))
                value += Product();
            else if (Take("-"))
                value -= Product();
            else
                return value;
        }
    }
    unsigned long Product() {
        unsigned long value = Unary();
        for (;;) {
            // Each test waits for the ones before it to miss, so that one round takes one
            // operator. For n = 23, "n%10*2" is first 3, then 6.
            const bool times = Take("*"), divide = !times && Take("/"),
                       modulo = !times && !divide && Take("%");
            if (!times && !divide && !modulo)
                return value;
            const unsigned long by = Unary();
            // A catalogue dividing by zero asks the impossible; its first form is as good as any.
            value = times ? value * by : by == 0 ? 0 : divide ? value / by : value % by;
        }
    }
    unsigned long Unary() {
        if (failed_)
            return 0;
        if (Take("!")) {
            // A row of "!" recurses here without passing through Choice, so it has to count its
            // own depth. Parentheses are counted by the Choice they call.
            if (++depth_ > kMaxDepth) {
                failed_ = true;
                return 0;
            }
            const unsigned long value = !Unary();
            --depth_;
            return value;
        }
        if (Take("(")) {
            const unsigned long value = Choice();
            if (!Take(")"))
                failed_ = true;
            return value;
        }
        if (Take("n"))
            return n_;
        // Take has already skipped the white space, even though it found no token, so pos_ is at
        // the first character of a number if there is one. Anything else, the end of the text
        // included, fails the whole reading.
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            failed_ = true;
            return 0;
        }
        unsigned long value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
            value = value * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
        return value;
    }

    static constexpr int kMaxDepth = 64;

    std::string_view text_;
    unsigned long n_;
    std::size_t pos_ = 0;
    // Levels open at the moment, counted by Choice and Unary together.
    int depth_ = 0;
    // Once set it stays set, so an Evaluator serves a single reading. The levels return
    // meaningless values after that, and Whole discards them.
    bool failed_ = false;
};

} // namespace

// The rule for English, in use until a catalogue brings its own: 1 gives form 0, any other number,
// 0 included, gives form 1.
PluralRule::PluralRule() : expression_("n != 1") {}

std::optional<PluralRule> PluralRule::Parse(std::string_view expression, unsigned long forms) {
    // A trial reading with n = 0 is enough to check the expression. Both branches and both
    // operands are read whatever their values, so what parses for one n parses for all.
    if (forms == 0 || !Evaluator(expression, 0).Whole())
        return std::nullopt;
    PluralRule rule;
    rule.expression_ = expression;
    rule.forms_ = forms;
    return rule;
}

// Reads the expression anew for each number. With two forms and the expression "n>1", 5 gives form
// 1; with "n-1" it would give 4, which is out of range and becomes 0.
unsigned long PluralRule::Form(unsigned long n) const {
    const unsigned long form = Evaluator(expression_, n).Whole().value_or(0);
    // A form the catalogue does not have falls back to the first.
    return form < forms_ ? form : 0;
}

std::optional<PluralRule> PluralRule::OfHeader(std::string_view header) {
    const auto line = header.find("Plural-Forms:");
    if (line == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = header.substr(line);
    // Cut at the line's end, so that fields of later header lines are not taken for this one's.
    rest = rest.substr(0, rest.find('\n'));
    const auto count = rest.find("nplurals=");
    // Searching starts behind "nplurals=", 9 characters long. From "nplurals=2; plural=n>1;" come
    // forms = 2 and, 7 characters after the second match, the expression "n>1" without its
    // semicolon.
    const auto plural = rest.find("plural=", count == std::string_view::npos ? 0 : count + 9);
    if (count == std::string_view::npos || plural == std::string_view::npos)
        return std::nullopt;
    // Stays 0 when no digit follows, and Parse refuses a rule with 0 forms.
    unsigned long forms = 0;
    for (std::size_t i = count + 9;
         i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i)
        forms = forms * 10 + static_cast<unsigned long>(rest[i] - '0');
    std::string_view expression = rest.substr(plural + 7);
    expression = expression.substr(0, expression.find(';'));
    return PluralRule::Parse(expression, forms);
}

namespace {

// Puts the number together byte by byte, so the result does not depend on the machine's own byte
// order: unswapped means lowest byte first. The caller must have checked that four bytes are
// there.
std::uint32_t Word(std::string_view bytes, std::size_t at, bool swapped) {
    unsigned char b[4];
    std::memcpy(b, bytes.data() + at, 4);
    return swapped ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                      std::uint32_t{b[2]} << 8 | b[3])
                   : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                      std::uint32_t{b[1]} << 8 | b[0]);
}

} // namespace

std::optional<Catalogue> Catalogue::FromMo(std::string_view bytes) {
    constexpr std::uint32_t kMagic = 0x950412de;
    if (bytes.size() < 28)
        return std::nullopt;
    bool swapped = false;
    // The magic number tells the byte order: it reads correctly in one of the two orders, and all
    // later words are read in that one.
    if (Word(bytes, 0, false) != kMagic) {
        if (Word(bytes, 0, true) != kMagic)
            return std::nullopt;
        swapped = true;
    }
    // Held in 64 bits, so that table + i * 8 cannot wrap around and pass the bounds check. The
    // count itself is not checked: one that is too large ends at the first table entry outside the
    // file.
    const std::uint64_t count = Word(bytes, 8, swapped);
    const std::uint64_t originals = Word(bytes, 12, swapped);
    const std::uint64_t translations = Word(bytes, 16, swapped);
    // Each table holds a length and an offset per message; neither may leave the file.
    const auto string = [&](std::uint64_t table,
                            std::uint64_t i) -> std::optional<std::string_view> {
        const std::uint64_t at = table + i * 8;
        if (at + 8 > bytes.size())
            return std::nullopt;
        const std::uint64_t length = Word(bytes, at, swapped);
        const std::uint64_t offset = Word(bytes, at + 4, swapped);
        // Testing the offset first keeps the subtraction from wrapping. At least one byte must
        // remain after the string, where its closing NUL belongs: in a file of 100 bytes, offset
        // 90 allows length 9 but not 10.
        if (offset > bytes.size() || length >= bytes.size() - offset)
            return std::nullopt;
        return bytes.substr(offset, length);
    };
    Catalogue catalogue;
    std::vector<std::pair<std::string, std::vector<std::string>>> messages;
    // A catalogue's strings lie side by side; tables that point many messages at one long
    // string would make copies far larger than the file.
    std::uint64_t copied = 0;
    const std::uint64_t mostCopied = 2 * static_cast<std::uint64_t>(bytes.size());
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto original = string(originals, i);
        const auto translation = string(translations, i);
        if (!original || !translation)
            return std::nullopt;
        copied += original->size() + translation->size();
        if (copied > mostCopied)
            return std::nullopt;
        // The message with the empty key is the catalogue's header. It is not stored as a message,
        // and without a plural line the default rule stays.
        if (original->empty()) {
            // A rule that cannot be read would give the wrong forms: no catalogue rather.
            if (translation->find("Plural-Forms:") != std::string_view::npos) {
                auto rule = PluralRule::OfHeader(*translation);
                if (!rule)
                    return std::nullopt;
                catalogue.plural_ = std::move(*rule);
            }
            continue;
        }
        // A plural message is keyed by its singular; its forms are separated by NULs.
        std::string key(original->substr(0, original->find('\0')));
        std::vector<std::string> forms;
        std::string_view rest = *translation;
        for (;;) {
            const auto end = rest.find('\0');
            forms.emplace_back(rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            rest = rest.substr(end + 1);
        }
        // An untranslated message stays English rather than empty.
        if (!forms.front().empty())
            messages.emplace_back(std::move(key), std::move(forms));
    }
    // Sorted once; of a message given twice, the later stands, as Add would have it.
    std::stable_sort(messages.begin(), messages.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& message : messages) {
        if (!catalogue.messages_.empty() && catalogue.messages_.back().first == message.first)
            catalogue.messages_.back() = std::move(message);
        else
            catalogue.messages_.push_back(std::move(message));
    }
    return catalogue;
}

// Inserts at the sorted place, or replaces the forms of a key already there. Refusing an empty
// first form lets Find rely on forms.front().
void Catalogue::Add(std::string key, std::vector<std::string> forms) {
    // An untranslated message stays English rather than empty.
    if (forms.empty() || forms.front().empty())
        return;
    const auto at =
        std::lower_bound(messages_.begin(), messages_.end(), key,
                         [](const auto& entry, const std::string& k) { return entry.first < k; });
    if (at != messages_.end() && at->first == key)
        at->second = std::move(forms);
    else
        messages_.emplace(at, std::move(key), std::move(forms));
}

// Gives nullptr for an unknown key, and callers then use their English text. The pointer leads
// into the catalogue and holds until that is changed or replaced.
const std::string* Catalogue::Find(std::string_view key, unsigned long n) const {
    const auto at =
        std::lower_bound(messages_.begin(), messages_.end(), key,
                         [](const auto& entry, std::string_view k) { return entry.first < k; });
    if (at == messages_.end() || at->first != key)
        return nullptr;
    const auto& forms = at->second;
    // The rule is asked when there is more than one form. A form that is missing or empty gives
    // way to the first.
    const unsigned long form = forms.size() > 1 ? plural_.Form(n) : 0;
    return form < forms.size() && !forms[form].empty() ? &forms[form] : &forms.front();
}

namespace {
// The one catalogue that all the functions below share. It is made at the first call and starts
// without messages, so everything is English until UseCatalogue.
Catalogue& Current() {
    static Catalogue catalogue;
    return catalogue;
}
} // namespace

void UseCatalogue(Catalogue catalogue) {
    Current() = std::move(catalogue);
}

const Catalogue& CurrentCatalogue() {
    return Current();
}

InEnglish::InEnglish() : saved_(std::move(Current())) {
    // A moved-from catalogue has no dependable content, so an empty one is put in its place.
    Current() = Catalogue();
}

// Brings back the saved catalogue, also when an exception ends the scope. One set by UseCatalogue
// in the meantime is dropped.
InEnglish::~InEnglish() {
    Current() = std::move(saved_);
}

std::string Tr(const char* message) {
    const std::string* found = Current().Find(message);
    return found ? *found : std::string(message);
}

// The key is context, byte 4, message, as gettext stores it. Without a translation the message is
// returned alone, so the context never shows.
std::string TrC(const char* context, const char* message) {
    std::string key = context;
    key += '\x04';
    key += message;
    const std::string* found = Current().Find(key);
    return found ? *found : std::string(message);
}

// The catalogue is searched by the singular alone. The plural serves as the English text when
// nothing is found, for 0 as well.
std::string TrN(const char* singular, const char* plural, unsigned long n) {
    if (const std::string* found = Current().Find(singular, n))
        return *found;
    return n == 1 ? singular : plural;
}

std::string Fill(const char* message, std::initializer_list<std::string_view> arguments) {
    const std::string* found = Current().Find(message);
    return Format(found ? std::string_view(*found) : std::string_view(message), arguments);
}

// Replaces %s, %d and %u in turn and %1$s by number, so a translation may reorder: "%2$s %1$s"
// with a and b gives "b a". Arguments are text already; the letter changes nothing.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    std::string text;
    text.reserve(pattern.size() + 32);
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            text += pattern[i];
            continue;
        }
        std::size_t at = i + 1;
        if (pattern[at] == '%') {
            text += '%';
            i = at;
            continue;
        }
        std::size_t index = next;
        std::size_t digits = at;
        std::size_t number = 0;
        while (digits < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[digits])))
            number = number * 10 + static_cast<std::size_t>(pattern[digits++] - '0');
        // Numbers count from 1, so "%0$s" is not a numbered directive. A numbered one leaves next
        // alone.
        if (digits > at && digits < pattern.size() && pattern[digits] == '$' && number > 0) {
            index = number - 1;
            at = digits + 1;
        } else {
            ++next;
        }
        if (at < pattern.size() &&
            (pattern[at] == 's' || pattern[at] == 'd' || pattern[at] == 'u') &&
            index < arguments.size()) {
            // The argument is appended without being scanned, so a percent sign in a file name
            // stays as it is.
            text += arguments.begin()[index];
            i = at;
            continue;
        }
        // Not a directive this knows: shown as written.
        text += '%';
    }
    return text;
}

} // namespace veltrane::words
