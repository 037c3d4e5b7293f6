// SPDX-License-Identifier: MIT
#include "ui/card_marks.h"

#include "ui/card_watch.h"
#include "ui/marked_edit.h"
#include "words/opening_words.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStringListModel>
#include <QStyle>
#include <QTimer>
#include <algorithm>

namespace veltrane::ui {

CardMarks::CardMarks(QWidget& window, const std::array<QLineEdit*, kUserEntries>& paths,
                     QLabel& line, std::function<BootConfiguration()> values)
    : QObject(&window), paths_(paths), line_(line), values_(std::move(values)) {
    setObjectName(QStringLiteral("CardMarks"));
    watch_ = new CardWatch(&window);
    watch_->setObjectName(QStringLiteral("Card"));
    const QIcon warning = window.style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        QLineEdit* edit = paths_[i];
        // Inside the edit, at its end: no control of the layout moves.
        marks_[i] = static_cast<MarkedEdit*>(edit)->Mark();
        marks_[i]->setIcon(warning);
        marks_[i]->setObjectName(QStringLiteral("PathMark%1").arg(i + 1));
        const int index = static_cast<int>(i);
        connect(edit, &QLineEdit::textChanged, edit, [this] { Check(); });
        connect(edit, &QLineEdit::textEdited, edit,
                [this, index](const QString& text) { watch_->Complete(index, text); });
    }
    connect(watch_, &CardWatch::checked, this, &CardMarks::ShowWarnings);
    connect(watch_, &CardWatch::completed, this, &CardMarks::Offer);
    connect(watch_, &CardWatch::rootChanged, this, [this](const QString& root) {
        ShowRoot(root);
        // Completion from the card, once there is one.
        if (!root.isEmpty())
            for (std::size_t i = 0; i < kUserEntries; ++i)
                CompleterOf(i);
        Check();
    });
    // Back from elsewhere, the card may hold other files.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state != Qt::ApplicationActive)
                    return;
                watch_->Refresh();
                Check();
            });
}

void CardMarks::FollowFile(const QString& path) {
    if (!chosen_)
        watch_->SetFile(path);
}

void CardMarks::UseCard(const QString& folder) {
    chosen_ = !folder.isEmpty();
    watch_->SetRoot(folder.isEmpty() ? QString() : QDir(folder).absolutePath());
}

// One check for all that changed in one go, such as the four paths of a file opened.
void CardMarks::Check() {
    if (checkDue_)
        return;
    checkDue_ = true;
    QTimer::singleShot(0, this, [this] {
        checkDue_ = false;
        watch_->Check(values_());
    });
}

void CardMarks::ShowRoot(const QString& root) {
    root_ = root;
    const QString line =
        QString::fromStdString(words::CardInUse(QDir::toNativeSeparators(root).toStdString()));
    // A long folder keeps its start and its end, its middle given way; the tooltip has it whole.
    line_.setText(line_.fontMetrics().elidedText(line, Qt::ElideMiddle, line_.width()));
    line_.setToolTip(line);
    line_.setAccessibleName(line);
    line_.setVisible(!root.isEmpty());
}

// Made once a card is known: without one there is nothing to complete.
QCompleter* CardMarks::CompleterOf(std::size_t index) {
    QLineEdit* edit = paths_[index];
    if (QCompleter* completer = edit->completer())
        return completer;
    auto* completer = new QCompleter(QStringList(), edit);
    completer->setObjectName(QStringLiteral("PathCompleter%1").arg(index + 1));
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    edit->setCompleter(completer);
    // A folder taken from the list is typed on into: offer what it holds.
    connect(
        completer, qOverload<const QString&>(&QCompleter::activated), this,
        [this, index](const QString& text) { watch_->Complete(static_cast<int>(index), text); });
    return completer;
}

void CardMarks::ShowWarnings(const QStringList& warnings) {
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const QString& text = warnings.value(static_cast<qsizetype>(i));
        // The edit says it: its description, once.
        marks_[i]->setToolTip(text);
        marks_[i]->setVisible(!text.isEmpty());
    }
}

void CardMarks::Offer(int index, const QString& typed, const QStringList& proposals) {
    const auto i = static_cast<std::size_t>(index);
    QLineEdit* edit = paths_[i];
    // An answer to text that has changed since, or to an edit left, is of no use.
    if (edit->text() != typed || !edit->hasFocus())
        return;
    QCompleter* completer = CompleterOf(i);
    static_cast<QStringListModel*>(completer->model())->setStringList(proposals);
    if (proposals.isEmpty()) {
        completer->popup()->hide();
        return;
    }
    completer->setCompletionPrefix(typed);
    // As wide as its longest name needs; Qt keeps it inside the screen.
    QAbstractItemView* list = completer->popup();
    int widest = 0;
    for (const QString& proposal : proposals)
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(proposal));
    const int chrome =
        2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 16;
    completer->complete(QRect(0, 0, std::max(edit->width(), widest + chrome), edit->height()));
}

} // namespace veltrane::ui
