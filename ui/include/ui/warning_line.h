// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace veltrane::ui {

// A line of warning text in an empty part of a window: hidden while there is nothing to say,
// and announced to screen readers as a notification when its words change.
class WarningLine : public QLabel {
    Q_OBJECT
public:
    explicit WarningLine(QWidget* parent);

    // Shows `text`, or hides the line for an empty text. Nothing around it moves.
    void Say(const QString& text);
};

} // namespace veltrane::ui
