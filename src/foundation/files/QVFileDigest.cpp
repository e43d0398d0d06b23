/*
 * Hashes a file block by block through one descriptor and looks at its size and times before and
 * after, so a digest comes back only when both looks agree and the byte count fits. Failures after
 * the open leave through one lambda that closes the descriptor and reports the error. A
 * process-wide hook, guarded by a mutex, runs after each block.
 */
#include "QVFileDigest.h"

#include "QVRegularFile.h"

#include <QMutex>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

QMutex hookMutex;
std::function<void(qint64)> &blockHook()
{
    static std::function<void(qint64)> hook;
    return hook;
}

// The hook is copied under the lock and called once the lock is released, so a hook that replaces
// itself does not deadlock on the mutex.
void callBlockHook(qint64 bytesRead)
{
    std::function<void(qint64)> hook;
    {
        const QMutexLocker locker(&hookMutex);
        hook = blockHook();
    }
    if (hook)
        hook(bytesRead);
}

// What must stay the same while the file is read.
struct Version
{
    off_t size;
    timespec modified;
    // Setting the modification time back still moves the change time, so such an edit is noticed
    // too.
    timespec changed;
    bool operator==(const Version &other) const
    {
        return size == other.size && modified.tv_sec == other.modified.tv_sec
               && modified.tv_nsec == other.modified.tv_nsec && changed.tv_sec == other.changed.tv_sec
               && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Asks the descriptor, not the path, so both looks concern the file being read even if the path
// names another one by then.
std::optional<Version> versionOf(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return Version{status.st_size, status.st_mtim, status.st_ctim};
}

QVError fileReadError(const QString &path, int code)
{
    return QVError(QVPOSIXErrorDomain, code,
                   QStringLiteral("The file “%1” couldn’t be read: %2.").arg(path, QString::fromLocal8Bit(strerror(code))),
                   {{QVFilePathErrorKey, path}});
}

} // namespace

std::optional<QByteArray> QVDigestOfFile(const QString &path, QCryptographicHash::Algorithm algorithm,
                                         const std::atomic<bool> *cancelled, QVError *error)
{
    const int fd = QVOpenRegularFile(path, error);
    if (fd < 0)
        return std::nullopt;
    // The caller builds the error from errno before this runs, so close() cannot overwrite the
    // code first.
    const auto fail = [&](QVError why) -> std::optional<QByteArray> {
        ::close(fd);
        QVSetError(error, std::move(why));
        return std::nullopt;
    };
    const std::optional<Version> before = versionOf(fd);
    if (!before)
        return fail(fileReadError(path, errno));
    QCryptographicHash hash(algorithm);
    QByteArray block(qsizetype(QVFileDigestBlockSize), Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        if (cancelled && cancelled->load())
            return fail(QVError(QVFileDigestErrorDomain, QVFileDigestCancelledError,
                                QStringLiteral("Reading “%1” was cancelled.").arg(path), {{QVFilePathErrorKey, path}}));
        const ssize_t got = ::read(fd, block.data(), size_t(block.size()));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail(fileReadError(path, errno));
        }
        if (got == 0)
            break;
        // A read may fill only part of the block; the bytes after the first "got" are not from
        // this read and must stay out of the hash.
        hash.addData(QByteArrayView(block.constData(), got));
        total += got;
        callBlockHook(total);
    }
    const std::optional<Version> after = versionOf(fd);
    if (!after)
        return fail(fileReadError(path, errno));
    // The count is checked besides the two looks: with a size of 100 both times but only 60 bytes
    // read, the digest is refused.
    if (!(*after == *before) || total != qint64(before->size))
        return fail(QVError(QVFileDigestErrorDomain, QVFileDigestChangedError,
                            QStringLiteral("The file “%1” changed while it was read.").arg(path),
                            {{QVFilePathErrorKey, path}}));
    ::close(fd);
    QVSetError(error, QVError());
    return hash.result();
}

void QVSetFileDigestBlockHookForTesting(std::function<void(qint64 bytesRead)> hook)
{
    const QMutexLocker locker(&hookMutex);
    blockHook() = std::move(hook);
}

} // namespace zinnor
