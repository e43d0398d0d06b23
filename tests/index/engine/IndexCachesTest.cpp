/*
 * Tests the caches around indexing: parsed property lists shared by the scans of a burst, the
 * stored version that tells which build ran before, the set-up of the Index folder, and private
 * copies of another application's SQLite database. The fixtures defined here work on real files
 * and on user defaults shared by the whole process, so they clear what they use before and after a
 * test. Build numbers link two of the groups: QVZRVersion gives the previous build, with -1 for a
 * first run, and setUpIndexCacheFolder() decides by such a number what to move or remove.
 */
#include "../../system/notifications/FakeRunningApplications.h"
#include "EngineTestSupport.h"
#include "QVSQLiteDatabaseProxy.h"
#include "QVZRCacheManager.h"
#include "QVZRIndexingCache.h"
#include "QVZRVersion.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sys/stat.h>

namespace zinnor {

using IndexingCache = EngineTest;

// The latched scanner keeps one scan running until the latch is released, which holds the burst
// open as long as the test needs. In that time the file may change without effect: 1 is read, 2 is
// written, and 1 is still given. Once the engine is idle the parse is gone and the next read gives
// 2.
TEST_F(IndexingCache, FileIsReadOncePerBurstOfScans)
{
    const QString path = QVTest::homePath() + QStringLiteral("/Bookmarks.plist");
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"version", 1}}, QVPropertyList::Format::Binary));
    QVZRIndexingCache &cache = QVZRIndexingCache::defaultCache();
    const auto rule = engineRule(1, QStringLiteral("LatchedScanner"));
    engine->scheduleIndexingForRule(rule, QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));

    EXPECT_EQ(cache.cachedDictionaryWithContentsOfFile(path).value("version"), 1);
    // A second scanner of the burst gets the parse, not the changed file.
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"version", 2}}, QVPropertyList::Format::Binary));
    EXPECT_EQ(cache.cachedDictionaryWithContentsOfFile(path).value("version"), 1);

    ScanLatch::shared().release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(cache.cachedDictionaryWithContentsOfFile(path).value("version"), 2);
}

// The missing file gives an empty dictionary, and that result must not be kept: the file written
// afterwards is read at once, although the latch has not been released. Setting a null QVariant
// for a path leaves nothing to be found under it.
TEST_F(IndexingCache, UnreadableFileIsNotCached)
{
    const QString path = QVTest::homePath() + QStringLiteral("/Later.plist");
    QVZRIndexingCache &cache = QVZRIndexingCache::defaultCache();
    engine->scheduleIndexingForRule(engineRule(1, QStringLiteral("LatchedScanner")), QStringLiteral("test"));
    ASSERT_TRUE(waitUntilScansStarted(1));
    EXPECT_TRUE(cache.cachedDictionaryWithContentsOfFile(path).isEmpty());
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"here", true}}, QVPropertyList::Format::XML));
    EXPECT_EQ(cache.cachedDictionaryWithContentsOfFile(path).value("here"), true);
    cache.setObject(QVariant(), path);
    EXPECT_TRUE(cache.objectForKey(path).isNull());
}

// ---------------------------------------------------------------------------
// Version tracking.

class VersionTracking : public ::testing::Test
{
protected:
    // The key lies in the standard user defaults, which the whole process shares. Removing it
    // before a test makes a first run possible; removing it afterwards keeps the stored version
    // away from later tests.
    void SetUp() override { defaults().removeObjectForKey(InstalledVersionKey); }
    void TearDown() override { defaults().removeObjectForKey(InstalledVersionKey); }
    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }
    const QString InstalledVersionKey = QStringLiteral("InstalledVersion");
};

TEST_F(VersionTracking, BuildNumbersOfVersionStrings)
{
    // A null string, as when no version was ever stored, gives -1, while a string without a usable
    // build number gives 0. That difference tells a first run from an old build. In the other
    // cases the digits count up to the first other character, with or without a "v" before them:
    // "v42abc" gives 42, but "1.2.-5" gives 0.
    const QList<std::pair<QString, qint64>> cases{
        {QString(), -1},
        {QStringLiteral("1.2.v7230"), 7230},
        {QStringLiteral("7230"), 7230},
        {QString(""), 0},
        {QStringLiteral("1.2.x5"), 0},
        {QStringLiteral("1.2.-5"), 0},
        {QStringLiteral("0.1.v10000"), 10000},
        {QStringLiteral("v42abc"), 42},
    };
    for (const auto &[string, build] : cases)
        EXPECT_EQ(QVZRVersion::buildNumber(string), build) << string.toStdString();
}

