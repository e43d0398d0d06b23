/*
 * Drives the cache manager on its real folder below the test home: property-list and raw caches,
 * the crash guard, damaged caches, delayed saves and temporary items. While a cache is read, the
 * guard file names it, and a finished read takes the name out again. A guard found at a launch
 * thus tells of a read that was cut off, and after the second one for the same file the cache is
 * moved aside. Tests call relaunchForTesting to play a new launch within one process. The manual
 * clock passed to it moves only when a test advances it, and it supplies the time in the names of
 * files moved aside.
 */
#include "ManualCacheClock.h"
#include "QVCacheManager.h"
#include "QVKeyedArchive.h"
#include "QVPropertyList.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QThread>
#include <condition_variable>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>

namespace zinnor {

namespace {

using QVTest::ManualCacheClock;

// Records when it was asked for its data.
class Owner : public QVCacheOwner
{
public:
    explicit Owner(const ManualCacheClock &clock)
        : m_clock(clock)
    { }
    QVariant provideDataForCacheNamed(const QString &name) override
    {
        asked.append({name, m_clock.elapsed()});
        // The request has just been appended, so the count includes it: the first save gets
        // version 1, the second would get 2.
        return QVariantMap{{QStringLiteral("version"), qint64(asked.size())}};
    }
    // The cache name and the clock's elapsed seconds for each request, in the order they came.
    QList<std::pair<QString, double>> asked;

private:
    // Held by reference, so the clock must outlive the owner; the fixture keeps it for the whole
    // test.
    const ManualCacheClock &m_clock;
};

// The manager's state is shared by the whole process and its folder is the same for all tests
// here, so each test starts from an emptied folder and a fresh launch.
class CacheManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Emptied before the relaunch, because a launch looks at the guard file: one left by an
        // earlier test would count as an unfinished read. Tests write into the folder straight
        // after SetUp, so the relaunch has to leave it made.
        QDir(folder()).removeRecursively();
        clock = std::make_shared<ManualCacheClock>();
        QVCacheManager::relaunchForTesting(clock);
    }
    void TearDown() override { QDir(folder()).removeRecursively(); }

    static QString folder() { return QVTest::homePath() + QStringLiteral("/.cache/org.zinnor.Zinnor"); }
    static QString guardFile() { return folder() + QStringLiteral("/.lastCacheReadingAttempt"); }
    static QStringList entries() { return QVTest::entries(folder()); }
    // Writes bytes past the manager. It makes no parent folders, unlike the helper of the same
    // name in QVTest, which is called with its full name where a folder is wanted.
    static bool writeFile(const QString &path, const QByteArray &contents)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
    }

    // Shared with the manager, so timers the manager sets run when the test advances this clock.
    std::shared_ptr<ManualCacheClock> clock;
};

TEST_F(CacheManager, FolderIsNamedAfterTheBundleIdentifier)
{
    EXPECT_EQ(QVCacheManager::cacheFolderPath(), folder());
    EXPECT_TRUE(QFileInfo(folder()).isDir());
    // Asked for as a folder, the item's path gets a trailing slash; the check below shows that
    // asking makes nothing on disk.
    EXPECT_EQ(QVCacheManager::cacheURLForItemNamed(QStringLiteral("Index"), true).toLocalFile(),
              folder() + QStringLiteral("/Index/"));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Index")));
}

TEST_F(CacheManager, CachesRoundTripAndAreCheckedForTheExpectedType)
{
    const QVariantMap icons{{QStringLiteral("version"), qint64(2)}, {QStringLiteral("data"), QByteArray("\x89PNG")}};
    ASSERT_TRUE(QVCacheManager::saveCache(icons, QStringLiteral("Icons")));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Icons.cache")));
    EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("Icons"), QMetaType::QVariantMap), icons);

    QVTest::LogCapture log;
    // The file holds a map and a list is asked for. That gives null and one log message, but the
    // cache stays in place, unlike one whose bytes cannot be read.
    EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("Icons"), QMetaType::QVariantList).isNull());
    EXPECT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Icons.cache"))) << "another type is no damage";

    // A value that a binary property list cannot hold is not written.
    EXPECT_FALSE(
        QVCacheManager::saveCache(QVariant::fromValue(QObject::staticMetaObject.className()), QStringLiteral("Odd")));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Odd.cache")));
    QVCacheManager::removeCacheNamed(QStringLiteral("Icons"));
    EXPECT_FALSE(QFileInfo::exists(folder() + QStringLiteral("/Icons.cache")));
}

