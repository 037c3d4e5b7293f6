// SPDX-License-Identifier: MIT
#pragma once

#include "words/value_words.h"

#include <QScrollBar>

namespace veltrane::ui {

// A horizontal scroll bar that is a tab stop and answers the keys as the platform's own bars do:
// Right and Down raise the position by the small change, Left and Up lower it, Page Down and
// Page Up move by the large change, Home and End go to the ends. Its tooltip and accessible
// description say its value ("Red 12 of 31"), and keyboard focus shows as an outline around it.
class ScrollBar : public QScrollBar {
    Q_OBJECT
public:
    ScrollBar(int min, int max, int smallChange, int largeChange, QWidget* parent);

    // The channel the value measures, for the tooltip: "Red 12 of 31".
    void SetChannel(words::Channel channel);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void DescribeValue();

    words::Channel channel_ = words::Channel::Red;
};

} // namespace veltrane::ui
