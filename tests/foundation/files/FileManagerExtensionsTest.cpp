/*
 * Runs asynchronous copies and moves of files and folders on a real file system, and checks the
 * result on disk, the error and the progress numbers. Most file operation tests build a small tree
 * in a temporary folder, start the operation through runOperation, which turns the event loop
 * until the completion handler has stored its result in a shared Outcome, and then compare folder
 * listings and contents. Listings of the whole test folder also show temporary items left behind.
 * Some moves are made to copy and then remove by a process-wide switch, which has to be off again
 * before the next test. Further tests cover the path helpers, temporary folders and extended
 * attributes, which work synchronously.
 */
#include "QVExtendedAttributes.h"
#include "QVFileManagerExtensions.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace zinnor {

namespace {

using QVTest::entries;
using QVTest::readFile;
using QVTest::writeFile;

// What the completion handler reported. The handler and the waiting test share it through a
// shared_ptr, because the handler may run after the wait has given up.
struct Outcome
{
    // A count and not a flag, so that a handler called twice can be told from one called once.
    int calls = 0;
    // Has a meaning only once calls is above 0.
    bool onMainThread = false;
    // The error of the latest call. The tests take a null error as success.
    QVError error;
};

// Starts the operation and runs the event loop until its handler has run.
using Start = std::function<std::shared_ptr<QVProgress>(const QUrl &, const QUrl &, QVFileOperationCompletionHandler)>;
// The order inside matters: start, then observe, then the event loop. The observer can so connect
// to the progress before this thread handles any queued report. progressOut hands the progress to
// tests that read its final numbers after the operation.
std::shared_ptr<Outcome> runOperation(const Start &start, const QString &source, const QString &destination,
                                      std::shared_ptr<QVProgress> *progressOut = nullptr,
                                      const std::function<void(QVProgress *)> &observe = {})
{
    // The handler captures this pointer by value, so a handler that comes after this function has
    // returned still writes to live memory.
    auto outcome = std::make_shared<Outcome>();
    const auto progress
        = start(QUrl::fromLocalFile(source), QUrl::fromLocalFile(destination), [outcome](const QVError &error) {
              ++outcome->calls;
              // qApp lives in the main thread of the test program, so its thread is the one to
              // compare with.
              outcome->onMainThread = QThread::currentThread() == qApp->thread();
              outcome->error = error;
          });
    // The raw pointer is valid here and during the wait, since the local shared_ptr holds the
    // progress until the function returns.
    if (observe)
        observe(progress.get());
    if (progressOut)
        *progressOut = progress;
    // A wait that runs out is not reported here. It leaves calls at 0, which the checks of calls
    // in the tests catch.
    QVTest::waitUntil([&] { return outcome->calls > 0; }, 20000);
    QVTest::spinEventLoop(10); // a second call would show now
    return outcome;
}

// Gives each test a new temporary folder of its own. Tests compare the complete listing of this
// folder, so anything extra put into it must be added to their expected lists.
class FileManagerExtensions : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works with paths of a
    // folder that was not made.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    // Only builds the path and creates nothing. The name may have several parts, as in
    // "source/sub/large.bin", but must be relative.
    QString path(const QString &name) const { return folder.filePath(name); }
    // Deletes the folder with its contents when the fixture is destroyed, also after a failed
    // test.
    QTemporaryDir folder;
};

TEST_F(FileManagerExtensions, CopyingAFolderOfThreeFilesReportsEveryFileAndTheTotalSize)
{
    // 3145745 bytes. The 17 extra bytes make the size odd, so the last block is a partial one for
    // any even block size.
    const QByteArray large(3 * 1024 * 1024 + 17, 'x'); // several copy blocks
    // No folder is made beforehand: the tests rely on writeFile to create the missing folders of a
    // path, here source.
    ASSERT_TRUE(writeFile(path(QStringLiteral("source/a.txt")), "alpha"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("source/sub/large.bin")), large));
    ASSERT_TRUE(writeFile(path(QStringLiteral("source/empty")), QByteArray()));

    std::shared_ptr<QVProgress> progress;
    QList<qint64> fileCounts;
    const auto outcome = runOperation(copyItemAtURL, path(QStringLiteral("source")), path(QStringLiteral("copy")),
                                      &progress, [&](QVProgress *p) {
                                          // p is captured by value because it is a parameter of
                                          // the observer, which has returned long before the
                                          // signals come. fileCounts is captured by reference and
                                          // outlives the whole operation.
                                          QObject::connect(p, &QVProgress::userInfoChanged, [&, p](const QString &key) {
                                              // The signal comes for every changed key of the user
                                              // info; only changes of the completed file count are
                                              // collected.
                                              if (key == QVProgressFileCompletedCountKey)
                                                  fileCounts.append(p->userInfo().value(key).toLongLong());
                                          });
                                      });
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->onMainThread);
    EXPECT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();

    // The 5 is the length of "alpha", and the empty file adds nothing: 5 + 3145745 = 3145750.
    // Folders do not count towards the size.
    const qint64 total = 5 + large.size();
    EXPECT_EQ(progress->totalUnitCount(), total);
    EXPECT_EQ(progress->completedUnitCount(), total);
    EXPECT_DOUBLE_EQ(progress->fractionCompleted(), 1.0);
    // The files are a.txt, sub/large.bin and empty. An empty file counts as a file, the folders
    // source and sub do not.
    EXPECT_EQ(progress->userInfo().value(QVProgressFileTotalCountKey).toLongLong(), 3);
    EXPECT_EQ(progress->userInfo().value(QVProgressFileCompletedCountKey).toLongLong(), 3);
    // Checks the last value that was announced by a signal, beside the value that can be read
    // afterwards.
    EXPECT_EQ(fileCounts.last(), 3);
    // The URL is the item the operation was started with, not the file copied last and not the
    // destination.
    EXPECT_EQ(progress->userInfo().value(QVProgressFileURLKey).toUrl(),
              QUrl::fromLocalFile(path(QStringLiteral("source"))));
    EXPECT_EQ(progress->kind(), QVProgressKindFile);
    EXPECT_EQ(progress->userInfo().value(QVProgressFileOperationKindKey).toString(),
              QVProgressFileOperationKindCopying);

    EXPECT_EQ(readFile(path(QStringLiteral("copy/a.txt"))), "alpha");
    EXPECT_EQ(readFile(path(QStringLiteral("copy/sub/large.bin"))), large);
    EXPECT_EQ(readFile(path(QStringLiteral("copy/empty"))), QByteArray());
    // Lists compare in order, so the expected names stand in the sorted order in which entries
    // gives them.
    EXPECT_EQ(entries(folder.path()), (QStringList {QStringLiteral("copy"), QStringLiteral("source")}))
        << "no temporary item is left behind";
}

