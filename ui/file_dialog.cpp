// SPDX-License-Identifier: MIT
#include "ui/file_dialog.h"

#include "ui/places.h"
#include "ui/translation.h"
#include "ui/window_placement.h"
#include "words/window_words.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QSplitter>
#include <QTreeView>

namespace veltrane::ui {

QString BootIniFilter() {
    return QTr(words::kBootIniFileType) + QStringLiteral("|boot.ini");
}

QStringList NameFiltersFor(const QString& filter) {
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts.at(i);
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';')).join(QLatin1Char(' '));
        const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
        // Qt takes the patterns from the last brackets; add them unless the text ends in them.
        result << (description.endsWith(bracketed) ? description
                                                   : description + QLatin1Char(' ') + bracketed);
    }
    return result;
}

namespace {
constexpr QSize kDialogSize(800, 500);
constexpr int kSidebarWidth = 180;
} // namespace

// The window the dialog is a component of, as its owner.
QWidget* FileDialog::OwnerWindow() const {
    for (QObject* up = parent(); up; up = up->parent())
        if (auto* widget = qobject_cast<QWidget*>(up))
            return widget->window();
    return MainWindow();
}

namespace {

// What every file dialog of the program shares: Qt's own dialog, which behaves the same on
// every desktop and whose parts tests can reach, application-modal over the window, with the
// cards in its sidebar.
void SetUp(QFileDialog& dialog, const QString& objectName, QWidget* owner) {
    dialog.setObjectName(objectName);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    PlaceOver(dialog, owner);
    dialog.setSidebarUrls(SidebarPlaces(QDir::homePath(), MountedVolumes()));
}

} // namespace

QString ChooseFolder(QWidget* owner, const QString& title, const QString& start,
                     const QString& objectName) {
    QFileDialog dialog(nullptr, title, start);
    SetUp(dialog, objectName, owner ? owner->window() : MainWindow());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.resize(dialog.sizeHint().expandedTo(kDialogSize));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool FileDialog::Execute() {
    QFileDialog dialog(nullptr, Title, InitialDir);
    SetUp(dialog, objectName(), OwnerWindow());
    dialog.setAcceptMode(saving_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = NameFiltersFor(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    dialog.setSizeGripEnabled(Options & ofEnableSizing);
    dialog.setViewMode(QFileDialog::Detail);
    // Large enough that the places and the list's columns show whole: names, sizes and dates.
    dialog.resize(dialog.sizeHint().expandedTo(kDialogSize));
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter")))
        splitter->setSizes({kSidebarWidth, kDialogSize.width() - kSidebarWidth});
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace veltrane::ui
