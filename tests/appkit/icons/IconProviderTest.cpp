/*
 * Checks which icon the provider gives for a file, folder or file type, and how it stores icons by
 * type and by path and saves them through the cache manager. Look-ups fill the tables, a change
 * schedules a delayed save, and a manual clock lets a test decide when that save happens. Theme
 * icons are fetched on the main thread, so tests with workers must keep serving events there
 * unless they mean to block it. Caching is off at the start of a test and is switched on by those
 * that need the tables.
 */
#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVIconProvider.h"
#include "QVIconTheme.h"
#include "QVUserDefaults.h"

#include "ManualCacheClock.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "icons/IconTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace zinnor {

using IconTest::centreColour;
using IconTest::FixtureTheme;
using IconTest::inkPixels;
using QVTest::ManualCacheClock;

namespace {

const QString kCacheFileIcons = QStringLiteral("CacheFileIcons");
const QString kCleanUp = QStringLiteral("CleanUpIconCacheAtStartup");

// Takes the same route from file to small icon that the expected result takes, so the two can be
// compared as whole icons.
QVIconImage resourceIcon(const QString &name)
{
    return QVIconImage::fromFile(QVTest::resourceFolder() + u'/' + name + QStringLiteral(".png")).smallIcon();
}

// Gives an icon in the form the cache file holds, so tests can plant entries with a colour that
// the theme would not give.
QVariant archivedIcon(const QColor &colour)
{
    return QVIconImage(IconTest::solidImage(32, colour)).smallIcon().archived();
}

// Every test starts as at a launch: no tables, an empty cache folder, a
// clock of its own, the fixture theme and the program's resources.
class IconProvider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVBundle::setResourceBundle(QVBundle::bundleWithPath(QVTest::resourceFolder()));
        QDir(home()).mkpath(QStringLiteral("work/plain"));
        // Each test gets its own clock, so a save still pending from an earlier test cannot fire
        // in this one.
        clock = std::make_shared<ManualCacheClock>();
        QVCacheManager::relaunchForTesting(clock);
        // The folder is emptied before the provider is reset, so no later look-up can load tables
        // that another test saved.
        QDir(QVCacheManager::cacheFolderPath()).removeRecursively();
        QDir().mkpath(QVCacheManager::cacheFolderPath());
        provider().resetForTesting();
        setCaching(false);
    }
    void TearDown() override
    {
        // Notes still queued for the main thread belong to this test.
        QVTest::spinEventLoop();
        defaults().removeObjectForKey(kCacheFileIcons);
        defaults().removeObjectForKey(kCleanUp);
        QVIconTheme::setMainThreadWaitLimitForTesting(0);
        provider().resetForTesting();
        QVCacheManager::relaunchForTesting();
        // The home folder is shared by the tests, and a leftover "Documents" or "work" would
        // change what others find there.
        QDir(home() + QStringLiteral("/work")).removeRecursively();
        QDir(home() + QStringLiteral("/Documents")).removeRecursively();
        QVBundle::setResourceBundle(nullptr);
    }

    static QVIconProvider &provider() { return QVIconProvider::sharedInstance(); }
    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }
    static QString home() { return QVTest::homePath(); }
    static QString cacheFile() { return QVCacheManager::cacheFolderPath() + QStringLiteral("/Icons.cache"); }
    static void setCaching(bool on) { defaults().setBool(on, kCacheFileIcons); }

    // Asks the provider for what it would save now, without touching the disk. With caching off
    // the answer is an invalid variant, which turns into an empty map here.
    static QVariantMap savedData() { return provider().provideDataForCacheNamed(QVIconProvider::CacheName).toMap(); }
    // The keys of a QVariantMap come in ascending order, so expected lists have to be written in
    // that order too.
    static QStringList savedPaths() { return savedData().value(QStringLiteral("cacheByPath")).toMap().keys(); }
    static QStringList savedTypes() { return savedData().value(QStringLiteral("cacheByType")).toMap().keys(); }

    // Plants a cache file as an earlier launch could have left it. The provider sees it only when
    // it next loads its tables, so tests reset the provider around this call. A failed ASSERT
    // leaves only this helper, not the calling test.
    static void writeCache(qint64 version, const QVariantMap &byType, const QVariantMap &byPath)
    {
        ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap{{QStringLiteral("version"), version},
                                                          {QStringLiteral("cacheByType"), byType},
                                                          {QStringLiteral("cacheByPath"), byPath}},
                                              QVIconProvider::CacheName));
    }

    // A file that cannot be opened reads as empty, so a comparison with known contents then fails
    // instead of crashing.
    static QByteArray fileContents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    FixtureTheme theme;
    // Shared with the cache manager, which is handed the same object. A test that replaces the
    // clock must therefore pass the new one on as well.
    std::shared_ptr<ManualCacheClock> clock;
};

