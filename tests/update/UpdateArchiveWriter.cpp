/*
 * Builds archives in memory with libarchive, for tests that need contents an ordinary packing tool
 * would not produce. The kind selects format and compression, then each entry is written as a
 * header followed by a file's bytes, in the order of the list. Paths, modes and link targets go in
 * as given, without a check, since bad ones are what some tests are after.
 */
#include "UpdateArchiveWriter.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zinnor {

QByteArray writeArchive(ArchiveKind kind, const QList<ArchiveEntry> &entries)
{
    struct archive *writer = archive_write_new();
    switch (kind) {
    case ArchiveKind::TarGzip:
        archive_write_set_format_pax_restricted(writer);
        archive_write_add_filter_gzip(writer);
        break;
    case ArchiveKind::TarBzip2:
        archive_write_set_format_pax_restricted(writer);
        archive_write_add_filter_bzip2(writer);
        break;
    case ArchiveKind::Zip:
        archive_write_set_format_zip(writer);
        break;
    }
    // libarchive writes into this fixed block of 64 << 20 = 67108864 bytes and does not enlarge
    // it, so an archive has to fit.
    QByteArray buffer(64 << 20, '\0');
    size_t used = 0;
    if (archive_write_open_memory(writer, buffer.data(), size_t(buffer.size()), &used) != ARCHIVE_OK) {
        ADD_FAILURE() << archive_error_string(writer);
        archive_write_free(writer);
        return {};
    }
    for (const ArchiveEntry &item : entries) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, item.path.constData());
        archive_entry_set_perm(entry, item.mode);
        switch (item.kind) {
        case ArchiveEntry::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            // The header records the size, so it must be set before the header is written.
            archive_entry_set_size(entry, item.content.size());
            break;
        case ArchiveEntry::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case ArchiveEntry::Link:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, item.content.constData());
            break;
        case ArchiveEntry::Fifo:
            archive_entry_set_filetype(entry, AE_IFIFO);
            break;
        case ArchiveEntry::HardLink:
            // A hard link is a regular file entry that names another path and carries no data of
            // its own.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink(entry, item.content.constData());
            break;
        }
        // A warning counts as a failure too. The loop goes on, so the caller still gets bytes, but
        // the test is marked as failed.
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            ADD_FAILURE() << "header of " << item.path.constData() << ": " << archive_error_string(writer);
        if (item.kind == ArchiveEntry::File && !item.content.isEmpty())
            archive_write_data(writer, item.content.constData(), size_t(item.content.size()));
        archive_entry_free(entry);
    }
    // Closing flushes the compressor and writes the archive's end; only then does "used" hold the
    // final length for truncate().
    archive_write_close(writer);
    archive_write_free(writer);
    buffer.truncate(qsizetype(used));
    return buffer;
}

} // namespace zinnor