TEST_F(FileManagerExtensions, CopyKeepsPermissionsTimesAttributesAndLinks)
{
    const QString source = path(QStringLiteral("source"));
    ASSERT_TRUE(writeFile(source + QStringLiteral("/tool"), "#!/bin/sh\n"));
    // 0750 lets the owner do everything and the group read and execute, with nothing for others.
    // This differs from the usual modes of new files, so a copy that ignored the mode would show.
    ASSERT_EQ(chmod(QFile::encodeName(source + QStringLiteral("/tool")).constData(), 0750), 0);
    // The content of the link is the relative name "tool". Copied unchanged, it leads to the tool
    // beside the copied link, not back into the source.
    ASSERT_TRUE(QFile::link(QStringLiteral("tool"), source + QStringLiteral("/link")));
    // Not every file system takes user attributes. Where setting one fails, the attribute check at
    // the end is left out and the rest still counts. The 2 is the length of "on" without its
    // terminating zero.
    const bool attributes
        = setxattr(QFile::encodeName(source + QStringLiteral("/tool")).constData(), "user.mark", "on", 2, 0) == 0;
    // The first entry is the access time and the second the modification time, in seconds and
    // nanoseconds. They are set after the file is written, as writing would change the
    // modification time again.
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(source + QStringLiteral("/tool")).constData(), times, 0), 0);

    const auto outcome = runOperation(copyItemAtURL, source, path(QStringLiteral("copy")));
    ASSERT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    const QFileInfo tool(path(QStringLiteral("copy/tool")));
    // Of the four bits in the mask, 0750 has the execute bits of owner and group. Comparing for
    // equality also proves that the two bits for others are clear.
    EXPECT_EQ(tool.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ReadOther),
              QFile::ExeOwner | QFile::ExeGroup);
    EXPECT_EQ(tool.lastModified().toSecsSinceEpoch(), 1000000000);
    // symLinkTarget gives an absolute path, resolved from the folder of the link, so "tool" has to
    // come out as copy/tool.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("copy/link"))).symLinkTarget(), tool.absoluteFilePath());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("copy/link"))).isSymLink());
    if (attributes) {
        // The attribute was set as "user.mark" but is read as "mark": the helper adds the
        // namespace itself.
        EXPECT_EQ(readExtendedAttribute(QUrl::fromLocalFile(tool.filePath()), QStringLiteral("mark")),
                  QStringLiteral("on"));
    }
}

// This rule is for a link that is itself the item to copy. Links found inside a copied folder stay
// links whatever they lead to, as LinksInATreeAreCopiedAndRemovedAsLinks checks.
TEST_F(FileManagerExtensions, CopiedLinkToAFolderStaysALinkAndLinkToAFileGivesItsContents)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/inside")), "in"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("file")), "contents"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("folder")), path(QStringLiteral("folder-link"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("file")), path(QStringLiteral("file-link"))));

    ASSERT_TRUE(
        runOperation(copyItemAtURL, path(QStringLiteral("folder-link")), path(QStringLiteral("a")))->error.isNull());
    ASSERT_TRUE(
        runOperation(copyItemAtURL, path(QStringLiteral("file-link")), path(QStringLiteral("b")))->error.isNull());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("a"))).isSymLink());
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("b"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("b"))), "contents");
}

TEST_F(FileManagerExtensions, CopyingOntoAnExistingItemReplacesIt)
{
    // The two folders hold files of different names, so a merge would leave both kept and stale in
    // the destination.
    ASSERT_TRUE(writeFile(path(QStringLiteral("new/kept")), "new"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("old/stale")), "old"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("file")), "new file"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("old-file")), "old file"));

    ASSERT_TRUE(runOperation(copyItemAtURL, path(QStringLiteral("new")), path(QStringLiteral("old")))->error.isNull());
    EXPECT_EQ(entries(path(QStringLiteral("old"))), QStringList {QStringLiteral("kept")}) << "replaced, not merged";
    // A folder copied onto a file, and a file onto a file.
    ASSERT_TRUE(
        runOperation(copyItemAtURL, path(QStringLiteral("new")), path(QStringLiteral("old-file")))->error.isNull());
    EXPECT_EQ(readFile(path(QStringLiteral("old-file/kept"))), "new");
    // By now old-file is a folder, made by the copy before, so this step also puts a file in the
    // place of a folder.
    ASSERT_TRUE(
        runOperation(copyItemAtURL, path(QStringLiteral("file")), path(QStringLiteral("old-file")))->error.isNull());
    EXPECT_EQ(readFile(path(QStringLiteral("old-file"))), "new file");
    // The listing also shows that neither the replaced items nor a temporary copy stay beside the
    // results.
    EXPECT_EQ(entries(folder.path()),
              (QStringList {QStringLiteral("file"), QStringLiteral("new"), QStringLiteral("old"),
                            QStringLiteral("old-file")}));
}

TEST_F(FileManagerExtensions, VanishedSourceReportsNoSuchFile)
{
    const QString missing = path(QStringLiteral("gone"));
    // The functions are wrapped in Start so that the list has one element type and both operations
    // go through the same checks.
    for (const Start &start : {Start(copyItemAtURL), Start(moveItemAtURL)}) {
        const auto outcome = runOperation(start, missing, path(QStringLiteral("target")));
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.domain(), QVFileErrorDomain);
        EXPECT_EQ(outcome->error.code(), QVFileNoSuchFileError);
        // For a missing source the error carries a URL under QVURLErrorKey. The system errors in
        // the other tests carry a path under QVFilePathErrorKey.
        EXPECT_EQ(outcome->error.userInfo().value(QVURLErrorKey).toUrl(), QUrl::fromLocalFile(missing));
    }
    // The target must not appear either, not even as an empty file.
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

