// The plugin "archive": reading and writing archives through libarchive.
#include "QVArchiveLibrary.h"

#include "QVArchiveEntryData.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

namespace zinnor {

namespace {

// Owns the libarchive handle and frees it on destruction. The handle keeps the position in the
// archive, so writeContent() must follow the next() that returned its entry and come before the
// following one.
class Reader final : public QVArchiveReader
{
public:
    explicit Reader(struct archive *reader)
        : m_reader(reader)
    { }
    ~Reader() override { archive_read_free(m_reader); }

    Next next(QVArchiveEntryHeader *header) override
    {
        struct archive_entry *entry = nullptr;
        const int status = archive_read_next_header(m_reader, &entry);
        if (status == ARCHIVE_EOF)
            return Next::End;
        // A warning still delivers a usable entry; only codes below ARCHIVE_WARN end the reading.
        if (status < ARCHIVE_WARN)
            return Next::Damaged;
        // The stored name is decoded as a file name only when it has no UTF-8 form. With neither,
        // the name is null, which QVSafeArchiveComponents() refuses as empty.
        const char *utf8 = archive_entry_pathname_utf8(entry);
        const char *native = utf8 ? nullptr : archive_entry_pathname(entry);
        header->name = utf8 ? QString::fromUtf8(utf8) : native ? QFile::decodeName(native) : QString();
        switch (archive_entry_filetype(entry)) {
        case AE_IFREG:
            header->type = QVArchiveEntryHeader::Type::File;
            break;
        case AE_IFDIR:
            header->type = QVArchiveEntryHeader::Type::Folder;
            break;
        case AE_IFLNK:
            header->type = QVArchiveEntryHeader::Type::Link;
            break;
        default:
            header->type = QVArchiveEntryHeader::Type::Other;
            break;
        }
        header->permissions = archive_entry_perm(entry);
        // Kept apart from the type: an entry can be a hard link whatever type was set above, so
        // callers have to look at both.
        header->hardLink = archive_entry_hardlink(entry) != nullptr;
        const char *link = archive_entry_symlink_utf8(entry);
        header->linkTarget = link ? QString::fromUtf8(link) : QString();
        header->size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        return Next::Entry;
    }

    QString errorString() const override { return QString::fromUtf8(archive_error_string(m_reader)); }

    // The caller passes the same counter for every entry, since the limit is for the whole
    // archive. With a limit of 100 and 90 already counted, a block of 20 is refused because 20 >
    // 100 - 90.
    bool writeContent(int file, qint64 maximumUnpackedBytes, qint64 &unpacked,
                      const std::atomic<bool> *cancelled) override
    {
        return QVWriteArchiveEntryData(m_reader, file, maximumUnpackedBytes, unpacked, cancelled);
    }

private:
    struct archive *m_reader;
};

// The callback libarchive calls with finished output. The untyped pointer is the address of
// ZipWriter::m_write, as given in open(); -1 tells libarchive that the write failed.
la_ssize_t writeThrough(archive *, void *function, const void *buffer, size_t length)
{
    const auto &write = *static_cast<std::function<bool(const char *, qint64)> *>(function);
    return write(static_cast<const char *>(buffer), qint64(length)) ? la_ssize_t(length) : -1;
}

class ZipWriter final : public QVZipWriter
{
public:
    explicit ZipWriter(std::function<bool(const char *, qint64)> write)
        : m_write(std::move(write))
        , m_writer(archive_write_new())
    {
        archive_write_set_format_zip(m_writer);
        // The archive goes out in blocks of its own size, the last one not padded.
        archive_write_set_bytes_in_last_block(m_writer, 1);
    }
    // Freeing an archive that is still open also closes it, which can call writeThrough() once
    // more. That works because members are destroyed only after this body, so m_write still
    // exists.
    ~ZipWriter() override { archive_write_free(m_writer); }

    bool open(QString *error)
    {
        // libarchive keeps the address of m_write, so this object must stay where it is from here
        // on; openZipWriter() holds it by pointer.
        if (archive_write_open2(m_writer, &m_write, nullptr, writeThrough, nullptr, nullptr) == ARCHIVE_OK)
            return true;
        *error = QString::fromUtf8(archive_error_string(m_writer));
        return false;
    }

    bool addEntry(const struct stat &status, const QString &name, const QString &linkTarget) override
    {
        archive_entry *entry = archive_entry_new();
        archive_entry_copy_stat(entry, &status);
        archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
        if (S_ISLNK(status.st_mode))
            archive_entry_set_symlink_utf8(entry, linkTarget.toUtf8().constData());
        // Stricter than reading: a mere warning counts as failure here. The entry is only needed
        // for this call and is freed on either outcome.
        const bool written = archive_write_header(m_writer, entry) == ARCHIVE_OK;
        archive_entry_free(entry);
        return written;
    }

    bool addContent(const QByteArray &bytes) override
    {
        return archive_write_data(m_writer, bytes.constData(), size_t(bytes.size())) >= 0;
    }

    // The end of the archive goes out through the write function here, so a failure at that point
    // shows only in this result; the destructor reports none.
    bool close() override { return archive_write_close(m_writer) == ARCHIVE_OK; }

private:
    std::function<bool(const char *, qint64)> m_write;
    struct archive *m_writer;
};

class Library final : public QVArchiveLibrary1
{
public:
    std::unique_ptr<QVArchiveReader> openReader(int descriptor, QVArchiveFormat format, QString *error) const override
    {
        struct archive *reader = archive_read_new();
        // Only the requested format and its compression are enabled, so libarchive does not try to
        // recognise other archive formats in the data.
        switch (format) {
        case QVArchiveFormat::TarGzip:
            archive_read_support_format_tar(reader);
            archive_read_support_format_gnutar(reader);
            archive_read_support_filter_gzip(reader);
            break;
        case QVArchiveFormat::TarBzip2:
            archive_read_support_format_tar(reader);
            archive_read_support_format_gnutar(reader);
            archive_read_support_filter_bzip2(reader);
            break;
        case QVArchiveFormat::Zip:
            archive_read_support_format_zip(reader);
            break;
        }
        // The reader takes the handle before opening, so the failure path below frees it as well.
        // The error text is copied out before that happens.
        auto opened = std::make_unique<Reader>(reader);
        if (archive_read_open_fd(reader, descriptor, 64 * 1024) != ARCHIVE_OK) {
            *error = opened->errorString();
            return nullptr;
        }
        return opened;
    }

    std::unique_ptr<QVZipWriter> openZipWriter(std::function<bool(const char *, qint64)> write,
                                               QString *error) const override
    {
        auto writer = std::make_unique<ZipWriter>(std::move(write));
        if (!writer->open(error))
            return nullptr;
        return writer;
    }
};

} // namespace

ZINNOR_PLUGIN_EXPORT QVArchiveLibrary1 *QVArchiveLibrary1Instance()
{
    // Built on the first call and shared by all later ones. It has no state of its own, and
    // callers must not delete it.
    static Library library;
    return &library;
}

} // namespace zinnor