TEST_F(CacheManager, BothDurabilitiesReplaceTheWholeFileAndLeaveNoTemporaryFile)
{
    const QString path = folder() + QStringLiteral("/Index.cache");
    // Both ways of writing must keep the same promises about whole files, so every check runs for
    // each.
    for (const auto durability : {QVCacheManager::Durability::Synced, QVCacheManager::Durability::Rebuildable}) {
        const QVariantMap first{{QStringLiteral("paths"), QVariantList{QStringLiteral("/a"), QStringLiteral("/b")}}};
        const QVariantMap second{{QStringLiteral("paths"), QVariantList{QStringLiteral("/c")}}};
        ASSERT_TRUE(QVCacheManager::writeCache(first, path, durability));
        ASSERT_TRUE(QVCacheManager::writeCache(second, path, durability));
        EXPECT_EQ(QVCacheManager::cacheWithContentsOfFile(path, QMetaType::QVariantMap), QVariant(second));
        // The exact listing would show a temporary file left over from either write.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Index.cache")});
        // A value that cannot be archived leaves the file as it was.
        EXPECT_FALSE(QVCacheManager::writeCache(QVariant::fromValue(QSize(1, 1)), path, durability));
        EXPECT_EQ(QVCacheManager::cacheWithContentsOfFile(path, QMetaType::QVariantMap), QVariant(second));
        // A folder that is missing fails the write.
        EXPECT_FALSE(QVCacheManager::writeCache(first, folder() + QStringLiteral("/missing/Index.cache"), durability));
        // Lists the folder again after the two failed writes; they must not leave anything behind
        // either.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Index.cache")});
        // The next round has to start without a file, so that its first write makes one and its
        // second replaces one.
        QFile::remove(path);
    }
}

TEST_F(CacheManager, WriteThatFailsForWantOfSpaceLeavesTheOldCache)
{
    // Small enough to wait in the file's buffer until it is flushed, larger
    // than the files may grow.
    const QString path = folder() + QStringLiteral("/ClipboardHistory.cache");
    const QVariantList old{QStringLiteral("copied before")};
    const QVariantList larger{QString(3000, u'x')};
    for (const auto durability : {QVCacheManager::Durability::Synced, QVCacheManager::Durability::Rebuildable}) {
        // Together with the two durabilities this gives four combinations, each of which must
        // notice the failed write.
        for (const bool ownerOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "synced " << (durability == QVCacheManager::Durability::Synced)
                                            << ", owner only " << ownerOnly);
            ASSERT_TRUE(QVCacheManager::writeCache(old, path, durability, ownerOnly));
            {
                // The value takes at least 3000 bytes and files may grow to 1024. Both ways in,
                // the archived value and the raw bytes, are tried under the limit, which ends with
                // the scope.
                const QVTest::FileSizeLimit limit(1024);
                EXPECT_FALSE(QVCacheManager::writeCache(larger, path, durability, ownerOnly));
                EXPECT_FALSE(QVCacheManager::writeCacheData(QByteArray(3000, 'x'), path, durability, ownerOnly));
            }
            EXPECT_EQ(QVCacheManager::cacheWithContentsOfFile(path, QMetaType::QVariantList), QVariant(old));
            EXPECT_EQ(entries(), QStringList{QStringLiteral("ClipboardHistory.cache")});
            QFile::remove(path);
        }
    }
}

TEST_F(CacheManager, MissingCacheReadsAsNothingAndLeavesNoGuard)
{
    EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("Nothing"), QMetaType::QVariantMap).isNull());
    // A read that finds no file must not leave a guard, or the next launch would count it as cut
    // off.
    EXPECT_FALSE(QFileInfo::exists(guardFile()));
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(CacheManager, ArchiveOfNullReadsAsNothing)
{
    // An archive whose root object is "$null".
    const QVariantMap archive{
        {QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
        {QStringLiteral("$version"), qint64(100000)},
        {QStringLiteral("$objects"), QVariantList{QStringLiteral("$null")}},
        {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), QVariant::fromValue(QVPropertyListUID{0})}}}};
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/Null.cache"),
                          QVPropertyList::toData(archive, QVPropertyList::Format::Binary)));
    // The root refers to object 0, which is "$null". The archive is sound and simply holds
    // nothing, so the result is null but the file is not treated as damaged.
    EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("Null"), QMetaType::QVariantMap).isNull());
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Null.cache")));
}

