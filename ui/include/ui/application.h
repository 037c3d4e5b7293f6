// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QIcon>

class QApplication;

namespace veltrane::ui {

// The application as the desktop knows it: its name, version, desktop entry, style, icon and
// what screen readers are told.
void InitializeApplication(QApplication& app);

// The window's font: Liberation Sans at 11 pixels, which has the widths of the layout's font,
// or the system's sans-serif where it is missing.
QFont WindowFont();

// The icon theme's icon, with the same icon built in where the theme has none.
QIcon ApplicationIcon();

} // namespace veltrane::ui
