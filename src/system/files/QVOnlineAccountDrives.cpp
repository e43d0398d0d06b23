#include "QVOnlineAccountDrives.h"

#include <QFile>
#include <QUrl>

// GLib's headers use a name that Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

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
    GVolumeMonitor *monitor = g_volume_monitor_get();
    if (!monitor)
        return drives;
    GList *mounts = g_volume_monitor_get_mounts(monitor);
    for (GList *each = mounts; each; each = each->next) {
        GMount *mount = G_MOUNT(each->data);
        GFile *root = g_mount_get_root(mount);
        gchar *uri = g_file_get_uri(root);
        gchar *path = g_file_get_path(root);
        gchar *name = g_mount_get_name(mount);
        const QString rootURI = QString::fromUtf8(uri);
        // Without the FUSE bridge the drive has no path other programs
        // could open its files by.
        if (path && isOnlineAccountURI(rootURI))
            drives.append({QString::fromUtf8(name), rootURI, QFile::decodeName(path)});
        g_free(name);
        g_free(path);
        g_free(uri);
        g_object_unref(root);
    }
    g_list_free_full(mounts, g_object_unref);
    g_object_unref(monitor);
    return drives;
}

} // namespace QVOnlineAccountDrives