TEST_F(FileManagerExtensions, FailedReplaceKeepsTheOldItem)
{
    // Reading this file fails (there is nothing at its first address), even for
    // the administrator.
    ASSERT_TRUE(writeFile(path(QStringLiteral("existing")), "old contents"));
    // The destination already exists, so this shows that the old item may only go once the new one
    // is complete. Had it been removed or opened for writing first, its contents would be lost
    // with the read error.
    const auto outcome
        = runOperation(copyItemAtURL, QStringLiteral("/proc/self/mem"), path(QStringLiteral("existing")));
    ASSERT_EQ(outcome->calls, 1);
    // Errors of system calls come in the POSIX domain with the errno value as their code; a
    // missing source and a cancelled operation use the file domain.
    EXPECT_EQ(outcome->error.domain(), QVPOSIXErrorDomain);
    EXPECT_EQ(outcome->error.code(), EIO);
    EXPECT_EQ(outcome->error.userInfo().value(QVFilePathErrorKey).toString(), QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(readFile(path(QStringLiteral("existing"))), "old contents");
    EXPECT_EQ(entries(folder.path()), QStringList {QStringLiteral("existing")}) << "no partial copy is left";
}

TEST_F(FileManagerExtensions, CancellingARunningCopyKeepsTheOldItemAndLeavesNothing)
{
    // Takes several copy blocks, so there is a progress report while part of the file is still to
    // be copied.
    ASSERT_TRUE(writeFile(path(QStringLiteral("big")), QByteArray(4 * 1024 * 1024, 'b')));
    ASSERT_TRUE(writeFile(path(QStringLiteral("existing")), "old contents"));
    // Cancelled from the first progress report, which the copy waits for.
    const auto outcome = runOperation(copyItemAtURL, path(QStringLiteral("big")), path(QStringLiteral("existing")),
                                      nullptr, [](QVProgress *progress) {
                                          // With progress as the context object, the slot runs in
                                          // the thread that progress belongs to, and the
                                          // connection ends when progress is destroyed.
                                          QObject::connect(progress, &QVProgress::completedUnitCountChanged, progress,
                                                           [progress] { progress->cancel(); });
                                      });
    ASSERT_EQ(outcome->calls, 1);
    // Cancelling still calls the handler, once, and with an error of its own, so a caller can tell
    // it from a success.
    EXPECT_EQ(outcome->error.domain(), QVFileErrorDomain);
    EXPECT_EQ(outcome->error.code(), QVUserCancelledError);
    EXPECT_EQ(readFile(path(QStringLiteral("existing"))), "old contents");
    EXPECT_EQ(entries(folder.path()), (QStringList {QStringLiteral("big"), QStringLiteral("existing")}));
}

TEST_F(FileManagerExtensions, CancelledMoveBetweenVolumesKeepsItsSource)
{
    // Usually a file system in memory, and so a different one from that of the temporary folder.
    // This makes the move a true one between volumes, without setMovesCopyForTesting.
    QTemporaryDir other(QStringLiteral("/dev/shm/zinnor-test-XXXXXX"));
    struct stat here, there;
    // Equal device numbers mean one file system, where the move would be a plain rename with
    // nothing to cancel. The numbers are compared last because the stat structures are filled only
    // after both calls have succeeded.
    if (!other.isValid() || stat(QFile::encodeName(folder.path()).constData(), &here) != 0
        || stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    ASSERT_TRUE(writeFile(path(QStringLiteral("big")), QByteArray(3 * 1024 * 1024, 'b')));
    const auto outcome = runOperation(moveItemAtURL, path(QStringLiteral("big")), other.filePath(QStringLiteral("big")),
                                      nullptr, [](QVProgress *progress) {
                                          QObject::connect(progress, &QVProgress::completedUnitCountChanged, progress,
                                                           [progress] { progress->cancel(); });
                                      });
    EXPECT_EQ(outcome->error.code(), QVUserCancelledError);
    // The full 3145728 bytes are still there: the source was neither removed nor shortened.
    EXPECT_EQ(QFileInfo(path(QStringLiteral("big"))).size(), 3 * 1024 * 1024);
    // The part copied before the cancel must be gone from the other volume too.
    EXPECT_TRUE(entries(other.path()).isEmpty());
}

// The destination exists and holds another file, so the test covers a rename that also replaces.
TEST_F(FileManagerExtensions, MoveWithinOneVolumeIsARenameWithoutProgress)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/file")), "data"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("target/old")), "old"));
    struct stat before, after;
    // The inode number is taken before the move. A rename keeps it, while a copy on the same file
    // system would get a new one because the source still exists then.
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("folder"))).constData(), &before), 0);
    std::shared_ptr<QVProgress> progress;
    const auto outcome
        = runOperation(moveItemAtURL, path(QStringLiteral("folder")), path(QStringLiteral("target")), &progress);
    ASSERT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    ASSERT_EQ(stat(QFile::encodeName(path(QStringLiteral("target"))).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "renamed, not copied";
    // A total of -1 means that no amount of work was ever set. Code that shows progress has to
    // expect this for moves that end as a rename.
    EXPECT_EQ(progress->totalUnitCount(), -1);
    EXPECT_EQ(progress->completedUnitCount(), 0);
    EXPECT_EQ(entries(path(QStringLiteral("target"))), QStringList {QStringLiteral("file")});
    EXPECT_EQ(entries(folder.path()), QStringList {QStringLiteral("target")});
}

TEST_F(FileManagerExtensions, MoveToAnotherVolumeCopiesWithProgressThenRemovesTheSource)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/zinnor-test-XXXXXX"));
    struct stat here, there;
    if (!other.isValid() || stat(QFile::encodeName(folder.path()).constData(), &here) != 0
        || stat(QFile::encodeName(other.path()).constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system";
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/one")), "1"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("folder/two")), "22"));
    std::shared_ptr<QVProgress> progress;
    const auto outcome = runOperation(moveItemAtURL, path(QStringLiteral("folder")),
                                      other.filePath(QStringLiteral("moved")), &progress);
    ASSERT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    // The total is in bytes, 1 for "1" and 2 for "22", while the completed count below is in
    // files.
    EXPECT_EQ(progress->totalUnitCount(), 3);
    EXPECT_EQ(progress->completedUnitCount(), 3);
    EXPECT_EQ(progress->userInfo().value(QVProgressFileCompletedCountKey).toLongLong(), 2);
    EXPECT_EQ(readFile(other.filePath(QStringLiteral("moved/two"))), "22");
    // The source goes last, and as a whole: the emptied folder itself must not remain.
    EXPECT_TRUE(entries(folder.path()).isEmpty());
}

// The destination appears inside the tree while the tree is being read. A copy that took in its
// own result would go on into itself.
TEST_F(FileManagerExtensions, CopyIntoItsOwnSubfolderDoesNotCopyItself)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("tree/sub/file")), "f"));
    const auto outcome
        = runOperation(copyItemAtURL, path(QStringLiteral("tree")), path(QStringLiteral("tree/sub/copy")));
    ASSERT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    // The source had only file in sub when the copy began, so a second entry named copy here would
    // be the copy found by itself.
    EXPECT_EQ(entries(path(QStringLiteral("tree/sub/copy/sub"))), QStringList {QStringLiteral("file")});
}