TEST_F(VersionTracking, FirstRunStoresTheBundleVersion)
{
    // The constructor stores the version it is given, but the argument with the stored string is
    // read before it runs. So the first object sees no previous version, and the second, built
    // from the same strings, sees the one just stored and reports no change.
    const QVZRVersion version(QStringLiteral("1.2.v7230"), QStringLiteral("1.2"),
                              defaults().stringForKey(InstalledVersionKey));
    EXPECT_TRUE(version.isRunningForTheFirstTime());
    EXPECT_TRUE(version.versionDidChange());
    EXPECT_EQ(version.previousVersion(), -1);
    EXPECT_EQ(version.currentVersion(), 7230);
    EXPECT_EQ(version.shortVersionString(), QStringLiteral("1.2"));
    EXPECT_EQ(defaults().stringForKey(InstalledVersionKey), QStringLiteral("1.2.v7230"));

    const QVZRVersion again(QStringLiteral("1.2.v7230"), QStringLiteral("1.2"),
                            defaults().stringForKey(InstalledVersionKey));
    EXPECT_FALSE(again.isRunningForTheFirstTime());
    EXPECT_FALSE(again.versionDidChange());
}

TEST_F(VersionTracking, DowngradeKeepsTheStoredBuild)
{
    // Build 7230 runs after build 8000. Going back is not reported as a change, and the stored
    // string stays that of the higher build instead of being replaced by the running one.
    defaults().setString(QStringLiteral("1.3.v8000"), InstalledVersionKey);
    const QVZRVersion version(QStringLiteral("1.2.v7230"), QStringLiteral("1.2"),
                              defaults().stringForKey(InstalledVersionKey));
    EXPECT_FALSE(version.versionDidChange());
    EXPECT_EQ(version.previousVersion(), 8000);
    EXPECT_EQ(defaults().stringForKey(InstalledVersionKey), QStringLiteral("1.3.v8000"));
}

TEST_F(VersionTracking, BundleCarriesABuildAboveTheOldCacheLayouts)
{
    qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
    QVBundle::setResourceBundle(nullptr);
    const QString bundleVersion
        = QVBundle::resourceBundle()->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
    EXPECT_TRUE(bundleVersion.contains(QStringLiteral(".v"))) << bundleVersion.toStdString();
    EXPECT_GE(QVZRVersion::buildNumber(bundleVersion), 10000);
    EXPECT_GT(QVZRVersion::buildNumber(bundleVersion), QVZRCacheManager::LastBuildWithOldApplicationsCache);
}

// ---------------------------------------------------------------------------
// The Index folder.

class IndexCacheFolder : public ::testing::Test
{
protected:
    // Leaves an existing, empty cache folder. Tests with several cases call this again in their
    // loop, because the Index folder made by one case would change what the next one sees.
    void SetUp() override
    {
        cacheFolder = QVCacheManager::cacheFolderPath();
        QDir(cacheFolder).removeRecursively();
        QDir().mkpath(cacheFolder);
    }
    void TearDown() override
    {
        QDir(cacheFolder).removeRecursively();
        // The index folder is set up once per process: later tests write
        // their index caches into it.
        QDir().mkpath(indexFolder());
    }
    QString indexFolder() const { return cacheFolder + QStringLiteral("/Index"); }

    QString cacheFolder;
};

