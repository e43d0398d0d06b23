/*
 * Unpacks a zip archive in two passes over one open descriptor: the first reads the entries and
 * writes nothing, the second reads them again and writes the wanted ones. Both run the same loop
 * in pass(), so an entry's name, type and link target are judged by the same code each time. Links
 * are collected in the first pass and judged together at its end, before the second one starts.
 * Once the reader has been asked for, each exit goes through finish(), which releases it and sets
 * the folder modes.
 */
#include "QVZRComponentArchive.h"

#include "QVArchiveEntryPath.h"
#include "QVArchiveLibrary.h"
#include "QVArchiveLinks.h"
#include "QVRegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

const QString ArchiveErrorDomain = QStringLiteral("QVZRComponentArchiveErrorDomain");

// Returns false so that a caller can set the error and leave in one statement. The code is 1 for
// each failure, so only the text tells them apart.
bool fail(QVError *error, const QString &what)
{
    if (error)
        *error = QVError(ArchiveErrorDomain, 1, what);
    return false;
}

// "*.<extension>/Contents/Info.plist", where "*" may span folders.
bool isInfoPlistEntry(const QStringList &components, const QString &extension)
{
    // The last size test asks for a name before the dot: with the extension "abc", "a.abc" has 5
    // characters and passes, while ".abc" has 4 and does not.
    const qsizetype n = components.size();
    return n >= 3 && components.at(n - 1) == QLatin1String("Info.plist")
        && components.at(n - 2) == QLatin1String("Contents") && components.at(n - 3).endsWith(u'.' + extension)
        && components.at(n - 3).size() > extension.size() + 1;
}

