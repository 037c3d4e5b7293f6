// SPDX-License-Identifier: MIT
#include "ui/versions_dialog.h"

#include "ui/translation.h"
#include "ui/window_placement.h"
#include "words/history_words.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

// Reads the bytes as UTF-8, the encoding toStdString() gives the file name below.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// Keeps `listing` by reference, and chosen_ later points into its versions. The listing must
// therefore outlive both the dialog and any use of Chosen(), with its versions neither moved nor
// reordered meanwhile.
VersionsDialog::VersionsDialog(const VersionListing& listing, const QString& file, QWidget* parent)
    : QDialog(parent), listing_(listing) {
    setObjectName(QStringLiteral("VersionsDialog"));
    setWindowTitle(QStringLiteral(VELTRANE_TITLE));
    setWindowModality(Qt::ApplicationModal);
    const std::string shown = file.toStdString();
    auto* title = new QLabel(
        Q(listing.versions.empty() ? words::NoVersions(shown) : words::VersionsTitle(shown)), this);
    title->setObjectName(QStringLiteral("VersionsTitle"));
    title->setWordWrap(true);
    // A file name may hold '<' or '&'; left to detect the format, the label could take it for
    // markup.
    title->setTextFormat(Qt::PlainText);

    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("VersionList"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHeaderLabels(
        {QTr(words::kVersionColumn), QTr(words::kKeptColumn), QTr(words::kChangesColumn)});
    list_->setAccessibleName(Q(words::VersionsTitle(shown)));
    title->setBuddy(list_);
    // Null when the listing has no current configuration; each line below is then worded without
    // one to compare with.
    const BootConfiguration* now = listing.current ? &*listing.current : nullptr;
    // Row i of the list is versions[i]: `take` and Follow() turn a row straight back into an
    // index, so the list must stay unsorted and no version may be skipped here.
    for (const ListedVersion& listed : listing.versions) {
        const Version& v = listed.version;
        const QString line = Q(words::VersionLine(
            listed.state, listed.configuration ? &*listed.configuration : nullptr, v.bytes.size(),
            listing.now, now));
        // The list owns the item. A damaged version keeps its row, with the time column left
        // empty.
        auto* item =
            new QTreeWidgetItem(list_, {QString::number(v.number),
                                        v.damaged ? QString() : Q(words::KeptAt(v.seconds)), line});
        item->setToolTip(2, line);
    }
    list_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(true);
    list_->setVisible(!listing.versions.empty());

    // The current version's whole line, which the list's column may cut.
    details_ = new QLabel(this);
    details_->setObjectName(QStringLiteral("VersionDetails"));
    details_->setWordWrap(true);
    details_->setTextFormat(Qt::PlainText);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines from the start, so that stepping between short and long descriptions
    // within that height does not shift the list.
    details_->setMinimumHeight(details_->fontMetrics().lineSpacing() * 3);
    details_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    details_->setVisible(!listing.versions.empty());

    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(QTr(words::kOpenVersion), QDialogButtonBox::AcceptRole);
    open_->setObjectName(QStringLiteral("OpenVersion"));
    QPushButton* close =
        buttons->addButton(QTr(words::kCloseVersions), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("CloseVersions"));
    open_->setDefault(true);
    // Open, Enter or a double click take the current version, where the window can take it.
    const auto take = [this] {
        // Activating a row reaches this whatever the button's state. The check also keeps out row
        // -1, which the cast below would turn into a huge index, since Follow() disables the
        // button when no row is current.
        if (!open_->isEnabled())
            return;
        const int row = list_->indexOfTopLevelItem(list_->currentItem());
        // Set before accept() ends the dialog, so the caller finds it once the dialog is done.
        chosen_ = &listing_.versions[static_cast<std::size_t>(row)];
        accept();
    };
    connect(buttons, &QDialogButtonBox::accepted, this, take);
    connect(list_, &QTreeWidget::itemActivated, this, take);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { Follow(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(list_);
    layout->addWidget(details_);
    layout->addWidget(buttons);
    if (list_->topLevelItemCount() > 0)
        list_->setCurrentItem(list_->topLevelItem(0));
    // With an empty list no current item ever changes and no signal comes; this call is what
    // disables Open then.
    Follow();
    resize(640, listing.versions.empty() ? 120 : 360);
    // After resize(), because centring depends on the dialog's size.
    PlaceOver(*this, parent);
    // From the keyboard at once: the list, its newest version current; Close where it is empty.
    (listing.versions.empty() ? static_cast<QWidget*>(close) : list_)->setFocus();
}

// Open only for a version the window can take; its whole line below the list.
void VersionsDialog::Follow() {
    // Without a current item the index is -1, which empties the details and, tested first below,
    // stops the lookup in versions.
    const int row = list_->indexOfTopLevelItem(list_->currentItem());
    details_->setText(row >= 0 ? list_->currentItem()->text(2) : QString());
    open_->setEnabled(row >= 0 && listing_.versions[static_cast<std::size_t>(row)].state ==
                                      VersionState::BootIni);
}

} // namespace veltrane::ui