TEST_F(CacheManager, CorruptCacheIsMovedAsideAndReadsAsNothing)
{
    // Starts like a binary property list, but the rest cannot be parsed as one.
    ASSERT_TRUE(writeFile(folder() + QStringLiteral("/AppInfo.cache"), "bplist00 this is not a property list"));
    QVTest::LogCapture log;
    EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("AppInfo"), QMetaType::QVariantMap).isNull());
    EXPECT_EQ(
        log.messages(),
        QStringList{QStringLiteral("Disabled corrupted cache file at ") + folder() + QStringLiteral("/AppInfo.cache")});
    // The name is the cache's own, then "-disabled-" and the manual clock's time, which is why the
    // test can know it in full.
    EXPECT_EQ(entries(), QStringList{QStringLiteral("AppInfo.cache-disabled-2024-03-05-140709")});
    // The caller rebuilds and saves; the new cache is read again.
    ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap{{QStringLiteral("a"), true}}, QStringLiteral("AppInfo")));
    // The damaged file does not bar its name: a new cache saved under it is read as usual.
    EXPECT_FALSE(QVCacheManager::cacheNamed(QStringLiteral("AppInfo"), QMetaType::QVariantMap).isNull());
}

TEST_F(CacheManager, ReaderOfAFormatOfItsOwnGetsTheBytesWhileTheGuardNamesTheFile)
{
    const QString path = folder() + QStringLiteral("/Flat.cache");
    // The literal is split because "\x89f" would take the f as another hex digit. The length is
    // given because of the NUL inside: 1 + 4 + 1 + 5 + 2 = 13 bytes.
    const QByteArray bytes("\x89" "flat\0bytes\r\n", 13);
    for (const auto durability : {QVCacheManager::Durability::Synced, QVCacheManager::Durability::Rebuildable}) {
        ASSERT_TRUE(QVCacheManager::writeCacheData("older", path, durability));
        ASSERT_TRUE(QVCacheManager::writeCacheData(bytes, path, durability));
        EXPECT_EQ(entries(), QStringList{QStringLiteral("Flat.cache")});
        QByteArray read;
        QString guardDuringRead;
        // Looks at the guard from inside the callback, the one moment when it must name this file.
        QVCacheManager::readCacheFile(path, 1024, [&](QByteArray data) {
            read = data;
            guardDuringRead = QString::fromUtf8(QVTest::readFile(guardFile()));
        });
        EXPECT_EQ(read, bytes);
        EXPECT_EQ(guardDuringRead, path);
        EXPECT_FALSE(QFileInfo::exists(guardFile()));
        EXPECT_FALSE(QVCacheManager::writeCacheData(bytes, folder() + QStringLiteral("/missing/Flat.cache"),
                                                    durability));
    }

    // No reader is called for a file that is missing, too large or a FIFO.
    bool called = false;
    const auto reader = [&called](QByteArray) { called = true; };
    QVCacheManager::readCacheFile(folder() + QStringLiteral("/None.cache"), 1024, reader);
    // The limit is 12 bytes for a file of 13, so the reader is not called at all; it does not get
    // the first 12.
    QVCacheManager::readCacheFile(path, bytes.size() - 1, reader);
    const QString fifo = folder() + QStringLiteral("/Fifo.cache");
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(fifo, [&] { QVCacheManager::readCacheFile(fifo, 1024, reader); }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(QFileInfo::exists(guardFile()));

    // A reader that fails on the bytes leaves the guard naming the file, so
    // the next launch moves it aside as after a crash.
    QVCacheManager::readCacheFile(path, 1024, [](QByteArray) { throw std::runtime_error("damaged"); });
    // The exception did not reach the test, and the guard was not removed as it is after a
    // finished read.
    EXPECT_EQ(QString::fromUtf8(QVTest::readFile(guardFile())), path);
    // One launch is enough here, while a read that was merely cut off takes two, as the next test
    // shows.
    QVCacheManager::relaunchForTesting(clock);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("-disabled-2024-03-05-140709")));
}

