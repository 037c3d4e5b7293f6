// SPDX-License-Identifier: MIT
#include "ui/file_opening.h"

#include "core/boot_ini_reader.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"
#include "ui/save_dialog.h"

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
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().first().isLocalFile())
        return {};
    return mime->urls().first().toLocalFile();
}

} // namespace

FileOpening::FileOpening(TForm1& form) : QObject(&form), form_(form) {
    setObjectName(QStringLiteral("Opening"));
    auto* open = new QShortcut(QKeySequence::Open, &form);
    connect(open, &QShortcut::activated, this, Guarded([this] { OpenBootIni(); }));
    form.setAcceptDrops(true);
    form.installEventFilter(this);
    // A file dropped on an edit loads too, instead of pasting its name.
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        edit->installEventFilter(this);
}

std::vector<BrokenText> FileOpening::LoadBootIni(const QString& path) {
    const BootConfiguration c = ReadBootIni(QFile::encodeName(path).toStdString()).configuration;
    form_.ShowConfiguration(c);
    form_.SaveDialog1->FileName = QFileInfo(path).absoluteFilePath();
    return BrokenTexts(c);
}

void FileOpening::OpenFile(const QString& path) {
    const std::vector<BrokenText> broken = LoadBootIni(path);
    if (broken.empty())
        return;
    const std::string file = QDir::toNativeSeparators(path).toStdString();
    const QString text = QString::fromStdString(BrokenTextsNotice(file, broken));
    ShowNotice(text);
}

void FileOpening::OpenBootIni() {
    OpenDialog dialog(this);
    dialog.Filter = QString::fromLatin1(kBootIniFilter);
    dialog.FileName = form_.SaveDialog1->FileName;
    if (dialog.Execute())
        OpenFile(dialog.FileName);
}

void FileOpening::ShowMenu(const QPoint& globalPos) {
    QMenu menu(&form_);
    menu.setObjectName(QStringLiteral("FormMenu"));
    QAction* open = menu.addAction(tr("Open boot.ini\u2026"));
    open->setShortcut(QKeySequence::Open);
    QAction* make = menu.addAction(tr("Make boot.ini\u2026"));
    make->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    QAction* chosen = menu.exec(globalPos);
    if (chosen == open)
        Guarded([this] { OpenBootIni(); })();
    else if (chosen == make)
        Guarded([this] { form_.Button1Click(form_.Button1); })();
}

bool FileOpening::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ContextMenu:
        if (watched != &form_)
            break;
        ShowMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (DroppedFile(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = DroppedFile(drop->mimeData());
        if (path.isEmpty())
            break;
        drop->acceptProposedAction();
        // Once the drop has been delivered: a box opened inside it would run its own event loop
        // while the drag is still being handed over.
        QTimer::singleShot(0, this, Guarded([this, path] { OpenFile(path); }));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltrane::ui
