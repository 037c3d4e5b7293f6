// SPDX-License-Identifier: MIT
#pragma once

#include <QValidator>

namespace veltrane::ui {

// Keeps an edit holding exactly what a boot.ini can: a character Windows-1252 does not have
// becomes '?' as it is typed or pasted, as in the single-byte edit controls of old; control
// characters are dropped; a paste keeps only what comes before its first line break.
class TextRuleValidator : public QValidator {
    Q_OBJECT
public:
    explicit TextRuleValidator(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& pos) const override;
};

// The text as such an edit holds it; `pos` follows the characters before it.
QString FitEditText(const QString& text, int& pos);

} // namespace veltrane::ui
