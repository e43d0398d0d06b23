#include "QVZipArchive.h"

#include <QFile>
#include <QSaveFile>
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

namespace {

la_ssize_t writeToSaveFile(archive *, void *file, const void *buffer, size_t length)
{
    const qint64 written = static_cast<QSaveFile *>(file)->write(static_cast<const char *>(buffer), qint64(length));
    return written == qint64(length) ? la_ssize_t(written) : -1;
}

bool fail(QVError *error, const QString &description)
{
    QVSetError(error, QVError(QVZipArchiveErrorDomain, 1, description));
    return false;
}

} // namespace

bool QVWriteZipArchive(const QString &destination, const QList<QVZipArchiveEntry> &entries, QVError *error)
{
    QSaveFile file(destination);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, file.errorString()));
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // The archive goes out in blocks of its own size, the last one not padded.
    archive_write_set_bytes_in_last_block(writer, 1);
    if (archive_write_open2(writer, &file, nullptr, writeToSaveFile, nullptr, nullptr) != ARCHIVE_OK) {
        const QString reason = QString::fromUtf8(archive_error_string(writer));
        archive_write_free(writer);
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(destination, reason));
    }
    QString failure;
    for (const QVZipArchiveEntry &item : entries) {
        const QByteArray local = QFile::encodeName(item.path);
        struct stat status
        {
        };
        const int read = item.followsLink ? ::stat(local.constData(), &status) : ::lstat(local.constData(), &status);
        if (read != 0) {
            failure = QStringLiteral("Cannot read %1").arg(item.path);
            break;
        }
        if (S_ISLNK(status.st_mode) && item.linkTarget.isNull()) {
            failure = QStringLiteral("%1 is a link that was not expected").arg(item.path);
            break;
        }
        if (!S_ISLNK(status.st_mode) && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
            failure = QStringLiteral("%1 is no file or folder").arg(item.path);
            break;
        }
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_stat(entry, &status);
        archive_entry_set_pathname_utf8(entry, item.name.toUtf8().constData());
        if (S_ISLNK(status.st_mode))
            archive_entry_set_symlink_utf8(entry, item.linkTarget.toUtf8().constData());
        bool written = archive_write_header(writer, entry) == ARCHIVE_OK;
        if (written && S_ISREG(status.st_mode)) {
            QFile content(item.path);
            written = content.open(QIODevice::ReadOnly);
            while (written && !content.atEnd()) {
                const QByteArray chunk = content.read(64 * 1024);
                written = !chunk.isEmpty() && archive_write_data(writer, chunk.constData(), size_t(chunk.size())) >= 0;
            }
        }
        archive_entry_free(entry);
        if (!written) {
            failure = QStringLiteral("Cannot write %1 into %2").arg(item.path, destination);
            break;
        }
    }
    const bool closed = archive_write_close(writer) == ARCHIVE_OK;
    archive_write_free(writer);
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
