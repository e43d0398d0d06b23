// Digests of files read in blocks: the same as the digest of the whole
// content at every size around the block size, and no digest of a file that
// changes while it is read, that is no regular file, or whose read is
// cancelled.
#include "QVFileDigest.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <unistd.h>

namespace zinnor {

namespace {

class FileDigest : public ::testing::Test
{
protected:
    // The hook outlives a test and may capture its local variables. Clearing it here also covers a
    // test that an assertion ended early.
    void TearDown() override { QVSetFileDigestBlockHookForTesting({}); }

    QString path(const QString &name) const { return QDir::home().filePath(name); }

    // Makes the same bytes for the same size on each call, so a test can write them and hash them
    // separately.
    static QByteArray content(qint64 size)
    {
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        // The product alone would repeat every 256 bytes. The shifted index changes the pattern
        // every 2048 bytes: byte 0 is 0, while byte 2048 is 0 ^ 1 = 1.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131) ^ (i >> 11));
        return bytes;
    }
};

} // namespace

TEST_F(FileDigest, EqualsTheDigestOfTheWholeContentAtEverySize)
{
    const qint64 block = QVFileDigestBlockSize;
    // Covers an empty file, a single byte, one byte short of a block, exactly one block, one byte
    // over, and two full blocks with a rest of 5.
    for (const qint64 size : {qint64(0), qint64(1), block - 1, block, block + 1, 2 * block + 5}) {
        const QByteArray bytes = content(size);
        const QString file = path(QStringLiteral("data-%1").arg(size));
        ASSERT_TRUE(QVTest::writeFile(file, bytes));
        for (const auto algorithm : {QCryptographicHash::Md5, QCryptographicHash::Sha1, QCryptographicHash::Sha256}) {
            QVError error;
            // The null argument is the cancel flag, which is optional.
            const std::optional<QByteArray> digest = QVDigestOfFile(file, algorithm, nullptr, &error);
            ASSERT_TRUE(digest) << size << " " << qPrintable(error.toString());
            EXPECT_EQ(*digest, QCryptographicHash::hash(bytes, algorithm)) << size << " " << int(algorithm);
        }
    }
}

TEST_F(FileDigest, AFileThatChangesWhileItIsReadGivesNoDigest)
{
    // The two changes differ in what the reader meets. After the cut, the remaining blocks are
    // missing; after the growth from 3 to 5 blocks, all the original bytes are still there, so a
    // short read alone would not reveal the change.
    const struct
    {
        const char *name;
        std::function<void(const QString &)> change;
    } cases[] = {
        // Mapped, the rest of this file would no longer exist (SIGBUS).
        {"cut short", [](const QString &file) { ASSERT_TRUE(QFile::resize(file, 10)); }},
        {"grown", [](const QString &file) { ASSERT_TRUE(QFile::resize(file, 5 * QVFileDigestBlockSize)); }},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const QString file = path(QStringLiteral("changing"));
        // Written again for each case, because the case before left the file at another size.
        ASSERT_TRUE(QVTest::writeFile(file, content(3 * QVFileDigestBlockSize)));
        // The change comes after the first block, as another program's would.
        bool changed = false;
        QVSetFileDigestBlockHookForTesting([&](qint64) {
            // The exchange returns the old value, so the file changes at the first block only and
            // later calls do nothing.
            if (!std::exchange(changed, true))
                test.change(file);
        });
        QVError error;
        EXPECT_FALSE(QVDigestOfFile(file, QCryptographicHash::Sha256, nullptr, &error));
        EXPECT_TRUE(changed);
        EXPECT_EQ(error.domain(), QVFileDigestErrorDomain);
        EXPECT_EQ(error.code(), QVFileDigestChangedError);
        // The hook refers to variables of this loop pass, so it must be gone before they are.
        QVSetFileDigestBlockHookForTesting({});
    }
}

TEST_F(FileDigest, OnlyRegularFilesAreReadAndACancelledReadStops)
{
    // One error object serves several calls, and each failure is expected to put its own domain
    // and code into it.
    QVError error;
    EXPECT_FALSE(QVDigestOfFile(QDir::homePath(), QCryptographicHash::Md5, nullptr, &error));
    EXPECT_EQ(error.domain(), QVFileErrorDomain);
    EXPECT_FALSE(QVDigestOfFile(path(QStringLiteral("missing")), QCryptographicHash::Md5, nullptr, &error));
    EXPECT_EQ(error.code(), QVFileNoSuchFileError);
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // Opening a FIFO for reading normally blocks until a writer appears, so the refusal must come
    // without such a wait. This call also shows that the error argument may be null.
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
        fifo, [&] { EXPECT_FALSE(QVDigestOfFile(fifo, QCryptographicHash::Md5, nullptr, nullptr)); }));

    const QString file = path(QStringLiteral("large"));
    ASSERT_TRUE(QVTest::writeFile(file, content(3 * QVFileDigestBlockSize)));
    std::atomic<bool> cancelled{false};
    qint64 blocks = 0;
    // The flag is raised during the first of three blocks. A count of 1 shows that the read
    // stopped before it took a second.
    QVSetFileDigestBlockHookForTesting([&](qint64) {
        ++blocks;
        cancelled = true;
    });
    EXPECT_FALSE(QVDigestOfFile(file, QCryptographicHash::Md5, &cancelled, &error));
    EXPECT_EQ(error.code(), QVFileDigestCancelledError);
    EXPECT_EQ(blocks, 1);
}

} // namespace zinnor