TEST_F(IndexCacheFolder, FirstRunLeavesTheCacheFolderAsItIs)
{
    // What this build itself keeps in the cache folder before any index exists.
    ASSERT_TRUE(QVTest::writeFile(cacheFolder + QStringLiteral("/AppInfo.cache")));
    ASSERT_TRUE(QVTest::writeFile(cacheFolder + QStringLiteral("/IndexingProgressLog.plist")));
    // -1 is the previous version of a first run. Files in the cache folder then belong to this
    // build and must not be taken for an old layout: they stay, and an empty Index folder is made
    // beside them.
    QVZRCacheManager::setUpIndexCacheFolder(-1);
    EXPECT_TRUE(QFileInfo::exists(cacheFolder + QStringLiteral("/AppInfo.cache")));
    EXPECT_TRUE(QFileInfo::exists(cacheFolder + QStringLiteral("/IndexingProgressLog.plist")));
    EXPECT_TRUE(QFileInfo(indexFolder()).isDir());
    EXPECT_EQ(QVTest::entries(indexFolder()), QStringList());
}

TEST_F(IndexCacheFolder, OldLayoutBecomesTheIndexFolder)
{
    // For these builds the cache folder itself held the index caches. Its content ends up in the
    // Index folder inside a new cache folder, and the old Applications.cache is dropped on the
    // way. Build 0, as from a version string without a number, counts as old, unlike -1.
    for (const qint64 previous : {0, 520}) {
        SCOPED_TRACE(previous);
        SetUp();
        ASSERT_TRUE(QVTest::writeFile(cacheFolder + QStringLiteral("/0abc.fileCache.cache")));
        ASSERT_TRUE(QVTest::writeFile(cacheFolder + QStringLiteral("/Applications.cache")));
        QVZRCacheManager::setUpIndexCacheFolder(previous);
        EXPECT_EQ(QVTest::entries(cacheFolder), QStringList{"Index"});
        EXPECT_EQ(QVTest::entries(indexFolder()), QStringList{"0abc.fileCache.cache"});
    }
}

TEST_F(IndexCacheFolder, MigrationCutShortIsFinishedAtTheNextLaunch)
{
    // The move of the former cache folder aside happened; the launch ended
    // before the folder became the Index folder. Meanwhile the cache folder
    // may have been made again (other caches are written into it) or not,
    // and the build that runs next may still count as an old one or not.
    const QString aside = cacheFolder + QStringLiteral(".tmp");
    struct Case
    {
        qint64 previous;
        bool cacheFolderMadeAgain;
    };
    for (const Case &test : {Case{0, true}, Case{520, true}, Case{520, false}, Case{10000, true}, Case{10000, false}}) {
        SCOPED_TRACE(testing::Message() << test.previous << (test.cacheFolderMadeAgain ? " made again" : " missing"));
        SetUp();
        // The folder aside lies next to the cache folder, not in it, so SetUp() does not clear it.
        // It has to be removed here and once more after the loop.
        QDir(aside).removeRecursively();
        ASSERT_TRUE(QVTest::writeFile(aside + QStringLiteral("/0abc.fileCache.cache")));
        if (test.cacheFolderMadeAgain)
            ASSERT_TRUE(QVTest::writeFile(cacheFolder + QStringLiteral("/AppInfo.cache")));
        else
            ASSERT_TRUE(QDir(cacheFolder).removeRecursively());

        QVZRCacheManager::setUpIndexCacheFolder(test.previous);
        EXPECT_TRUE(QFileInfo(indexFolder()).isDir());
        EXPECT_EQ(QVTest::entries(indexFolder()), QStringList{"0abc.fileCache.cache"});
        EXPECT_FALSE(QFileInfo::exists(aside));
        EXPECT_EQ(QFileInfo::exists(cacheFolder + QStringLiteral("/AppInfo.cache")), test.cacheFolderMadeAgain);
    }
    QDir(aside).removeRecursively();
}

TEST_F(IndexCacheFolder, OldApplicationsCacheGoesUpToItsLastBuild)
{
    struct Case
    {
        qint64 previous;
        bool kept;
    };
    // The limit lies between 6230 and 6231: the cache of a build up to 6230 is removed, that of a
    // later one is kept. Both sides are tested, so a comparison that is off by one is noticed.
    for (const Case &test : {Case{521, false}, Case{6230, false}, Case{6231, true}, Case{10000, true}}) {
        SCOPED_TRACE(test.previous);
        ASSERT_TRUE(QVTest::writeFile(indexFolder() + QStringLiteral("/Applications.cache")));
        QVZRCacheManager::setUpIndexCacheFolder(test.previous);
        EXPECT_EQ(QFileInfo::exists(indexFolder() + QStringLiteral("/Applications.cache")), test.kept);
        QDir(indexFolder()).removeRecursively();
        QVZRCacheManager::setUpIndexCacheFolder(test.previous);
        EXPECT_TRUE(QFileInfo(indexFolder()).isDir());
    }
}

