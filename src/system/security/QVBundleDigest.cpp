#include "QVBundleDigest.h"
#include "QVFileSystemNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

// Marks the layout of the fed bytes, so that a later layout never collides.
constexpr char DigestDomain[] = "zinnor bundle digest 1\n";
constexpr qsizetype DigestReadBufferSize = 64 * 1024;

struct Entry
{
    QByteArray relativePath; // empty for the checked path itself when it is no folder
    struct stat status;
};

struct Tree
{
    QByteArray root;
    bool isDirectory = false;
    std::vector<Entry> entries; // sorted by relative path
    timespec walkStart{};
};

QVError posixError(int code, const QByteArray &path)
{
    const QString name = QVDecodeFileName(path);
    const QString description = code == ENOENT
        ? QStringLiteral("The file “%1” doesn’t exist.").arg(name)
        : QStringLiteral("The file “%1” couldn’t be read: %2.").arg(name, QString::fromLocal8Bit(std::strerror(code)));
    return QVError(QVPOSIXErrorDomain, code, description, {{QVFilePathErrorKey, name}});
}

QVError changedError(const QByteArray &path)
{
    return QVError(QVPOSIXErrorDomain, EAGAIN,
                   QStringLiteral("The file “%1” changed while it was being read.").arg(QVDecodeFileName(path)),
                   {{QVFilePathErrorKey, QVDecodeFileName(path)}});
}

QByteArray joined(const QByteArray &root, const QByteArray &relativePath)
{
    return relativePath.isEmpty() ? root : root + '/' + relativePath;
}

// Lists the tree at the path: the path itself when it is no folder, else
// every entry below it, sorted by relative path. Entries that vanish while
// the folder is listed are passed over.
bool listTree(const QString &path, Tree &tree, QVError *error)
{
    tree.root = QVEncodeFileName(path);
    while (tree.root.size() > 1 && tree.root.endsWith('/'))
        tree.root.chop(1);
    clock_gettime(CLOCK_REALTIME, &tree.walkStart);

    struct stat rootStatus;
    if (tree.root.isEmpty() || ::stat(tree.root.constData(), &rootStatus) != 0) {
        QVSetError(error, posixError(tree.root.isEmpty() ? ENOENT : errno, tree.root));
        return false;
    }
    tree.isDirectory = S_ISDIR(rootStatus.st_mode);
    if (!tree.isDirectory) {
        tree.entries.push_back({QByteArray(), rootStatus});
        return true;
    }

    std::vector<QByteArray> folders{QByteArray()};
    while (!folders.empty()) {
        const QByteArray folder = folders.back();
        folders.pop_back();
        const QByteArray folderPath = joined(tree.root, folder);
        // Below the top, a folder that was swapped for a link since it was
        // listed is not entered.
        const int fd
            = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.isEmpty() ? 0 : O_NOFOLLOW));
        DIR *dir = fd < 0 ? nullptr : fdopendir(fd);
        if (!dir) {
            const int code = errno;
            if (fd >= 0)
                ::close(fd);
            if (code == ENOENT && !folder.isEmpty())
                continue;
            QVSetError(error,
                       code == ELOOP || code == ENOTDIR ? changedError(folderPath) : posixError(code, folderPath));
            return false;
        }
        for (;;) {
            errno = 0;
            const dirent *item = readdir(dir);
            if (!item) {
                const int code = errno;
                closedir(dir);
                if (code != 0) {
                    QVSetError(error, posixError(code, folderPath));
                    return false;
                }
                break;
            }
            const QByteArray name(item->d_name);
            if (name == "." || name == "..")
                continue;
            Entry entry{folder.isEmpty() ? name : QByteArray(folder + '/' + name), {}};
            if (::lstat(joined(tree.root, entry.relativePath).constData(), &entry.status) != 0) {
                if (errno == ENOENT)
                    continue;
                const int code = errno;
                closedir(dir);
                QVSetError(error, posixError(code, joined(tree.root, entry.relativePath)));
                return false;
            }
            if (S_ISDIR(entry.status.st_mode))
                folders.push_back(entry.relativePath);
            tree.entries.push_back(std::move(entry));
        }
    }
    std::sort(tree.entries.begin(), tree.entries.end(),
              [](const Entry &a, const Entry &b) { return a.relativePath < b.relativePath; });
    return true;
}

void addNumber(QCryptographicHash &hash, quint64 value)
{
    const quint64 bigEndian = qToBigEndian(value);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&bigEndian), sizeof bigEndian));
}

void addLengthPrefixed(QCryptographicHash &hash, const QByteArray &bytes)
{
    addNumber(hash, quint64(bytes.size()));
    hash.addData(bytes);
}

