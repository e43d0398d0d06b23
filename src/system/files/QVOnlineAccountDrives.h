// The drives of the desktop's online accounts: the GVfs mounts of cloud
// services (Google Drive, OneDrive, WebDAV shares such as Nextcloud's) that
// the desktop's volume monitor lists, each with the local folder through
// which other programs reach it (GVfs's FUSE bridge). The cloud documents
// scanner indexes them; every listing of such a drive is a request over the
// network, so its callers list it away from the main thread and give up on
// a drive that does not answer.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zinnor {

struct QVOnlineAccountDrive
{
    // The mount's name as the file manager shows it ("user@gmail.com").
    QString name;
    // The mount's root, e.g. "google-drive://user@gmail.com/".
    QString uri;
    // The root's local path through GVfs's FUSE bridge.
    QString path;
    bool operator==(const QVOnlineAccountDrive &other) const = default;
};

namespace QVOnlineAccountDrives {

// The URI schemes of online-account drives.
const QStringList &schemes();
// Whether a mount root's URI is one of an online-account drive.
bool isOnlineAccountURI(const QString &uri);
// The mounted online-account drives that have a local path. Asks the
// volume monitor over the session bus: worker threads only.
QList<QVOnlineAccountDrive> mountedDrives();

} // namespace QVOnlineAccountDrives

} // namespace zinnor