// The path is empty, so the type alone decides. Names in angle brackets stand for kinds of item
// and the others for file extensions. An extension without an icon in the theme, and an empty
// type, give the generic grey document, while some kinds use the program's own images.
TEST_F(IconProvider, FileTypesTakeTheirThemeIconsOrTheProgramsImages)
{
    struct Case
    {
        QString type;
        QColor colour; // invalid: compare with the resource image
        QString resource;
        bool isTemplate;
    };
    const QList<Case> cases = {
        {QStringLiteral("<folder>"), Qt::blue, {}, false},
        {QStringLiteral("txt"), Qt::green, {}, false},
        // No icon of its own in the theme: the generic document.
        {QStringLiteral("pdf"), Qt::gray, {}, false},
        {QString(), Qt::gray, {}, false},
        {QStringLiteral("<application>"), Qt::darkYellow, {}, false},
        {QStringLiteral("<volume>"), Qt::darkCyan, {}, false},
        {QStringLiteral("<executable>"), {}, QStringLiteral("UnixExecutable"), false},
        {QStringLiteral("<framework>"), {}, QStringLiteral("Framework"), false},
        {QStringLiteral("prefpane"), {}, QStringLiteral("SettingPaneTemplate"), true},
    };
    for (const Case &c : cases) {
        const QVIconImage icon = provider().iconForFile(QString(), c.type);
        ASSERT_EQ(icon.representations().size(), 2) << c.type.toStdString();
        EXPECT_EQ(icon.size(), QSize(16, 16));
        EXPECT_EQ(icon.isTemplate(), c.isTemplate) << c.type.toStdString();
        // Theme icons are flat, so their centre colour identifies them at both densities. The
        // program's images are not, so they are compared whole.
        if (c.colour.isValid()) {
            EXPECT_EQ(centreColour(icon.image(1.0)), c.colour) << c.type.toStdString();
            EXPECT_EQ(centreColour(icon.image(2.0)), c.colour) << c.type.toStdString();
        } else {
            EXPECT_EQ(icon, resourceIcon(c.resource)) << c.type.toStdString();
        }
    }
}

// The order of preference shows in the colours: the home folder and "Documents" have icons of
// their own, a ".directory" file can name another, and the rest take the plain folder icon. The
// root folder gets the volume's icon.
TEST_F(IconProvider, FoldersTakeSpecialCustomOrFolderIcons)
{
    QDir(home()).mkpath(QStringLiteral("Documents"));
    QDir(home()).mkpath(QStringLiteral("work/custom"));
    QDir(home()).mkpath(QStringLiteral("work/picture"));
    // A plain name in "Icon" is looked up in the theme, whereas "./cover.png" in the next folder
    // is a file relative to the folder that holds the ".directory" file.
    ASSERT_TRUE(QVTest::writeFile(home() + QStringLiteral("/work/custom/.directory"),
                                  "[Desktop Entry]\nIcon=zinnor-custom-folder\n"));
    ASSERT_TRUE(IconTest::solidImage(32, Qt::cyan).save(home() + QStringLiteral("/work/picture/cover.png")));
    ASSERT_TRUE(
        QVTest::writeFile(home() + QStringLiteral("/work/picture/.directory"), "[Desktop Entry]\nIcon=./cover.png\n"));
    struct Case
    {
        QString path;
        QColor colour;
    };
    const QList<Case> cases = {
        {home(), Qt::red},
        {home() + QStringLiteral("/Documents"), Qt::yellow},
        {home() + QStringLiteral("/work"), Qt::blue},
        {home() + QStringLiteral("/work/plain"), Qt::blue},
        {home() + QStringLiteral("/work/custom"), Qt::magenta},
        {home() + QStringLiteral("/work/picture"), Qt::cyan},
        {QStringLiteral("/"), Qt::darkCyan},
    };
    for (const Case &c : cases)
        EXPECT_EQ(centreColour(provider().iconForFile(c.path).image()), c.colour) << c.path.toStdString();
}

