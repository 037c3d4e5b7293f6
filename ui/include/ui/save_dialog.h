// SPDX-License-Identifier: MIT
#pragma once

#include "ui/file_dialog.h"

namespace veltrane::ui {

// Asks where to save; any name may be typed, an existing file included.
class SaveDialog : public FileDialog {
public:
    explicit SaveDialog(QObject* parent) : FileDialog(true, parent) {}
};

} // namespace veltrane::ui
