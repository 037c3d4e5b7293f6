// SPDX-License-Identifier: MIT
#include "words/catalogue.h"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace veltrane::words {

// The expression as a tree: a number, n, or an operator over one to three operands.
struct PluralRule::Node {
    enum class Kind { Number, N, Not, Binary, Choice } kind = Kind::Number;
    unsigned long value = 0;
    std::string op;
    std::shared_ptr<const Node> a, b, c;

    unsigned long Eval(unsigned long n) const {
        switch (kind) {
        case Kind::Number:
            return value;
        case Kind::N:
            return n;
        case Kind::Not:
            return !a->Eval(n);
        case Kind::Choice:
            return a->Eval(n) ? b->Eval(n) : c->Eval(n);
        case Kind::Binary:
            break;
        }
        const unsigned long x = a->Eval(n);
        // Short-circuit as C does.
        if (op == "&&")
            return x && b->Eval(n);
        if (op == "||")
            return x || b->Eval(n);
        const unsigned long y = b->Eval(n);
        if (op == "==")
            return x == y;
        if (op == "!=")
            return x != y;
        if (op == "<")
            return x < y;
        if (op == ">")
            return x > y;
        if (op == "<=")
            return x <= y;
        if (op == ">=")
            return x >= y;
        if (op == "+")
            return x + y;
        if (op == "-")
            return x - y;
        if (op == "*")
            return x * y;
        // A catalogue dividing by zero asks the impossible; its first form is as good as any.
        if (op == "/")
            return y ? x / y : 0;
        if (op == "%")
            return y ? x % y : 0;
        return 0;
    }
};

namespace {

using Node = PluralRule::Node;
using NodePtr = std::shared_ptr<const Node>;

// A recursive descent over C's precedence levels, the few that plural expressions use.
class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    NodePtr Whole() {
        NodePtr node = Choice();
        Skip();
        if (pos_ != text_.size())
            throw std::invalid_argument("trailing text");
        return node;
    }

private:
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])))
            ++pos_;
    }
    bool Take(std::string_view token) {
        Skip();
        if (text_.substr(pos_, token.size()) != token)
            return false;
        // "<" is not "<=", nor "!" "!=", nor "|" "||".
        if (token.size() == 1 && pos_ + 1 < text_.size() && text_[pos_ + 1] == '=' &&
            (token == "<" || token == ">" || token == "!" || token == "="))
            return false;
        pos_ += token.size();
        return true;
    }
    static NodePtr Binary(std::string op, NodePtr a, NodePtr b) {
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Binary;
        node->op = std::move(op);
        node->a = std::move(a);
        node->b = std::move(b);
        return node;
    }

    NodePtr Choice() {
        NodePtr condition = Or();
        if (!Take("?"))
            return condition;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Choice;
        node->a = condition;
        node->b = Choice();
        if (!Take(":"))
            throw std::invalid_argument("':' expected");
        node->c = Choice();
        return node;
    }
    NodePtr Or() {
        NodePtr node = And();
        while (Take("||"))
            node = Binary("||", node, And());
        return node;
    }
    NodePtr And() {
        NodePtr node = Equality();
        while (Take("&&"))
            node = Binary("&&", node, Equality());
        return node;
    }
    NodePtr Equality() {
        NodePtr node = Relation();
        for (;;) {
            if (Take("=="))
                node = Binary("==", node, Relation());
            else if (Take("!="))
                node = Binary("!=", node, Relation());
            else
                return node;
        }
    }
    NodePtr Relation() {
        NodePtr node = Sum();
        for (;;) {
            std::string op;
            for (const char* candidate : {"<=", ">=", "<", ">"})
                if (Take(candidate)) {
                    op = candidate;
                    break;
                }
            if (op.empty())
                return node;
            node = Binary(op, node, Sum());
        }
    }
    NodePtr Sum() {
        NodePtr node = Product();
        for (;;) {
            if (Take("+"))
                node = Binary("+", node, Product());
            else if (Take("-"))
                node = Binary("-", node, Product());
            else
                return node;
        }
    }
    NodePtr Product() {
        NodePtr node = Unary();
        for (;;) {
            if (Take("*"))
                node = Binary("*", node, Unary());
            else if (Take("/"))
                node = Binary("/", node, Unary());
            else if (Take("%"))
                node = Binary("%", node, Unary());
            else
                return node;
        }
    }
    NodePtr Unary() {
        if (Take("!")) {
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Not;
            node->a = Unary();
            return node;
        }
        if (Take("(")) {
            NodePtr node = Choice();
            if (!Take(")"))
                throw std::invalid_argument("')' expected");
            return node;
        }
        Skip();
        auto node = std::make_shared<Node>();
        if (Take("n")) {
            node->kind = Node::Kind::N;
            return node;
        }
        if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
            throw std::invalid_argument("number expected");
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])))
            node->value = node->value * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
        return node;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