TEST_F(IconProvider, NothingAtThePathGivesTheNotFoundImageUnstored)
{
    // With caching off the tables would be empty anyway, so the checks below would prove nothing.
    setCaching(true);
    const QVIconImage icon = provider().iconForFile(home() + QStringLiteral("/work/missing"));
    EXPECT_EQ(icon, resourceIcon(QStringLiteral("NotFoundTemplate")));
    EXPECT_TRUE(icon.isTemplate());
    EXPECT_TRUE(savedPaths().isEmpty());
    EXPECT_TRUE(savedTypes().isEmpty());
    // No timer means that no save was scheduled: the missing path changed neither table.
    EXPECT_FALSE(clock->hasPendingTimers());
}

// The root and a folder directly inside the home folder get entries of their own. The deeper
// folders share the single "<folder>" entry, which keeps the path table from growing with each
// folder visited.
TEST_F(IconProvider, OnlyKindsWithIconsOfTheirOwnAreKeptByPath)
{
    setCaching(true);
    QDir(home()).mkpath(QStringLiteral("work/plain/deeper"));
    for (const QString &path : {home() + QStringLiteral("/work"), home() + QStringLiteral("/work/plain"),
                                home() + QStringLiteral("/work/plain/deeper"), QStringLiteral("/")})
        provider().iconForFile(path);
    EXPECT_EQ(savedPaths(), QStringList({QStringLiteral("/"), home() + QStringLiteral("/work")}));
    EXPECT_EQ(savedTypes(), QStringList({QStringLiteral("<folder>")}));
}

// A folder enters the path table because of its custom icon, so it has to leave again when that
// icon is gone. The next look-up must notice the change itself, as no refresh is called here.
TEST_F(IconProvider, AFolderThatLosesItsCustomIconTakesTheFolderIconAndLeavesTheTable)
{
    setCaching(true);
    const QString folder = home() + QStringLiteral("/work/plain");
    ASSERT_TRUE(
        QVTest::writeFile(folder + QStringLiteral("/.directory"), "[Desktop Entry]\nIcon=zinnor-custom-folder\n"));
    EXPECT_EQ(centreColour(provider().iconForFile(folder).image()), QColor(Qt::magenta));
    EXPECT_TRUE(savedPaths().contains(folder));
    // Lets the save for the new entry happen. The timer found at the end can then only come from
    // the removal.
    clock->advance(QVCacheManager::SaveDelay);

    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/.directory")));
    EXPECT_EQ(centreColour(provider().iconForFile(folder).image()), QColor(Qt::blue));
    EXPECT_FALSE(savedPaths().contains(folder));
    EXPECT_TRUE(clock->hasPendingTimers()); // the removal is saved
}

