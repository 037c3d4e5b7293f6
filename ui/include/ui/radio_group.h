// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace veltrane::ui {

// A framed group of radio buttons with its caption on the frame's top edge. The buttons are
// placed by the classic arrangement rule, exactly one is selected, and only the selected one is
// a tab stop; the arrow keys move the selection within the group.

class RadioGroup : public QWidget {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return static_cast<int>(buttons_.size()); }
    QRadioButton* Button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
    const QString& Caption() const { return caption_; }
    // Where the caption is drawn on the frame's top edge.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();
    void UpdateTabStop();

    QString caption_;
    QButtonGroup* group_;
    std::vector<QRadioButton*> buttons_;
};

} // namespace veltrane::ui