TEST(FileHelpers, EnumerateParentsWalksUpToTheRoot)
{
    const struct
    {
        QString path;
        // The callback asks to stop at this path. Where it is left unset it equals no visited
        // path, and the walk goes on to its natural end.
        QString stopAt;
        // The paths in the order of the calls, beginning with the item itself. "/a/b/" is passed
        // on as written, and its parent is "/a", not "/a/b". The relative "a/b" ends at "a",
        // without "." or the root. An empty path gives no call at all.
        QStringList expected;
    } cases[] = {
        {QStringLiteral("/a/b"), {}, {QStringLiteral("/a/b"), QStringLiteral("/a"), QStringLiteral("/")}},
        {QStringLiteral("/a/b"), QStringLiteral("/a"), {QStringLiteral("/a/b"), QStringLiteral("/a")}},
        {QStringLiteral("/a/b/"), {}, {QStringLiteral("/a/b/"), QStringLiteral("/a"), QStringLiteral("/")}},
        {QStringLiteral("a/b"), {}, {QStringLiteral("a/b"), QStringLiteral("a")}},
        {QStringLiteral("/"), {}, {QStringLiteral("/")}},
        {QString(), {}, {}},
    };
    for (const auto &c : cases) {
        QStringList seen;
        enumerateParentsOfItemAtPath(c.path, [&](const QString &parent, bool &stop) {
            seen.append(parent);
            // The path is recorded before the comparison, so the path at which the walk stops is
            // part of the result: "/a/b" with a stop at "/a" gives both.
            stop = parent == c.stopAt;
        });
        EXPECT_EQ(seen, c.expected) << c.path.toStdString();
    }
}

TEST(FileHelpers, DirectoryExistsFollowsAFinalLinkOnlyWhenAsked)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QDir().mkdir(folder.filePath(QStringLiteral("real"))));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("real")), folder.filePath(QStringLiteral("link"))));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("file")), "x"));
    EXPECT_TRUE(directoryExistsAtPath(folder.filePath(QStringLiteral("link")), true));
    EXPECT_FALSE(directoryExistsAtPath(folder.filePath(QStringLiteral("link")), false));
    EXPECT_TRUE(directoryExistsAtPath(folder.filePath(QStringLiteral("real")), false));
    // Without the second argument a final link is followed, as with true.
    EXPECT_TRUE(directoryExistsAtPath(folder.filePath(QStringLiteral("link"))));
    // Existing is not enough: a regular file is no directory.
    EXPECT_FALSE(directoryExistsAtPath(folder.filePath(QStringLiteral("file"))));
    EXPECT_FALSE(directoryExistsAtPath(folder.filePath(QStringLiteral("missing"))));
}

