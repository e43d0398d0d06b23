#include "QVRegularFile.h"

#include "QVFileSystemNames.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

QVError readError(const QString &path, qint64 code, const QString &reason)
{
    return QVError(QVFileErrorDomain, code, QStringLiteral("The file “%1” couldn’t be read: %2.").arg(path, reason),
                   {{QStringLiteral("path"), path}});
}

QVError posixReadError(const QString &path, int code)
{
    if (code == ENOENT)
        return QVError(QVFileErrorDomain, QVFileNoSuchFileError,
                       QStringLiteral("The file “%1” doesn’t exist.").arg(path), {{QStringLiteral("path"), path}});
    return readError(path, QVFileReadUnknownError, QString::fromLocal8Bit(strerror(code)));
}

QVError notRegularError(const QString &path)
{
    return readError(path, QVFileReadUnknownError, QStringLiteral("it is not a regular file"));
}

QVError tooLargeError(const QString &path, qint64 maxSize)
{
    return readError(path, QVFileReadTooLargeError, QStringLiteral("it is larger than %1 bytes").arg(maxSize));
}

} // namespace

int QVOpenRegularFile(const QString &path, QVError *error)
{
    const QByteArray name = QVEncodeFileName(path);
    if (name.isEmpty()) {
        QVSetError(error, posixReadError(path, ENOENT));
        return -1;
    }
    // Devices are not even opened: opening some of them has effects of its own.
    struct stat status;
    if (::stat(name.constData(), &status) != 0) {
        QVSetError(error, posixReadError(path, errno));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        QVSetError(error, notRegularError(path));
        return -1;
    }
    // The item may have been replaced since: the descriptor decides. Opening
    // without blocking returns at once from a FIFO without a writer.
    int fd = -1;
    do
        fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        QVSetError(error, posixReadError(path, errno));
        return -1;
    }
    if (::fstat(fd, &status) != 0) {
        const int code = errno;
        ::close(fd);
        QVSetError(error, posixReadError(path, code));
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        QVSetError(error, notRegularError(path));
        return -1;
    }
    // Local file systems ignore the flag for regular files, but some network
    // and user-space ones would answer "try again": clear it, so that callers
    // read as from any file.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    QVSetError(error, QVError());
    return fd;
}

std::unique_ptr<QFile> QVOpenRegularFileDevice(const QString &path, QVError *error)
{
    const int fd = QVOpenRegularFile(path, error);
    if (fd < 0)
        return nullptr;
    auto file = std::make_unique<QFile>();
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QVSetError(error, readError(path, QVFileReadUnknownError, file->errorString()));
        return nullptr;
    }
    return file;
}

std::optional<QByteArray> QVReadRegularFile(const QString &path, qint64 maxSize, QVError *error)
{
    const int fd = QVOpenRegularFile(path, error);
    if (fd < 0)
        return std::nullopt;
    auto failed = [&](const QVError &why) {
        ::close(fd);
        QVSetError(error, why);
        return std::nullopt;
    };

    struct stat status;
    if (::fstat(fd, &status) != 0)
        return failed(posixReadError(path, errno));
    if (status.st_size > maxSize)
        return failed(tooLargeError(path, maxSize));

    // The size is a hint only (files of /proc report none, a file may grow):
    // read up to one byte past the limit to see whether it was kept.
    QByteArray data;
    data.resize(qsizetype(status.st_size) + 1);
    qint64 total = 0;
    while (true) {
        if (total == data.size()) {
            if (total > maxSize)
                return failed(tooLargeError(path, maxSize));
            data.resize(qsizetype(std::min<qint64>(std::max<qint64>(total * 2, 4096), maxSize + 1)));
        }
        const ssize_t got = ::read(fd, data.data() + total, size_t(data.size() - total));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(posixReadError(path, errno));
        }
        total += got;
    }
    ::close(fd);
    data.truncate(qsizetype(total));
    QVSetError(error, QVError());
    return data;
}

} // namespace zinnor
