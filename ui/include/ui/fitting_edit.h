// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>

namespace veltrane::ui {

// An edit that holds exactly what a boot.ini's text can. What is typed, pasted, dropped or
// composed goes in fitted to the rule as one ordinary edit step, so that undo takes it back like
// any other, and a balloon says what was changed. A validator keeps text set any other way
// fitted too.
class FittingEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit FittingEdit(QWidget* parent);

    // Inserts `text` at the cursor, over the selection, as typed or pasted text goes in.
    void InsertFitted(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PasteFitted(bool fromSelection);
    void Tell(const QString& notice);
};

} // namespace veltrane::ui
