// SPDX-License-Identifier: MIT
#include "ui/text_rule_validator.h"

#include "format/text_rule.h"

namespace veltrane::ui {

QString FitEditText(const QString& text, int& pos) {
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

    // The core fits character by character, so the text before the cursor fits to the part of
    // the fitted text before the new cursor.
    const auto fit = [](const QString& part) {
        return QString::fromStdString(veltrane::FitToTextRule(part.toStdString()));
    };
    pos = static_cast<int>(fit(input.left(pos)).size());
    return fit(input);
}

QValidator::State TextRuleValidator::validate(QString& input, int& pos) const {
    input = FitEditText(input, pos);
    return Acceptable;
}

} // namespace veltrane::ui
