#include "QVFileManagerExtensions.h"

#include "QVDispatchQueue.h"
#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Data is copied, and progress reported, in blocks of this size.
constexpr size_t CopyBlockSize = 1 << 20;

QByteArray encoded(const QString &path)
{
    return QVEncodeFileName(path);
}

QString errorText(int code)
{
    return QString::fromLocal8Bit(strerror(code));
}

QVError posixError(int code, const QString &path)
{
    return QVError(QVPOSIXErrorDomain, code, errorText(code), {{QVFilePathErrorKey, path}});
}

QVError noSuchFileError(const QUrl &url)
{
    return QVError(QVFileErrorDomain, QVFileNoSuchFileError,
                   QStringLiteral("The file “%1” couldn’t be opened because there is no such file.")
                       .arg(QFileInfo(url.toLocalFile()).fileName()),
                   {{QVURLErrorKey, url}});
}

QVError cancelledError(const QString &path)
{
    return QVError(QVFileErrorDomain, QVUserCancelledError, QStringLiteral("The operation was cancelled."),
                   {{QVFilePathErrorKey, path}});
}

QString parentFolder(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    return folder.isEmpty() ? QStringLiteral(".") : folder;
}

// The path of the item itself with every link above it resolved; a final
// link is not followed, since the operations replace and move links as such
// (unless a trailing "/" asks for the folder it leads to). Empty when the
// folder above does not exist.
QString canonicalItemPath(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QFileInfo item(trimmed);
    const QString name = item.fileName();
    if (trimmed.size() < path.size() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(parentFolder(trimmed)).canonicalFilePath();
    if (folder.isEmpty())
        return {};
    return folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name;
}

bool isSameOrInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    return path == folder || folder == QLatin1String("/") || path.startsWith(folder + u'/');
}

// Whether replacing the destination would take the source with it: the
// destination is the source or a folder above it, by their paths with links
// resolved. A source that is a link counts by its target as well, which a copy
// reads and which either operation would leave the link pointing into.
bool destinationHoldsSource(const QString &source, const QString &destination)
{
    const QString target = canonicalItemPath(destination);
    return isSameOrInside(canonicalItemPath(source), target)
        || isSameOrInside(QFileInfo(source).canonicalFilePath(), target);
}

QVError destinationHoldsSourceError(const QString &source, const QString &destination)
{
    const QString sourceName = QFileInfo(QDir::cleanPath(source)).fileName();
    const QString destinationName = QFileInfo(QDir::cleanPath(destination)).fileName();
    const QString target = canonicalItemPath(destination);
    const bool same = canonicalItemPath(source) == target || QFileInfo(source).canonicalFilePath() == target;
    const QString description = same
        ? QStringLiteral("“%1” can’t be replaced with itself.").arg(destinationName)
        : QStringLiteral("“%1” can’t be replaced with “%2” because it contains it.").arg(destinationName, sourceName);
    return QVError(QVPOSIXErrorDomain, EINVAL, description, {{QVFilePathErrorKey, source}});
}