TEST_F(IconProvider, WithCachingOffNoCacheFileIsReadOrWritten)
{
    // A damaged cache is moved aside when it is read: it stays where it is
    // only as long as nobody reads it.
    const QByteArray damaged = "not a property list";
    ASSERT_TRUE(QVTest::writeFile(cacheFile(), damaged));
    const QDateTime written = QFileInfo(cacheFile()).lastModified();
    // The second round would use anything that the first had stored, so both a first and a
    // repeated look-up are covered.
    for (int round = 0; round < 2; ++round) {
        provider().iconForFile(QString(), QStringLiteral("<folder>"));
        provider().iconForFile(home() + QStringLiteral("/work"));
        provider().iconForFile(home() + QStringLiteral("/work/plain"));
        provider().refreshIconForFile(home() + QStringLiteral("/work"));
    }
    clock->advance(60);
    EXPECT_FALSE(clock->hasPendingTimers());
    EXPECT_EQ(fileContents(cacheFile()), damaged);
    EXPECT_EQ(QFileInfo(cacheFile()).lastModified(), written);
    // Lists hidden files too, so a temporary file or a damaged cache moved aside under another
    // name would show up.
    EXPECT_EQ(QDir(QVCacheManager::cacheFolderPath()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("Icons.cache")}));
    EXPECT_FALSE(provider().provideDataForCacheNamed(QVIconProvider::CacheName).isValid());

    // Switched on, the next look-up reads it (and moves the damaged file aside).
    setCaching(true);
    provider().iconForFile(QString(), QStringLiteral("<folder>"));
    EXPECT_FALSE(QFileInfo::exists(cacheFile()));
}

// Follows an icon from the look-up to the file and back. Nothing is written until the save delay
// has passed, and the file then holds the version, the icons by type and the icons by path, each
// picture as PNG data.
TEST_F(IconProvider, TheCacheIsSavedAsPNGDataAndReadAtTheNextLaunch)
{
    setCaching(true);
    provider().iconForFile(QString(), QStringLiteral("<folder>"));
    provider().iconForFile(home() + QStringLiteral("/work"));
    EXPECT_FALSE(QFileInfo::exists(cacheFile()));
    clock->advance(QVCacheManager::SaveDelay);
    ASSERT_TRUE(QFileInfo::exists(cacheFile()));

    const QVariantMap saved = QVCacheManager::cacheNamed(QVIconProvider::CacheName, QMetaType::QVariantMap).toMap();
    EXPECT_EQ(saved.value(QStringLiteral("version")).toLongLong(), 2);
    const QVariantMap folderIcon
        = saved.value(QStringLiteral("cacheByType")).toMap().value(QStringLiteral("<folder>")).toMap();
    const QVariantList images = folderIcon.value(QStringLiteral("images")).toList();
    ASSERT_EQ(images.size(), 2);
    // PNG data begins with the byte 0x89 followed by the letters "PNG". The hex escape ends by
    // itself before the "P", which is no hex digit.
    EXPECT_TRUE(images.first().toByteArray().startsWith("\x89PNG"));
    EXPECT_TRUE(saved.value(QStringLiteral("cacheByPath")).toMap().contains(home() + QStringLiteral("/work")));

    // The theme changes, but the next launch shows what was kept.
    theme.setIcon(QStringLiteral("folder"), Qt::white);
    // Drops the tables in memory, so the blue icons below can only come from the file: the theme
    // would give white by now. "work/plain" has no entry by path and takes the stored "<folder>"
    // icon.
    provider().resetForTesting();
    EXPECT_EQ(centreColour(provider().iconForFile(QString(), QStringLiteral("<folder>")).image()), QColor(Qt::blue));
    EXPECT_EQ(centreColour(provider().iconForFile(home() + QStringLiteral("/work")).image()), QColor(Qt::blue));
    EXPECT_EQ(centreColour(provider().iconForFile(home() + QStringLiteral("/work/plain")).image()), QColor(Qt::blue));
}

// Versions 1 and 3 are both refused, so a newer cache is no more acceptable than an older one. The
// planted icon is red and the theme's is blue, which shows whether the file was used.
TEST_F(IconProvider, ACacheOfAnotherVersionIsIgnored)
{
    setCaching(true);
    struct Case
    {
        qint64 version;
        QColor colour;
    };
    for (const Case &c : {Case{1, Qt::blue}, Case{3, Qt::blue}, Case{2, Qt::red}}) {
        // The look-up of the previous round has loaded the tables. Without a reset the provider
        // would not read the file written next.
        provider().resetForTesting();
        writeCache(c.version, {{QStringLiteral("<folder>"), archivedIcon(Qt::red)}}, {});
        EXPECT_EQ(centreColour(provider().iconForFile(QString(), QStringLiteral("<folder>")).image()), c.colour)
            << c.version;
    }
}

