#include "QVSQLiteDatabaseProxy.h"

#include "QVCacheManager.h"
#include "QVDigest.h"
#include "QVPathExtensions.h"
#include "QVProcess.h"
#include "QVRegularFile.h"
#include "QVUserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

constexpr QFileDevice::Permissions PrivateFolderPermissions
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions PrivateFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Makes the folder and the missing folders above it, each readable by the
// user only.
bool makePrivatePath(const QString &path)
{
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = stringByDeletingLastPathComponent(path);
    if (parent != path && !parent.isEmpty() && !makePrivatePath(parent))
        return false;
    return QDir().mkdir(path, PrivateFolderPermissions) || QFileInfo(path).isDir();
}

// Copies the source to the copy through a temporary file beside it, so a
// reader never sees half a copy; the copy gets the source's modification time.
// The database belongs to another application and may be anything under its
// name: only a regular file of at most the copy limit is copied, one that grows
// past the limit while being copied is dropped.
void copyWithModificationTime(const QString &source, const QString &copy, const QDateTime &modified)
{
    const int input = QVOpenRegularFile(source);
    if (input < 0)
        return;
    const auto closeInput = qScopeGuard([input] { ::close(input); });
    struct stat status;
    if (::fstat(input, &status) != 0 || status.st_size > QVSQLiteDatabaseProxy::maximumCopiedFileSize)
        return;
    QTemporaryFile output(copy + QStringLiteral(".XXXXXX"));
    if (!output.open()) // QTemporaryFile makes its file 0600
        return;
    std::vector<char> buffer(64 * 1024);
    qint64 total = 0;
    for (;;) {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return;
        if (got == 0)
            break;
        total += got;
        if (total > QVSQLiteDatabaseProxy::maximumCopiedFileSize)
            return;
        if (output.write(buffer.data(), got) != got)
            return;
    }
    if (!output.flush())
        return;
    output.setPermissions(PrivateFilePermissions);
    output.setFileTime(modified, QFileDevice::FileModificationTime);
    QFile::remove(copy);
    if (output.rename(copy))
        output.setAutoRemove(false);
}

} // namespace

QString QVSQLiteDatabaseProxy::proxyPathInCacheFolder(const QString &folder, const QString &databasePath,
                                                      const QString &applicationBundleIdentifier)
{
    if (!QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("SQLiteDatabaseReplication"))
        || !QVProcess::processWithBundleIdentifier(applicationBundleIdentifier))
        return databasePath;

    const QString copyFolder = folder + u'/' + sha1DigestString(databasePath);
    const QString proxyPath = copyFolder + u'/' + lastPathComponent(databasePath);
    makePrivatePath(copyFolder);
    for (const QString &suffix : {QString(), QStringLiteral("-shm"), QStringLiteral("-wal")}) {
        const QFileInfo source(databasePath + suffix);
        const QString copy = proxyPath + suffix;
        const QFileInfo copyInfo(copy);
        const QDateTime sourceModified = source.exists() ? source.lastModified().toUTC() : QDateTime();
        if (copyInfo.exists()) {
            if (source.exists() && copyInfo.lastModified().toUTC() == sourceModified)
                continue;
            QFile::remove(copy);
        }
        if (source.exists())
            copyWithModificationTime(source.filePath(), copy, sourceModified);
    }
    return proxyPath;
}

QString QVSQLiteDatabaseProxy::temporaryProxyPathForDatabasePath(const QString &databasePath,
                                                                 const QString &applicationBundleIdentifier)
{
    return proxyPathInCacheFolder(QVCacheManager::temporaryCacheFolderPath() + u'/' + applicationBundleIdentifier,
                                  databasePath, applicationBundleIdentifier);
}

} // namespace zinnor