// Removes an item and everything below it; a symbolic link is removed, never
// followed. Returns 0 or the first errno.
int removeItemRecursively(const QString &path)
{
    struct stat info;
    const QByteArray name = encoded(path);
    if (lstat(name.constData(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return unlink(name.constData()) == 0 ? 0 : errno;
    int result = 0;
    if (DIR *folder = opendir(name.constData())) {
        QStringList children;
        while (dirent *entry = readdir(folder)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                children.append(QVDecodeFileName(entry->d_name));
        }
        closedir(folder);
        for (const QString &child : std::as_const(children)) {
            if (int failed = removeItemRecursively(path + u'/' + child); failed && !result)
                result = failed;
        }
    } else {
        result = errno;
    }
    if (rmdir(name.constData()) != 0 && !result)
        result = errno;
    return result;
}

// A new private folder in the destination's folder for the item being made.
QString makeStagingFolder(const QString &folder, int *error)
{
    QByteArray pattern
        = encoded(folder + QStringLiteral("/.") + QVUserDefaults::applicationDomain() + QStringLiteral(".copy-XXXXXX"));
    if (!mkdtemp(pattern.data())) {
        *error = errno;
        return {};
    }
    return QVDecodeFileName(pattern);
}

// Puts the new item at the destination. An item already there is moved aside
// first and removed only once the new one is in place, so a failure leaves
// the destination as it was.
QVError placeItem(const QString &newItem, const QString &destination, const QString &stagingFolder,
                  const QString &reportedPath)
{
    const QByteArray target = encoded(destination);
    struct stat existing;
    if (lstat(target.constData(), &existing) != 0) {
        if (errno != ENOENT)
            return posixError(errno, reportedPath);
        if (rename(encoded(newItem).constData(), target.constData()) != 0)
            return posixError(errno, reportedPath);
        return {};
    }
    QString staging = stagingFolder;
    if (staging.isEmpty()) {
        int error = 0;
        staging = makeStagingFolder(parentFolder(destination), &error);
        if (staging.isEmpty())
            return posixError(error, reportedPath);
    }
    const QString aside = staging + QStringLiteral("/replaced item");
    QVError result;
    if (rename(target.constData(), encoded(aside).constData()) != 0) {
        result = posixError(errno, reportedPath);
    } else if (rename(encoded(newItem).constData(), target.constData()) != 0) {
        result = posixError(errno, reportedPath);
        rename(encoded(aside).constData(), target.constData());
    } else if (int failed = removeItemRecursively(aside)) {
        qCWarning(lcFoundation, "Could not remove the replaced item %s: %s", qUtf8Printable(destination),
                  qUtf8Printable(errorText(failed)));
    }
    if (stagingFolder.isEmpty())
        removeItemRecursively(staging);
    return result;
}

struct Measure
{
    qint64 bytes = 0;
    qint64 files = 0;
};

// Sizes and number of the items that are not folders, as the copy will see
// them; the first error ends the measuring.
bool measure(const QString &path, bool followLink, Measure &total)
{
    struct stat info;
    const QByteArray name = encoded(path);
    if ((followLink ? stat(name.constData(), &info) : lstat(name.constData(), &info)) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        total.bytes += info.st_size;
        total.files += 1;
        return true;
    }
    DIR *folder = opendir(name.constData());
    if (!folder)
        return false;
    QStringList children;
    while (dirent *entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            children.append(QVDecodeFileName(entry->d_name));
    }
    closedir(folder);
    for (const QString &child : std::as_const(children)) {
        if (!measure(path + u'/' + child, false, total))
            return false;
    }
    return true;
}

// Copies one item (a folder recursively) and reports its progress, when it
// has one, on the main thread.
class Copier
{
public:
    Copier(std::shared_ptr<QVProgress> overall, QString reportedPath, bool isRecursive, dev_t skipDevice,
           ino_t skipInode)
        : m_overall(std::move(overall))
        , m_reportedPath(std::move(reportedPath))
        , m_isRecursive(isRecursive)
        , m_skipDevice(skipDevice)
        , m_skipInode(skipInode)
    { }

    bool copy(const QString &source, const QString &destination, bool followLink)
    {
        struct stat info;
        const QByteArray name = encoded(source);
        if ((followLink ? stat(name.constData(), &info) : lstat(name.constData(), &info)) != 0)
            return fail(errno);
        return copyItem(source, destination, info, followLink);
    }

    bool wasCancelled() const { return m_cancelled; }
    const QVError &error() const { return m_error; }

private:
    bool fail(int code)
    {
        if (m_error.isNull() && !m_cancelled)
            m_error = posixError(code, m_reportedPath);
        return false;
    }

    bool checkCancelled()
    {
        if (m_overall && m_overall->isCancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    bool copyItem(const QString &source, const QString &destination, const struct stat &info, bool followLink)
    {
        if (checkCancelled())
            return false;
        if (S_ISDIR(info.st_mode))
            return copyFolder(source, destination, info);
        beginFile(source, info.st_size);
        bool copied = false;
        if (S_ISREG(info.st_mode))
            copied = copyFile(source, destination, info, followLink);
        else if (S_ISLNK(info.st_mode))
            copied = copyLink(source, destination, info);
        else
            copied = copySpecial(destination, info);
        if (copied)
            endFile(info.st_size);
        return copied;
    }

    bool copyFolder(const QString &source, const QString &destination, const struct stat &info)
    {
        const QByteArray name = encoded(source);
        const QByteArray target = encoded(destination);
        if (mkdir(target.constData(), 0700) != 0)
            return fail(errno);
        DIR *folder = opendir(name.constData());
        if (!folder)
            return fail(errno);
        QStringList children;
        errno = 0;
        while (dirent *entry = readdir(folder)) {
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                children.append(QVDecodeFileName(entry->d_name));
        }
        const int listingError = errno;
        closedir(folder);
        if (listingError)
            return fail(listingError);
        for (const QString &child : std::as_const(children)) {
            const QString childSource = source + u'/' + child;
            struct stat childInfo;
            if (lstat(encoded(childSource).constData(), &childInfo) != 0)
                return fail(errno);
            // The new item is made inside the source when the destination
            // lies in it; it is not copied into itself.
            if (childInfo.st_dev == m_skipDevice && childInfo.st_ino == m_skipInode)
                continue;
            if (!copyItem(childSource, destination + u'/' + child, childInfo, false))
                return false;
        }
        const int folderFd = open(target.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int sourceFd = open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0 && sourceFd >= 0)
            copyExtendedAttributes(sourceFd, folderFd);
        if (sourceFd >= 0)
            close(sourceFd);
        bool good = folderFd >= 0 && applyStatus(folderFd, info);
        const int statusError = errno;
        if (folderFd >= 0)
            close(folderFd);
        return good || fail(folderFd >= 0 ? statusError : EIO);
    }

    bool copyFile(const QString &source, const QString &destination, const struct stat &info, bool followLink)
    {
        const int in = open(encoded(source).constData(), O_RDONLY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
        if (in < 0)
            return fail(errno);
        const int out = open(encoded(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0) {
            const int error = errno;
            close(in);
            return fail(error);
        }
        std::vector<char> buffer(CopyBlockSize);
        qint64 copied = 0;
        bool good = true;
        while (good) {
            if (checkCancelled()) {
                good = false;
                break;
            }
            const ssize_t got = read(in, buffer.data(), buffer.size());
            if (got == 0)
                break;
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                good = fail(errno);
                break;
            }
            for (ssize_t written = 0; written < got;) {
                const ssize_t put = write(out, buffer.data() + written, size_t(got - written));
                if (put < 0) {
                    if (errno == EINTR)
                        continue;
                    good = fail(errno);
                    break;
                }
                written += put;
            }
            copied += got;
            if (good)
                reportBytes(copied);
        }
        if (good) {
            copyExtendedAttributes(in, out);
            good = applyStatus(out, info) || fail(errno);
        }
        close(in);
        if (close(out) != 0 && good)
            good = fail(errno);
        return good;
    }

    bool copyLink(const QString &source, const QString &destination, const struct stat &info)
    {
        std::vector<char> target(size_t(std::max<off_t>(info.st_size, 255)) + 1);
        const ssize_t length = readlink(encoded(source).constData(), target.data(), target.size() - 1);
        if (length < 0)
            return fail(errno);
        target[size_t(length)] = '\0';
        const QByteArray name = encoded(destination);
        if (symlink(target.data(), name.constData()) != 0)
            return fail(errno);
        if (lchown(name.constData(), info.st_uid, info.st_gid) != 0) {
            // Only the owner may be kept; a copy by another user is theirs.
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW);
        return true;
    }

    bool copySpecial(const QString &destination, const struct stat &info)
    {
        const QByteArray name = encoded(destination);
        if (mknod(name.constData(), info.st_mode, info.st_rdev) != 0)
            return fail(errno);
        if (lchown(name.constData(), info.st_uid, info.st_gid) != 0) {
            // As for links: the owner is kept where allowed.
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        return (chmod(name.constData(), info.st_mode & 07777) == 0
                && utimensat(AT_FDCWD, name.constData(), times, 0) == 0)
            || fail(errno);
    }

    // Extended attributes, access control lists among them; attributes the
    // destination refuses (another file system, a namespace reserved to the
    // system) are left out.
    static void copyExtendedAttributes(int from, int to)
    {
        const ssize_t size = flistxattr(from, nullptr, 0);
        if (size <= 0)
            return;
        std::vector<char> names(static_cast<size_t>(size));
        const ssize_t listed = flistxattr(from, names.data(), names.size());
        if (listed <= 0)
            return;
        std::vector<char> value;
        for (const char *attribute = names.data(); attribute < names.data() + listed;
             attribute += strlen(attribute) + 1) {
            const ssize_t length = fgetxattr(from, attribute, nullptr, 0);
            if (length < 0)
                continue;
            value.resize(size_t(length));
            const ssize_t read = fgetxattr(from, attribute, value.data(), value.size());
            if (read >= 0)
                fsetxattr(to, attribute, value.data(), size_t(read), 0);
        }
    }

    // Owner (where allowed), permissions and times of the source.
    static bool applyStatus(int fd, const struct stat &info)
    {
        if (fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Only the owner may be kept; a copy by another user is theirs.
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        return fchmod(fd, info.st_mode & 07777) == 0 && futimens(fd, times) == 0;
    }

    // Each file of a folder copy is a child progress worth its size.
    void beginFile(const QString &source, qint64 size)
    {
        if (!m_overall || !m_isRecursive)
            return;
        QVDispatchQueue::performSyncOnMainQueue([&] {
            m_file = std::make_shared<QVProgress>(size);
            m_file->setKind(QVProgressKindFile);
            m_file->setUserInfoObject(qint64(1), QVProgressFileTotalCountKey);
            m_file->setUserInfoObject(qint64(0), QVProgressFileCompletedCountKey);
            m_file->setUserInfoObject(QUrl::fromLocalFile(source), QVProgressFileURLKey);
            m_file->setUserInfoObject(QVProgressFileOperationKindCopying, QVProgressFileOperationKindKey);
            m_overall->addChild(m_file, size);
        });
    }

    void reportBytes(qint64 copied)
    {
        if (!m_overall)
            return;
        QVDispatchQueue::performSyncOnMainQueue([&] {
            if (m_isRecursive)
                m_file->setCompletedUnitCount(copied);
            else
                m_overall->setCompletedUnitCount(copied);
        });
    }

    void endFile(qint64 size)
    {
        if (!m_overall || !m_isRecursive)
            return;
        QVDispatchQueue::performSyncOnMainQueue([&] {
            // The child is let go here, on the main thread where it lives.
            const std::shared_ptr<QVProgress> file = std::move(m_file);
            file->setCompletedUnitCount(std::max(size, file->completedUnitCount()));
            const qint64 done = m_overall->userInfo().value(QVProgressFileCompletedCountKey).toLongLong();
            m_overall->setUserInfoObject(done + 1, QVProgressFileCompletedCountKey);
        });
    }

    std::shared_ptr<QVProgress> m_overall;
    std::shared_ptr<QVProgress> m_file;
    QString m_reportedPath;
    bool m_isRecursive;
    dev_t m_skipDevice;
    ino_t m_skipInode;
    bool m_cancelled = false;
    QVError m_error;
};

struct Operation
{
    std::shared_ptr<QVProgress> progress;
    QUrl sourceURL;
    QString source;
    QString destination;
    bool isMove = false;
    QVFileOperationCompletionHandler handler;
};

// Hands the result to the main thread; the progress and the handler are let
// go there too.
void finish(Operation &operation, const QVError &error, bool callHandler = true)
{
    QVDispatchQueue::performAsyncOnMainQueue(
        [progress = std::move(operation.progress), handler = std::move(operation.handler), error, callHandler] {
            if (callHandler && handler)
                handler(error);
        });
}

void run(Operation operation)
{
    if (operation.progress->isCancelled())
        return finish(operation, {}, false);

    const QByteArray source = encoded(operation.source);
    struct stat sourceInfo, itemInfo;
    // A copy looks through a final link (a link to a folder is still copied
    // as the link); a move moves the item itself.
    if ((operation.isMove ? lstat(source.constData(), &sourceInfo) : stat(source.constData(), &sourceInfo)) != 0) {
        const int error = errno;
        return finish(operation,
                      error == ENOENT || error == ENOTDIR ? noSuchFileError(operation.sourceURL)
                                                          : posixError(error, operation.source));
    }
    if (lstat(source.constData(), &itemInfo) != 0)
        return finish(operation, posixError(errno, operation.source));
    const bool isRecursive = S_ISDIR(sourceInfo.st_mode);
    const bool followLink = !operation.isMove && !isRecursive;
    // Replacing the destination would remove the source, and all beside it.
    if (destinationHoldsSource(operation.source, operation.destination))
        return finish(operation, destinationHoldsSourceError(operation.source, operation.destination));

    const QString folder = parentFolder(operation.destination);
    if (operation.isMove) {
        struct stat folderInfo;
        if (stat(encoded(folder).constData(), &folderInfo) != 0)
            return finish(operation, posixError(errno, folder));
        if (folderInfo.st_dev == itemInfo.st_dev)
            return finish(operation, placeItem(operation.source, operation.destination, {}, operation.source));
    }

    Measure total;
    measure(operation.source, followLink, total);
    const std::shared_ptr<QVProgress> progress = operation.progress;
    QVDispatchQueue::performSyncOnMainQueue([&] {
        progress->setTotalUnitCount(total.bytes);
        progress->setUserInfoObject(total.files, QVProgressFileTotalCountKey);
        progress->setUserInfoObject(qint64(0), QVProgressFileCompletedCountKey);
        progress->setUserInfoObject(operation.sourceURL, QVProgressFileURLKey);
    });

    int stagingError = 0;
    const QString staging = makeStagingFolder(folder, &stagingError);
    if (staging.isEmpty())
        return finish(operation, posixError(stagingError, folder));
    struct stat stagingInfo;
    stat(encoded(staging).constData(), &stagingInfo);
    const QString newItem = staging + u'/' + QFileInfo(operation.destination).fileName();

    Copier copier(progress, operation.source, isRecursive, stagingInfo.st_dev, stagingInfo.st_ino);
    const bool copied = copier.copy(operation.source, newItem, followLink);
    QVError error;
    if (!copied)
        error = copier.wasCancelled() ? cancelledError(operation.source) : copier.error();
    else
        error = placeItem(newItem, operation.destination, staging, operation.source);
    removeItemRecursively(staging);
    if (error)
        return finish(operation, error);
    if (operation.isMove) {
        if (int failed = removeItemRecursively(operation.source))
            return finish(operation, posixError(failed, operation.source));
    }
    finish(operation, {});
}

std::shared_ptr<QVProgress> startOperation(const QUrl &source, const QUrl &destination, bool isMove,
                                           QVFileOperationCompletionHandler handler)
{
    auto progress = std::make_shared<QVProgress>(-1);
    progress->setKind(QVProgressKindFile);
    progress->setUserInfoObject(QVProgressFileOperationKindCopying, QVProgressFileOperationKindKey);
    progress->setCancellable(true);
    Operation operation {progress, source, source.toLocalFile(), destination.toLocalFile(), isMove, std::move(handler)};
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::Default,
        [operation = std::make_shared<Operation>(std::move(operation))]() mutable { run(std::move(*operation)); });
    return progress;
}

// The parent of a path: "/a/b" -> "/a", "/a" -> "/",
// "a" -> "", trailing slashes ignored.
QString deletingLastPathComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(u'/');
    if (slash < 0)
        return {};
    if (slash == 0)
        return trimmed == QLatin1String("/") ? QString() : QStringLiteral("/");
    QString parent = trimmed.left(slash);
    while (parent.size() > 1 && parent.endsWith(u'/'))
        parent.chop(1);
    return parent;
}

} // namespace

std::shared_ptr<QVProgress> copyItemAtURL(const QUrl &source, const QUrl &destination,
                                          QVFileOperationCompletionHandler handler)
{
    return startOperation(source, destination, false, std::move(handler));
}

std::shared_ptr<QVProgress> moveItemAtURL(const QUrl &source, const QUrl &destination,
                                          QVFileOperationCompletionHandler handler)
{
    return startOperation(source, destination, true, std::move(handler));
}

void enumerateParentsOfItemAtPath(const QString &path, const std::function<void(const QString &, bool &stop)> &block)
{
    QString current = path;
    while (!current.isEmpty()) {
        bool stop = false;
        block(current, stop);
        if (stop || current == QLatin1String("/"))
            return;
        current = deletingLastPathComponent(current);
    }
}

bool copyItemAtPath(const QString &source, const QString &destination, QVError *error)
{
    struct stat info;
    if (lstat(encoded(source).constData(), &info) != 0) {
        const int code = errno;
        QVSetError(error,
                   code == ENOENT || code == ENOTDIR ? noSuchFileError(QUrl::fromLocalFile(source))
                                                     : posixError(code, source));
        return false;
    }
    if (lstat(encoded(destination).constData(), &info) == 0) {
        QVSetError(error, posixError(EEXIST, destination));
        return false;
    }
    int stagingError = 0;
    const QString staging = makeStagingFolder(parentFolder(destination), &stagingError);
    if (staging.isEmpty()) {
        QVSetError(error, posixError(stagingError, destination));
        return false;
    }
    const QString newItem = staging + u'/' + QFileInfo(destination).fileName();
    Copier copier(nullptr, source, false, 0, 0);
    QVError result;
    if (!copier.copy(source, newItem, false)) {
        result = copier.error();
    } else if (renameat2(AT_FDCWD, encoded(newItem).constData(), AT_FDCWD, encoded(destination).constData(),
                         RENAME_NOREPLACE)
               != 0) {
        // A file system without the no-replace rename: look, then rename.
        int code = errno;
        if (code == EINVAL && lstat(encoded(destination).constData(), &info) != 0)
            code = rename(encoded(newItem).constData(), encoded(destination).constData()) == 0 ? 0 : errno;
        if (code)
            result = posixError(code, source);
    }
    removeItemRecursively(staging);
    QVSetError(error, result);
    return result.isNull();
}

bool directoryExistsAtPath(const QString &path, bool traverseLink)
{
    struct stat info;
    const QByteArray name = encoded(path);
    if (path.isEmpty() || (traverseLink ? stat(name.constData(), &info) : lstat(name.constData(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode);
}

QString createTemporaryDirectory()
{
    return createTemporaryDirectoryWithTemplate(QVUserDefaults::applicationDomain() + QStringLiteral(".XXXXXX"));
}

QString createTemporaryDirectoryWithTemplate(const QString &nameTemplate)
{
    QByteArray path = encoded(QDir::tempPath() + u'/' + nameTemplate);
    if (!mkdtemp(path.data())) {
        const int error = errno;
        qCWarning(lcFoundation, "Error creating temporary directory: %d: %s. Path: %s", error, strerror(error),
                  path.constData());
        return {};
    }
    return QVDecodeFileName(path);
}