PluralRule::PluralRule() : root_(Parser("n != 1").Whole()) {}

std::optional<PluralRule> PluralRule::Parse(std::string_view expression, unsigned long forms) {
    if (forms == 0)
        return std::nullopt;
    PluralRule rule;
    try {
        rule.root_ = Parser(expression).Whole();
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
    rule.forms_ = forms;
    return rule;
}

unsigned long PluralRule::Form(unsigned long n) const {
    const unsigned long form = root_->Eval(n);
    // A form the catalogue does not have falls back to the first.
    return form < forms_ ? form : 0;
}

namespace {

// The rule from a catalogue's header: "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : ...);".
std::optional<PluralRule> RuleOfHeader(std::string_view header) {
    const auto line = header.find("Plural-Forms:");
    if (line == std::string_view::npos)
        return std::nullopt;
    std::string_view rest = header.substr(line);
    rest = rest.substr(0, rest.find('\n'));
    const auto count = rest.find("nplurals=");
    const auto plural = rest.find("plural=", count == std::string_view::npos ? 0 : count + 9);
    if (count == std::string_view::npos || plural == std::string_view::npos)
        return std::nullopt;
    unsigned long forms = 0;
    for (std::size_t i = count + 9;
         i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i)
        forms = forms * 10 + static_cast<unsigned long>(rest[i] - '0');
    std::string_view expression = rest.substr(plural + 7);
    expression = expression.substr(0, expression.find(';'));
    return PluralRule::Parse(expression, forms);
}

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
    if (Word(bytes, 0, false) != kMagic) {
        if (Word(bytes, 0, true) != kMagic)
            return std::nullopt;
        swapped = true;
    }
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
        if (offset > bytes.size() || length >= bytes.size() - offset)
            return std::nullopt;
        return bytes.substr(offset, length);
    };
    Catalogue catalogue;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto original = string(originals, i);
        const auto translation = string(translations, i);
        if (!original || !translation)
            return std::nullopt;
        if (original->empty()) {
            if (auto rule = RuleOfHeader(*translation))
                catalogue.plural_ = std::move(*rule);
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
        catalogue.Add(std::move(key), std::move(forms));
    }
    return catalogue;
}

void Catalogue::Add(std::string key, std::vector<std::string> forms) {
    // An untranslated message stays English rather than empty.
    if (forms.empty() || forms.front().empty())
        return;
    messages_.insert_or_assign(std::move(key), std::move(forms));
}

const std::string* Catalogue::Find(std::string_view key, unsigned long n) const {
    const auto found = messages_.find(std::string(key));
    if (found == messages_.end())
        return nullptr;
    const unsigned long form = plural_.Form(n);
    const auto& forms = found->second;
    return form < forms.size() && !forms[form].empty() ? &forms[form] : &forms.front();
}

namespace {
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

std::string Tr(const char* message) {
    const std::string* found = Current().Find(message);
    return found ? *found : std::string(message);
}

std::string TrC(const char* context, const char* message) {
    std::string key = context;
    key += '\x04';
    key += message;
    const std::string* found = Current().Find(key);
    return found ? *found : std::string(message);
}

std::string TrN(const char* singular, const char* plural, unsigned long n) {
    if (const std::string* found = Current().Find(singular, n))
        return *found;
    return n == 1 ? singular : plural;
}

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
        if (digits > at && digits < pattern.size() && pattern[digits] == '$' && number > 0) {
            index = number - 1;
            at = digits + 1;
        } else {
            ++next;
        }
        if (at < pattern.size() &&
            (pattern[at] == 's' || pattern[at] == 'd' || pattern[at] == 'u') &&
            index < arguments.size()) {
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
