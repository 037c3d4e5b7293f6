// SPDX-License-Identifier: MIT
#include "ui/file_opening.h"

#include "files/boot_ini_file.h"
#include "history/version_listing.h"
#include "ui/file_dialog.h"
#include "ui/message_boxes.h"
#include "ui/open_dialog.h"
#include "ui/translation.h"
#include "ui/versions_dialog.h"
#include "words/history_words.h"
#include "words/opening_words.h"
#include "words/warning_words.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

namespace veltrane::ui {

namespace {

// The one local file a drag carries, or an empty string.
QString DroppedFile(const QMimeData* mime) {
    // The size test comes before first(), which needs a non-empty list. Two files dragged
    // together, or a web link, give an empty string, which eventFilter takes as "not ours".
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().first().isLocalFile())
        return {};
    return mime->urls().first().toLocalFile();
}

} // namespace

// Construct this after the form's edits: findChildren sees only those that exist now, and an edit
// added later would keep its own handling of drops. The form is the QObject parent, so it deletes
// this object and the references stay valid until then.
FileOpening::FileOpening(QWidget& form, OpeningTarget& target)
    : QObject(&form), window_(form), target_(target) {
    setObjectName(QStringLiteral("Opening"));
    auto* open = new QShortcut(QKeySequence::Open, &form);
    connect(open, &QShortcut::activated, this, Guarded([this] { OpenBootIni(); }));
    form.setAcceptDrops(true);
    form.installEventFilter(this);
    // A file dropped on an edit loads too, instead of pasting its name.
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

std::vector<Warning> FileOpening::LoadBootIni(const QString& path) {
    const BootConfiguration c = ReadBootIni(QFile::encodeName(path).toStdString()).configuration;
    // The file's card first: the paths shown next are checked against it, not the last one.
    target_.SetCurrentFile(QFileInfo(path).absoluteFilePath());
    // A throw from ReadBootIni above leaves before either call on the target, so a bad file
    // changes neither the file at hand nor the controls.
    target_.ShowConfiguration(c);
    return Warnings(c);
}

void FileOpening::OpenFile(const QString& path) {
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    // The load runs while the arguments are evaluated. If it throws, no notice appears and the
    // error goes on to the Guarded wrapper of the command or drop.
    const std::string notice = words::BrokenTextsNotice(file, LoadBootIni(path));
    if (!notice.empty())
        ShowNotice(QString::fromStdString(notice));
}

void FileOpening::OpenBootIni() {
    OpenDialog dialog(this);
    dialog.Filter = BootIniFilter();
    dialog.FileName = target_.CurrentFile();
    if (dialog.Execute())
        OpenFile(dialog.FileName);
}

void FileOpening::ChooseCard() {
    const QString start = target_.CardFolder().isEmpty()
                              ? QFileInfo(target_.CurrentFile()).absolutePath()
                              : target_.CardFolder();
    const QString folder =
        ChooseFolder(&window_, QTr("Card folder"), start, QStringLiteral("CardDialog"));
    // An empty name means the user cancelled. Passed on to UseCard, it would forget the present
    // card.
    if (!folder.isEmpty())
        target_.UseCard(folder);
}

void FileOpening::OpenFolder(const QString& folder) {
    target_.UseCard(folder);
    // Its boot.ini, whatever case its name has, as the device finds it.
    const QStringList found = QDir(folder).entryList(
        {QStringLiteral("boot.ini")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    // Name filters ignore case unless QDir::CaseSensitive is given, so BOOT.INI is found too.
    // Without a match the folder is still the card, and the controls keep their values.
    if (!found.isEmpty())
        OpenFile(QDir(folder).filePath(found.first()));
}

void FileOpening::ShowMenu(const QPoint& globalPos) {
    QMenu menu(&window_);
    menu.setObjectName(QStringLiteral("FormMenu"));
    QAction* open = menu.addAction(QTr(words::kOpenCommand));
    open->setShortcut(QKeySequence::Open);
    QAction* card = menu.addAction(QTr(words::kCardCommand));
    // Stays null while there is no card. exec() also returns null when the menu is dismissed, so
    // the test of chosen below keeps a dismissal from counting as this command.
    QAction* forget = nullptr;
    if (!target_.CardFolder().isEmpty())
        forget = menu.addAction(QTr(words::kForgetCardCommand));
    QAction* make = menu.addAction(QTr(words::kMakeCommand));
    make->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* versions = menu.addAction(QTr(words::kVersionsCommand));
    QAction* chosen = menu.exec(globalPos);
    // Guarded only builds a callable; the trailing parentheses run it at once. The menu is opened
    // from eventFilter, so an escaping exception would otherwise pass into Qt's event delivery.
    if (chosen == open)
        Guarded([this] { OpenBootIni(); })();
    else if (chosen == card)
        Guarded([this] { ChooseCard(); })();
    else if (chosen && chosen == forget)
        target_.UseCard(QString());
    else if (chosen == make)
        Guarded([this] { target_.MakeBootIni(); })();
    else if (chosen == versions)
        Guarded([this] { ShowVersions(); })();
}

void FileOpening::ShowVersions() {
    const QString file = target_.CurrentFile();
    if (file.isEmpty()) {
        ShowNotice(QTr(words::kNoFileAtHand));
        return;
    }
    // Read when asked for, never at start-up.
    const VersionListing listing = ListVersions(VersionStore(VersionStore::DefaultFolder()),
                                                QFile::encodeName(file).toStdString());
    VersionsDialog dialog(listing, QDir::toNativeSeparators(file), &window_);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return;
    // Into the controls only: the file at hand stays, and Make boot.ini keeps it in turn.
    const BootConfiguration& c = *dialog.Chosen()->configuration;
    // The configuration is held by reference, so the listing and the dialog must live until
    // Warnings has read it below.
    target_.ShowConfiguration(c);
    const std::string notice =
        words::BrokenTextsNotice(QDir::toNativeSeparators(file).toStdString(), Warnings(c));
    if (!notice.empty())
        ShowNotice(QString::fromStdString(notice));
}

// Returning true ends the event here; a break hands it to the base class, which lets the watched
// widget handle it as usual.
bool FileOpening::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ContextMenu:
        // A right click on an edit arrives with that edit as watched, so the edit keeps its own
        // context menu.
        if (watched != &window_)
            break;
        ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves both. Qt
        // delivers a drop only where the drag was accepted.
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFile(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // Copied out now because the mime data belongs to the drag and may be gone when the timer
        // fires. The timers take this object as context, so they do nothing once it is destroyed.
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->acceptProposedAction();
        // Once the drop has been delivered: a box opened inside it would run its own event loop
        // while the drag is still being handed over.
        if (QFileInfo(path).isDir())
            QTimer::singleShot(0, this, Guarded([this, path] { OpenFolder(path); }));
        else
            QTimer::singleShot(0, this, Guarded([this, path] { OpenFile(path); }));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltrane::ui