// A guard that names a cache at a launch means a read of it did not finish:
// the reader crashed on it, or the program was killed or the power went
// meanwhile. Only when that happens to the same file twice is it moved aside.
TEST_F(CacheManager, CacheIsMovedAsideOnlyWhenTwoReadsOfTheSameFileDidNotFinish)
{
    // What a run of the program did with the cache before it ended; each case below is a list of
    // such runs.
    enum class Run {
        Interrupted, // the run ended while the guard named the cache
        Read,        // the run read the cache to its end
        Rewritten,   // the run saved the cache anew
        Untouched,   // the run did not read the cache
    };
    // The cases differ in what lies between two unfinished reads. Only a finished read or a newly
    // saved file clears the first one; a run that leaves the cache alone does not.
    const struct
    {
        const char *name;
        QList<Run> runs;
        bool movedAside;
    } cases[] = {
        {"one unfinished read", {Run::Interrupted}, false},
        {"two unfinished reads", {Run::Interrupted, Run::Interrupted}, true},
        {"a run between that did not read it", {Run::Interrupted, Run::Untouched, Run::Interrupted}, true},
        {"a finished read between", {Run::Interrupted, Run::Read, Run::Interrupted}, false},
        {"a new file between", {Run::Interrupted, Run::Rewritten, Run::Interrupted}, false},
    };
    const QString cache = folder() + QStringLiteral("/ClipboardHistory.cache");
    const QString aside = cache + QStringLiteral("-disabled-2024-03-05-140709");
    const QVariantMap value{{QStringLiteral("a"), true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a folder without files from the last one and a launch that sees no
        // guard.
        QDir(folder()).removeRecursively();
        QVCacheManager::relaunchForTesting(clock);
        ASSERT_TRUE(QVCacheManager::saveCache(value, QStringLiteral("ClipboardHistory")));
        QVTest::LogCapture log;
        for (const Run run : c.runs) {
            switch (run) {
            case Run::Interrupted:
                // The state an end during the read leaves behind.
                ASSERT_TRUE(writeFile(guardFile(), cache.toUtf8()));
                break;
            case Run::Read:
                EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("ClipboardHistory"), QMetaType::QVariantMap),
                          QVariant(value));
                break;
            case Run::Rewritten:
                ASSERT_TRUE(QVCacheManager::saveCache(value, QStringLiteral("ClipboardHistory")));
                break;
            case Run::Untouched:
                break;
            }
            // Every run ends in a new launch, and it is the launch that looks at the guard and
            // decides.
            QVCacheManager::relaunchForTesting(clock);
        }
        EXPECT_EQ(log.count(QStringLiteral("Disabled corrupted cache file at ") + cache), c.movedAside ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(aside), c.movedAside);
        // Also serves as the finished read that the last check of the loop builds on.
        EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("ClipboardHistory"), QMetaType::QVariantMap),
                  c.movedAside ? QVariant() : QVariant(value));
        EXPECT_FALSE(QFileInfo::exists(guardFile())) << "the next read replaces the guard";
        // A finished read forgets the unfinished one: a single later one
        // moves nothing.
        if (!c.movedAside) {
            ASSERT_TRUE(writeFile(guardFile(), cache.toUtf8()));
            // The read above cleared the count, so this launch sees a first unfinished read again
            // and must leave the cache in place.
            QVCacheManager::relaunchForTesting(clock);
            EXPECT_TRUE(QFileInfo::exists(cache));
            EXPECT_FALSE(QFileInfo::exists(aside));
        }
    }
}

// The helper's side of the next test: a run of the program in a process of
// its own, on the files the test left (no fixture), that reads a cache and
// is killed while it reads.
TEST(CacheManagerHelper, ReadsACacheUntilKilled)
{
    // In an ordinary run of all tests nobody would kill this one, and it would wait for input; so
    // it is skipped unless the variable is set.
    if (qEnvironmentVariableIsEmpty("ZINNOR_TEST_HELPER"))
        GTEST_SKIP() << "runs only as the helper process of KillsDuringReadsMoveACacheAsideOnlyTheSecondTime";
    QVCacheManager::relaunchForTesting();
    // The hook runs in the middle of a read. The guard must be written by then, or a kill at this
    // point would leave no trace for the next launch.
    QVCacheManager::setReadHookForTesting([](const QString &) {
        std::fputs("reading\n", stdout);
        // Output to a pipe is held back until the buffer is full; without the flush the test would
        // not see the word it waits for.
        std::fflush(stdout);
        // Until the test kills it (or its end closes the input).
        std::getchar();
    });
    QVCacheManager::cacheNamed(QStringLiteral("History"), QMetaType::QVariantMap);
}

TEST_F(CacheManager, KillsDuringReadsMoveACacheAsideOnlyTheSecondTime)
{
    const QVariantMap value{{QStringLiteral("entries"), QVariantList{QStringLiteral("copied text")}}};
    ASSERT_TRUE(QVCacheManager::saveCache(value, QStringLiteral("History")));
    const QString cache = folder() + QStringLiteral("/History.cache");
    // Starts this same test program with a filter that picks only the helper, waits until it
    // reports that it is reading, and kills it. Returns whether the read was reached, since a kill
    // before that would prove nothing.
    const auto killDuringRead = [] {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZINNOR_TEST_HELPER"), QStringLiteral("1"));
        helper.setProcessEnvironment(environment);
        helper.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--gtest_filter=CacheManagerHelper.ReadsACacheUntilKilled")});
        QByteArray output;
        const bool reading = QVTest::waitForOutput(helper, output, "reading");
        // On Unix this sends SIGKILL, which cannot be caught, so the helper gets no chance to
        // remove its guard.
        helper.kill();
        // The helper has to be gone before the relaunch looks at the files it left.
        helper.waitForFinished();
        return reading;
    };

    ASSERT_TRUE(killDuringRead());
    QVCacheManager::relaunchForTesting(clock);
    // This read finishes and so clears the first kill. That is why two more kills follow below
    // before the cache is moved aside, and not just one.
    EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("History"), QMetaType::QVariantMap), QVariant(value))
        << "one kill during a read leaves the cache in place";

    ASSERT_TRUE(killDuringRead());
    // A launch between the kills is needed: a guard counts when a launch finds it, and the second
    // helper's read writes the guard anew.
    QVCacheManager::relaunchForTesting(clock);
    ASSERT_TRUE(killDuringRead());
    QVCacheManager::relaunchForTesting(clock);
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFileInfo::exists(cache + QStringLiteral("-disabled-2024-03-05-140709")));
    EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("History"), QMetaType::QVariantMap).isNull());
}