bool notBefore(const timespec &time, const timespec &threshold)
{
    return time.tv_sec > threshold.tv_sec || (time.tv_sec == threshold.tv_sec && time.tv_nsec >= threshold.tv_nsec);
}

QVBundleDigest::Snapshot snapshotOf(const Tree &tree)
{
    timespec threshold = tree.walkStart;
    threshold.tv_sec -= QVBundleDigest::RacyWindowSeconds;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool racy = false;
    for (const Entry &entry : tree.entries) {
        const struct stat &status = entry.status;
        addLengthPrefixed(hash, entry.relativePath);
        for (const quint64 value :
             {quint64(status.st_mode), quint64(status.st_dev), quint64(status.st_ino), quint64(status.st_size),
              quint64(status.st_mtim.tv_sec), quint64(status.st_mtim.tv_nsec), quint64(status.st_ctim.tv_sec),
              quint64(status.st_ctim.tv_nsec)})
            addNumber(hash, value);
        racy = racy || notBefore(status.st_mtim, threshold) || notBefore(status.st_ctim, threshold);
    }
    return {hash.result(), racy};
}

// The kind byte of an entry.
char kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return 'f';
    if (S_ISLNK(mode))
        return 'l';
    if (S_ISDIR(mode))
        return 'd';
    return 'o';
}

// The SHA-256 of a regular file's contents. The file must still be the entry
// that was listed: opened without following a link and without blocking,
// and of the same device and inode.
std::optional<QByteArray> contentDigest(const QByteArray &path, const Entry &entry, QVError *error)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (entry.relativePath.isEmpty() ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.constData(), flags);
    if (fd < 0) {
        const int code = errno;
        QVSetError(error, code == ELOOP || code == ENOENT ? changedError(path) : posixError(code, path));
        return std::nullopt;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_dev != entry.status.st_dev
        || status.st_ino != entry.status.st_ino) {
        ::close(fd);
        QVSetError(error, changedError(path));
        return std::nullopt;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(DigestReadBufferSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            const int code = errno;
            ::close(fd);
            QVSetError(error, posixError(code, path));
            return std::nullopt;
        }
        if (count == 0)
            break;
        hash.addData(QByteArrayView(buffer.constData(), count));
    }
    ::close(fd);
    return hash.result();
}

std::optional<QByteArray> linkTarget(const QByteArray &path, QVError *error)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0) {
            const int code = errno;
            QVSetError(error, code == EINVAL || code == ENOENT ? changedError(path) : posixError(code, path));
            return std::nullopt;
        }
        if (length < target.size()) {
            target.truncate(length);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

} // namespace

std::optional<QVBundleDigest::Digest> QVBundleDigest::digestOfPath(const QString &path, bool collectFileDigests,
                                                                   QVError *error)
{
    Tree tree;
    if (!listTree(path, tree, error))
        return std::nullopt;

    Digest result;
    result.isDirectory = tree.isDirectory;
    result.snapshot = snapshotOf(tree);
    if (collectFileDigests && tree.isDirectory)
        result.fileDigests = QVariantMap();

    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView(DigestDomain, sizeof DigestDomain - 1));
    for (const Entry &entry : tree.entries) {
        const QByteArray entryPath = joined(tree.root, entry.relativePath);
        const char kind = kindOf(entry.status.st_mode);
        addLengthPrefixed(hash, entry.relativePath);
        hash.addData(QByteArrayView(&kind, 1));
        if (kind == 'f') {
            const std::optional<QByteArray> contents = contentDigest(entryPath, entry, error);
            if (!contents)
                return std::nullopt;
            hash.addData(*contents);
            if (result.fileDigests)
                result.fileDigests->insert(QVDecodeFileName(entry.relativePath), *contents);
        } else if (kind == 'l') {
            const std::optional<QByteArray> target = linkTarget(entryPath, error);
            if (!target)
                return std::nullopt;
            addLengthPrefixed(hash, *target);
            if (result.fileDigests)
                result.fileDigests->insert(QVDecodeFileName(entry.relativePath),
                                           QVariantMap{{QStringLiteral("symlink"), QVDecodeFileName(*target)}});
        }
    }
    result.digest = hash.result();
    QVSetError(error, QVError());
    return result;
}

std::optional<QVBundleDigest::Snapshot> QVBundleDigest::snapshotOfPath(const QString &path, QVError *error)
{
    Tree tree;
    if (!listTree(path, tree, error))
        return std::nullopt;
    QVSetError(error, QVError());
    return snapshotOf(tree);
}

} // namespace zinnor