TEST(FileHelpers, TemporaryDirectoriesAreNewPrivateFolders)
{
    const QString first = createTemporaryDirectory();
    const QString second = createTemporaryDirectory();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_EQ(QFileInfo(first).path(), QDir::tempPath());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("org.zinnor.Zinnor.")));
    struct stat info;
    ASSERT_EQ(stat(QFile::encodeName(first).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: all for the owner, none for
    // anybody else.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The function gives the folder over to its caller, so the test has to remove both.
    QDir(first).removeRecursively();
    QDir(second).removeRecursively();

    // The capture begins only here, so the size check below counts the messages of the failing
    // call alone.
    QVTest::LogCapture log;
    EXPECT_TRUE(createTemporaryDirectoryWithTemplate(QStringLiteral("no-placeholder")).isNull());
    ASSERT_EQ(log.messages().size(), 1);
    // 22 is EINVAL, the error for a template without a placeholder for the unique part. The result
    // is a null string, and the reason is only in the log.
    EXPECT_TRUE(log.messages().first().startsWith(QStringLiteral("Error creating temporary directory: 22: ")));
    // The template is a name and not a path: it is placed below the temporary folder of the
    // system.
    EXPECT_TRUE(log.messages().first().endsWith(QStringLiteral(". Path: ") + QDir::tempPath()
                                                + QStringLiteral("/no-placeholder")));
}

// Provides one file on a file system that keeps user attributes, and skips its tests where there
// is none.
class ExtendedAttributes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Under the temporary home, so log lines show "~".
        file = QVTest::homePath() + QStringLiteral("/attributes-test-file");
        ASSERT_TRUE(writeFile(file, "x"));
        // Tries a real attribute, since support depends on the file system below the home folder.
        // The skip keeps the test body from running, but TearDown still runs.
        if (setxattr(QFile::encodeName(file).constData(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "the file system keeps no user attributes";
        // The probe has to go again, because the first test expects a file without any attributes.
        removexattr(QFile::encodeName(file).constData(), "user.probe");
        url = QUrl::fromLocalFile(file);
    }
    // Also runs after a skip or a failed test, so the next test begins with a new file and no old
    // attributes.
    void TearDown() override { QFile::remove(file); }

    QString file;
    QUrl url;
};

TEST_F(ExtendedAttributes, StringsRoundTripInTheUserNamespace)
{
    // No attributes gives an empty optional and not an empty map.
    EXPECT_FALSE(readExtendedAttributes(url).has_value()) << "no attributes at all";
    writeExtendedAttribute(url, QStringLiteral("org.example.origin"), QStringLiteral("https://example.org/ä"));
    EXPECT_EQ(readExtendedAttribute(url, QStringLiteral("org.example.origin")),
              QStringLiteral("https://example.org/ä"));
    // Read back with the system call, to check the stored name and bytes independently of the
    // helper that reads them.
    char raw[64] = {};
    // getxattr returns the number of bytes: 20 ASCII characters and two bytes for "ä" in UTF-8
    // make 22. A terminating zero stored with the text would give 23.
    EXPECT_EQ(getxattr(QFile::encodeName(file).constData(), "user.org.example.origin", raw, sizeof raw), 22);

    // A value that is no UTF-8 text reads as nothing and is left out of the list.
    setxattr(QFile::encodeName(file).constData(), "user.binary", "\xff\xfe", 2, 0);
    // The byte 0xff occurs in no UTF-8 text. The caller gets the same null string as for an
    // attribute that does not exist.
    EXPECT_TRUE(readExtendedAttribute(url, QStringLiteral("binary")).isNull());
    EXPECT_TRUE(readExtendedAttribute(url, QStringLiteral("missing")).isNull());
    const auto all = readExtendedAttributes(url);
    ASSERT_TRUE(all.has_value());
    // The names in the map come without the "user." prefix, so they can be passed straight to the
    // other helpers.
    EXPECT_EQ(*all, (QVariantMap {{QStringLiteral("org.example.origin"), QStringLiteral("https://example.org/ä")}}));

    // One call can remove and write: an invalid QVariant removes its attribute, other values are
    // stored as text.
    writeExtendedAttributes(url,
                            {{QStringLiteral("org.example.origin"), QVariant()},
                             {QStringLiteral("flag"), true},
                             {QStringLiteral("count"), qint64(42)}});
    EXPECT_TRUE(readExtendedAttribute(url, QStringLiteral("org.example.origin")).isNull());
    // A true value is stored as "1", not as the "true" that QVariant::toString would give.
    EXPECT_EQ(readExtendedAttribute(url, QStringLiteral("flag")), QStringLiteral("1"));
    EXPECT_EQ(readExtendedAttribute(url, QStringLiteral("count")), QStringLiteral("42"));
}

TEST_F(ExtendedAttributes, RemovingAMissingAttributeLogsNothingButFailuresAreLogged)
{
    QVTest::LogCapture log;
    // A null string asks for removal. The attribute being absent already is the wanted state, so
    // it is no failure.
    writeExtendedAttribute(url, QStringLiteral("never.written"), QString());
    EXPECT_TRUE(log.messages().isEmpty());

    const QUrl missing = QUrl::fromLocalFile(QVTest::homePath() + QStringLiteral("/no-such-file"));
    writeExtendedAttribute(missing, QStringLiteral("mark"), QStringLiteral("v"));
    // Here the file itself is missing, so removal fails with error 2, ENOENT, and is logged,
    // unlike the removal of an absent attribute above.
    writeExtendedAttribute(missing, QStringLiteral("mark"), QString());
    EXPECT_EQ(
        log.messages(),
        (QStringList {QStringLiteral("Failed to write extended attribute 'mark' to path '~/no-such-file' (Error 2: "
                                     "No such file or directory)"),
                      QStringLiteral("Failed to remove extended attribute 'mark' from path '~/no-such-file' "
                                     "(Error 2: No such file or directory)")}));
}

} // namespace

// Replacing a folder that holds the source would delete the source with it,
// and everything beside it: such a copy or move is refused before anything is
// touched, also when links lead from one path to the other.
TEST_F(FileManagerExtensions, DestinationThatHoldsTheSourceIsRefusedAndLeftAlone)
{
    // Made afresh for each case.
    auto makeTree = [&] {
        // Clears everything, as a case that went wrong may have replaced any of the items.
        for (const QString &name : entries(folder.path())) {
            // The link check comes first because isDir follows links. "top" leads to the test
            // folder and "via" to parent, so removing recursively through them would empty the
            // folders behind them.
            if (const QFileInfo item(path(name)); item.isSymLink() || !item.isDir())
                QFile::remove(path(name));
            else
                QDir(path(name)).removeRecursively();
        }
        // The files come first, as writing them also creates parent and child. The chain stops at
        // the first step that fails, and the caller sees false.
        return writeFile(path(QStringLiteral("parent/child/inner")), "inner")
            && writeFile(path(QStringLiteral("parent/sibling")), "sibling")
            && QFile::link(path(QStringLiteral("parent")), path(QStringLiteral("via")))
            && QFile::link(path(QStringLiteral("parent/child")), path(QStringLiteral("child-link")))
            && QFile::link(folder.path(), path(QStringLiteral("top")));
    };
    // The sorted listing of the test folder after makeTree. It has to be the same after every
    // refused operation.
    const QStringList before{QStringLiteral("child-link"), QStringLiteral("parent"), QStringLiteral("top"),
                             QStringLiteral("via")};
    const struct
    {
        const char *source;
        const char *destination;
    } cases[] = {
        {"parent/child", "parent"}, // the parent
        {"parent/child/inner", "parent"}, // a grandparent
        {"parent/child", "parent/child"}, // the source itself
        {"via/child", "parent"}, // through a link to the parent
        {"parent/child", "top/parent"}, // through a link above the destination
        {"parent/child/", "via/"}, // trailing slashes
        {"child-link", "parent"}, // a link whose target lies in the destination
        {"child-link", "parent/child"}, // a link onto its own target
    };
    for (const auto &c : cases) {
        // A move is as dangerous as a copy here, so each pair of paths is tried with both, on a
        // new tree each time.
        for (const bool isMove : {false, true}) {
            ASSERT_TRUE(makeTree());
            const QString source = path(QString::fromLatin1(c.source));
            const QString destination = path(QString::fromLatin1(c.destination));
            const auto outcome = runOperation(isMove ? moveItemAtURL : copyItemAtURL, source, destination);
            // Names the case in each message, for example "copy via/child onto parent", since the
            // same checks run for all of them.
            const std::string what = std::string(isMove ? "move " : "copy ") + c.source + " onto " + c.destination;
            ASSERT_EQ(outcome->calls, 1) << what;
            EXPECT_EQ(outcome->error.domain(), QVPOSIXErrorDomain) << what;
            EXPECT_EQ(outcome->error.code(), EINVAL) << what;
            // Either wording will do: one is for a destination that contains the source, the other
            // for a source that would replace itself.
            EXPECT_TRUE(outcome->error.localizedDescription().contains(QStringLiteral("contains it"))
                        || outcome->error.localizedDescription().contains(QStringLiteral("itself")))
                << what << ": " << outcome->error.toString().toStdString();
            // The error names the path as the caller gave it, not the resolved one: for
            // "via/child" it is not parent/child.
            EXPECT_EQ(outcome->error.userInfo().value(QVFilePathErrorKey).toString(), source) << what;
            EXPECT_EQ(readFile(path(QStringLiteral("parent/child/inner"))), "inner") << what;
            EXPECT_EQ(readFile(path(QStringLiteral("parent/sibling"))), "sibling") << what;
            EXPECT_EQ(entries(path(QStringLiteral("parent"))),
                      (QStringList{QStringLiteral("child"), QStringLiteral("sibling")}))
                << what;
            EXPECT_EQ(entries(folder.path()), before) << what << ": nothing is left behind";
        }
    }
}

TEST_F(FileManagerExtensions, DestinationBesideOrBelowTheSourceIsStillAllowed)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("parent/child/inner")), "inner"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("parent-two/x")), "x"));
    // A name that begins like the source's folder is not inside it.
    auto outcome
        = runOperation(copyItemAtURL, path(QStringLiteral("parent/child")), path(QStringLiteral("parent-two")));
    EXPECT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    // The contents of child replace the folder parent-two, so inner lies directly in it, without a
    // child folder between.
    EXPECT_EQ(readFile(path(QStringLiteral("parent-two/inner"))), "inner");
    // A link at the destination that leads to the source's folder is replaced
    // itself; the folder stays.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("parent")), path(QStringLiteral("alias"))));
    // The destination is written without a trailing slash, so it means the link and not the folder
    // behind it. In the refused case "via/" the slash makes the path mean the folder.
    outcome = runOperation(copyItemAtURL, path(QStringLiteral("parent/child")), path(QStringLiteral("alias")));
    EXPECT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();
    // The link has given way to a real folder with the copied contents.
    EXPECT_FALSE(QFileInfo(path(QStringLiteral("alias"))).isSymLink());
    EXPECT_EQ(readFile(path(QStringLiteral("parent/child/inner"))), "inner");
}