// A second move aside within the same second, or a file left under the
// name: the cache goes to the next free name, and what was there stays.
TEST_F(CacheManager, CacheIsMovedAsideToAFreeName)
{
    const QString cache = folder() + QStringLiteral("/Index.cache");
    const QString taken = cache + QStringLiteral("-disabled-2024-03-05-140709");
    ASSERT_TRUE(writeFile(taken, "moved aside before"));
    // With the plain name and "-2" both taken, the next free name ends in "-3".
    ASSERT_TRUE(writeFile(taken + QStringLiteral("-2"), "moved aside before too"));
    ASSERT_TRUE(writeFile(cache, "bplist00 this is not a property list"));
    QVTest::LogCapture log;
    EXPECT_TRUE(QVCacheManager::cacheWithContentsOfFile(cache, QMetaType::QVariantMap).isNull());
    // The message names the cache's usual path, not the name it was moved to.
    EXPECT_EQ(log.messages(), QStringList{QStringLiteral("Disabled corrupted cache file at ") + cache});
    EXPECT_FALSE(QFileInfo::exists(cache)) << "a damaged cache is not read again";
    EXPECT_EQ(QVTest::readFile(taken), QByteArray("moved aside before"));
    EXPECT_EQ(QVTest::readFile(taken + QStringLiteral("-2")), QByteArray("moved aside before too"));
    EXPECT_EQ(QVTest::readFile(taken + QStringLiteral("-3")), QByteArray("bplist00 this is not a property list"));

    // The same at a launch, after two reads that did not finish.
    ASSERT_TRUE(QVCacheManager::writeCache(QVariantMap{{QStringLiteral("a"), true}}, cache));
    // Two rounds, because a launch moves the cache aside only at the second unfinished read. With
    // "-3" used above, it goes to "-4".
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(writeFile(guardFile(), cache.toUtf8()));
        QVCacheManager::relaunchForTesting(clock);
    }
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFileInfo::exists(taken + QStringLiteral("-4")));
    EXPECT_EQ(QVTest::readFile(taken), QByteArray("moved aside before"));
}

TEST_F(CacheManager, GuardNamingAVanishedFileChangesNothing)
{
    ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap{{QStringLiteral("a"), true}}, QStringLiteral("Kept")));
    ASSERT_TRUE(writeFile(guardFile(), (folder() + QStringLiteral("/Gone.cache")).toUtf8()));
    QVTest::LogCapture log;
    QVCacheManager::relaunchForTesting(clock);
    EXPECT_TRUE(log.messages().isEmpty());
    // The guard stays where it is and the other cache is untouched; only the missing file's name
    // is passed over.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".lastCacheReadingAttempt"), QStringLiteral("Kept.cache")}));
}

TEST_F(CacheManager, OnlyRegularFilesWithinTheSizeAreRead)
{
    // A FIFO at a cache's path is neither waited for nor moved aside.
    const QString fifo = folder() + QStringLiteral("/Fifo.cache");
    ASSERT_TRUE(QVTest::makeFifo(fifo));
    // Starts out as something other than null, so that the null below can only have come from the
    // read.
    QVariant read = QVariantMap {{QStringLiteral("unread"), true}};
    EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
        fifo, [&] { read = QVCacheManager::cacheNamed(QStringLiteral("Fifo"), QMetaType::QVariantMap); }));
    EXPECT_TRUE(read.isNull());
    struct stat status;
    // lstat looks at the entry without opening it, so the check itself cannot block on the FIFO.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_FALSE(QFileInfo::exists(guardFile()));

    // A cache larger than its reader's limit is refused, not cut short.
    const QString large = folder() + QStringLiteral("/Large.cache");
    const QVariantMap value {{QStringLiteral("text"), QString(200, u'x')}};
    ASSERT_TRUE(QVCacheManager::writeCache(value, large));
    // Takes the real size to test both sides of the limit: size - 1 refuses the file, while size
    // itself still lets it be read.
    const qint64 size = QFileInfo(large).size();
    EXPECT_TRUE(QVCacheManager::cacheWithContentsOfFile(large, QMetaType::QVariantMap, size - 1).isNull());
    EXPECT_EQ(QVCacheManager::cacheWithContentsOfFile(large, QMetaType::QVariantMap, size), value);
    EXPECT_TRUE(QFileInfo::exists(large));
}

