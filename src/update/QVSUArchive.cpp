/*
 * Unpacks an update archive in two runs of pass() over the same file. The first has no destination
 * and only judges names, types, sizes and links; extract() then makes the destination folder and
 * runs pass() again to write. The first entry that breaks a rule ends the run with an error. A
 * failed check therefore leaves nothing on disk, while a failure during writing leaves what was
 * unpacked so far, and nothing here removes it.
 */
#include "QVSUArchive.h"

#include "QVArchiveEntryPath.h"
#include "QVArchiveLibrary.h"
#include "QVArchiveLinks.h"
#include "QVRegularFile.h"

#include <QFile>
#include <QStringList>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace QVSUArchive {

namespace {

const QString ArchiveErrorDomain = QStringLiteral("org.zinnor.SoftwarUpdateUnarchiverErrorDomain");

// The constant result lets a caller report and leave in one statement.
bool fail(QVError *error, const QString &what)
{
    QVSetError(error, QVError(ArchiveErrorDomain, 1, what));
    return false;
}

// Makes the folders of the first count components below the destination
// (0700 while unpacking); false when one is there as anything but a real
// folder, so that nothing is written through a link.
bool makeFolders(const QString &destination, const QStringList &components, qsizetype count)
{
    QString path = destination;
    for (qsizetype i = 0; i < count; ++i) {
        // The path grows by one component a turn: for a/b/c with a count of 2, "a" and then "a/b"
        // are made below the destination, which itself is not tested.
        path += u'/' + components.at(i);
        struct stat status = {};
        const QByteArray native = QFile::encodeName(path);
        // lstat() reports a link as a link, where stat() would report the folder behind it and let
        // it pass.
        if (::lstat(native.constData(), &status) == 0) {
            if (!S_ISDIR(status.st_mode))
                return false;
            continue;
        }
        if (::mkdir(native.constData(), 0700) != 0)
            return false;
    }
    return true;
}

// Opens the archive in its one format (no guessing: a ".zip" is read as zip only).
std::unique_ptr<QVArchiveReader> open(int descriptor, Format format, QVError *error)
{
    const QVArchiveLibrary1 *library = QVArchiveLibrary();
    if (!library) {
        fail(error, QStringLiteral("No archive library (its plugin could not be loaded)"));
        return nullptr;
    }
    QVArchiveFormat kind = QVArchiveFormat::Zip;
    switch (format) {
    case Format::TarGzip:
        kind = QVArchiveFormat::TarGzip;
        break;
    case Format::TarBzip2:
        kind = QVArchiveFormat::TarBzip2;
        break;
    case Format::Zip:
        kind = QVArchiveFormat::Zip;
        break;
    }
    QString reason;
    std::unique_ptr<QVArchiveReader> reader = library->openReader(descriptor, kind, &reason);
    if (!reader)
        fail(error, QStringLiteral("Not an archive of its kind: %1").arg(reason));
    return reader;
}

// One pass over the archive; with a destination it writes, else it checks.
bool pass(const QString &archivePath, Format format, const QString *destination, QVError *error,
          const std::atomic<bool> *cancelled)
{
    QVError openError;
    const int descriptor = QVOpenRegularFile(archivePath, &openError);
    if (descriptor < 0) {
        QVSetError(error, openError);
        return false;
    }
    const auto closeFile = qScopeGuard([descriptor] { ::close(descriptor); });
    // Declared after the guard that closes the descriptor, so the reader is destroyed first and
    // does not outlive the open file.
    const std::unique_ptr<QVArchiveReader> reader = open(descriptor, format, error);
    if (!reader)
        return false;
    // Folders get their masked modes once their contents are in.
    QList<std::pair<QString, mode_t>> folderModes;
    // Runs on every return from here on, failures included. It goes backwards through the list, so
    // for a folder listed twice the mode of its first entry is set last and stays.
    const auto setFolderModes = qScopeGuard([&folderModes] {
        for (auto it = folderModes.crbegin(); it != folderModes.crend(); ++it)
            ::chmod(QFile::encodeName(it->first).constData(), it->second);
    });

    qint64 entries = 0;
    qint64 unpacked = 0;
    // The links of the checking pass, judged together once all are known.
    QVArchiveLinks links;
    QVArchiveEntryHeader entry;
    for (;;) {
        // Looked at before each entry; writeContent() gets the same flag for the time a single
        // file takes.
        if (cancelled && cancelled->load())
            return fail(error, QStringLiteral("Cancelled"));
        const QVArchiveReader::Next status = reader->next(&entry);
        if (status == QVArchiveReader::Next::End)
            break;
        if (status == QVArchiveReader::Next::Damaged)
            return fail(error, QStringLiteral("Damaged archive: %1").arg(reader->errorString()));
        // Folders and links count too, and an archive with exactly the maximum number still
        // passes.
        if (++entries > MaximumEntries)
            return fail(error, QStringLiteral("More than %1 entries").arg(MaximumEntries));
        const QString &name = entry.name;
        const std::optional<QStringList> components = QVSafeArchiveComponents(name);
        if (!components)
            return fail(error, QStringLiteral("An entry leaves the archive's folder: %1").arg(name));
        if (entry.hardLink)
            return fail(error, QStringLiteral("A hard link: %1").arg(name));
        const QVArchiveEntryHeader::Type type = entry.type;
        // Drops the set-user-ID, set-group-ID and sticky bits and write access for group and
        // others: 04775 becomes 0755.
        const mode_t mode = entry.permissions & 0755;
        const QString target = destination ? *destination + u'/' + components->join(u'/') : QString();

        if (type == QVArchiveEntryHeader::Type::Folder) {
            // A folder without components is the destination itself, which extract() has already
            // made, so it is passed over.
            if (destination && !components->isEmpty()) {
                if (!makeFolders(*destination, *components, components->size()))
                    return fail(error, QStringLiteral("Cannot make the folder %1").arg(name));
                // The owner keeps full access whatever the archive says: 0555 becomes 0755.
                // Folders that occur only within the paths of other entries are not listed here
                // and stay at 0700.
                folderModes.append({target, mode | 0700});
            }
            continue;
        }
        if (components->isEmpty())
            return fail(error, QStringLiteral("An entry without a name"));
        if (type == QVArchiveEntryHeader::Type::Link) {
            const QString &linkTarget = entry.linkTarget;
            // This judges the link by itself; what several links do in combination is judged after
            // the loop.
            if (!QVArchiveLinkStaysInside(*components, linkTarget))
                return fail(error, QStringLiteral("A link leaves the archive's folder: %1").arg(name));
            if (!destination)
                links.add(*components, linkTarget);
            // The parent folders must exist before the link is made. symlink() fails when the name
            // is taken, so no earlier entry is replaced.
            if (destination
                && (!makeFolders(*destination, *components, components->size() - 1)
                    || ::symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(target).constData()) != 0))
                return fail(error, QStringLiteral("Cannot make the link %1").arg(name));
            continue;
        }
        if (type != QVArchiveEntryHeader::Type::File)
            return fail(error, QStringLiteral("Neither file, folder nor link: %1").arg(name));
        const qint64 size = entry.size;
        // Comparing with the remainder avoids a sum that could overflow on a huge declared size.
        // With a limit of 100 and 70 used, 30 still fits and 31 is refused.
        if (size < 0 || size > MaximumUnpackedBytes - unpacked)
            return fail(error, QStringLiteral("More than %1 bytes unpacked").arg(MaximumUnpackedBytes));
        if (!destination) {
            unpacked += size;
            continue;
        }
        if (!makeFolders(*destination, *components, components->size() - 1))
            return fail(error, QStringLiteral("Cannot make the folder of %1").arg(name));
        // O_EXCL makes a second entry of the same name fail instead of overwriting the first, and
        // a link in its place is not followed. The file is private to its owner until its content
        // is in.
        const int file = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0)
            return fail(error, QStringLiteral("Cannot write %1").arg(name));
        // The mode is set and the descriptor closed before the result is tested, so a failed write
        // leaks no descriptor. Unlike the mode given to open(), the one given to fchmod() is not
        // reduced by the umask.
        const bool written = reader->writeContent(file, MaximumUnpackedBytes, unpacked, cancelled);
        ::fchmod(file, mode);
        ::close(file);
        if (!written)
            return fail(error, QStringLiteral("Cannot unpack %1").arg(name));
    }
    // Has to wait for the end of the archive, since a later link can change where an earlier one
    // leads. Only the checking pass collects links.
    if (const QString leaving = links.firstLinkLeaving(); !leaving.isNull())
        return fail(error, QStringLiteral("A link leads out of the archive's folder through other links: %1").arg(leaving));
    return true;
}

} // namespace

