// SPDX-License-Identifier: MIT
#include "ui/places.h"

#include <QStorageInfo>

namespace veltrane::ui {

// Copies the system's mounts into plain Volume records and picks the sidebar's entries from such a
// list: home first, then ready volumes under the removable-media folders, then the file system
// root.
QList<Volume> MountedVolumes() {
    QList<Volume> volumes;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
        volumes.push_back({storage.rootPath(), storage.displayName(), storage.fileSystemType(),
                           storage.isReady() && storage.isValid()});
    return volumes;
}

QList<QUrl> SidebarPlaces(const QString& home, const QList<Volume>& volumes) {
    QList<QUrl> places{QUrl::fromLocalFile(home)};
    for (const Volume& volume : volumes) {
        // The trailing slash matters: "/media/usb" matches, while a volume mounted at "/media"
        // itself does not.
        const bool removable = volume.rootPath.startsWith(QLatin1String("/media/")) ||
                               volume.rootPath.startsWith(QLatin1String("/run/media/")) ||
                               volume.rootPath.startsWith(QLatin1String("/mnt/"));
        const QUrl url = QUrl::fromLocalFile(volume.rootPath);
        // A root listed twice, or equal to home, appears once.
        if (volume.ready && removable && !places.contains(url))
            places << url;
    }
    places << QUrl(QStringLiteral("file:"));
    return places;
}

} // namespace veltrane::ui
