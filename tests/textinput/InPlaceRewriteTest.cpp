// Rewriting a file in place: the same inode with its attributes and links
// afterwards, the old bytes kept when the file changed since it was read or
// a write fails, and no backup left behind.
#include "QVZRInPlaceRewrite.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Each test gets a fresh temporary directory. Nothing here creates the backups folder, so a test
// that looks into it afterwards sees what the rewrite itself made.
class InPlaceRewrite : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QString backups() const { return dir.filePath(QStringLiteral("backups")); }
    static struct stat status(const QString &file)
    {
        struct stat result {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &result), 0) << qPrintable(file);
        return result;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(InPlaceRewrite, KeepsTheInodeItsLinksAndItsAttributes)
{
    const QString file = path(QStringLiteral("notes.txt"));
    const QString link = path(QStringLiteral("hard.txt"));
    ASSERT_TRUE(QVTest::writeFile(file, "a long old text\n"));
    // Three bytes are stored without a terminator, which is why getxattr returns 3 below and the
    // zeroed buffer ends the string.
    ASSERT_EQ(::setxattr(QFile::encodeName(file).constData(), "user.xdg.tags", "Red", 3, 0), 0);
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
    const ino_t inode = status(file).st_ino;
    // Longer, then shorter than before.
    for (const QByteArray &bytes : {QByteArray("a new line\na long old text\n"), QByteArray("short\n")}) {
        QVError error;
        // The expected old bytes are read anew each round, as the second round starts from the
        // first one's result: 16 bytes grow to 27, then shrink to 6, where a rewrite without
        // truncation would leave an old tail.
        ASSERT_TRUE(QVZRRewriteFileInPlace(file, QVTest::readFile(file), bytes, backups(), &error))
            << qPrintable(error.toString());
        EXPECT_EQ(QVTest::readFile(file), bytes);
        EXPECT_EQ(QVTest::readFile(link), bytes);
        EXPECT_EQ(status(file).st_ino, inode);
        EXPECT_EQ(status(file).st_nlink, 2u);
        char tags[16] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(file).constData(), "user.xdg.tags", tags, sizeof tags), 3);
        EXPECT_STREQ(tags, "Red");
    }
    // The backup folder is private, and empty afterwards.
    EXPECT_TRUE(QVTest::entries(backups()).isEmpty());
    EXPECT_EQ(status(backups()).st_mode & 07777, 0700u);
}

TEST_F(InPlaceRewrite, AFileChangedSinceItWasReadOrNoRegularFileIsLeftAlone)
{
    const QString file = path(QStringLiteral("notes.txt"));
    ASSERT_TRUE(QVTest::writeFile(file, "changed by another program\n"));
    QVError error;
    // The second argument is what the caller believes the file holds; it differs from the disk
    // here, so the rewrite must refuse.
    EXPECT_FALSE(QVZRRewriteFileInPlace(file, "what was read\n", "new\nwhat was read\n", backups(), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(QVTest::readFile(file), QByteArray("changed by another program\n"));
    EXPECT_TRUE(QVTest::entries(backups()).isEmpty());

    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // Opening a FIFO that has no writer normally blocks a reader, so the call has to come back as
    // well as refuse.
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
        fifo, [&] { EXPECT_FALSE(QVZRRewriteFileInPlace(fifo, QByteArray(), "x", backups(), nullptr)); }));
    EXPECT_FALSE(QVZRRewriteFileInPlace(path(QStringLiteral("missing")), QByteArray(), "x", backups(), nullptr));

    // Without a backup, nothing is written.
    ASSERT_TRUE(QVTest::writeFile(path(QStringLiteral("plain")), "a file, no folder"));
    // The expected bytes match this time, so the ground for refusal is the backup folder, which
    // cannot be made below a regular file.
    EXPECT_FALSE(QVZRRewriteFileInPlace(file, "changed by another program\n", "new\n",
                                        path(QStringLiteral("plain/backups")), &error));
    EXPECT_EQ(QVTest::readFile(file), QByteArray("changed by another program\n"));
}

TEST_F(InPlaceRewrite, AWriteThatFailsPutsTheOldBytesBack)
{
    const QString file = path(QStringLiteral("notes.txt"));
    const QByteArray old(100, 'o');
    ASSERT_TRUE(QVTest::writeFile(file, old));
    const ino_t inode = status(file).st_ino;
    // The new text cannot be written whole: the file may not grow past 150
    // bytes (the signal that would end the process is ignored).
    const QByteArray longer = QByteArray(200, 'n') + old;
    rlimit previous {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = ::signal(SIGXFSZ, SIG_IGN);
    // Of the 300 new bytes at most 150 fit, while the 100 old bytes stay below the limit and can
    // be put back. The hard limit is kept, since an unprivileged process could not raise it again.
    const rlimit small {150, previous.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    QVError error;
    // The result is kept rather than asserted here, so the process-wide limit and signal handler
    // are restored before a check can report or leave the test.
    const bool written = QVZRRewriteFileInPlace(file, old, longer, backups(), &error);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    ::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(QVTest::readFile(file), old);
    EXPECT_EQ(status(file).st_ino, inode);
    EXPECT_TRUE(QVTest::entries(backups()).isEmpty());
}

} // namespace zinnor
