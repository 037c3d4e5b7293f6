// SPDX-License-Identifier: MIT
#include "ui/fitting_edit.h"

#include "format/text_rule.h"
#include "ui/balloon.h"
#include "ui/text_rule_validator.h"
#include "words/text_words.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

namespace veltrane::ui {

namespace {

// Passes what the user types, composes, pastes or drops through FitInsertedText before QLineEdit
// takes it. Each way in gets the fitted text together with its changes, gives the text to the base
// class and hands the notice about the changes to Tell, which shows it in the window's balloon.
// Typed and composed text that needs no change takes QLineEdit's usual path. Text set by code with
// setText goes through none of this.
FittedText Fitted(const QString& text) {
    return FitInsertedText(text.toStdString());
}

// Whether a key press would put its text into the edit, as the line edit itself decides.
bool InsertsText(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar c = text.front();
    // Format characters, such as the zero-width joiner, are inserted whatever modifiers are held.
    if (c.category() == QChar::Other_Format)
        return true;
    // Compared exactly: Ctrl+S is a command, but Ctrl with Alt, as AltGr may arrive, can still
    // type a character.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ShiftModifier | Qt::ControlModifier))
        return false;
    // A character beyond the first 65,536 arrives as two surrogates, neither printable by itself,
    // so the pair is tested.
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate());
}

} // namespace

FittingEdit::FittingEdit(QWidget* parent) : QLineEdit(parent) {
    // QLineEdit takes back an edit its validator finds invalid, so text has to be fitted before it
    // is inserted.
    setValidator(new TextRuleValidator(this));
}

// Replaces the selection, even when fitting leaves nothing of the text.
void FittingEdit::InsertFitted(const QString& text) {
    const FittedText fitted = Fitted(text);
    // An ordinary insertion: undo takes it back with the rest of what was typed or pasted.
    insert(QString::fromStdString(fitted.text));
    Tell(QString::fromStdString(words::FittingNotice(fitted.changes)));
}

void FittingEdit::Tell(const QString& notice) {
    // An empty text would make the balloon hide, and with it a note still being read.
    if (!notice.isEmpty())
        BalloonOf(window()).Say(this, notice);
}

void FittingEdit::PasteFitted(bool fromSelection) {
    // Needed because insert() works on a read-only edit too: that setting only stops the user's
    // own input.
    if (isReadOnly())
        return;
    const QString text = QApplication::clipboard()->text(fromSelection ? QClipboard::Selection
                                                                       : QClipboard::Clipboard);
    if (!text.isEmpty())
        InsertFitted(text);
}

void FittingEdit::keyPressEvent(QKeyEvent* event) {
    // Tested first, since Ctrl+V does not count as typing in InsertsText and would reach
    // QLineEdit's own paste.
    if (event->matches(QKeySequence::Paste)) {
        PasteFitted(false);
        event->accept();
        return;
    }
    if (!isReadOnly() && InsertsText(*event) && Fitted(event->text()).changes.Changed()) {
        InsertFitted(event->text());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FittingEdit::inputMethodEvent(QInputMethodEvent* event) {
    const FittedText fitted = Fitted(event->commitString());
    // Covers the events that only update the composition: their commit string is empty.
    if (!fitted.changes.Changed()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // The composition ends with what the edit can hold.
    QInputMethodEvent changed(event->preeditString(), event->attributes());
    // The range to replace lies in the text already in the edit, so it holds even when the commit
    // string has become shorter.
    changed.setCommitString(QString::fromStdString(fitted.text), event->replacementStart(),
                            event->replacementLength());
    QLineEdit::inputMethodEvent(&changed);
    Tell(QString::fromStdString(words::FittingNotice(fitted.changes)));
}

void FittingEdit::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime || !mime->hasText() || mime->hasUrls()) {
        QLineEdit::dropEvent(event);
        return;
    }
    const FittedText fitted = Fitted(mime->text());
    // The drop event does not own its data; this lives until the base class has taken the text.
    QMimeData fittedMime;
    fittedMime.setText(QString::fromStdString(fitted.text));
    QDropEvent fittedDrop(event->position(), event->possibleActions(), &fittedMime,
                          event->buttons(), event->modifiers(), event->type());
    fittedDrop.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&fittedDrop);
    // The drag's source learns the outcome from the original event, for instance whether to remove
    // text that was moved, so the result is copied back.
    event->setDropAction(fittedDrop.dropAction());
    event->setAccepted(fittedDrop.isAccepted());
    Tell(QString::fromStdString(words::FittingNotice(fitted.changes)));
}

void FittingEdit::mouseReleaseEvent(QMouseEvent* event) {
    // X11's paste of the selection with the middle button.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection() &&
        !isReadOnly()) {
        // Puts the cursor where the click was and drops any selection, so the paste goes in there
        // and replaces nothing.
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        PasteFitted(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void FittingEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Its Paste goes through the rule like Ctrl+V.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // Without this the standard paste would run as well and insert the text a second time.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { PasteFitted(false); });
        }
    }
    menu->popup(event->globalPos());
}

} // namespace veltrane::ui