namespace {

// A folder of the user's own, and beside it a shared folder whose trees hold
// a link to it. The subfolder of each tree has files of the same names as the
// user's folder, so that a path resolved through the link names them.
class SwappedLinks : public FileManagerExtensions
{
protected:
    // So many files that the operation takes a while and the links are exchanged in the middle of
    // it.
    static constexpr int FileCount = 300;

    // Pads the number to three digits, so 7 gives "file007". The names in the own folder and in
    // the trees have to match, or a path through the wrong link would find nothing.
    static QString fileName(int index) { return QStringLiteral("file%1").arg(index, 3, 10, QLatin1Char('0')); }

    void SetUp() override
    {
        // Has to come first, since path gives usable names only when the temporary folder exists.
        FileManagerExtensions::SetUp();
        // Each content begins with "own ", which is how ownFilesIn recognises a file from here.
        // The marks of the trees, such as "new " or "moving ", must therefore differ from it.
        for (int i = 0; i < FileCount; ++i)
            ASSERT_TRUE(writeFile(path(QStringLiteral("own/") + fileName(i)), "own " + QByteArray::number(i)));
    }
    // The switch belongs to the process and not to the fixture. An assertion that ends a test
    // between switching on and off would otherwise leave it on for later tests.
    void TearDown() override { setMovesCopyForTesting(false); }

    // A tree whose "inner" subfolder and "link" trade places all the time.
    bool makeTree(const QString &tree, const QByteArray &mark)
    {
        // The files get the same names as those in the own folder but another mark, so the content
        // tells on which side of a swap a file was read.
        for (int i = 0; i < FileCount; ++i) {
            if (!writeFile(tree + QStringLiteral("/inner/") + fileName(i), mark + QByteArray::number(i)))
                return false;
        }
        // The link is absolute and leads out of the tree to the folder that must stay untouched.
        // The exchanging itself is done by QVTest::EntryExchanger in the test.
        return QFile::link(path(QStringLiteral("own")), tree + QStringLiteral("/link"));
    }

