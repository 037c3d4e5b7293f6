// SPDX-License-Identifier: MIT
#pragma once

#include <QMessageBox>
#include <QString>

namespace veltrane::ui {

// An application-modal box with one OK button, owned by the application rather than by any
// window, and wide enough for its caption. Returns when the user closes it.
void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
               const QString& objectName);

// An application-modal box with OK only and no icon, owned by the application rather than by
// any window. Returns when the user closes it.
void ApplicationMessageBox(const QString& text, const QString& caption);

// An application-modal information box captioned with the application's title.
void ShowNotice(const QString& text);

// An application-modal question captioned with the application's title, with Yes and No, No
// the default. True when the user answers Yes.
bool AskYesNo(const QString& text, const QString& objectName);

} // namespace veltrane::ui
