// Replacing a file whole: a write that fails on the way (a full disk above
// all) leaves the old file as it was, and private files and their folders are
// the user's alone whatever the umask.
#include "QVAtomicFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileDevice>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <sys/stat.h>

namespace zinnor {

namespace {

using WriteFailure = std::function<std::shared_ptr<void>(const QString &folder)>;

// Writes a file into the folder, lets the failure begin, and replaces the file
// with content small enough to wait in the device's buffer until the flush.
// Reports what the write answered, what the file holds afterwards and what
// else the folder holds.
QByteArray replaceWhileWritesFail(const QString &folder, const WriteFailure &failure)
{
    const QString path = folder + QStringLiteral("/Settings.plist");
    if (!QVWriteFileAtomically(path, QByteArray("old settings")))
        return "the old file could not be written";
    bool written = false;
    QVError error;
    {
        const std::shared_ptr<void> failing = failure(folder);
        written = QVWriteFileAtomically(path, QByteArray(2000, 'n'), QVFileAccess::OwnerOnly, &error);
    }
    QStringList others = QVTest::entries(folder);
    others.removeAll(QStringLiteral("Settings.plist"));
    others.removeAll(QStringLiteral("filler"));
    return "written: " + QByteArray(written ? "yes" : "no") + "; error: " + QByteArray(error ? "set" : "none")
        + "; file: " + QVTest::readFile(path) + "; others: " + others.join(u',').toUtf8();
}

} // namespace

TEST(AtomicFile, WriteThatFailsAtTheFlushLeavesTheOldFile)
{
    const struct
    {
        const char *name;
        std::function<std::optional<QByteArray>()> run; // nothing when it cannot run here
    } cases[] = {
        {"a file-size limit stops the write",
         [] {
             QTemporaryDir folder;
             return std::optional(replaceWhileWritesFail(
                 folder.path(), [](const QString &) { return std::make_shared<QVTest::FileSizeLimit>(100); }));
         }},
        {"the disk is full",
         [] {
             return QVTest::onSmallFileSystem(64 * 1024, [](const QString &folder) {
                 return replaceWhileWritesFail(folder, [](const QString &folder) {
                     QVTest::fillFileSystem(folder, 0); // a filler that failed shows as a write that succeeds
                     return nullptr;
                 });
             });
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QByteArray> report = c.run();
        if (!report) {
            std::cerr << "Not run on this system (no file system can be mounted): " << c.name << '\n';
            continue;
        }
        EXPECT_EQ(report->toStdString(), "written: no; error: set; file: old settings; others: ");
    }
}

TEST(AtomicFile, PrivateFilesAreTheUsersAloneWhateverTheUmask)
{
    const QVTest::Umask umask(022);
    QTemporaryDir folder;
    const struct
    {
        const char *name;
        int before; // -1: no file yet
        int after;
    } cases[] = {
        {"a new file", -1, 0600},
        {"a file readable by all", 0644, 0600},
        {"a file writable by all", 0666, 0600},
        {"a file readable by its group", 0640, 0600},
        {"a private file", 0600, 0600},
        {"a file its user may run", 0700, 0600},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("Habits.plist"));
        QFile::remove(path);
        if (c.before >= 0) {
            ASSERT_TRUE(QVTest::writeFile(path, "old"));
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        QVTest::LogCapture log;
        int modeWhileWriting = -1;
        ASSERT_TRUE(QVWriteFileAtomically(
            path,
            [&](QIODevice *file) {
                struct stat status;
                if (::fstat(static_cast<QFileDevice *>(file)->handle(), &status) == 0)
                    modeWhileWriting = int(status.st_mode & 07777);
                return file->write("new") == 3;
            },
            QVFileAccess::OwnerOnly));
        EXPECT_EQ(QVTest::readFile(path), "new");
        EXPECT_EQ(QVTest::fileMode(path), c.after);
        EXPECT_EQ(modeWhileWriting, c.after) << "the temporary file is never readable by others";
        const bool narrowed = c.before >= 0 && c.before != c.after;
        EXPECT_EQ(log.messages().size(), narrowed ? 1 : 0) << log.messages().join(u'\n').toStdString();
    }
}

TEST(AtomicFile, PrivateFoldersAreMadeForTheUserAloneAndWiderOnesNarrowed)
{
    const QVTest::Umask umask(022);
    QTemporaryDir home;
    const QString outer = home.filePath(QStringLiteral("data"));
    const QString inner = outer + QStringLiteral("/Zinnor");
    ASSERT_TRUE(QVMakeFolderPath(inner, QVFileAccess::OwnerOnly));
    EXPECT_EQ(QVTest::fileMode(outer), 0700);
    EXPECT_EQ(QVTest::fileMode(inner), 0700);

    // A folder that is there already is left as it is by making it.
    ASSERT_EQ(::chmod(QFile::encodeName(inner).constData(), 0755), 0);
    ASSERT_TRUE(QVMakeFolderPath(inner, QVFileAccess::OwnerOnly));
    EXPECT_EQ(QVTest::fileMode(inner), 0755);
    // Restricting narrows it, once.
    QVTest::LogCapture log;
    EXPECT_TRUE(QVRestrictToOwner(inner));
    EXPECT_TRUE(QVRestrictToOwner(inner));
    EXPECT_EQ(QVTest::fileMode(inner), 0700);
    EXPECT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(QVRestrictToOwner(home.filePath(QStringLiteral("missing"))));

    // Without OwnerOnly the umask decides; a file in the way is an error.
    ASSERT_TRUE(QVMakeFolderPath(home.filePath(QStringLiteral("shared/sub"))));
    EXPECT_EQ(QVTest::fileMode(home.filePath(QStringLiteral("shared/sub"))), 0755);
    ASSERT_TRUE(QVTest::writeFile(home.filePath(QStringLiteral("file")), "x"));
    QVError error;
    EXPECT_FALSE(QVMakeFolderPath(home.filePath(QStringLiteral("file/sub")), QVFileAccess::OwnerOnly, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Not a directory")))
        << error.localizedDescription().toStdString();
}

} // namespace zinnor
