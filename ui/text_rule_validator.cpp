// SPDX-License-Identifier: MIT
#include "ui/text_rule_validator.h"

#include "core/boot_ini_text.h"

namespace veltrane::ui {

QString FitToTextRule(const QString& text, int& pos) {
    QString input = text;
    // A paste puts the cursor after what it inserted: from the first line break up to there is
    // the rest of the pasted lines.
    qsizetype lineBreak = -1;
    for (qsizetype i = 0; i < input.size(); ++i)
        if (input.at(i) == QLatin1Char('\n') || input.at(i) == QLatin1Char('\r')) {
            lineBreak = i;
            break;
        }
    if (lineBreak >= 0 && pos > lineBreak) {
        input.remove(lineBreak, pos - lineBreak);
        pos = static_cast<int>(lineBreak);
    }

    QString fitted;
    fitted.reserve(input.size());
    int newPos = pos;
    for (qsizetype i = 0; i < input.size();) {
        char32_t c = input.at(i).unicode();
        qsizetype length = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < input.size() &&
            QChar::isLowSurrogate(input.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(input.at(i).unicode(), input.at(i + 1).unicode());
            length = 2;
        }
        QString replacement;
        if (TextRuleAllows(c))
            replacement = input.mid(i, length);
        else if (!IsControlCharacter(c))
            replacement = QStringLiteral("?");
        if (i < pos)
            newPos -= static_cast<int>(std::min<qsizetype>(length, pos - i) - replacement.size());
        fitted += replacement;
        i += length;
    }
    pos = newPos;
    return fitted;
}

QValidator::State TextRuleValidator::validate(QString& input, int& pos) const {
    input = FitToTextRule(input, pos);
    return Acceptable;
}

} // namespace veltrane::ui