// Runs with the clean-up on and off, as the entry for the vanished folder must stay when it is
// off. The folder that still exists is kept in both rounds.
TEST_F(IconProvider, StartupCleanUpDropsPathsThatAreGone)
{
    setCaching(true);
    const QString kept = home() + QStringLiteral("/work");
    const QString gone = home() + QStringLiteral("/vanished");
    for (const bool cleanUp : {true, false}) {
        provider().resetForTesting();
        // The assignment inside the call puts the same new clock into the fixture and into the
        // cache manager. Advancing a clock that the manager does not hold would never trigger its
        // save.
        QVCacheManager::relaunchForTesting(clock = std::make_shared<ManualCacheClock>());
        defaults().setBool(cleanUp, kCleanUp);
        writeCache(2, {}, {{kept, archivedIcon(Qt::red)}, {gone, archivedIcon(Qt::red)}});
        // Any look-up will do: the first one after a reset loads the tables, and the clean-up
        // happens along with that.
        provider().iconForFile(QString(), QStringLiteral("<folder>"));
        EXPECT_TRUE(savedPaths().contains(kept));
        EXPECT_EQ(savedPaths().contains(gone), !cleanUp);
        // The result must also reach the file, or the vanished path would be back at the next
        // launch.
        clock->advance(QVCacheManager::SaveDelay);
        const QVariantMap saved = QVCacheManager::cacheNamed(QVIconProvider::CacheName, QMetaType::QVariantMap).toMap();
        EXPECT_EQ(saved.value(QStringLiteral("cacheByPath")).toMap().contains(gone), !cleanUp);
    }
}

// A refresh makes the icon again and compares it with the stored one. Only a difference replaces
// the entry and schedules a save, so refreshing unchanged folders costs no disk writes.
TEST_F(IconProvider, RefreshNotesOnlyIconsThatChanged)
{
    setCaching(true);
    const QString folder = home() + QStringLiteral("/work");
    provider().iconForFile(folder);
    clock->advance(QVCacheManager::SaveDelay);
    // With the file gone, its presence at the end proves that a new save took place.
    ASSERT_TRUE(QFile::remove(cacheFile()));

    provider().refreshIconForFile(folder);
    EXPECT_FALSE(clock->hasPendingTimers());

    // Changing the theme alone does not touch the stored icon. It is the refresh that swaps blue
    // for white.
    theme.setIcon(QStringLiteral("folder"), Qt::white);
    EXPECT_EQ(centreColour(provider().iconForFile(folder).image()), QColor(Qt::blue)); // still the stored one
    provider().refreshIconForFile(folder);
    EXPECT_EQ(centreColour(provider().iconForFile(folder).image()), QColor(Qt::white));
    clock->advance(QVCacheManager::SaveDelay);
    EXPECT_TRUE(QFileInfo::exists(cacheFile()));

    // A path that is gone changes nothing.
    const QVariantMap before = savedData();
    provider().refreshIconForFile(home() + QStringLiteral("/vanished"));
    EXPECT_FALSE(clock->hasPendingTimers());
    EXPECT_EQ(savedData(), before);
}

TEST_F(IconProvider, ARefreshBeforeTheTablesExistStoresAndSavesNothing)
{
    // Caching is switched on after the first look-up: the tables are still
    // absent, and a refresh must neither make them nor save them.
    const QString folder = home() + QStringLiteral("/work");
    // Caching is still off, so this look-up creates no tables.
    provider().iconForFile(folder);
    setCaching(true);
    writeCache(2, {{QStringLiteral("<folder>"), archivedIcon(Qt::red)}}, {});
    const QByteArray written = fileContents(cacheFile());

    // One folder would be kept by path and the other by type, so neither kind of refresh may
    // create a table.
    provider().refreshIconForFile(folder);
    provider().refreshIconForFile(home() + QStringLiteral("/work/plain"));
    EXPECT_FALSE(clock->hasPendingTimers());
    clock->advance(60);
    // If a refresh had created empty tables and saved them, they would have replaced the red icon
    // in the file.
    EXPECT_EQ(fileContents(cacheFile()), written);

    // The first look-up loads the kept tables.
    EXPECT_EQ(centreColour(provider().iconForFile(QString(), QStringLiteral("<folder>")).image()), QColor(Qt::red));
}

