/*
 * Finds the local folders that Nextcloud, ownCloud and Dropbox keep in sync by reading the
 * clients' own settings files, and answers questions about paths inside them. One list, shared by
 * all instances behind a mutex, feeds observedPaths(), the factory check and the path
 * descriptions. The first request fills it through readFolders(); forgetFolders() drops it, and
 * the next request reads the files again. updateIndexForReason() does that before each update it
 * passes on to the base class.
 */
#include "QVZRCloudDocumentsRule.h"

#include "QVIniFile.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStandardPaths>
#include <optional>

namespace zinnor {

namespace {

const QString OnlineDriveSubfolderLevelsKey = QStringLiteral("onlineDriveSubfolderLevels");

QMutex &foldersMutex()
{
    static QMutex mutex;
    return mutex;
}

// Null means not read yet, while an empty list is a finished answer and is kept as well, so a
// machine without sync clients doesn't reread the files on each call. The reference gives direct
// access to the shared list: hold foldersMutex() while using it.
std::optional<QList<QVZRCloudDocumentsRule::Folder>> &keptFolders()
{
    static std::optional<QList<QVZRCloudDocumentsRule::Folder>> folders;
    return folders;
}

// Paths are compared as plain text further down, so they need one spelling. The size check keeps
// the root "/" from becoming an empty string.
QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Runs while applicationSpecificDocumentsFolders() holds the mutex, which isn't recursive. Calling
// that method or forgetFolders() from here would deadlock.
QList<QVZRCloudDocumentsRule::Folder> readFolders()
{
    QList<QVZRCloudDocumentsRule::Folder> folders;
    // Shared by the three clients: a path that two of them list belongs to the one added first.
    QStringList seen;
    const auto add = [&](const QString &client, const QStringList &paths) {
        bool first = true;
        for (const QString &raw : paths) {
            const QString path = withoutTrailingSlash(QDir::cleanPath(raw));
            // Drops relative and empty paths, repeats, and folders that no longer exist on disk.
            if (!path.startsWith(u'/') || seen.contains(path) || !QFileInfo(path).isDir())
                continue;
            seen.append(path);
            // The bare client name goes to the first folder accepted, not the first listed. With
            // "/home/u/Nextcloud" and "/home/u/Work" the names are "Nextcloud" and "Nextcloud
            // (Work)"; if the former is gone, "Work" is shown as "Nextcloud".
            const QString name = first ? client : QStringLiteral("%1 (%2)").arg(client, QFileInfo(path).fileName());
            folders.append({path, name});
            first = false;
        }
    };
    add(QStringLiteral("Nextcloud"),
        QVZRCloudDocumentsRule::folderPathsOfSyncClientSettings(QVZRCloudDocumentsRule::nextcloudSettingsPath()));
    add(QStringLiteral("ownCloud"),
        QVZRCloudDocumentsRule::folderPathsOfSyncClientSettings(QVZRCloudDocumentsRule::ownCloudSettingsPath()));
    const std::optional<QByteArray> info = QVReadRegularFile(QVZRCloudDocumentsRule::dropboxInfoPath(),
                                                             QVZRCloudDocumentsRule::MaximumSettingsFileSize);
    if (info)
        add(QStringLiteral("Dropbox"), QVZRCloudDocumentsRule::folderPathsOfDropboxInfo(*info));
    return folders;
}

} // namespace

QString QVZRCloudDocumentsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("CloudDriveTemplate");
}

QString QVZRCloudDocumentsRule::nextcloudSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Nextcloud/nextcloud.cfg");
}

QString QVZRCloudDocumentsRule::ownCloudSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ownCloud/owncloud.cfg");
}

QString QVZRCloudDocumentsRule::dropboxInfoPath()
{
    return QDir::homePath() + QStringLiteral("/.dropbox/info.json");
}

QStringList QVZRCloudDocumentsRule::observedPaths() const
{
    QStringList paths{nextcloudSettingsPath(), ownCloudSettingsPath(), dropboxInfoPath()};
    for (const Folder &folder : applicationSpecificDocumentsFolders())
        paths.append(folder.path);
    return paths;
}

void QVZRCloudDocumentsRule::updateIndexForReason(const QString &reason)
{
    // Must come before the base call, or a scan started there could still get the old list.
    forgetFolders();
    QVZRIndexingRule::updateIndexForReason(reason);
}

