// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane::ui {

// Tells screen readers what the window's own kinds of widget are: the window a frame, each
// radio group a grouping named by its caption, each colour preview a picture, a warning line a
// notification.
void InstallAccessibility();

} // namespace veltrane::ui
