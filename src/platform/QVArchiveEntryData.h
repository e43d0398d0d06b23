// Writing the data of an archive's entry: shared by every unpacker, so they
// keep the same limit on what an archive may unpack to.
#pragma once

#include <QtGlobal>
#include <archive.h>
#include <atomic>
#include <unistd.h>

namespace zinnor {

// Writes the data of the entry the reader stands at to the open file, block
// by block at the blocks' offsets (holes stay holes). False when the reader
// fails, an offset is out of range, the archive's unpacked bytes (counted in
// `unpacked` across its entries) would pass the limit, a write falls short,
// or the work is cancelled.
inline bool QVWriteArchiveEntryData(archive *reader, int file, qint64 maximumUnpackedBytes, qint64 &unpacked,
                                    const std::atomic<bool> *cancelled = nullptr)
{
    const void *buffer = nullptr;
    size_t length = 0;
    la_int64_t offset = 0;
    for (;;) {
        const int read = archive_read_data_block(reader, &buffer, &length, &offset);
        if (read == ARCHIVE_EOF)
            return true;
        if (read < ARCHIVE_WARN || offset < 0 || offset > maximumUnpackedBytes
            || qint64(length) > maximumUnpackedBytes - unpacked || (cancelled && cancelled->load()))
            return false;
        unpacked += qint64(length);
        if (::pwrite(file, buffer, length, offset) != ssize_t(length))
            return false;
    }
}

} // namespace zinnor
