/*
 * Writes zip archives with QVWriteZipArchive() and reads them back through libarchive directly, so
 * the writer is judged by an independent reader. The first test covers names, contents,
 * permissions and links. The other two make the write fail, through a bad entry or a missing
 * plugin, over an existing destination whose old bytes must survive, and then write successfully
 * to the same place.
 */
#include "QVZipArchive.h"
#include "TestSupport.h"
#include "WithoutPlugins.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

// The defaults matter: QMap::value() returns such an empty record for a name that is not in the
// archive, and its type 0 differs from AE_IFDIR, so a missing folder fails the comparison.
struct ReadEntry
{
    QByteArray content;
    QString link;
    int type = 0;
    int permissions = 0;
};

// The archive's entries by name, as libarchive reads them back.
QMap<QString, ReadEntry> readArchive(const QString &path)
{
    QMap<QString, ReadEntry> entries;
    archive *reader = archive_read_new();
    archive_read_support_format_zip(reader);
    // An archive that cannot be opened gives an empty map, which the callers' expectations then
    // fail on. 10240 is the block size in bytes for reading, not a limit on the archive.
    if (archive_read_open_filename(reader, QFile::encodeName(path).constData(), 10240) != ARCHIVE_OK) {
        archive_read_free(reader);
        return entries;
    }
    // The reader owns this entry and reuses it for the next header, so it is not freed here and
    // its values are copied into a ReadEntry before the loop goes on.
    archive_entry *entry = nullptr;
    while (archive_read_next_header(reader, &entry) == ARCHIVE_OK) {
        ReadEntry read;
        read.type = int(archive_entry_filetype(entry));
        read.permissions = int(archive_entry_perm(entry));
        // Null for an entry that is not a symbolic link, which leaves the link member null.
        if (const char *link = archive_entry_symlink_utf8(entry))
            read.link = QString::fromUtf8(link);
        char buffer[4096];
        la_ssize_t size = 0;
        // The result is 0 at the end of the entry and negative on an error, so the size has to be
        // signed; both end the loop with what was read so far.
        while ((size = archive_read_data(reader, buffer, sizeof buffer)) > 0)
            read.content.append(buffer, qsizetype(size));
        entries.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), read);
    }
    archive_read_free(reader);
    return entries;
}

