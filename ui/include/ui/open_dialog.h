// SPDX-License-Identifier: MIT
#pragma once

#include "ui/file_dialog.h"

namespace veltrane::ui {

// Asks for an existing file to open.
class OpenDialog : public FileDialog {
public:
    explicit OpenDialog(QObject* parent) : FileDialog(false, parent) {}
};

} // namespace veltrane::ui