QVariant QVZRCloudDocumentsRule::valueForKey(const QString &key) const
{
    if (key == OnlineDriveSubfolderLevelsKey)
        return m_onlineDriveSubfolderLevels;
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRCloudDocumentsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == OnlineDriveSubfolderLevelsKey)
        setOnlineDriveSubfolderLevels(value.toLongLong());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRCloudDocumentsRule::setOnlineDriveSubfolderLevels(qint64 levels)
{
    // Negative levels are stored as 0, and so is a value from setValueForKey() that isn't a
    // number.
    changeValue(m_onlineDriveSubfolderLevels, std::max<qint64>(levels, 0), OnlineDriveSubfolderLevelsKey);
}

QStringList QVZRCloudDocumentsRule::folderPathsOfSyncClientSettings(const QString &path)
{
    const std::optional<QVariantMap> settings = dictionaryWithContentsOfIniFile(path);
    if (!settings)
        return {};
    const QVariantMap accounts = settings->value(QStringLiteral("Accounts")).toMap();
    QStringList folders;
    // The map sorts its keys as text, so an account "10" comes before an account "2". This order
    // decides which folder gets the bare client name in readFolders().
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        if (it.key().endsWith(QLatin1String("\\localPath")) && !it.value().toString().isEmpty())
            folders.append(it.value().toString());
    }
    return folders;
}

QStringList QVZRCloudDocumentsRule::folderPathsOfDropboxInfo(const QByteArray &json)
{
    // Text that isn't valid JSON, or whose top level isn't an object, gives an empty object here
    // and so an empty list.
    const QJsonObject accounts = QJsonDocument::fromJson(json).object();
    QStringList keys = accounts.keys();
    if (keys.removeOne(QStringLiteral("personal")))
        keys.prepend(QStringLiteral("personal"));
    QStringList folders;
    for (const QString &key : std::as_const(keys)) {
        const QString path = accounts.value(key).toObject().value(QStringLiteral("path")).toString();
        if (!path.isEmpty())
            folders.append(path);
    }
    return folders;
}

QList<QVZRCloudDocumentsRule::Folder> QVZRCloudDocumentsRule::applicationSpecificDocumentsFolders()
{
    QMutexLocker lock(&foldersMutex());
    if (!keptFolders())
        keptFolders() = readFolders();
    // The copy is made before the lock is released, so callers can walk their list while another
    // thread forgets the shared one.
    return *keptFolders();
}

void QVZRCloudDocumentsRule::forgetFolders()
{
    QMutexLocker lock(&foldersMutex());
    keptFolders().reset();
}

QString QVZRCloudDocumentsRule::cloudParentFolderDescriptionForPath(const QString &path)
{
    // The innermost synced folder holds the path.
    const Folder *holder = nullptr;
    // Held in a local because the holder pointer refers to an element of this list until the end
    // of the method.
    const QList<Folder> folders = applicationSpecificDocumentsFolders();
    for (const Folder &folder : folders) {
        // The added slash keeps "/home/u/Nextcloud2" out of "/home/u/Nextcloud". The root needs
        // its own test, since adding a slash to it gives "//".
        const bool inside = path == folder.path || path.startsWith(folder.path + u'/') || folder.path == u"/";
        if (inside && (!holder || folder.path.size() > holder->path.size()))
            holder = &folder;
    }
    if (!holder)
        return QString();
    // Empty but not null, so that callers can tell a synced folder itself from a path outside all
    // of them.
    if (path == holder->path)
        return QStringLiteral("");
    QStringList parts{holder->name};
    // For "/home/u/Nextcloud/Photos/2024/a.jpg" the parts are Nextcloud, Photos, 2024 and a.jpg;
    // dropping the last leaves "Nextcloud ▸ Photos ▸ 2024". A file directly in the synced folder
    // gives just "Nextcloud".
    parts += path.mid(holder->path.size()).split(u'/', Qt::SkipEmptyParts);
    parts.removeLast();
    return parts.join(QStringLiteral(" \u25B8 "));
}

QString QVZRCloudDocumentsRule::synchronizedFolderName(const QString &path)
{
    for (const Folder &folder : applicationSpecificDocumentsFolders()) {
        if (folder.path == path)
            return folder.name;
    }
    return QString();
}

} // namespace zinnor