// Makes the folders of the components below the destination (0700 while
// unpacking); false when one is there as anything but a real folder.
bool makeFolders(const QString &destination, const QStringList &components, qsizetype count)
{
    // For "a/b/c" and a count of 2 this makes "a" and then "a/b". Files and links pass a count one
    // short, because their last component is not a folder.
    QString path = destination;
    for (qsizetype i = 0; i < count; ++i) {
        path += u'/' + components.at(i);
        struct stat status
        {
        };
        const QByteArray native = QFile::encodeName(path);
        // lstat does not follow links, so a link standing where a folder is needed ends the walk.
        // With "a" unpacked as a link, an entry "a/x" fails here and is not written through it.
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

// One pass over the archive at the descriptor's start: with write, it
// writes the entries; without, it only checks them, and judges the links
// together at the end.
bool pass(int descriptor, const QString &destination, bool infoPlistOnly, const QString &extension, bool write,
          QVError *error)
{
    // Both passes share the descriptor and its offset, so each has to rewind before it reads.
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return fail(error, QStringLiteral("Cannot read the archive: %1").arg(QString::fromLocal8Bit(strerror(errno))));
    const QVArchiveLibrary1 *library = QVArchiveLibrary();
    if (!library)
        return fail(error,
                    QStringLiteral("Cannot read the archive: no archive library (its plugin could not be loaded)"));
    // The folders get their masked modes once their contents are in.
    QList<std::pair<QString, mode_t>> folderModes;
    std::unique_ptr<QVArchiveReader> reader;
    // Runs on failure too: the reader goes first, while the descriptor is still open, and the
    // folders made so far still get their modes. Nothing is removed here, so a writing pass that
    // fails leaves what it has written in the destination.
    const auto finish = [&](bool result) {
        reader.reset();
        for (auto it = folderModes.crbegin(); it != folderModes.crend(); ++it)
            ::chmod(QFile::encodeName(it->first).constData(), it->second);
        return result;
    };
    QString openError;
    reader = library->openReader(descriptor, QVArchiveFormat::Zip, &openError);
    if (!reader)
        return finish(fail(error, QStringLiteral("Not a zip archive: %1").arg(openError)));

    using Limits = QVZRComponentArchive;
    qint64 entries = 0;
    qint64 unpacked = 0;
    QVArchiveLinks links;
    QVArchiveEntryHeader entry;
    for (;;) {
        const QVArchiveReader::Next status = reader->next(&entry);
        if (status == QVArchiveReader::Next::End)
            break;
        if (status == QVArchiveReader::Next::Damaged)
            return finish(fail(error, QStringLiteral("Damaged archive: %1").arg(reader->errorString())));
        // Folders and links count as well: the 10,000th entry is still taken, the next one refuses
        // the archive.
        if (++entries > Limits::maxEntries)
            return finish(fail(error, QStringLiteral("More than %1 entries").arg(Limits::maxEntries)));
        const QString &name = entry.name;
        std::optional<QStringList> components = QVSafeArchiveComponents(name);
        // With no components the target would be the destination folder itself, so such a name is
        // refused like one that leaves it.
        if (components && components->isEmpty())
            components.reset();
        if (!components)
            return finish(fail(error, QStringLiteral("An entry leaves the archive's folder: %1").arg(name)));
        if (entry.hardLink)
            return finish(fail(error, QStringLiteral("A hard link: %1").arg(name)));
        const QVArchiveEntryHeader::Type type = entry.type;
        // The mask clears the set-id bits and the write bits of group and others: 04777 becomes
        // 0755, and 0666 becomes 0644.
        const mode_t mode = entry.permissions & 0755;
        // This decides only about writing. The type and link checks below also apply to unwanted
        // entries, so an archive can be refused for an entry that infoPlistOnly would have
        // skipped.
        const bool wanted = write && (!infoPlistOnly || isInfoPlistEntry(*components, extension));
        const QString target = destination + u'/' + components->join(u'/');

        if (type == QVArchiveEntryHeader::Type::Folder) {
            if (!wanted)
                continue;
            if (!makeFolders(destination, *components, components->size()))
                return finish(fail(error, QStringLiteral("Cannot make the folder %1").arg(name)));
            // The owner keeps full access whatever the archive says: 0555 becomes 0755. A folder
            // known only from the path of a file or link gets no mode here and keeps the one mkdir
            // gave it.
            folderModes.append({target, mode | 0700});
            continue;
        }
        if (type == QVArchiveEntryHeader::Type::Link) {
            const QString &linkTarget = entry.linkTarget;
            if (!QVArchiveLinkStaysInside(*components, linkTarget))
                return finish(fail(error, QStringLiteral("A link leaves the archive's folder: %1").arg(name)));
            // Links are added whether or not they are wanted. In the writing pass the list stays
            // empty, so the check after the loop has nothing to judge a second time.
            if (!write)
                links.add(*components, linkTarget);
            if (!wanted)
                continue;
            // symlink() fails when the name is taken, so a link cannot replace an entry unpacked
            // before it.
            if (!makeFolders(destination, *components, components->size() - 1)
                || ::symlink(QFile::encodeName(linkTarget).constData(), QFile::encodeName(target).constData()) != 0)
                return finish(fail(error, QStringLiteral("Cannot make the link %1").arg(name)));
            continue;
        }
        if (type != QVArchiveEntryHeader::Type::File)
            return finish(fail(error, QStringLiteral("Neither file, folder nor link: %1").arg(name)));
        // Counted also when skipped: the archive is read through anyway.
        const qint64 size = entry.size;
        if (size < 0 || size > Limits::maxUnpackedBytes - unpacked)
            return finish(fail(error, QStringLiteral("More than %1 bytes unpacked").arg(Limits::maxUnpackedBytes)));
        if (!wanted)
            continue;
        if (!makeFolders(destination, *components, components->size() - 1))
            return finish(fail(error, QStringLiteral("Cannot make the folder of %1").arg(name)));
        // O_EXCL fails on a taken name, even when a dangling link holds it, so a second entry of
        // the same name ends the unpacking. The file starts as 0600 and gets its final mode from
        // fchmod, which the umask does not affect.
        const int file
            = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (file < 0)
            return finish(fail(error, QStringLiteral("Cannot write %1").arg(name)));
        const bool written = reader->writeContent(file, Limits::maxUnpackedBytes, unpacked, nullptr);
        ::fchmod(file, mode);
        ::close(file);
        if (!written)
            return finish(fail(error, QStringLiteral("Cannot unpack %1").arg(name)));
    }
    // One link's text does not show where it ends when another link lies on its path. Read as
    // text, "d/up/.." is just "d"; if "d/up" is itself a link to "..", it leads above the
    // destination.
    if (const QString leaving = links.firstLinkLeaving(); !leaving.isNull())
        return finish(fail(
            error, QStringLiteral("A link leads out of the archive's folder through other links: %1").arg(leaving)));
    return finish(true);
}

} // namespace

bool QVZRComponentArchive::extract(const QString &archivePath, const QString &destination, bool infoPlistOnly,
                                   const QString &extension, QVError *error)
{
    QVError openError;
    const int descriptor = QVOpenRegularFile(archivePath, &openError);
    if (descriptor < 0) {
        if (error)
            *error = openError;
        return false;
    }
    // Checked whole first, then written: a link is judged with the links
    // that come after it. Both passes read the one file opened.
    const bool extracted = pass(descriptor, destination, infoPlistOnly, extension, false, error)
        && pass(descriptor, destination, infoPlistOnly, extension, true, error);
    ::close(descriptor);
    return extracted;
}

} // namespace zinnor
