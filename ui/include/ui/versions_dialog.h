// SPDX-License-Identifier: MIT
#pragma once

#include "history/version_listing.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace veltrane::ui {

// The earlier versions of the boot.ini at hand, newest first: each one's number, when it was
// kept and what changed from it to the file now. Open takes the one chosen; nothing is written
// until Make boot.ini. A version that is damaged or no boot.ini is listed but cannot be opened.
class VersionsDialog : public QDialog {
    Q_OBJECT
public:
    VersionsDialog(const VersionListing& listing, const QString& file, QWidget* parent);

    // The version Open took, once the dialog is done; none after Close.
    const ListedVersion* Chosen() const { return chosen_; }

private:
    void Follow();

    const VersionListing& listing_;
    QTreeWidget* list_;
    QLabel* details_;
    QPushButton* open_;
    const ListedVersion* chosen_ = nullptr;
};

} // namespace veltrane::ui