TEST_F(CacheManager, GuardKeepsNamingAReadOfAnotherThreadInProgress)
{
    // The indexing thread's read is held open until the main thread has read
    // a cache of its own meanwhile.
    ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap {{QStringLiteral("a"), true}}, QStringLiteral("Main")));
    const QString indexCache = folder() + QStringLiteral("/Index.cache");
    ASSERT_TRUE(QVCacheManager::writeCache(QVariantMap {{QStringLiteral("b"), qint64(7)}}, indexCache));
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    // Runs on whichever thread is reading. Only the index cache is held; the main thread's read
    // passes straight through, or it would wait for a release that it has to give itself.
    QVCacheManager::setReadHookForTesting([&](const QString &path) {
        if (path != indexCache)
            return;
        std::unique_lock lock(mutex);
        // The condition is checked before waiting, so a release that comes first is not missed.
        changed.wait(lock, [&] { return released; });
    });
    QVariant indexed;
    std::thread indexer([&] { indexed = QVCacheManager::cacheWithContentsOfFile(indexCache, QMetaType::QVariantMap); });
    auto guardContents = [] {
        QFile guard(guardFile());
        return guard.open(QIODevice::ReadOnly) ? QString::fromUtf8(guard.readAll()) : QString();
    };
    const bool named = QVTest::waitUntil([&] { return guardContents() == indexCache; });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that is still joinable,
    // which ends the whole program. The release and the join below must be reached in any case.
    EXPECT_TRUE(named);

    if (named) {
        EXPECT_FALSE(QVCacheManager::cacheNamed(QStringLiteral("Main"), QMetaType::QVariantMap).isNull());
        EXPECT_EQ(guardContents(), indexCache) << "the finished read removed only its own entry";
    }

    // A crash now would disable the cache that was being read.
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    // The release comes before the join, since the thread cannot finish while its hook waits. The
    // result in "indexed" may be looked at only after the join.
    changed.notify_all();
    indexer.join();
    // The hook refers to local variables of this test, so it must be gone before they are.
    QVCacheManager::setReadHookForTesting(nullptr);
    EXPECT_EQ(indexed, (QVariantMap {{QStringLiteral("b"), qint64(7)}}));
    EXPECT_FALSE(QFileInfo::exists(guardFile()));
}

