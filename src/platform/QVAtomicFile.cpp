/*
 * Makes folders, narrows permissions to the owner and replaces files as a whole. New content goes
 * to a temporary file, which takes the place of the old one only after it has been restricted if
 * asked, written, flushed and synced; a failure before that leaves the old file as it was.
 * Failures reach the caller as false, with the details in a QVError or, for QVRestrictToOwner(),
 * in the log.
 */
#include "QVAtomicFile.h"

#include "QVFileSystemNames.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

Q_LOGGING_CATEGORY(lcAtomicFile, "zinnor.platform.files")

namespace {

// These serve both as the modes for new files and folders and as masks for existing ones, so
// narrowing can only take bits away.
constexpr mode_t OwnerOnlyFileMode = 0600;
constexpr mode_t OwnerOnlyFolderMode = 0700;

QString posixReason(int code)
{
    return QString::fromLocal8Bit(strerror(code));
}

QVError writeError(const QString &path, const QString &why)
{
    return QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                   QStringLiteral("The file “%1” couldn’t be written: %2.").arg(path, why),
                   {{QStringLiteral("path"), path}});
}

// stat() follows symbolic links, so a link to a folder counts as a folder.
bool isFolder(const QByteArray &name)
{
    struct stat status;
    return ::stat(name.constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The mode a private file gets: an existing file's mode without what it
// grants to others (the file it replaces), else 0600.
mode_t ownerOnlyMode(const QString &path)
{
    struct stat status;
    if (::stat(QVEncodeFileName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return OwnerOnlyFileMode;
    const mode_t mode = status.st_mode & 07777;
    // For example 0644 becomes 0600 and 0440 becomes 0400: an owner's read-only file does not gain
    // write permission.
    const mode_t narrowed = mode & OwnerOnlyFileMode;
    if (narrowed != mode)
        qCWarning(lcAtomicFile, "%s was readable by others (mode %o); it is now the user's alone (mode %o).",
               qUtf8Printable(path), unsigned(mode), unsigned(narrowed));
    return narrowed;
}

} // namespace

// Works from the top down: for "/a/b/c" it tries "/a", "/a/b" and "/a/b/c". The mode applies to
// each folder made here, parents included, while existing ones keep theirs. Folders made before a
// failure stay.
bool QVMakeFolderPath(const QString &path, QVFileAccess access, QVError *error)
{
    // The process's umask still takes its bits from this, so 0777 usually ends up narrower.
    const mode_t mode = access == QVFileAccess::OwnerOnly ? OwnerOnlyFolderMode : 0777;
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (isFolder(QVEncodeFileName(clean)))
        return true;
    QString built;
    for (const QString &component : clean.split(u'/', Qt::SkipEmptyParts)) {
        built += u'/' + component;
        const QByteArray name = QVEncodeFileName(built);
        // A folder that already exists, even one another process made a moment ago, is as good as
        // a new one.
        if (::mkdir(name.constData(), mode) == 0 || (errno == EEXIST && isFolder(name)))
            continue;
        // EEXIST here means the name is taken by something other than a folder, which ENOTDIR
        // describes better.
        const int code = errno == EEXIST ? ENOTDIR : errno;
        QVSetError(error, QVError(QVPOSIXErrorDomain, code,
                                  QStringLiteral("The folder “%1” couldn’t be created: %2.")
                                      .arg(QFileInfo(clean).fileName(), posixReason(code)),
                                  {{QVFilePathErrorKey, built}}));
        return false;
    }
    return true;
}

bool QVRestrictToOwner(const QString &path)
{
    const QByteArray name = QVEncodeFileName(path);
    struct stat status;
    // A missing path counts as success, as there is nothing to restrict; other failures do not.
    if (::stat(name.constData(), &status) != 0)
        return errno == ENOENT;
    const mode_t mode = status.st_mode & 07777;
    // Folders keep the owner's execute bit, without which they could not be entered: 0755 becomes
    // 0700, while a file's 0644 becomes 0600.
    const mode_t narrowed = mode & (S_ISDIR(status.st_mode) ? OwnerOnlyFolderMode : OwnerOnlyFileMode);
    if (narrowed == mode)
        return true;
    if (::chmod(name.constData(), narrowed) != 0) {
        qCWarning(lcAtomicFile, "%s is readable by others (mode %o) and could not be restricted to its user: %s",
                  qUtf8Printable(path), unsigned(mode), qUtf8Printable(posixReason(errno)));
        return false;
    }
    qCWarning(lcAtomicFile, "%s was readable by others (mode %o); it is now the user's alone (mode %o).",
           qUtf8Printable(path), unsigned(mode), unsigned(narrowed));
    return true;
}

bool QVWriteFileAtomically(const QString &path, const QVFileContentWriter &write, QVFileAccess access,
                           QVError *error)
{
    auto failed = [&](const QString &why) {
        QVSetError(error, writeError(path, why));
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(file.errorString());
    // Restricted before anything is written, so that no copy of the content
    // is ever readable by others, not even the temporary one.
    if (access == QVFileAccess::OwnerOnly && ::fchmod(file.handle(), ownerOnlyMode(path)) != 0) {
        // Saved first, because cancelling makes system calls of its own that can change errno.
        const int code = errno;
        file.cancelWriting();
        return failed(posixReason(code));
    }
    // The last part of the content may sit in the device's buffer until it is
    // flushed: only a successful flush and sync say that the disk holds it all.
    if (!write(&file) || file.error() != QFileDevice::NoError || !file.flush()) {
        // The writer may return false without any device error, so a general reason stands in for
        // the missing one.
        const QString why = file.error() != QFileDevice::NoError ? file.errorString()
                                                                 : QStringLiteral("the content could not be made");
        file.cancelWriting();
        return failed(why);
    }
    // File systems that cannot sync (EINVAL) have nothing more to write out.
    if (::fdatasync(file.handle()) != 0 && errno != EINVAL) {
        const int code = errno;
        file.cancelWriting();
        return failed(posixReason(code));
    }
    // The rename onto the path happens here, after the sync, so the name never points at content
    // that has not been written out.
    if (!file.commit())
        return failed(file.errorString());
    // Clears an error left from an earlier call.
    QVSetError(error, QVError());
    return true;
}

bool QVWriteFileAtomically(const QString &path, const QByteArray &bytes, QVFileAccess access, QVError *error)
{
    // A short write counts as failure; empty bytes write 0 of 0 and give an empty file. Capturing
    // by reference is enough, since the writer runs before this call returns.
    return QVWriteFileAtomically(
        path, [&bytes](QIODevice *file) { return file->write(bytes) == bytes.size(); }, access, error);
}

} // namespace zinnor