    // Runs the operation until its handler has run, handling the progress
    // reports of the worker as they come.
    static void runToEnd(const Start &start, const QString &source, const QString &destination)
    {
        // Shared with the handler, which may outlive this call when the time runs out. The loop is
        // on the stack, so the handler reaches it only through a pointer that is cleared in time.
        struct State
        {
            bool ended = false;
            QEventLoop *loop = nullptr;
        };
        const auto state = std::make_shared<State>();
        QEventLoop loop;
        // The error is ignored on purpose of the check: with entries changing places the operation
        // may end either way, and the callers look only at the damage done.
        start(QUrl::fromLocalFile(source), QUrl::fromLocalFile(destination), [state](const QVError &) {
            state->ended = true;
            // The pointer is still null when the handler runs before the loop has been announced;
            // then ended alone carries the news.
            if (state->loop)
                state->loop->quit();
        });
        // Gives up after 20 seconds. The loop is the context object, so the timer does not fire
        // once the loop is destroyed.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        state->loop = &loop;
        // A quit before exec has no effect, so entering the loop after the handler has already run
        // would wait for the full time limit.
        if (!state->ended)
            loop.exec();
        // From here on a late handler must not touch the loop, which is destroyed at the end of
        // this function.
        state->loop = nullptr;
        // ASSERT_TRUE only returns from this function. Callers have to wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(state->ended);
    }

    // The entries of the user's folder that are missing, changed or new.
    int damagedOwnFiles()
    {
        // Each expected name is struck off this list, so what remains in the end are entries that
        // should not exist.
        QStringList left = entries(path(QStringLiteral("own")));
        int damaged = 0;
        for (int i = 0; i < FileCount; ++i) {
            // A missing file counts once and is not read. With one file missing, one changed and
            // one new, the result is 2 + 1 = 3.
            if (!left.removeOne(fileName(i))
                || readFile(path(QStringLiteral("own/") + fileName(i))) != "own " + QByteArray::number(i))
                ++damaged;
        }
        return damaged + int(left.size());
    }

    // The files in a tree that came from the user's folder; a link is no file.
    static int ownFilesIn(const QString &tree)
    {
        int found = 0;
        std::error_code error;
        // By default the iterator does not descend into linked folders, so the own folder behind
        // "link" is not searched. With the error code it reports failures without throwing, and an
        // error ends the walk.
        for (std::filesystem::recursive_directory_iterator it(QFile::encodeName(tree).toStdString(), error), end;
             !error && it != end; it.increment(error)) {
            // is_regular_file follows links, so a link to a file would pass it; the second check
            // leaves those out.
            if (it->is_regular_file() && !it->is_symlink()
                && readFile(QString::fromStdString(it->path().string())).startsWith("own "))
                ++found;
        }
        return found;
    }
};

// The content of a symbolic link as written; null when the item is no link.
QString linkContent(const QString &link)
{
    char content[4096];
    const ssize_t length = readlink(QFile::encodeName(link).constData(), content, sizeof content);
    // readlink writes no terminating zero, so the length has to be passed on. A negative length
    // means that the item is missing or is no link.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(content, length));
}

// Links inside a tree are entries of the tree: copied as links with their
// content, and removed as links when the tree is replaced or moved away.
// What they lead to is never read, changed or removed.
TEST_F(FileManagerExtensions, LinksInATreeAreCopiedAndRemovedAsLinks)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("outside/file")), "outside"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("outside/folder/deep")), "deep"));
    // Names in the tree with the content of each link. The absolute ones lead out of the tree,
    // "to-inner" leads to a folder within it, and "dangling" leads nowhere, so it can only be
    // copied by its content.
    const QList<std::pair<QString, QString>> links{
        {QStringLiteral("inner/to-folder"), path(QStringLiteral("outside/folder"))},
        {QStringLiteral("inner/to-file"), path(QStringLiteral("outside/file"))},
        {QStringLiteral("to-inner"), QStringLiteral("inner")},
        {QStringLiteral("dangling"), QStringLiteral("missing")},
    };
    auto makeTree = [&](const QString &tree) {
        // Has to come before the links, because it creates the inner folder in which two of them
        // are placed.
        if (!writeFile(tree + QStringLiteral("/inner/file"), "inner"))
            return false;
        for (const auto &[name, content] : links) {
            // The system call stores the content exactly as given and does not ask whether the
            // target exists.
            if (::symlink(QFile::encodeName(content).constData(), QFile::encodeName(tree + u'/' + name).constData())
                != 0)
                return false;
        }
        return true;
    };
    const struct
    {
        const char *name;
        bool isMove;
        // Whether a tree with the same links already stands at the destination, so that removing
        // the old tree meets links as well.
        bool replaces;
    } cases[] = {
        {"copy", false, false},
        {"copy onto a tree with links", false, true},
        {"move between file systems", true, false},
        {"move between file systems onto a tree with links", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(path(QStringLiteral("tree"))).removeRecursively();
        QDir(path(QStringLiteral("result"))).removeRecursively();
        ASSERT_TRUE(makeTree(path(QStringLiteral("tree"))));
        if (c.replaces) {
            ASSERT_TRUE(makeTree(path(QStringLiteral("result"))));
        }
        // Within one volume a move would be a rename and never touch the entries. The switch makes
        // it copy and remove as between file systems, and is on only while the operation runs.
        setMovesCopyForTesting(c.isMove);
        const auto outcome = runOperation(c.isMove ? moveItemAtURL : copyItemAtURL, path(QStringLiteral("tree")),
                                          path(QStringLiteral("result")));
        setMovesCopyForTesting(false);
        ASSERT_TRUE(outcome->error.isNull()) << outcome->error.toString().toStdString();

        // The relative contents have to be the same too: "inner" must not have become an absolute
        // path into the source tree.
        for (const auto &[name, content] : links)
            EXPECT_EQ(linkContent(path(QStringLiteral("result/") + name)), content) << name.toStdString();
        EXPECT_EQ(readFile(path(QStringLiteral("result/inner/file"))), "inner");
        EXPECT_EQ(entries(path(QStringLiteral("result/inner"))),
                  (QStringList{QStringLiteral("file"), QStringLiteral("to-file"), QStringLiteral("to-folder")}));
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("tree"))), !c.isMove);
        // These checks find a removal or a write that went through a link of either tree.
        EXPECT_EQ(readFile(path(QStringLiteral("outside/file"))), "outside");
        EXPECT_EQ(readFile(path(QStringLiteral("outside/folder/deep"))), "deep");
        EXPECT_EQ(entries(path(QStringLiteral("outside/folder"))), QStringList{QStringLiteral("deep")});
        EXPECT_EQ(entries(folder.path()),
                  c.isMove ? (QStringList{QStringLiteral("outside"), QStringLiteral("result")})
                           : (QStringList{QStringLiteral("outside"), QStringLiteral("result"), QStringLiteral("tree")}))
            << "nothing is left behind";
    }
}

