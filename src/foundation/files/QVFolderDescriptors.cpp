/*
 * Opens, lists, removes and renames entries relative to open folder descriptors, so that a tree
 * changed by others cannot lead the work elsewhere. QVOpenItemLocation turns a path into a
 * descriptor and a name once, and the other functions start from such a pair. Removal is
 * recursive: QVRemoveItemAt opens a folder, removeContents lists it and calls QVRemoveItemAt for
 * each name. Failures travel as errno values, and QVFileDescriptor owns the descriptors, closing
 * them on every way out.
 */
#include "QVFolderDescriptors.h"

#include "QVFileSystemNames.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Empties the folder; 0 or the first errno.
int removeContents(int folder)
{
    int result = 0;
    // The names are collected in full before anything is deleted, so removals do not disturb the
    // listing. If the listing breaks off, its error is kept as the first one and the names read so
    // far are still removed.
    const QByteArrayList names = QVFolderEntryNames(folder, &result);
    for (const QByteArray &name : names) {
        if (const int failed = QVRemoveItemAt(folder, name); failed && !result)
            result = failed;
    }
    return result;
}

// Device and inode together identify an item; an inode number alone can occur on two file systems.
bool isSameItem(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

QVFileDescriptor &QVFileDescriptor::operator=(QVFileDescriptor &&other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        // The source is left with -1, so its destructor does not close the descriptor that now
        // belongs here.
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

bool QVFileDescriptor::close()
{
    // The number is forgotten before the result is known, even when closing fails: the system may
    // already have given it to another file, which a second close in the destructor would hit. On
    // an empty owner this returns false with EBADF.
    return ::close(std::exchange(m_descriptor, -1)) == 0;
}

QVFileDescriptor::~QVFileDescriptor()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

std::optional<QVItemLocation> QVOpenItemLocation(const QString &path, int *error)
{
    QString item = path;
    // The size test keeps "/" itself from being chopped to nothing.
    while (item.size() > 1 && item.endsWith(u'/'))
        item.chop(1);
    qsizetype slash = item.lastIndexOf(u'/');
    QString name = item.mid(slash + 1);
    // A shorter item means that a trailing slash was dropped. So "/a/link/" is resolved to the
    // folder behind the link, while "/a/link" skips this branch and names the link itself.
    if (item.size() < path.size() || name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        // The item such a path names is the folder it leads to, found once.
        item = QFileInfo(path).canonicalFilePath();
        if (item.isEmpty()) {
            *error = ENOENT;
            return std::nullopt;
        }
        slash = item.lastIndexOf(u'/');
        name = item.mid(slash + 1);
    }
    // "notes" gives the folder ".", "/notes" gives "/", and "/a/notes" gives "/a".
    QString folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : item.left(slash);
    if (name.isEmpty()) {
        folder = item;
        name = QStringLiteral(".");
    }
    QVFileDescriptor descriptor(::open(QVEncodeFileName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!descriptor) {
        *error = errno;
        return std::nullopt;
    }
    return QVItemLocation{std::move(descriptor), QVEncodeFileName(name)};
}

QVFileDescriptor QVOpenFolderAt(int folder, const QByteArray &name)
{
    // For a link, O_DIRECTORY and O_NOFOLLOW together may report either ENOTDIR or ELOOP, so
    // callers have to test for both.
    return QVFileDescriptor(
        ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

QByteArrayList QVFolderEntryNames(int folder, int *error)
{
    *error = 0;
    // A description of its own, so the listing moves no offset of the
    // caller's descriptor.
    const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        *error = errno;
        return {};
    }
    // On success the stream owns the descriptor and closedir closes it; on failure it still
    // belongs to this function and must be closed here.
    DIR *entries = ::fdopendir(listing);
    if (!entries) {
        *error = errno;
        ::close(listing);
        return {};
    }
    QByteArrayList names;
    for (;;) {
        // readdir returns null both at the end and on an error, and leaves errno alone at the end.
        // Clearing it first is what tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(entries);
        if (!entry) {
            *error = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(entries);
    return names;
}

// Each round looks at the entry afresh and picks file or folder removal by what it finds. A round
// is repeated only when the system's answer shows that the type changed in between; other failures
// end the loop. An entry that is already gone gives ENOENT.
int QVRemoveItemAt(int folder, const QByteArray &name)
{
    int changed = 0;
    for (int attempt = 0; attempt < QVChangedEntryAttempts; ++attempt) {
        struct stat info;
        if (::fstatat(folder, name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (!S_ISDIR(info.st_mode)) {
            if (::unlinkat(folder, name.constData(), 0) == 0)
                return 0;
            if (errno != EISDIR)
                return errno;
            changed = errno; // it has just become a folder
            continue;
        }
        int result = 0;
        if (const QVFileDescriptor inner = QVOpenFolderAt(folder, name)) {
            result = removeContents(inner.get());
        } else if (errno == ELOOP || errno == ENOTDIR) {
            changed = errno; // it has just become a link or a file
            continue;
        } else {
            result = errno; // and yet, when it is empty, it can be removed
        }
        if (::unlinkat(folder, name.constData(), AT_REMOVEDIR) == 0)
            return 0;
        if (errno == ENOTDIR && !result) {
            // Something else has taken the name of the folder just emptied.
            changed = errno;
            continue;
        }
        // The inner error wins because it is the cause: if a file below fails with EACCES,
        // removing the folder only adds ENOTEMPTY.
        return result ? result : errno;
    }
    // The loop runs out only through rounds that ended in a change, so the caller gets EAGAIN
    // here.
    return changed ? EAGAIN : 0;
}

std::optional<QVPrivateFolder> QVMakePrivateFolderAt(int folder, const QByteArray &prefix, int *error)
{
    static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // As many tries as mkdtemp(3) makes.
    for (int attempt = 0; attempt < 238328; ++attempt) {
        QByteArray name = prefix;
        // The size of the array includes the closing NUL; subtracting one leaves the 62
        // characters, at indexes 0 to 61.
        for (int i = 0; i < 6; ++i)
            name.append(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        // mkdirat never takes over an existing entry, not even a dangling link, so a name already
        // in use only costs another try.
        if (::mkdirat(folder, name.constData(), 0700) != 0) {
            if (errno == EEXIST)
                continue;
            *error = errno;
            return std::nullopt;
        }
        QVFileDescriptor descriptor = QVOpenFolderAt(folder, name);
        struct stat info;
        if (!descriptor || ::fstat(descriptor.get(), &info) != 0) {
            *error = errno;
            return std::nullopt;
        }
        // The mask keeps the rights of group and others: 0700 leaves 0 and passes, 0750 leaves 050
        // and is refused.
        if (info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
            // Someone else's folder took its place at once.
            *error = EEXIST;
            return std::nullopt;
        }
        return QVPrivateFolder{std::move(name), std::move(descriptor)};
    }
    *error = EEXIST;
    return std::nullopt;
}

int QVRemovePrivateFolderAt(int folder, const QVPrivateFolder &privateFolder)
{
    // The descriptor still reaches the folder after a rename, so its contents are removed even
    // when the name now leads elsewhere.
    int result = removeContents(privateFolder.descriptor.get());
    struct stat own, named;
    if (::fstat(privateFolder.descriptor.get(), &own) != 0
        || ::fstatat(folder, privateFolder.name.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        return result ? result : errno;
    }
    // Without this comparison, an empty folder that someone else had put under the name would be
    // removed in its place.
    if (!isSameItem(own, named))
        return result ? result : ENOENT; // moved away by someone else: theirs to remove
    if (::unlinkat(folder, privateFolder.name.constData(), AT_REMOVEDIR) != 0 && !result)
        result = errno;
    return result;
}

int QVRenameWithoutReplacingAt(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to)
{
    if (renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL is the answer of a file system that lacks the flag. When it has another cause, such
    // as moving a folder into itself, the plain rename below reports it again.
    if (errno != EINVAL)
        return errno;
    struct stat taken;
    if (fstatat(toFolder, to.constData(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    return renameat(fromFolder, from.constData(), toFolder, to.constData()) == 0 ? 0 : errno;
}

} // namespace zinnor
