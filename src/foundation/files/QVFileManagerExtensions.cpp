#include "QVFileManagerExtensions.h"

#include "QVDispatchQueue.h"
#include "QVFolderDescriptors.h"
#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace zinnor {

namespace {

// Data is copied, and progress reported, in blocks of this size.
constexpr size_t CopyBlockSize = 1 << 20;

std::atomic<bool> movesCopyForTesting = false;

QString errorText(int code)
{
    return QString::fromLocal8Bit(strerror(code));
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

// The name of the private folder in the destination's folder where the new
// item is made, and where an item it replaces waits until it is removed.
QByteArray stagingPrefix()
{
    return QVEncodeFileName(u'.' + QVUserDefaults::applicationDomain() + QStringLiteral(".copy-"));
}

const QByteArray NewItemName = QByteArrayLiteral("new item");
const QByteArray ReplacedItemName = QByteArrayLiteral("replaced item");

// Puts the new item at the destination. An item already there is moved aside
// into the private folder first and removed only once the new one is in
// place, so a failure leaves the destination as it was.
QVError placeItem(int fromFolder, const QByteArray &fromName, int toFolder, const QByteArray &toName,
                  const QVPrivateFolder *staging, const QString &reportedPath, const QString &destination)
{
    struct stat existing;
    if (fstatat(toFolder, toName.constData(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return QVPOSIXError(errno, reportedPath);
        if (renameat(fromFolder, fromName.constData(), toFolder, toName.constData()) != 0)
            return QVPOSIXError(errno, reportedPath);
        return {};
    }
    std::optional<QVPrivateFolder> ownStaging;
    if (!staging) {
        int error = 0;
        ownStaging = QVMakePrivateFolderAt(toFolder, stagingPrefix(), &error);
        if (!ownStaging)
            return QVPOSIXError(error, reportedPath);
        staging = &*ownStaging;
    }
    const int aside = staging->descriptor.get();
    QVError result;
    if (renameat(toFolder, toName.constData(), aside, ReplacedItemName.constData()) != 0) {
        result = QVPOSIXError(errno, reportedPath);
    } else if (renameat(fromFolder, fromName.constData(), toFolder, toName.constData()) != 0) {
        result = QVPOSIXError(errno, reportedPath);
        renameat(aside, ReplacedItemName.constData(), toFolder, toName.constData());
    } else if (int failed = QVRemoveItemAt(aside, ReplacedItemName)) {
        qCWarning(lcFoundation, "Could not remove the replaced item %s: %s", qUtf8Printable(destination),
                  qUtf8Printable(errorText(failed)));
    }
    if (ownStaging)
        QVRemovePrivateFolderAt(toFolder, *ownStaging);
    return result;
}

struct Measure
{
    qint64 bytes = 0;
    qint64 files = 0;
};

// Sizes and number of the items that are not folders, as the copy will see
// them; the first error ends the measuring.
bool measure(int folder, const QByteArray &name, bool followLink, Measure &total)
{
    struct stat info;
    if (fstatat(folder, name.constData(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (!S_ISDIR(info.st_mode)) {
        total.bytes += info.st_size;
        total.files += 1;
        return true;
    }
    const QVFileDescriptor inner(openat(
        folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
    if (!inner)
        return false;
    int error = 0;
    const QByteArrayList children = QVFolderEntryNames(inner.get(), &error);
    if (error)
        return false;
    for (const QByteArray &child : children) {
        if (!measure(inner.get(), child, false, total))
            return false;
    }
    return true;
}

// Copies one item (a folder recursively) and reports its progress, when it
// has one, on the main thread. It reads the source and writes the copy
// through folder descriptors (QVFolderDescriptors.h): every entry is opened
// by name in its folder without following a link, and the type that counts
// is that of what was opened.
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

    // Copies the entry of one folder to the entry of another; followLink
    // looks through the entry when it is a link (the top item of a copy
    // only). sourcePath names the entry in progress reports.
    bool copy(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName, bool followLink,
              const QString &sourcePath)
    {
        for (int attempt = 1;; ++attempt) {
            const Step step = copyEntry(fromFolder, name, toFolder, toName, followLink, sourcePath);
            if (step != Step::changed)
                return step == Step::done;
            if (attempt == QVChangedEntryAttempts)
                return fail(EAGAIN);
        }
    }

    bool wasCancelled() const { return m_cancelled; }
    const QVError &error() const { return m_error; }

private:
    // An entry that changed its type between the look and the open is
    // looked at again; nothing has been made for it then.
    enum class Step { done, failed, changed };

    bool fail(int code)
    {
        if (m_error.isNull() && !m_cancelled)
            m_error = QVPOSIXError(code, m_reportedPath);
        return false;
    }

    static Step result(bool done) { return done ? Step::done : Step::failed; }

    bool checkCancelled()
    {
        if (m_overall && m_overall->isCancelled())
            m_cancelled = true;
        return m_cancelled;
    }

    // The new item is made inside the source when the destination lies in
    // it; it is not copied into itself.
    bool isNewItem(const struct stat &info) const
    {
        return S_ISDIR(info.st_mode) && info.st_dev == m_skipDevice && info.st_ino == m_skipInode;
    }

    Step copyEntry(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName, bool followLink,
                   const QString &sourcePath)
    {
        if (checkCancelled())
            return Step::failed;
        struct stat info;
        if (fstatat(fromFolder, name.constData(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
            return result(fail(errno));
        if (isNewItem(info))
            return Step::done;
        if (S_ISLNK(info.st_mode))
            return copyLink(fromFolder, name, toFolder, toName, info, sourcePath);
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode))
            return result(copySpecial(toFolder, toName, info, sourcePath));
        // Without blocking: what is opened may have just become a FIFO.
        const QVFileDescriptor in(openat(fromFolder, name.constData(),
                                         O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW)));
        if (!in)
            return errno == ELOOP && !followLink ? Step::changed : result(fail(errno));
        if (fstat(in.get(), &info) != 0)
            return result(fail(errno));
        if (isNewItem(info))
            return Step::done;
        if (S_ISDIR(info.st_mode))
            return result(copyFolder(in.get(), info, toFolder, toName, sourcePath));
        if (S_ISREG(info.st_mode))
            return result(copyFile(in.get(), info, toFolder, toName, sourcePath));
        return Step::changed;
    }

    bool copyFolder(int source, const struct stat &info, int toFolder, const QByteArray &toName,
                    const QString &sourcePath)
    {
        if (mkdirat(toFolder, toName.constData(), 0700) != 0)
            return fail(errno);
        const QVFileDescriptor target = QVOpenFolderAt(toFolder, toName);
        if (!target)
            return fail(errno);
        int listingError = 0;
        const QByteArrayList children = QVFolderEntryNames(source, &listingError);
        if (listingError)
            return fail(listingError);
        for (const QByteArray &child : children) {
            if (!copy(source, child, target.get(), child, false, sourcePath + u'/' + QVDecodeFileName(child)))
                return false;
        }
        copyExtendedAttributes(source, target.get());
        return applyStatus(target.get(), info) || fail(errno);
    }

    bool copyFile(int in, const struct stat &info, int toFolder, const QByteArray &toName, const QString &sourcePath)
    {
        beginFile(sourcePath, info.st_size);
        QVFileDescriptor out(
            openat(toFolder, toName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!out)
            return fail(errno);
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
                const ssize_t put = write(out.get(), buffer.data() + written, size_t(got - written));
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
            copyExtendedAttributes(in, out.get());
            good = applyStatus(out.get(), info) || fail(errno);
        }
        if (!out.close() && good)
            good = fail(errno);
        if (good)
            endFile(info.st_size);
        return good;
    }

    Step copyLink(int fromFolder, const QByteArray &name, int toFolder, const QByteArray &toName,
                  const struct stat &info, const QString &sourcePath)
    {
        // A link's size may be given as 0 (some file systems); the buffer
        // grows until the whole content fits.
        std::vector<char> target(size_t(std::max<off_t>(info.st_size, 255)) + 1);
        ssize_t length = 0;
        for (;;) {
            length = readlinkat(fromFolder, name.constData(), target.data(), target.size());
            if (length < 0)
                return errno == EINVAL ? Step::changed : result(fail(errno)); // no link any more
            if (size_t(length) < target.size())
                break;
            target.resize(target.size() * 2);
        }
        target[size_t(length)] = '\0';
        beginFile(sourcePath, info.st_size);
        if (symlinkat(target.data(), toFolder, toName.constData()) != 0)
            return result(fail(errno));
        if (fchownat(toFolder, toName.constData(), info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW) != 0) {
            // Only the owner may be kept; a copy by another user is theirs.
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        utimensat(toFolder, toName.constData(), times, AT_SYMLINK_NOFOLLOW);
        endFile(info.st_size);
        return Step::done;
    }

    bool copySpecial(int toFolder, const QByteArray &toName, const struct stat &info, const QString &sourcePath)
    {
        beginFile(sourcePath, info.st_size);
        if (mknodat(toFolder, toName.constData(), info.st_mode, info.st_rdev) != 0)
            return fail(errno);
        if (fchownat(toFolder, toName.constData(), info.st_uid, info.st_gid, AT_SYMLINK_NOFOLLOW) != 0) {
            // As for links: the owner is kept where allowed.
        }
        const struct timespec times[2] = {info.st_atim, info.st_mtim};
        // The node was just made in the private folder: no link is there.
        if (fchmodat(toFolder, toName.constData(), info.st_mode & 07777, 0) != 0
            || utimensat(toFolder, toName.constData(), times, 0) != 0)
            return fail(errno);
        endFile(info.st_size);
        return true;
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

    auto missingSource = [&](int error) {
        return error == ENOENT || error == ENOTDIR ? noSuchFileError(operation.sourceURL)
                                                   : QVPOSIXError(error, operation.source);
    };
    int openError = 0;
    const std::optional<QVItemLocation> source = QVOpenItemLocation(operation.source, &openError);
    if (!source)
        return finish(operation, missingSource(openError));
    const int sourceFolder = source->folder.get();
    struct stat sourceInfo, itemInfo;
    // A copy looks through a final link (a link to a folder is still copied
    // as the link); a move moves the item itself.
    if (fstatat(sourceFolder, source->name.constData(), &sourceInfo, operation.isMove ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return finish(operation, missingSource(errno));
    if (fstatat(sourceFolder, source->name.constData(), &itemInfo, AT_SYMLINK_NOFOLLOW) != 0)
        return finish(operation, QVPOSIXError(errno, operation.source));
    const bool isRecursive = S_ISDIR(sourceInfo.st_mode);
    const bool followLink = !operation.isMove && !isRecursive;
    // Replacing the destination would remove the source, and all beside it.
    if (destinationHoldsSource(operation.source, operation.destination))
        return finish(operation, destinationHoldsSourceError(operation.source, operation.destination));

    const std::optional<QVItemLocation> destination = QVOpenItemLocation(operation.destination, &openError);
    if (!destination)
        return finish(operation, QVPOSIXError(openError, parentFolder(operation.destination)));
    const int destinationFolder = destination->folder.get();
    if (operation.isMove) {
        struct stat folderInfo;
        if (fstat(destinationFolder, &folderInfo) != 0)
            return finish(operation, QVPOSIXError(errno, parentFolder(operation.destination)));
        if (folderInfo.st_dev == itemInfo.st_dev && !movesCopyForTesting) {
            return finish(operation,
                          placeItem(sourceFolder, source->name, destinationFolder, destination->name, nullptr,
                                    operation.source, operation.destination));
        }
    }

    Measure total;
    measure(sourceFolder, source->name, followLink, total);
    const std::shared_ptr<QVProgress> progress = operation.progress;
    QVDispatchQueue::performSyncOnMainQueue([&] {
        progress->setTotalUnitCount(total.bytes);
        progress->setUserInfoObject(total.files, QVProgressFileTotalCountKey);
        progress->setUserInfoObject(qint64(0), QVProgressFileCompletedCountKey);
        progress->setUserInfoObject(operation.sourceURL, QVProgressFileURLKey);
    });

    int stagingError = 0;
    const std::optional<QVPrivateFolder> staging
        = QVMakePrivateFolderAt(destinationFolder, stagingPrefix(), &stagingError);
    if (!staging)
        return finish(operation, QVPOSIXError(stagingError, parentFolder(operation.destination)));
    struct stat stagingInfo = {};
    fstat(staging->descriptor.get(), &stagingInfo);

    Copier copier(progress, operation.source, isRecursive, stagingInfo.st_dev, stagingInfo.st_ino);
    const bool copied
        = copier.copy(sourceFolder, source->name, staging->descriptor.get(), NewItemName, followLink, operation.source);
    QVError error;
    if (!copied) {
        error = copier.wasCancelled() ? cancelledError(operation.source) : copier.error();
    } else {
        error = placeItem(staging->descriptor.get(), NewItemName, destinationFolder, destination->name, &*staging,
                          operation.source, operation.destination);
    }
    QVRemovePrivateFolderAt(destinationFolder, *staging);
    if (error)
        return finish(operation, error);
    if (operation.isMove) {
        if (int failed = QVRemoveItemAt(sourceFolder, source->name))
            return finish(operation, QVPOSIXError(failed, operation.source));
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
    auto fail = [&](const QVError &failure) {
        QVSetError(error, failure);
        return false;
    };
    int openError = 0;
    const std::optional<QVItemLocation> from = QVOpenItemLocation(source, &openError);
    struct stat info;
    if (!from || fstatat(from->folder.get(), from->name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        const int code = from ? errno : openError;
        return fail(code == ENOENT || code == ENOTDIR ? noSuchFileError(QUrl::fromLocalFile(source))
                                                      : QVPOSIXError(code, source));
    }
    const std::optional<QVItemLocation> to = QVOpenItemLocation(destination, &openError);
    if (!to)
        return fail(QVPOSIXError(openError, destination));
    const int toFolder = to->folder.get();
    if (fstatat(toFolder, to->name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        return fail(QVPOSIXError(EEXIST, destination));
    int stagingError = 0;
    const std::optional<QVPrivateFolder> staging = QVMakePrivateFolderAt(toFolder, stagingPrefix(), &stagingError);
    if (!staging)
        return fail(QVPOSIXError(stagingError, destination));
    struct stat stagingInfo = {};
    fstat(staging->descriptor.get(), &stagingInfo);
    Copier copier(nullptr, source, false, stagingInfo.st_dev, stagingInfo.st_ino);
    QVError result;
    if (!copier.copy(from->folder.get(), from->name, staging->descriptor.get(), NewItemName, false, source)) {
        result = copier.error();
    } else if (const int code
               = QVRenameWithoutReplacingAt(staging->descriptor.get(), NewItemName, toFolder, to->name)) {
        result = QVPOSIXError(code, source);
    }
    QVRemovePrivateFolderAt(toFolder, *staging);
    QVSetError(error, result);
    return result.isNull();
}

void setMovesCopyForTesting(bool copy)
{
    movesCopyForTesting = copy;
}

bool directoryExistsAtPath(const QString &path, bool traverseLink)
{
    struct stat info;
    const QByteArray name = QVEncodeFileName(path);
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
    QByteArray path = QVEncodeFileName(QDir::tempPath() + u'/' + nameTemplate);
    if (!mkdtemp(path.data())) {
        const int error = errno;
        qCWarning(lcFoundation, "Error creating temporary directory: %d: %s. Path: %s", error, strerror(error),
                  path.constData());
        return {};
    }
    return QVDecodeFileName(path);
}

} // namespace zinnor