// Look-ups on a worker change the tables, and the saves they cause must be scheduled on the main
// thread. The clock records the thread of each scheduling call, which the test then inspects.
TEST_F(IconProvider, ChangeNotesFromOtherThreadsReachTheMainThread)
{
    setCaching(true);
    QDir(home()).mkpath(QStringLiteral("work2"));
    std::atomic<bool> done = false;
    std::thread worker([&] {
        provider().iconForFile(home() + QStringLiteral("/work"));
        provider().iconForFile(QString(), QStringLiteral("txt"));
        provider().iconForFile(home() + QStringLiteral("/work2"));
        done = true;
    });
    // Waiting this way serves events, so the worker's requests for theme icons are answered. A
    // plain join at this point would leave them unanswered.
    const bool finished = QVTest::waitUntil([&] { return done.load(); });
    // The join comes before the ASSERT, because leaving the function with a thread still joinable
    // would end the program.
    worker.join();
    ASSERT_TRUE(finished);
    // The worker may finish while its notes are still queued, so they are delivered before the
    // record is read.
    QVTest::spinEventLoop();
    // With an empty record the loop below would pass without having checked anything.
    ASSERT_FALSE(clock->schedulingThreads.isEmpty());
    for (QThread *thread : std::as_const(clock->schedulingThreads))
        EXPECT_EQ(thread, QThread::currentThread());
    QDir(home() + QStringLiteral("/work2")).removeRecursively();
}

TEST_F(IconProvider, OtherThreadsGetThemeIconsThroughTheMainThread)
{
    // The worker writes these plain variables and the main thread reads them only after the join,
    // so they need no lock.
    QVIconImage folderIcon;
    QVIconImage identifierIcon;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        folderIcon = provider().iconForFile(QString(), QStringLiteral("<folder>"));
        identifierIcon = provider().iconForIdentifier(QStringLiteral("zinnor-fixture-app"));
        done = true;
    });
    const bool finished = QVTest::waitUntil([&] { return done.load(); });
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(centreColour(folderIcon.image()), QColor(Qt::blue));
    EXPECT_EQ(centreColour(identifierIcon.image()), QColor(255, 128, 0));
}

// A worker must not hang when the main thread cannot answer. After the wait limit it gets a
// transparent icon of the usual size, which must not be stored, or the folder icon would stay
// blank from then on.
TEST_F(IconProvider, AnotherThreadGetsAnUnstoredPlaceholderWhenTheMainThreadIsBlocked)
{
    setCaching(true);
    QVIconTheme::setMainThreadWaitLimitForTesting(50);
    QVIconImage icon;
    // The main thread waits for the worker and serves no events meanwhile.
    std::thread worker([&] { icon = provider().iconForFile(QString(), QStringLiteral("<folder>")); });
    worker.join();
    EXPECT_EQ(icon.size(), QSize(16, 16));
    EXPECT_EQ(inkPixels(icon.image()), 0);
    EXPECT_FALSE(savedTypes().contains(QStringLiteral("<folder>")));

    // The late work runs without harm; the next look-up makes the icon.
    QVTest::spinEventLoop(10);
    EXPECT_FALSE(savedTypes().contains(QStringLiteral("<folder>")));
    EXPECT_EQ(centreColour(provider().iconForFile(QString(), QStringLiteral("<folder>")).image()), QColor(Qt::blue));
    EXPECT_TRUE(savedTypes().contains(QStringLiteral("<folder>")));
}