TEST(ZipArchive, WritesFilesFoldersAndLinksUnderTheirNames)
{
    QTemporaryDir folder;
    const QString bundle = folder.filePath(QStringLiteral("A.zrext"));
    ASSERT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), "<plist/>"));
    ASSERT_TRUE(QVTest::writeFile(bundle + QStringLiteral("/Contents/run"), "#!/bin/sh\n"));
    // The owner's execute bit set here is the 0100 looked for in the archive at the end.
    ASSERT_TRUE(QFile::setPermissions(bundle + QStringLiteral("/Contents/run"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The target is relative to the link's own folder, and the archive has to keep it as this text
    // rather than as a full path.
    ASSERT_TRUE(QFile::link(QStringLiteral("Info.plist"), bundle + QStringLiteral("/Contents/alias")));
    const QString destination = folder.filePath(QStringLiteral("out.zip"));
    QVError error;
    ASSERT_TRUE(QVWriteZipArchive(destination,
                                  {{.path = bundle, .name = QStringLiteral("A.zrext")},
                                   {.path = bundle + QStringLiteral("/Contents"), .name = QStringLiteral("A.zrext/Contents")},
                                   {.path = bundle + QStringLiteral("/Contents/Info.plist"),
                                    .name = QStringLiteral("A.zrext/Contents/Info.plist")},
                                   {.path = bundle + QStringLiteral("/Contents/run"),
                                    .name = QStringLiteral("A.zrext/Contents/run")},
                                   {.path = bundle + QStringLiteral("/Contents/alias"),
                                    .name = QStringLiteral("A.zrext/Contents/alias"),
                                    .linkTarget = QStringLiteral("Info.plist")}},
                                  &error))
        << error.localizedDescription().toStdString();
    const QMap<QString, ReadEntry> entries = readArchive(destination);
    // Two folders, two files and one link.
    ASSERT_EQ(entries.size(), 5);
    // The folder was passed as "A.zrext", without a slash; in the archive its name ends in one.
    EXPECT_EQ(entries.value(QStringLiteral("A.zrext/")).type, AE_IFDIR);
    EXPECT_EQ(entries.value(QStringLiteral("A.zrext/Contents/Info.plist")).content, QByteArray("<plist/>"));
    // The mask keeps the owner's execute bit alone, so the other permission bits are left
    // unchecked.
    EXPECT_EQ(entries.value(QStringLiteral("A.zrext/Contents/run")).permissions & 0100, 0100);
    EXPECT_EQ(entries.value(QStringLiteral("A.zrext/Contents/alias")).link, QStringLiteral("Info.plist"));
}

TEST(ZipArchive, AFailureLeavesTheDestinationAsItWas)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QVTest::writeFile(file, "content"));
    const QString link = folder.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(file, link));
    const QString destination = folder.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(QVTest::writeFile(destination, "the old archive"));
    // Each list starts with an entry that can be written, so the failure comes from the second
    // one, after a good one. The link fails because it has neither a linkTarget nor followsLink.
    const struct
    {
        const char *what;
        QList<QVZipArchiveEntry> entries;
    } cases[] = {
        {"a file that is gone", {{.path = file, .name = QStringLiteral("file")},
                                 {.path = folder.filePath(QStringLiteral("gone")), .name = QStringLiteral("gone")}}},
        {"a link nobody judged", {{.path = file, .name = QStringLiteral("file")}, {.path = link, .name = QStringLiteral("link")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QVError error;
        EXPECT_FALSE(QVWriteZipArchive(destination, c.entries, &error));
        EXPECT_FALSE(error.isNull());
        EXPECT_EQ(QVTest::readFile(destination), QByteArray("the old archive"));
        // The full listing shows that no partly written file stays behind next to the destination.
        // The second case also depends on this, as it uses the same folder.
        EXPECT_EQ(QVTest::entries(folder.path()), (QStringList{QStringLiteral("file"), QStringLiteral("link"),
                                                               QStringLiteral("out.zip")}));
    }
    // A followed link is the file it leads to.
    ASSERT_TRUE(QVWriteZipArchive(destination, {{.path = link, .name = QStringLiteral("link"), .followsLink = true}}));
    EXPECT_EQ(readArchive(destination).value(QStringLiteral("link")).content, QByteArray("content"));
}

} // namespace

TEST(ZipArchive, WithoutItsPluginNothingIsWrittenAndTheLogNamesIt)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("file"));
    ASSERT_TRUE(QVTest::writeFile(file, "content"));
    const QString destination = folder.filePath(QStringLiteral("out.zip"));
    ASSERT_TRUE(QVTest::writeFile(destination, "the old archive"));
    // Declared outside the block so that it collects the messages of both attempts.
    QVTest::LogCapture log;
    {
        // Plugins are unavailable only while this object lives; the closing brace brings them back
        // for the last write.
        const QVTest::WithoutPlugins without;
        // Both attempts must fail with an error of their own, yet the log may mention the plugin
        // once in total, not once per attempt.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QVError error;
            EXPECT_FALSE(QVWriteZipArchive(destination, {{.path = file, .name = QStringLiteral("file")}}, &error));
            EXPECT_FALSE(error.isNull());
        }
        EXPECT_EQ(without.mentions(log.messages(), "archive"), 1);
        EXPECT_EQ(QVTest::readFile(destination), QByteArray("the old archive"));
    }
    // The same call now succeeds in the same process, so the earlier failures must not be
    // remembered as final.
    ASSERT_TRUE(QVWriteZipArchive(destination, {{.path = file, .name = QStringLiteral("file")}}));
    EXPECT_EQ(readArchive(destination).value(QStringLiteral("file")).content, QByteArray("content"));
}

} // namespace zinnor
