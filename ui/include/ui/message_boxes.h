// SPDX-License-Identifier: MIT
#pragma once

#include "ui/translation.h"

#include <QMessageBox>
#include <QString>
#include <exception>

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

// The default exception display: an application-modal box with the error icon and one OK
// button, showing the error's message as the words say it. Returns when the user closes it.
void ShowException(const std::exception& error);
void ShowException(const QString& message);

// Wraps an event handler so that an exception escaping it is shown instead of crossing Qt's
// event loop, which Qt does not allow. The window then carries on.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler](auto&&...) {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowException(error);
        } catch (...) {
            ShowException(QTr("Unknown error"));
        }
    };
}

} // namespace veltrane::ui
