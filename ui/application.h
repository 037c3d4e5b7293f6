// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QIcon>
#include <QString>
#include <exception>

class QApplication;

namespace veltrane::ui {

// The name under which the program is known outside its window, and the caption of error boxes.
inline constexpr char kApplicationTitle[] = "Veltrane";

void InitializeApplication(QApplication& app);

// The window's font: Liberation Sans at 11 pixels, which has the widths of the layout's font,
// or the system's sans-serif where it is missing.
QFont WindowFont();

// The icon theme's icon, with the same icon built in where the theme has none.
QIcon ApplicationIcon();

// The text an error box shows: a full stop is added when the last character sorts after '.'.
QString ExceptionBoxText(const QString& message);

// The default exception display: an application-modal box with the error icon and one OK
// button. Returns when the user closes it.
void ShowException(const QString& message);

// Wraps an event handler so that an exception escaping it is shown instead of crossing Qt's
// event loop, which Qt does not allow. The window then carries on.
template <typename Handler> auto Guarded(Handler handler) {
    return [handler](auto&&...) {
        try {
            handler();
        } catch (const std::exception& error) {
            ShowException(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            ShowException(QStringLiteral("Unknown error"));
        }
    };
}

} // namespace veltrane::ui
