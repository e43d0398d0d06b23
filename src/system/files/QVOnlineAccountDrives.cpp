#include "QVOnlineAccountDrives.h"

#include "QVGioLibrary.h"
#include "QVPlugin.h"

#include <QFile>
#include <QUrl>

namespace zinnor {

namespace QVOnlineAccountDrives {

const QStringList &schemes()
{
    // The backends of the online accounts' files: Google Drive, OneDrive,
    // and WebDAV (Nextcloud, ownCloud and other WebDAV accounts).
    static const QStringList names{QStringLiteral("google-drive"), QStringLiteral("onedrive"),
                                   QStringLiteral("dav"), QStringLiteral("davs")};
    return names;
}

bool isOnlineAccountURI(const QString &uri)
{
    const QUrl url(uri);
    return url.isValid() && schemes().contains(url.scheme().toLower());
}

QList<QVOnlineAccountDrive> mountedDrives()
{
    QList<QVOnlineAccountDrive> drives;
    const QVGioLibrary1 *library = QVPlugins::instance<QVGioLibrary1>("gio", "QVGioLibrary1Instance");
    if (!library)
        return drives;
    for (const QVGioLibrary1::Mount &mount : library->mounts()) {
        // Without the FUSE bridge the drive has no path other programs
        // could open its files by.
        if (!mount.path.isEmpty() && isOnlineAccountURI(mount.uri))
            drives.append({mount.name, mount.uri, QFile::decodeName(mount.path)});
    }
    return drives;
}

} // namespace QVOnlineAccountDrives

} // namespace zinnor
