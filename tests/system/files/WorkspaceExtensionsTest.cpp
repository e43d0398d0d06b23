/*
 * Tests the package lookup and the named file operations (copy, link, move, recycle) on real files
 * in a temporary folder. The fixture silences the shared operation manager's sound and records its
 * didComplete signals in a list. Tests that copy or move wait for that list to fill before they
 * look at the files, while those that link or recycle look as soon as the call returns.
 */
#include "QVFileOperationManager.h"
#include "QVWorkspaceExtensions.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using QVTest::readFile;
using QVTest::writeFile;

// Fixtures live in the temporary home, so trashed items go to its trash.
class WorkspaceExtensionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Canonical, so that the paths handed in and the link targets read back do not differ by a
        // symbolic link in the temporary folder's own path.
        root = QFileInfo(folder.path()).canonicalFilePath();
        // The manager is shared and outlives the test, so the player it had is kept here and put
        // back in TearDown.
        previousSound = QVFileOperationManager::defaultManager().setSoundPlayer([] {});
        QObject::connect(&QVFileOperationManager::defaultManager(), &QVFileOperationManager::didComplete, &observer,
                         [this](qint64 operation, const QStringList &sources, const QString &folder) {
                             notifications.append({{QStringLiteral("operation"), operation},
                                                   {QStringLiteral("sourcePaths"), sources},
                                                   {QStringLiteral("destinationFolder"), folder}});
                         });
    }
    void TearDown() override { QVFileOperationManager::defaultManager().setSoundPlayer(previousSound); }
    QString path(const QString &relative) const { return root + u'/' + relative; }

    QTemporaryDir folder{QVTest::homePath() + QStringLiteral("/workspace-XXXXXX")};
    QString root;
    QList<QVariantMap> notifications;
    QVFileOperationManager::SoundPlayer previousSound;
    // The context object of the connection: destroying it disconnects the lambda, which captures
    // this. Members are destroyed in reverse order, so as the last one it goes before the list the
    // lambda writes to.
    QObject observer;
};

TEST_F(WorkspaceExtensionsTest, PackagesAreFoundAtThePathOrAboveIt)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("Tool.bundle/Contents/Info.plist")), "<plist/>"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("Tool.bundle/Contents/Resources/data"))));
    // Writing a file below Info.plist makes Info.plist itself a folder. The path a package would
    // have then exists in "plain", which still must not count as one.
    ASSERT_TRUE(writeFile(path(QStringLiteral("plain/Contents/Info.plist/not-a-file"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("plain/file"))));
    const struct
    {
        const char *name;
        QString path;
        // The expected answers without and with the search through the folders above. The item
        // need not exist for the second: "Tool.bundle/missing" is found through its parent.
        bool itself;
        bool withParents;
    } cases[] = {
        {"a bundle", path(QStringLiteral("Tool.bundle")), true, true},
        {"a file deep inside a bundle", path(QStringLiteral("Tool.bundle/Contents/Resources/data")), false, true},
        {"a folder whose Info.plist is a folder", path(QStringLiteral("plain")), false, false},
        {"a file in a plain folder", path(QStringLiteral("plain/file")), false, false},
        {"a missing item inside a bundle", path(QStringLiteral("Tool.bundle/missing")), false, true},
        {"the root folder", QStringLiteral("/"), false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isFilePackageAtPath(c.path, false), c.itself);
        EXPECT_EQ(isFilePackageAtPath(c.path, true), c.withParents);
    }
}

TEST_F(WorkspaceExtensionsTest, CopiesAndLinksGroupsOfItemsFromSeveralFolders)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("one/a")), "a"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("two/b")), "b"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("one/c")), "c"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("copies"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    // The folders alternate, one, two, one, so items of the same folder are not next to each other
    // in the list.
    const QStringList sources{path(QStringLiteral("one/a")), path(QStringLiteral("two/b")),
                              path(QStringLiteral("one/c"))};

    ASSERT_TRUE(performFileOperation(QStringLiteral("copy"), sources, path(QStringLiteral("copies"))));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !notifications.isEmpty(); }, 20000));
    // Each source holds its own name as its content, so the name is also the expected text and a
    // mixed-up copy would show.
    for (const char *name : {"a", "b", "c"})
        EXPECT_EQ(readFile(path(QStringLiteral("copies/") + QLatin1String(name))), QByteArray(name));

    // The list still holds the entry from the copy, so waiting on it here would end at once; the
    // links are checked directly.
    ASSERT_TRUE(performFileOperation(QStringLiteral("link"), sources, path(QStringLiteral("links"))));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("links/b"))).symLinkTarget(), path(QStringLiteral("two/b")));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("links/c"))).symLinkTarget(), path(QStringLiteral("one/c")));
}

TEST_F(WorkspaceExtensionsTest, ItemsWhoseNameIsTakenAreLeftInPlace)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/taken")), "new"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("sources/free")), "free"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("destination/taken")), "old"));
    // The taken name comes first, so an operation that stopped there would leave "free" behind.
    // The result is false although one item was moved, and completion is still signalled.
    EXPECT_FALSE(performFileOperation(QStringLiteral("move"),
                                      {path(QStringLiteral("sources/taken")), path(QStringLiteral("sources/free"))},
                                      path(QStringLiteral("destination"))));
    EXPECT_TRUE(QVTest::waitUntil([&] { return !notifications.isEmpty(); }, 20000));
    EXPECT_EQ(readFile(path(QStringLiteral("destination/taken"))), "old");
    EXPECT_EQ(readFile(path(QStringLiteral("sources/taken"))), "new");
    EXPECT_EQ(readFile(path(QStringLiteral("destination/free"))), "free");
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("sources/free"))));
}

TEST_F(WorkspaceExtensionsTest, RecycleMovesItemsToTheTrash)
{
    const QStringList sources{path(QStringLiteral("one/recycled-first")), path(QStringLiteral("two/recycled-second"))};
    for (const QString &source : sources)
        ASSERT_TRUE(writeFile(source));
    EXPECT_TRUE(performFileOperation(QStringLiteral("recycle"), sources, QString()));
    // Items are looked up in the trash by bare file name, without the folder they came from, so
    // the two sources need different names.
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/");
    for (const QString &source : sources) {
        EXPECT_FALSE(QFileInfo::exists(source));
        EXPECT_TRUE(QFileInfo::exists(trash + QFileInfo(source).fileName())) << source.toStdString();
    }
}

TEST_F(WorkspaceExtensionsTest, UnknownOperationOrMissingDestinationFails)
{
    ASSERT_TRUE(writeFile(path(QStringLiteral("file")), "x"));
    QVTest::LogCapture log;
    // The file and the destination both exist, so only the operation's name can be the reason for
    // the failure. In the copy below it is the other way round: only the destination is wrong, and
    // it must not be created.
    EXPECT_FALSE(performFileOperation(QStringLiteral("compress"), {path(QStringLiteral("file"))}, root));
    EXPECT_EQ(log.count(QStringLiteral("The file operation compress is not available on this system")), 1);
    EXPECT_FALSE(
        performFileOperation(QStringLiteral("copy"), {path(QStringLiteral("file"))}, path(QStringLiteral("missing"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("file"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

} // namespace

} // namespace zinnor
