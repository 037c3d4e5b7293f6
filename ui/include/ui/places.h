// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace veltrane::ui {

// A mounted file system, as far as the file dialogs care.
struct Volume {
    QString rootPath;
    QString name;
    QByteArray fileSystemType;
    bool ready = false;
};

QList<Volume> MountedVolumes();

// The places the file dialogs offer in their sidebar: the home folder, each mounted removable or
// external volume (where desktops mount them: below /media, /run/media or /mnt), and the whole
// computer. A memory card is one click away.
QList<QUrl> SidebarPlaces(const QString& home, const QList<Volume>& volumes);

} // namespace veltrane::ui