// ---------------------------------------------------------------------------
// The SQLite database proxy.

class DatabaseProxy : public ::testing::Test
{
protected:
    // Sets up what makes a copy necessary: the setting is on and the owner of the database,
    // org.browser, is running. The proxy folder is named but not made, because one test checks
    // that reading in place does not bring it into being.
    void SetUp() override
    {
        root = QVTest::homePath() + QStringLiteral("/proxy-test");
        QDir(root).removeRecursively();
        proxyFolder = root + QStringLiteral("/Proxies");
        database = root + QStringLiteral("/Profile 1/History");
        ASSERT_TRUE(QVTest::writeFile(database, "database"));
        ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("-wal"), "wal"));
        QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SQLiteDatabaseReplication"));
        running.add(4242, QStringLiteral("/usr/share/applications/browser.desktop"), QStringLiteral("org.browser"));
    }
    void TearDown() override
    {
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("SQLiteDatabaseReplication"));
        QDir(root).removeRecursively();
    }
    QString proxy(const QString &path) const
    {
        return QVSQLiteDatabaseProxy::proxyPathInCacheFolder(proxyFolder, path, QStringLiteral("org.browser"));
    }
    // An unchanged inode shows that the copy was not replaced by a new file, which equal content
    // could not tell. A failed stat gives 0, so two missing files would look the same; the
    // contents are read as well.
    static ino_t inode(const QString &path)
    {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
    }
    static unsigned mode(const QString &path)
    {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? unsigned(info.st_mode & 07777) : 0;
    }
    // The time is set ahead because a write shortly after the first copy could carry a time too
    // close to tell apart. setFileTime() needs an open file, and ReadWrite opens it without
    // emptying it, which WriteOnly would do.
    static void touch(const QString &path, const QByteArray &content, int secondsLater)
    {
        QVTest::writeFile(path, content);
        QFile file(path);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime::currentDateTime().addSecs(secondsLater), QFileDevice::FileModificationTime);
    }

    QString root;
    QString proxyFolder;
    QString database;
    FakeRunningApplications running;
};

TEST_F(DatabaseProxy, CopiesTheDatabaseAndItsCompanionsOnce)
{
    // The copy keeps the name History inside a folder below the proxy folder, so that its
    // companions lie beside it under the same suffixes, where SQLite looks for them.
    const QString path = proxy(database);
    EXPECT_NE(path, database);
    EXPECT_TRUE(path.startsWith(proxyFolder + u'/'));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/History")));
    EXPECT_EQ(QVTest::readFile(path), "database");
    EXPECT_EQ(QVTest::readFile(path + QStringLiteral("-wal")), "wal");
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
    EXPECT_EQ(QFileInfo(path).lastModified(), QFileInfo(database).lastModified());
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_EQ(mode(QFileInfo(path).path()), 0700u);
    EXPECT_EQ(mode(proxyFolder), 0700u);

    const ino_t main = inode(path);
    const ino_t wal = inode(path + QStringLiteral("-wal"));
    EXPECT_EQ(proxy(database), path);
    EXPECT_EQ(inode(path), main);
    EXPECT_EQ(inode(path + QStringLiteral("-wal")), wal);

    // Only the changed companion is copied again; a vanished one goes.
    touch(database + QStringLiteral("-wal"), "wal 2", 5);
    touch(database + QStringLiteral("-shm"), "shm", 5);
    EXPECT_EQ(proxy(database), path);
    EXPECT_EQ(inode(path), main);
    EXPECT_EQ(QVTest::readFile(path + QStringLiteral("-wal")), "wal 2");
    EXPECT_EQ(QVTest::readFile(path + QStringLiteral("-shm")), "shm");
    QFile::remove(database + QStringLiteral("-shm"));
    proxy(database);
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("-shm")));
}

