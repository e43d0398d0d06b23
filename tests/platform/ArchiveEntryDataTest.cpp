// The data of an archive's entry written to a file: whole within the limit,
// refused past it (counted across entries), refused when cancelled.
#include "QVArchiveEntryData.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zinnor {

namespace {

// A tar archive in memory of files with these contents.
QByteArray tarOf(const std::vector<QByteArray> &contents)
{
    // The archive is built in a fixed buffer of 1 MiB, so contents, headers and padding together
    // must fit in it.
    QByteArray bytes(1 << 20, '\0');
    size_t used = 0;
    archive *writer = archive_write_new();
    archive_write_set_format_pax_restricted(writer);
    archive_write_open_memory(writer, bytes.data(), size_t(bytes.size()), &used);
    int n = 0;
    for (const QByteArray &content : contents) {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, QByteArray("file-" + QByteArray::number(n++)).constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size has to be known before the header is written, since tar stores it there ahead
        // of the data.
        archive_entry_set_size(entry, la_int64_t(content.size()));
        archive_write_header(writer, entry);
        archive_write_data(writer, content.constData(), size_t(content.size()));
        archive_entry_free(entry);
    }
    // Closing writes the end of the archive and brings the used count up to date, so it must come
    // before the truncation.
    archive_write_close(writer);
    archive_write_free(writer);
    bytes.truncate(qsizetype(used));
    return bytes;
}

// One archive and the outcome expected of unpacking it entry by entry under a shared limit.
struct Case
{
    const char *what;
    std::vector<qsizetype> sizes;
    qint64 limit;
    bool cancelled;
    // The entries written whole before the first refused one (all when none).
    size_t written;
};

TEST(ArchiveEntryData, WritesWithinTheLimitAndRefusesPastItOrWhenCancelled)
{
    // With three entries of 3000 and a limit of 7000, two bring the total to 6000 and the third
    // would make 9000, so two are written. An empty entry needs no bytes and passes even when 4000
    // of 4000 are spent.
    const Case cases[] = {
        {"one entry within the limit", {5000}, 10000, false, 1},
        {"one entry exactly at the limit", {4096}, 4096, false, 1},
        {"one entry past the limit", {5000}, 4999, false, 0},
        {"the limit counts across entries", {3000, 3000, 3000}, 7000, false, 2},
        {"an empty entry under a spent limit", {4000, 0}, 4000, false, 2},
        {"cancelled", {5000}, 10000, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> contents;
        for (qsizetype size : c.sizes) {
            QByteArray content(size, '\0');
            // The letters repeat every 26 bytes, which does not divide 512, so a tar block lost or
            // doubled shows in the comparison. For size 5000 the first letter is 'i', as 5000 % 26
            // is 8.
            for (qsizetype i = 0; i < size; ++i)
                content[i] = char('a' + (i * 7 + size) % 26);
            contents.push_back(content);
        }
        const QByteArray tar = tarOf(contents);
        // Freed by its deleter even when an assertion leaves the test early. It reads from the tar
        // bytes in place, which are declared before it and so outlive it.
        std::unique_ptr<archive, decltype(&archive_read_free)> reader(archive_read_new(), archive_read_free);
        archive_read_support_format_tar(reader.get());
        ASSERT_EQ(archive_read_open_memory(reader.get(), tar.constData(), size_t(tar.size())), ARCHIVE_OK);
        QTemporaryDir folder;
        const std::atomic<bool> cancel = c.cancelled;
        // Lives outside the loop and is passed to each call, which is how the limit spans entries.
        qint64 unpacked = 0;
        size_t written = 0;
        archive_entry *entry = nullptr;
        while (archive_read_next_header(reader.get(), &entry) == ARCHIVE_OK) {
            const QString path = folder.filePath(QString::number(written));
            const int file = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            ASSERT_GE(file, 0);
            const bool whole = QVWriteArchiveEntryData(reader.get(), file, c.limit, unpacked, &cancel);
            ::close(file);
            // A refused entry ends the run and is not counted; its partial file goes with the
            // temporary folder.
            if (!whole)
                break;
            QFile back(path);
            ASSERT_TRUE(back.open(QIODevice::ReadOnly));
            EXPECT_EQ(back.readAll(), contents[written]);
            ++written;
        }
        EXPECT_EQ(written, c.written);
        // Holds after a refusal too: the running total may not pass the limit.
        EXPECT_LE(unpacked, c.limit);
    }
}

} // namespace

} // namespace zinnor
