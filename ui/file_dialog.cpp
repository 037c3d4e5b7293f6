// SPDX-License-Identifier: MIT
#include "ui/file_dialog.h"

#include <QFileDialog>

namespace veltrane::ui {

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

bool FileDialog::Execute() {
    QFileDialog dialog(nullptr, Title, InitialDir);
    dialog.setObjectName(objectName());
    // Qt's own dialog behaves the same on every desktop, and tests can reach its parts.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving_ ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    const QStringList filters = NameFiltersFor(Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(FilterIndex - 1, filters.first()));
    }
    dialog.setDefaultSuffix(DefaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(Options & ofOverwritePrompt));
    dialog.setSizeGripEnabled(Options & ofEnableSizing);
    if (!FileName.isEmpty())
        dialog.selectFile(FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = dialog.selectedFiles().constFirst();
    return true;
}

} // namespace veltrane::ui