// Something other than a plain file in the crash guard's place: a folder
// (which could never be written, switching the guard off), a link (which
// would be written through) or a FIFO (which would block the launch). It is
// moved aside whole, like a disabled cache, and the guard goes on naming each
// read while it runs.
TEST_F(CacheManager, GuardPlaceTakenByAnotherKindOfFileIsMovedAsideAndGuardingGoesOn)
{
    // Records what the guard file holds whenever the manager asks the time,
    // which it does in the middle of a read that finds a damaged cache.
    class GuardWatchingClock : public ManualCacheClock
    {
    public:
        QDateTime now() const override
        {
            struct stat info;
            // lstat does not follow a link, and only a regular file is opened. Reading through a
            // link would show the victim's text, and opening a FIFO could block.
            const bool plainFile
                = lstat(QFile::encodeName(guardFile()).constData(), &info) == 0 && S_ISREG(info.st_mode);
            seen.append(plainFile ? QString::fromUtf8(QVTest::readFile(guardFile()))
                                  : QStringLiteral("<no guard file>"));
            return ManualCacheClock::now();
        }
        // Mutable because now() is const, yet has to record what it saw.
        mutable QStringList seen;
    };

    // Lies outside the cache folder. A guard written through the link would overwrite this file.
    const QString victim = QVTest::homePath() + QStringLiteral("/victim.txt");
    const QString aside = guardFile() + QStringLiteral("-disabled-2024-03-05-140709");
    enum class Kind { Folder, Link, Fifo };
    const struct
    {
        const char *name;
        Kind kind;
        bool beforeLaunch;
    } cases[] = {
        {"folder before the launch", Kind::Folder, true}, {"folder made while running", Kind::Folder, false},
        {"link before the launch", Kind::Link, true},     {"link made while running", Kind::Link, false},
        {"FIFO before the launch", Kind::Fifo, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QVTest::writeFile(victim, "the user's own file"));
        auto watching = std::make_shared<GuardWatchingClock>();
        // Puts the chosen kind of file in the guard's place. An ASSERT in here leaves only the
        // lambda, not the test.
        auto takePlace = [&] {
            switch (c.kind) {
            case Kind::Folder:
                ASSERT_TRUE(QVTest::writeFile(guardFile() + QStringLiteral("/inside"), "kept"));
                break;
            case Kind::Link:
                ASSERT_TRUE(QFile::link(victim, guardFile()));
                break;
            case Kind::Fifo:
                ASSERT_TRUE(QVTest::makeFifo(guardFile()));
                break;
            }
        };
        QVTest::LogCapture log;
        if (c.beforeLaunch) {
            ASSERT_TRUE(QDir().mkpath(folder()));
            takePlace();
            // Opening a FIFO for reading waits for a writer, so the launch runs under a helper
            // that notices when it blocks.
            ASSERT_TRUE(QVTest::returnsWithoutBlockingOnFifo(guardFile(),
                                                             [&] { QVCacheManager::relaunchForTesting(watching); }));
        } else {
            QVCacheManager::relaunchForTesting(watching);
            takePlace();
        }

        const QString damaged = folder() + QStringLiteral("/Damaged.cache");
        // The cache is damaged on purpose: naming the file moved aside needs the time, and so
        // calls the watching clock while the read is still going on.
        ASSERT_TRUE(writeFile(damaged, "bplist00 this is not a property list"));
        EXPECT_TRUE(QVCacheManager::cacheNamed(QStringLiteral("Damaged"), QMetaType::QVariantMap).isNull());
        ASSERT_FALSE(watching->seen.isEmpty());
        // The last entry counts, because moving the obstacle aside also asks for the time, before
        // the guard names this read.
        EXPECT_EQ(watching->seen.last(), damaged) << "the guard named the read while it ran";
        EXPECT_FALSE(QFileInfo::exists(guardFile())) << "and was removed after it";

        EXPECT_EQ(QVTest::readFile(victim), QByteArray("the user's own file"));
        const QFileInfo moved(aside);
        switch (c.kind) {
        case Kind::Folder:
            EXPECT_EQ(QVTest::readFile(aside + QStringLiteral("/inside")), QByteArray("kept"));
            break;
        case Kind::Link:
            EXPECT_EQ(moved.symLinkTarget(), victim);
            break;
        case Kind::Fifo:
            // A FIFO is neither file, folder nor link, yet it exists; that tells it from an entry
            // that was lost.
            EXPECT_EQ(moved.isFile() || moved.isDir() || moved.isSymLink(), false);
            EXPECT_TRUE(moved.exists());
            break;
        }
        // The whole listing: the obstacle and the damaged cache, each under its new name, and
        // nothing else.
        EXPECT_EQ(entries(),
                  (QStringList{QStringLiteral(".lastCacheReadingAttempt-disabled-2024-03-05-140709"),
                               QStringLiteral("Damaged.cache-disabled-2024-03-05-140709")}));
        EXPECT_EQ(log.count(QStringLiteral("Moved aside ") + aside
                            + QStringLiteral(", which was in the place of the cache crash guard")),
                  1);
    }
    // TearDown clears only the cache folder, so the victim beside it is removed here.
    QFile::remove(victim);
}

TEST_F(CacheManager, GuardThatCannotBeWrittenIsReportedOnceAndReadsGoOn)
{
    // A folder in the guard's place, in a cache folder where nothing can be
    // made or moved.
    ASSERT_TRUE(QVTest::writeFile(guardFile() + QStringLiteral("/inside"), "kept"));
    // Saved while the folder can still be written; after the chmod nothing new could be made in
    // it.
    ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap{{QStringLiteral("a"), true}}, QStringLiteral("Kept")));
    // Permission bits do not hold back root, so without an ordinary user the guard's place could
    // be cleared after all.
    const QVTest::AsOrdinaryUser user(QVTest::homePath());
    ASSERT_TRUE(user.isOrdinary());
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    QVTest::LogCapture log;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("Kept"), QMetaType::QVariantMap),
                  QVariant(QVariantMap{{QStringLiteral("a"), true}}));
    ::chmod(QFile::encodeName(folder()).constData(), 0700);
    // The folder can be written again by now, as TearDown needs in order to empty it. Three reads
    // gave three results but one message.
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().front().startsWith(QStringLiteral("Cannot write the cache crash guard ") + guardFile()));
    EXPECT_EQ(QVTest::readFile(guardFile() + QStringLiteral("/inside")), QByteArray("kept"));
    EXPECT_EQ(entries(), (QStringList{QStringLiteral(".lastCacheReadingAttempt"), QStringLiteral("Kept.cache")}));
}

