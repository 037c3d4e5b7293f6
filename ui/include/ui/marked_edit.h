// SPDX-License-Identifier: MIT
#pragma once

#include "ui/fitting_edit.h"

class QAction;

namespace veltrane::ui {

// An edit with a warning mark at its end, shown while its action is visible. The text's room
// ends before the mark, so the mark never hides the end of the text. The mark's sentence is its
// tooltip and the edit's accessible description: screen readers hear it once, from the edit,
// and the mark itself is drawn, not a widget of its own.
class MarkedEdit : public FittingEdit {
    Q_OBJECT
public:
    explicit MarkedEdit(QWidget* parent);

    // Its visibility, icon and tooltip are the mark's.
    QAction* Mark() const { return mark_; }
    // Where the mark is drawn, in the edit.
    QRect MarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FollowMark();

    QAction* mark_;
};

} // namespace veltrane::ui