// A folder of the tree that cannot be read ends a copy, and a move before it
// removes anything; one whose entries cannot be removed ends a move after
// its copy. Each is an error, never a success.
TEST_F(FileManagerExtensions, FolderThatCannotBeReadOrEmptiedIsAnError)
{
    // Permission bits do not stop the administrator, so the locked folder would be no obstacle for
    // a test running as root.
    const QVTest::AsOrdinaryUser user(folder.path());
    ASSERT_TRUE(user.isOrdinary());
    const struct
    {
        const char *name;
        bool isMove;
        // With 0 the folder cannot be listed. With 0555 it can be read and entered, so the copy
        // succeeds, but its entries cannot be removed.
        mode_t lockedMode;
        // True where the failure comes only after the copy is complete: the result then stays, and
        // so does what could not be removed from the source.
        bool resultRemains;
    } cases[] = {
        {"copy with a folder that cannot be read", false, 0, false},
        {"move with a folder that cannot be read", true, 0, false},
        {"move with a folder whose entries cannot be removed", true, 0555, true},
    };
    const QByteArray locked = QFile::encodeName(path(QStringLiteral("tree/sub/locked")));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeFile(path(QStringLiteral("tree/first")), "first"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("tree/sub/locked/file")), "locked"));
        // Locked only after the file has been written into it, which the mode would prevent.
        ASSERT_EQ(chmod(locked.constData(), c.lockedMode), 0);
        setMovesCopyForTesting(c.isMove);
        const auto outcome = runOperation(c.isMove ? moveItemAtURL : copyItemAtURL, path(QStringLiteral("tree")),
                                          path(QStringLiteral("result")));
        setMovesCopyForTesting(false);
        // Unlocked before the checks, since reading the file inside and removing the tree for the
        // next case need access.
        ASSERT_EQ(chmod(locked.constData(), 0700), 0);

        ASSERT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.domain(), QVPOSIXErrorDomain);
        EXPECT_EQ(outcome->error.code(), EACCES) << outcome->error.toString().toStdString();
        // The error names the item the operation was started with, not the locked folder deeper
        // inside.
        EXPECT_EQ(outcome->error.userInfo().value(QVFilePathErrorKey).toString(), path(QStringLiteral("tree")));
        // In the case with 0555 this is the file whose removal was refused, so it must still be in
        // the source.
        EXPECT_EQ(readFile(path(QStringLiteral("tree/sub/locked/file"))), "locked");
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("result"))), c.resultRemains);
        EXPECT_EQ(entries(folder.path()),
                  c.resultRemains ? (QStringList{QStringLiteral("result"), QStringLiteral("tree")})
                                  : QStringList{QStringLiteral("tree")})
            << "no temporary item is left behind";
        QDir(path(QStringLiteral("tree"))).removeRecursively();
        QDir(path(QStringLiteral("result"))).removeRecursively();
    }
}

TEST_F(SwappedLinks, CopyWithReplaceAndMoveBetweenFileSystemsStayInTheirTrees)
{
    const QString shared = path(QStringLiteral("shared"));
    // Whether an exchange falls between two steps of the operation is a matter of chance, so
    // several rounds are run.
    for (int round = 0; round < 5; ++round) {
        QDir(shared).removeRecursively();
        ASSERT_TRUE(makeTree(shared + QStringLiteral("/new"), "new "));
        ASSERT_TRUE(makeTree(shared + QStringLiteral("/old"), "old "));
        {
            // The copy reads the one tree and replaces the other.
            QVTest::EntryExchanger source(shared + QStringLiteral("/new"), "inner", "link");
            QVTest::EntryExchanger replaced(shared + QStringLiteral("/old"), "inner", "link");
            ASSERT_TRUE(source.isOpen() && replaced.isOpen());
            // Waits for a first exchange in both trees, so that the operation does not run before
            // the swapping has begun.
            ASSERT_TRUE(QVTest::waitUntil([&] { return source.exchanges() > 0 && replaced.exchanges() > 0; }));
            ASSERT_NO_FATAL_FAILURE(
                runToEnd(copyItemAtURL, shared + QStringLiteral("/new"), shared + QStringLiteral("/old")));
        }
        // Checked after the block has destroyed the exchangers. Damage here means that files were
        // removed or written through the link.
        ASSERT_EQ(damagedOwnFiles(), 0) << "copy with replace, round " << round;
        // A file with the mark of the own folder in the shared trees means that the copy read
        // through the link.
        ASSERT_EQ(ownFilesIn(shared), 0) << "copy with replace, round " << round;

        QDir(shared).removeRecursively();
        ASSERT_TRUE(makeTree(shared + QStringLiteral("/moving"), "moving "));
        // Both trees lie in the same temporary folder, where a plain rename would neither read nor
        // remove the entries.
        setMovesCopyForTesting(true);
        {
            // The move reads the tree, then removes it.
            QVTest::EntryExchanger moving(shared + QStringLiteral("/moving"), "inner", "link");
            ASSERT_TRUE(moving.isOpen());
            ASSERT_TRUE(QVTest::waitUntil([&] { return moving.exchanges() > 0; }));
            ASSERT_NO_FATAL_FAILURE(
                runToEnd(moveItemAtURL, shared + QStringLiteral("/moving"), shared + QStringLiteral("/moved")));
        }
        // Not reached when an assertion above fails; TearDown switches it off in that case.
        setMovesCopyForTesting(false);
        // For a move this mainly concerns the removal: a path such as moving/inner/file007 may
        // lead into the own folder at the moment it is deleted.
        ASSERT_EQ(damagedOwnFiles(), 0) << "move between file systems, round " << round;
        ASSERT_EQ(ownFilesIn(shared), 0) << "move between file systems, round " << round;
    }
}

} // namespace

} // namespace zinnor