TEST_F(CacheManager, ChangesWithinTheDelayGiveOneSaveAfterTheLast)
{
    auto owner = std::make_shared<Owner>(*clock);
    QVCacheManager::noteCacheChanged(QStringLiteral("AppInfo"), owner);
    clock->advance(2);
    QVCacheManager::noteCacheChanged(QStringLiteral("AppInfo"), owner);
    clock->advance(2);
    QVCacheManager::noteCacheChanged(QStringLiteral("AppInfo"), owner);
    // The changes came at 0, 2 and 4 seconds, each starting the delay of 5 anew. The clock now
    // stands at 8.9 and the save is due at 9.
    clock->advance(4.9);
    EXPECT_TRUE(owner->asked.isEmpty());
    clock->advance(0.2);
    ASSERT_EQ(owner->asked.size(), 1);
    EXPECT_EQ(owner->asked[0].first, QStringLiteral("AppInfo"));
    // The clock was moved to 9.1, but the timer sees the time it was due.
    EXPECT_DOUBLE_EQ(owner->asked[0].second, 9.0);
    EXPECT_EQ(QVCacheManager::cacheNamed(QStringLiteral("AppInfo"), QMetaType::QVariantMap),
              (QVariantMap{{QStringLiteral("version"), qint64(1)}}));
    // A long wait without further changes brings no second save.
    clock->advance(60);
    EXPECT_EQ(owner->asked.size(), 1);
}

TEST_F(CacheManager, DifferentCachesAreSavedEachAfterItsOwnLastChange)
{
    auto owner = std::make_shared<Owner>(*clock);
    QVCacheManager::noteCacheChanged(QStringLiteral("Icons"), owner);
    clock->advance(1);
    QVCacheManager::noteCacheChanged(QStringLiteral("AppInfo"), owner);
    clock->advance(3);
    QVCacheManager::noteCacheChanged(QStringLiteral("Icons"), owner);
    // Icons changed at 0 and 4 seconds, AppInfo at 1, so the saves are due at 9 and 6. One step to
    // 14 runs both, the earlier one first, and a change to one does not put off the other.
    clock->advance(10);
    ASSERT_EQ(owner->asked.size(), 2);
    EXPECT_EQ(owner->asked[0], (std::pair<QString, double>{QStringLiteral("AppInfo"), 6.0}));
    EXPECT_EQ(owner->asked[1], (std::pair<QString, double>{QStringLiteral("Icons"), 9.0}));
}

TEST_F(CacheManager, OwnerIsHeldUntilTheSave)
{
    auto owner = std::make_shared<Owner>(*clock);
    std::weak_ptr<Owner> watched = owner;
    // The test gives up its only strong reference, so the manager alone keeps the owner alive
    // until the save.
    QVCacheManager::noteCacheChanged(QStringLiteral("Icons"), std::move(owner));
    EXPECT_FALSE(watched.expired());
    // Exactly the delay is enough to run the save, and the owner is let go right after it.
    clock->advance(5);
    EXPECT_TRUE(watched.expired());
}

TEST_F(CacheManager, TemporaryFolderIsMadeOnDemandAndRemovedAtTheEnd)
{
    // Asking for the path does not make the folder; asking for an item in it, as below, does.
    EXPECT_FALSE(QFileInfo::exists(QVCacheManager::temporaryCacheFolderPath()));
    const QUrl item = QVCacheManager::temporaryCacheURLForItemNamed(QStringLiteral("action.zip"), false);
    EXPECT_EQ(item.toLocalFile(), folder() + QStringLiteral("/Temporary Items/action.zip"));
    EXPECT_TRUE(QFileInfo(QVCacheManager::temporaryCacheFolderPath()).isDir());
    ASSERT_TRUE(writeFile(item.toLocalFile(), "zip"));
    ASSERT_TRUE(QVCacheManager::saveCache(QVariantMap{{QStringLiteral("a"), true}}, QStringLiteral("Kept")));

    // Removes the temporary items with their folder but leaves the saved caches for the next
    // launch.
    QVCacheManager::applicationWillTerminate();
    EXPECT_FALSE(QFileInfo::exists(QVCacheManager::temporaryCacheFolderPath()));
    EXPECT_TRUE(QFileInfo::exists(folder() + QStringLiteral("/Kept.cache")));
}

TEST(CacheManagerClock, SystemClockRunsTimersOnTheEventLoopUnlessCancelled)
{
    const auto clock = QVCacheManager::Clock::systemClock();
    bool ran = false;
    bool cancelledRan = false;
    clock->schedule(0.01, [&] { ran = true; });
    // The handle that schedule returns goes straight to cancel, before the event loop has had a
    // turn.
    clock->cancel(clock->schedule(0.01, [&] { cancelledRan = true; }));
    EXPECT_TRUE(QVTest::waitUntil([&] { return ran; }));
    // Both timers had the same delay of 10 ms; the extra 30 ms give the cancelled one time to run
    // if it were still set.
    QVTest::spinEventLoop(30);
    EXPECT_FALSE(cancelledRan);
}

} // namespace

} // namespace zinnor
