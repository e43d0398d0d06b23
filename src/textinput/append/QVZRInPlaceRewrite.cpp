/*
 * Checks, backs up, overwrites and, on failure, restores one file through a single open
 * descriptor, so that the steps after the open work on the same file even if the path comes to
 * name another. The write helpers answer false and leave the cause in errno, which must be read
 * before another call changes it. A failure up to the flush of the backup returns with the file's
 * content untouched. From then on one failure code runs through reserving and writing, and decides
 * whether the backup can go at once or the old bytes must first be put back.
 */
#include "QVZRInPlaceRewrite.h"

#include "QVFileSystemNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

QVError writeError(const QString &path, const QString &reason)
{
    return QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                   QStringLiteral("The file “%1” couldn’t be written: %2.").arg(path, reason),
                   {{QVFilePathErrorKey, path}});
}

QString reasonOf(int code)
{
    return QString::fromLocal8Bit(strerror(code));
}

// Closes the descriptor when it goes.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool writeAllAt(int fd, const QByteArray &bytes, off_t offset)
{
    // pwrite may take fewer bytes than asked: with 10 bytes and a first result of 6, the next
    // round writes the last 4 at offset + 6.
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t result
            = ::pwrite(fd, bytes.constData() + written, size_t(bytes.size() - written), offset + off_t(written));
        if (result < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += result;
    }
    return true;
}

// Whether the file holds exactly the bytes, read in blocks.
bool holds(int fd, const QByteArray &bytes)
{
    struct stat status;
    if (::fstat(fd, &status) != 0 || status.st_size != off_t(bytes.size()))
        return false;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    off_t offset = 0;
    while (offset < off_t(bytes.size())) {
        const ssize_t got = ::pread(fd, block.data(), size_t(block.size()), offset);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file became shorter after the size was taken, which counts as
        // changed.
        if (got <= 0 || std::memcmp(block.constData(), bytes.constData() + offset, size_t(got)) != 0)
            return false;
        offset += got;
    }
    return true;
}

// The truncation drops what a longer old text leaves behind: 4 bytes over 10 change bytes 0 to 3,
// then 4 to 9 are cut off. The chain stops at the first failing step, so errno is that step's.
bool writeWhole(int fd, const QByteArray &bytes)
{
    return writeAllAt(fd, bytes, 0) && ::ftruncate(fd, off_t(bytes.size())) == 0 && ::fsync(fd) == 0;
}

} // namespace

bool QVZRRewriteFileInPlace(const QString &path, const QByteArray &expected, const QByteArray &bytes,
                            const QString &backupFolder, QVError *error)
{
    const QByteArray name = QVEncodeFileName(path);
    // Devices are not even opened: opening some of them has effects of its
    // own. The descriptor decides in the end.
    struct stat status;
    if (::stat(name.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        QVSetError(error, writeError(path, QStringLiteral("it is not a regular file")));
        return false;
    }
    Descriptor file;
    do
        file.fd = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (file.fd < 0 && errno == EINTR);
    if (file.fd < 0) {
        QVSetError(error, writeError(path, reasonOf(errno)));
        return false;
    }
    // Asked of the descriptor, since the path may have come to name something else after the stat.
    if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        QVSetError(error, writeError(path, QStringLiteral("it is not a regular file")));
        return false;
    }
    // Another program may have changed it since it was read: its change
    // would be lost.
    if (!holds(file.fd, expected)) {
        QVSetError(error, writeError(path, QStringLiteral("it was changed by another program")));
        return false;
    }

    // The backup, on the disk before the file is touched.
    if (!QDir().mkpath(backupFolder)
        || !QFile::setPermissions(backupFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        QVSetError(error, writeError(path, QStringLiteral("no backup could be made in “%1”").arg(backupFolder)));
        return false;
    }
    QByteArray backupName
        = QVEncodeFileName(backupFolder + u'/' + QFileInfo(path).fileName() + QStringLiteral(".XXXXXX"));
    Descriptor backup;
    backup.fd = ::mkostemp(backupName.data(), O_CLOEXEC);
    // Decoded only now, because mkostemp puts the real name in place of the X's in backupName.
    const QString backupPath = QVDecodeFileName(backupName);
    // mkostemp makes it 0600.
    if (backup.fd < 0 || !writeAllAt(backup.fd, expected, 0) || ::fsync(backup.fd) != 0) {
        // Kept before the unlink, which may set errno itself.
        const int code = errno;
        if (backup.fd >= 0)
            ::unlink(backupName.constData());
        QVSetError(error, writeError(path, QStringLiteral("no backup could be made: %1").arg(reasonOf(code))));
        return false;
    }

    // Room for a longer text first, where the file system can promise it.
    int failure = 0;
    // Mode 0 also lengthens the file: from 100 to 130 bytes, it has 130 before any new byte is
    // written. A file system without this call goes straight to the write.
    if (bytes.size() > expected.size() && ::fallocate(file.fd, 0, 0, off_t(bytes.size())) != 0
        && errno != EOPNOTSUPP && errno != ENOSYS)
        failure = errno;
    if (failure == 0 && !writeWhole(file.fd, bytes))
        failure = errno;
    if (failure == 0) {
        ::unlink(backupName.constData());
        QVSetError(error, QVError());
        return true;
    }
    // Also taken when only the reservation failed; the truncation in writeWhole then brings back
    // the old length. The error reports the first failure, not errno as this write leaves it.
    if (writeWhole(file.fd, expected)) {
        ::unlink(backupName.constData());
        QVSetError(error, writeError(path, reasonOf(failure)));
        return false;
    }
    QVSetError(error, writeError(path, QStringLiteral("%1; its earlier content is in “%2”")
                                           .arg(reasonOf(failure), QVDisplayFileName(backupPath))));
    return false;
}

} // namespace zinnor
