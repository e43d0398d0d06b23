/*
 * Streams a list of entries through the archive library's zip writer, whose output callback feeds
 * a QSaveFile. Each entry is examined on disk, checked for its kind and added, and a regular
 * file's content follows in chunks. The first failure ends the loop; the writer is then closed and
 * released before the file is committed or cancelled.
 */
#include "QVZipArchive.h"

#include "QVArchiveLibrary.h"

#include <QFile>
#include <QSaveFile>
#include <sys/stat.h>

namespace zinnor {

namespace {

// Returns false in every case, so a caller can set the error and leave in one statement.
bool fail(QVError *error, const QString &description)
{
    QVSetError(error, QVError(QVZipArchiveErrorDomain, 1, description));
    return false;
}

} // namespace

bool QVWriteZipArchive(const QString &destination, const QList<QVZipArchiveEntry> &entries, QVError *error)
{
    const QVArchiveLibrary1 *library = QVArchiveLibrary();
    if (!library)
        return fail(
            error,
            QStringLiteral("Cannot write %1: no archive library (its plugin could not be loaded)").arg(destination));
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, file.errorString()));
    QString reason;
    // The callback holds a reference to file, so file must outlive the writer. A short write
    // counts as a failure.
    std::unique_ptr<QVZipWriter> writer = library->openZipWriter(
        [&file](const char *bytes, qint64 length) { return file.write(bytes, length) == length; }, &reason);
    if (!writer) {
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, reason));
    }
    QString failure;
    for (const QVZipArchiveEntry &item : entries) {
        const QByteArray local = QFile::encodeName(item.path);
        struct stat status
        {
        };
        // lstat describes the link itself, so the link test below can hold only for entries that
        // are not followed. A followed link that leads nowhere fails here.
        const int read = item.followsLink ? ::stat(local.constData(), &status) : ::lstat(local.constData(), &status);
        if (read != 0) {
            failure = QStringLiteral("Cannot read %1").arg(item.path);
            break;
        }
        if (S_ISLNK(status.st_mode) && item.linkTarget.isNull()) {
            failure = QStringLiteral("%1 is a link that was not expected").arg(item.path);
            break;
        }
        // Refuses FIFOs, sockets and devices before the open below, which could block on a FIFO.
        if (!S_ISLNK(status.st_mode) && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            failure = QStringLiteral("%1 is no file or folder").arg(item.path);
            break;
        }
        bool written = writer->addEntry(status, item.name, item.linkTarget);
        if (written && S_ISREG(status.st_mode)) {
            QFile content(item.path);
            written = content.open(QIODevice::ReadOnly);
            while (written && !content.atEnd()) {
                const QByteArray chunk = content.read(64 * 1024);
                // An empty chunk before the end means the read failed; without this test the loop
                // could spin forever. An empty file is at its end at once and adds no content.
                written = !chunk.isEmpty() && writer->addContent(chunk);
            }
        }
        if (!written) {
            failure = QStringLiteral("Cannot write %1 into %2").arg(item.path, destination);
            break;
        }
    }
    // Closed after a failed entry too, but the result counts only if nothing failed earlier, so
    // the first message is the one reported.
    const bool closed = writer->close();
    // Released while file is still open, so no callback can reach it after the commit or cancel.
    writer.reset();
    if (failure.isNull() && !closed)
        failure = QStringLiteral("Cannot write %1").arg(destination);
    if (!failure.isNull()) {
        file.cancelWriting();
        return fail(error, failure);
    }
    if (!file.commit())
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, file.errorString()));
    return true;
}

} // namespace zinnor