// Four workers look up and refresh 250 folders while a fifth thread and the main thread read the
// tables for saving. Besides not crashing, the last save must contain exactly these folders, so no
// entry may get lost between the threads.
TEST_F(IconProvider, LookUpsOnManyThreadsDuringSavesDoNotCrash)
{
    setCaching(true);
    // Folders directly inside the home folder are kept by path, so the
    // workers keep adding to the table that the saves read. The saves run
    // on a thread of their own and on the main thread (between serving the
    // workers' icon requests).
    constexpr int folderCount = 250;
    constexpr int workerCount = 4;
    QStringList folders;
    for (int i = 0; i < folderCount; ++i) {
        folders.append(home() + QStringLiteral("/stress-%1").arg(i));
        QDir().mkpath(folders.last());
    }
    const QStringList types = {QStringLiteral("<folder>"), QStringLiteral("txt"), QStringLiteral("pdf"),
                               QStringLiteral("<volume>"), QStringLiteral("<application>")};
    std::atomic<int> finished = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < workerCount; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < folderCount; ++i) {
                // Each worker walks the list with its own step: worker 0 visits 0, 1, 2 and so on,
                // worker 1 visits 1, 3, 5, worker 2 visits 2, 5, 8. They meet on the same folders
                // in different orders, and worker 0 alone covers the whole list.
                const QString &folder = folders.at((i * (w + 1) + w) % folderCount);
                provider().iconForFile(folder);
                provider().iconForFile(QString(), types.at(i % types.size()));
                // About a third of the look-ups are followed by a refresh. Workers 1 and 2 do so
                // in different rounds, while 0 and 3 share theirs.
                if (i % 3 == w % 3)
                    provider().refreshIconForFile(folder);
            }
            // Counted last, so the saver keeps reading until all the workers are through.
            ++finished;
        });
    }
    std::atomic<int> saves = 0;
    std::thread saver([&] {
        while (finished.load() < workerCount) {
            const QVariantMap data = provider().provideDataForCacheNamed(QVIconProvider::CacheName).toMap();
            // There can never be more entries than folders, so a larger number would point to a
            // damaged table. ADD_FAILURE records the failure without leaving the thread's
            // function.
            if (data.value(QStringLiteral("cacheByPath")).toMap().size() > folderCount)
                ADD_FAILURE() << "more paths than folders";
            ++saves;
        }
    });
    int rounds = 0;
    const bool allFinished = QVTest::waitUntil(
        [&] {
            // Mostly the main thread serves the workers; now and then it saves.
            if (++rounds % 8 == 0) {
                // Reached on every eighth check of the condition, on the main thread. Advancing
                // the clock here also sets off the saves that the workers' changes have scheduled.
                QVCacheManager::saveCache(provider().provideDataForCacheNamed(QVIconProvider::CacheName),
                                          QVIconProvider::CacheName);
                clock->advance(QVCacheManager::SaveDelay);
            }
            return finished.load() == workerCount;
        },
        120000);
    // All the threads are joined before the ASSERT, as they use local variables of this function
    // and must not be joinable when it returns.
    for (std::thread &worker : workers)
        worker.join();
    saver.join();
    ASSERT_TRUE(allFinished);
    EXPECT_GT(saves.load(), 1);

    // Delivers the last change notes first, then lets the save they schedule happen. In the other
    // order the file could miss the latest entries.
    QVTest::spinEventLoop();
    clock->advance(QVCacheManager::SaveDelay);
    QStringList expected = folders;
    const QVariantMap saved = QVCacheManager::cacheNamed(QVIconProvider::CacheName, QMetaType::QVariantMap).toMap();
    QStringList savedFolders = saved.value(QStringLiteral("cacheByPath")).toMap().keys();
    // The folders were made in the order of their numbers, but as text "stress-10" comes before
    // "stress-2". Sorting both lists makes them comparable.
    expected.sort();
    savedFolders.sort();
    EXPECT_EQ(savedFolders, expected);
    for (const QString &folder : std::as_const(folders))
        QDir(folder).removeRecursively();
}

} // namespace

} // namespace zinnor