std::optional<Format> formatForPath(const QString &path)
{
    // The comparison is case-sensitive: "update.zip" is recognised, "update.ZIP" gives no format.
    if (path.endsWith(QLatin1String(".tar.gz")) || path.endsWith(QLatin1String(".tgz")))
        return Format::TarGzip;
    if (path.endsWith(QLatin1String(".tar.bz2")))
        return Format::TarBzip2;
    if (path.endsWith(QLatin1String(".zip")))
        return Format::Zip;
    return std::nullopt;
}

bool check(const QString &archivePath, Format format, QVError *error, const std::atomic<bool> *cancelled)
{
    return pass(archivePath, format, nullptr, error, cancelled);
}

bool extract(const QString &archivePath, Format format, const QString &destination, QVError *error,
             const std::atomic<bool> *cancelled)
{
    if (!check(archivePath, format, error, cancelled))
        return false;
    // Fails when the destination already exists, so nothing is mixed with older content; its
    // parent folder must be there.
    if (::mkdir(QFile::encodeName(destination).constData(), 0700) != 0)
        return fail(error, QStringLiteral("Cannot make the folder %1: %2").arg(destination, QString::fromLocal8Bit(strerror(errno))));
    return pass(archivePath, format, &destination, error, cancelled);
}

} // namespace QVSUArchive

} // namespace zinnor