TEST_F(DatabaseProxy, TwoProfilesOfOneNameGetTwoCopies)
{
    // Both files are called History, so the folder of the source has to take part in choosing the
    // place of the copy; by name alone the second copy would overwrite the first.
    const QString other = root + QStringLiteral("/Profile 2/History");
    ASSERT_TRUE(QVTest::writeFile(other, "other database"));
    const QString first = proxy(database);
    const QString second = proxy(other);
    EXPECT_NE(first, second);
    EXPECT_EQ(QVTest::readFile(first), "database");
    EXPECT_EQ(QVTest::readFile(second), "other database");
}

TEST_F(DatabaseProxy, ReadsInPlaceWhenOffOrTheOwnerIsNotRunning)
{
    // The setting is turned on again before the owner goes, so that each condition is tested
    // alone. Either one gives back the path of the database itself.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("SQLiteDatabaseReplication"));
    EXPECT_EQ(proxy(database), database);
    QVUserDefaults::standardUserDefaults().setBool(true, QStringLiteral("SQLiteDatabaseReplication"));
    running.remove(4242);
    EXPECT_EQ(proxy(database), database);
    EXPECT_FALSE(QFileInfo::exists(proxyFolder));
}

TEST_F(DatabaseProxy, TemporaryCopiesLieInTheTemporaryCacheFolder)
{
    const QString path
        = QVSQLiteDatabaseProxy::temporaryProxyPathForDatabasePath(database, QStringLiteral("org.browser"));
    EXPECT_TRUE(path.startsWith(QVCacheManager::temporaryCacheFolderPath() + QStringLiteral("/org.browser/")));
    EXPECT_EQ(QVTest::readFile(path), "database");
}

// The database and its companions belong to another application: a FIFO or a
// link to a device under their names is not copied (a blind copy blocks on the
// one and never ends on the other), and what is a regular file still is.
TEST_F(DatabaseProxy, CopiesNothingThatIsNoRegularFile)
{
    const std::pair<const char *, std::function<bool(const QString &)>> specials[] = {
        {"FIFO", [](const QString &p) { return QVTest::makeFifo(p); }},
        {"link to /dev/zero", [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
    };
    for (const auto &[name, make] : specials) {
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            SCOPED_TRACE(std::string(name) + " as " + (suffix.isEmpty() ? "database" : "-wal"));
            // Both files are written anew because the turn before removed one of them. The name is
            // then freed, since neither a FIFO nor a link can be made over an existing file.
            ASSERT_TRUE(QVTest::writeFile(database, "database"));
            ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("-wal"), "wal"));
            QFile::remove(database + suffix);
            ASSERT_TRUE(make(database + suffix));
            QDir(proxyFolder).removeRecursively();
            QString path;
            EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(database + suffix, [&] { path = proxy(database); },
                                                             30000));
            // A path in the proxy folder comes back even when the database is the special file and
            // has no copy, so the path alone does not prove that a file exists.
            ASSERT_TRUE(path.startsWith(proxyFolder + u'/'));
            EXPECT_FALSE(QFileInfo::exists(path + suffix));
            const QString other = suffix.isEmpty() ? QStringLiteral("-wal") : QString();
            EXPECT_EQ(QVTest::readFile(path + other), suffix.isEmpty() ? "wal" : "database");
            // The special file has to go before writeFile() runs again: opening a FIFO for writing
            // waits for a reader, and writing through the link would go to /dev/zero.
            QFile::remove(database + suffix);
        }
    }
}

TEST_F(DatabaseProxy, CopiesNoFileLargerThanTheLimit)
{
    // The size is one byte over the limit. As with a special file, a path is returned without a
    // file behind it, and the companion is judged by itself and still copied.
    QFile file(database);
    ASSERT_TRUE(file.resize(QVSQLiteDatabaseProxy::maximumCopiedFileSize + 1)); // sparse: takes no room
    const QString path = proxy(database);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(QVTest::readFile(path + QStringLiteral("-wal")), "wal");
    // No temporary copy is left behind either.
    EXPECT_EQ(QVTest::entries(QFileInfo(path).path()), QStringList{QStringLiteral("History-wal")});
}

} // namespace zinnor
