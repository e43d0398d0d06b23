#include "ObserverTestSupport.h"
#include "QVDispatchQueue.h"
#include "QVFileSystemEventStream.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRIndexScannerBase.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace zinnor {

namespace {

using Flag = QVFileSystemEvent::Flag;

class PathObserver : public ObserverTest
{
protected:
    void SetUp() override
    {
        ObserverTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(marks.isValid());
        root = stringByResolvingSymlinksInPathUsingRealpath(folder.path());
        // Short stream latency so that real events arrive within the test.
        setStreamLatency(0.3);
    }

    void setStreamLatency(double seconds)
    {
        streamLatency = seconds;
        QVZRPathObserver::setStreamLatency(seconds);
    }

    // Runs the event loop and the due calls until the rule was asked n
    // times, and until every change made so far has gone through, to see
    // that no further request comes.
    bool waitForRequests(qsizetype count)
    {
        const bool reached = QVTest::waitUntil([&] {
            clock->advance(0);
            return indexingCenter->requests.size() >= count;
        });
        const bool passed = waitPastChangesSoFar();
        clock->advance(0);
        return reached && passed && indexingCenter->requests.size() == count;
    }

    // Waits until every change made so far has gone through the observers'
    // streams and what they asked for has reached this thread: a change in
    // a folder of the test's own, delivered by a stream of its own on the
    // observers' thread with their latency, comes after theirs (the streams
    // of a thread read one inotify instance, and theirs are due no later);
    // a call queued on this thread after that comes after their requests.
    bool waitPastChangesSoFar()
    {
        QThread *thread = QVZRPathObserver::fileSystemEventThread();
        const QString mark = marks.filePath(QStringLiteral("mark-%1").arg(++markCount));
        const auto delivered = std::make_shared<std::atomic<bool>>(false);
        auto stream = QVFileSystemEventStream::streamForPath(marks.path());
        stream->setIncludeFileEvents(true);
        stream->setLatency(streamLatency);
        const QString name = QFileInfo(mark).fileName();
        stream->setEventHandler([delivered, name](QVFileSystemEventStream &, const QVFileSystemEvent &event) {
            if (QFileInfo(event.absolutePath()).fileName() == name)
                delivered->store(true);
        });
        bool started = false;
        QVPerformSyncOnThread(thread, [&] { started = stream->start(); });
        const bool passed
            = started && QVTest::writeFile(mark) && QVTest::waitUntil([&] { return delivered->load(); });
        QVPerformSyncOnThread(thread, [&] { stream.reset(); });
        bool crossed = false;
        QVDispatchQueue::performAsyncOnMainQueue([&crossed] { crossed = true; });
        return passed && QVTest::waitUntil([&] { return crossed; });
    }

    // A started observer whose streams are running.
    std::shared_ptr<QVZRPathObserver> started(const std::shared_ptr<QVZRIndexingRule> &rule, const QStringList &paths,
                                              bool modifications = false)
    {
        auto observer = QVZRPathObserver::observer(rule, paths, modifications);
        observer->watchedPaths(); // waits for the start on the shared thread
        // The streams' first flush, queued there at their start, has run.
        QVPerformSyncOnThread(QVZRPathObserver::fileSystemEventThread(), [] {});
        return observer;
    }

    QTemporaryDir folder;
    QString root;
    // Where the marks of waitPastChangesSoFar are made; no observer watches it.
    QTemporaryDir marks;
    int markCount = 0;
    double streamLatency = 0.3;
};

TEST_F(PathObserver, NestedPathsShareOneWatchRoot)
{
    QDir(root).mkpath(QStringLiteral("a/b/c"));
    QDir(root).mkpath(QStringLiteral("a/bc"));
    const QString a = root + QStringLiteral("/a");
    struct Case
    {
        QStringList paths;
        QStringList expected;
    };
    const Case cases[] = {
        {{a + "/b", a + "/b/c"}, {a + "/b"}},
        {{a + "/b/c", a + "/b"}, {a + "/b"}},
        {{a + "/bc", a + "/b"}, {a + "/b", a + "/bc"}},
        {{a + "/b", a + "/b"}, {a + "/b"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QVZRPathObserver::actualPathsToObserve(c.paths), c.expected) << c.paths.join(u' ').toStdString();

    auto observer = started(enabledRule(), {a + "/b", a + "/b/c"});
    EXPECT_EQ(observer->watchedPaths(), QStringList{a + "/b"});
    observer->invalidate();
}

TEST_F(PathObserver, ObservingNoPathsIsAProgrammingError)
{
    EXPECT_THROW(QVZRPathObserver(enabledRule(), {}, false), std::logic_error);
}

TEST_F(PathObserver, FilterRefusesHiddenEntriesOnlyBelowTheRoot)
{
    const QString config = QDir::homePath() + QStringLiteral("/.config");
    QVZRPathObserver onConfig(enabledRule(), {config}, false);
    EXPECT_TRUE(onConfig.shouldUpdateIndexForPath(config + QStringLiteral("/app/x.conf")));
    EXPECT_FALSE(onConfig.shouldUpdateIndexForPath(config + QStringLiteral("/app/.lock")));

    const QString documents = root + QStringLiteral("/Documents");
    QVZRPathObserver onDocuments(enabledRule(), {documents}, false);
    EXPECT_FALSE(onDocuments.shouldUpdateIndexForPath(documents + QStringLiteral("/.git/index")));
    EXPECT_FALSE(onDocuments.shouldUpdateIndexForPath(documents + QStringLiteral("/.hidden")));
    EXPECT_TRUE(onDocuments.shouldUpdateIndexForPath(documents + QStringLiteral("/notes.txt")));
}

TEST_F(PathObserver, FolderRuleFilterCountsLevelsAndLibraryFolders)
{
    const QString documents = root + QStringLiteral("/Documents");
    struct Case
    {
        qint64 levels;
        QString path;
        bool accepted;
    };
    const Case cases[] = {
        {0, documents + "/file", true},           {0, documents + "/sub/file", false},
        {0, documents + "/sub/", true},           {1, documents + "/sub/file", true},
        {1, documents + "/sub/deeper/file", false}, {-1, documents + "/sub/deeper/file", true},
        {-1, documents + "/file", true},
    };
    for (const Case &c : cases) {
        auto rule = enabledRule<QVZRFolderContentsRule>();
        rule->setSubfolderLevels(c.levels);
        QVZRPathObserver observer(rule, {documents}, false);
        EXPECT_EQ(observer.shouldUpdateIndexForPath(c.path), c.accepted)
            << c.levels << " " << c.path.toStdString();
    }

    // A rule outside the user's library folders ignores changes inside them;
    // a rule inside one does not. (The data home is moved to a visible
    // folder so that the hidden-entry test does not decide.)
    const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
    const QString library = root + QStringLiteral("/data");
    qputenv("XDG_DATA_HOME", QFile::encodeName(library));
    auto onRoot = enabledRule<QVZRFolderContentsRule>();
    QVZRPathObserver rootObserver(onRoot, {root}, false);
    auto inLibrary = enabledRule<QVZRFolderContentsRule>();
    QVZRPathObserver scripts(inLibrary, {library + QStringLiteral("/Scripts")}, false);
    qputenv("XDG_DATA_HOME", savedDataHome);
    EXPECT_FALSE(rootObserver.shouldUpdateIndexForPath(library + QStringLiteral("/Scripts/x")));
    EXPECT_TRUE(rootObserver.shouldUpdateIndexForPath(root + QStringLiteral("/Documents/x")));
    EXPECT_TRUE(scripts.shouldUpdateIndexForPath(library + QStringLiteral("/Scripts/x")));
}

TEST_F(PathObserver, FolderRuleWatchesOnlyTheFoldersItIndexes)
{
    for (const char *folder : {"a/x/y", "a/.cache/z", "b", ".git/objects", "build/out", "pkg.app/Contents/MacOS"})
        ASSERT_TRUE(QDir(root).mkpath(QLatin1String(folder)));
    const auto in = [this](const char *relative) { return root + u'/' + QLatin1String(relative); };
    // A package by its information file rather than its name.
    ASSERT_TRUE(QVTest::writeFile(in("plugin/Contents/Info.plist"), "<plist version=\"1.0\"><dict/></plist>"));
    struct Case
    {
        qint64 levels;
        bool packages;
        QStringList expected;
    };
    const Case cases[] = {
        {0, false, {root}},
        {1, false, {root, in("a"), in("b")}},
        {-1, false, {root, in("a"), in("a/x"), in("a/x/y"), in("b")}},
        {-1,
         true,
         {root, in("a"), in("a/x"), in("a/x/y"), in("b"), in("pkg.app"), in("pkg.app/Contents"),
          in("pkg.app/Contents/MacOS"), in("plugin"), in("plugin/Contents")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << (c.packages ? " with packages" : ""));
        auto rule = enabledRule<QVZRFolderContentsRule>();
        rule->setPath(root);
        rule->setSubfolderLevels(c.levels);
        rule->setSearchFilePackageContents(c.packages);
        rule->setSkipQualifiers({QStringLiteral("build")});
        auto observer = started(rule, {root});
        EXPECT_EQ(observer->watchedFolders(), c.expected);
        EXPECT_EQ(observer->watchCount(), c.expected.size() + root.count(u'/'));
        observer->invalidate();
    }

    // Another kind of rule watches the whole tree but its hidden folders.
    auto observer = started(enabledRule(), {root});
    EXPECT_EQ(observer->watchedFolders(),
              (QStringList{root, in("a"), in("a/x"), in("a/x/y"), in("b"), in("build"), in("build/out"), in("pkg.app"),
                           in("pkg.app/Contents"), in("pkg.app/Contents/MacOS"), in("plugin"), in("plugin/Contents")}));
    observer->invalidate();
}

TEST_F(PathObserver, ReplaySinceTheLastRunLooksOnlyAtTheFoldersTheRuleIndexes)
{
    for (const char *file : {"kept", "sub/deep/file", ".git/index", "notes"})
        ASSERT_TRUE(QVTest::writeFile(root + u'/' + QLatin1String(file)));
    const double lastRun = QVZRIndexScannerBase::currentTimestamp().secondsSince2001() + 0.01;
    clock->time = lastRun + 60;
    // Changes after the last run that the rule does not see: inside a
    // hidden folder, below its levels, and a file's content.
    QVTest::waitUntil([&] {
        QVTest::writeFile(root + QStringLiteral("/.git/index"), "changed");
        return QVTimestamp::fromDateTime(
                   QFileInfo(root + QStringLiteral("/.git/index")).lastModified().toUTC()).secondsSince2001()
            > lastRun;
    });
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/sub/deep/new")));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/notes"), "changed"));
    auto rule = enabledRule<QVZRFolderContentsRule>();
    rule->setPath(root);
    rule->setSubfolderLevels(1);
    rule->setLastIndexingRunTimestamp(QVTimestamp(lastRun));
    auto quiet = started(rule, {root});
    EXPECT_TRUE(waitForRequests(0)) << reasons().join(u'|').toStdString();
    quiet->invalidate();

    // A file removed directly in the rule's folder is seen.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/kept")));
    auto observer = started(rule, {root});
    ASSERT_TRUE(waitForRequests(1)) << reasons().join(u'|').toStdString();
    EXPECT_EQ(reasons().value(0), QStringLiteral("PathObserver detected change in ") + root)
        << reasons().value(0).toStdString();
    observer->invalidate();
}

TEST_F(PathObserver, ChangeUnderARuleOnTheConfigFolderAsksOnceWithThePath)
{
    const QString config = QDir::homePath() + QStringLiteral("/.config");
    QDir(config + QStringLiteral("/app")).removeRecursively();
    QDir().mkpath(config + QStringLiteral("/app"));
    auto rule = enabledRule();
    auto observer = started(rule, {config});
    ASSERT_TRUE(QVTest::writeFile(config + QStringLiteral("/app/x.conf")));
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("PathObserver detected change in ~/.config/app/x.conf")});
    observer->invalidate();
}

TEST_F(PathObserver, BurstOfAThousandFilesAsksOnce)
{
    setStreamLatency(1.0);
    auto observer = started(enabledRule(), {root});
    // A burst is what comes within the latency. Writing a thousand files
    // can take longer than that on a loaded machine, so the observers'
    // thread is held while they are written: their changes wait in the
    // kernel's queue and are read as they would be had they come at once.
    std::promise<void> release;
    std::promise<void> held;
    QVPerformAsyncOnThread(QVZRPathObserver::fileSystemEventThread(),
                           [&held, wait = release.get_future().share()] {
                               held.set_value();
                               wait.wait();
                           });
    held.get_future().wait();
    bool written = true;
    for (int n = 0; n < 1000 && written; ++n)
        written = QVTest::writeFile(root + QStringLiteral("/burst/f%1").arg(n));
    release.set_value();
    ASSERT_TRUE(written);
    EXPECT_TRUE(waitForRequests(1)) << reasons().join(u'|').toStdString();
    observer->invalidate();
}

TEST_F(PathObserver, HiddenChangeBelowTheRootIsIgnoredButAVisibleOneCounts)
{
    auto observer = started(enabledRule(), {root});
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/.git/index")));
    EXPECT_TRUE(waitForRequests(0));
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/visible")));
    EXPECT_TRUE(waitForRequests(1));
    observer->invalidate();
}

TEST_F(PathObserver, AttributeChangeCountsOnlyForAnAttributeObserver)
{
    const QString tagged = root + QStringLiteral("/tagged.txt");
    ASSERT_TRUE(QVTest::writeFile(tagged));
    const auto setTags = [&](const QByteArray &value) {
        ASSERT_EQ(::setxattr(QFile::encodeName(tagged).constData(), "user.xdg.tags", value.constData(),
                             size_t(value.size()), 0),
                  0)
            << "the temporary folder keeps no user attributes";
    };
    auto rule = enabledRule();
    auto plain = started(rule, {root}, true);
    setTags("Red");
    EXPECT_TRUE(waitForRequests(0));
    plain->invalidate();

    auto observer = std::dynamic_pointer_cast<QVZRPathObserver>(
        QVZREngineIndexObserverFactory().attributePathObserver(rule, {root}));
    ASSERT_TRUE(observer);
    observer->watchedPaths();
    QVPerformSyncOnThread(QVZRPathObserver::fileSystemEventThread(), [] {});
    setTags("Red,Work");
    EXPECT_TRUE(waitForRequests(1));
    observer->invalidate();
}

TEST_F(PathObserver, PathThatAppearsLaterCountsAsAChange)
{
    QVZRPathObserver::setMissingPathRetryInterval(0.2);
    QDir().mkpath(root + QStringLiteral("/present"));
    const QString late = root + QStringLiteral("/late");
    auto observer = started(enabledRule(), {root + QStringLiteral("/present"), late});
    EXPECT_TRUE(waitForRequests(0));
    QDir().mkpath(late);
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(reasons().value(0),
              QStringLiteral("PathObserver detected change in %1").arg(stringByAbbreviatingWithTildeInPath(late)));
    observer->invalidate();
}

TEST_F(PathObserver, FileReplacedByARenameCounts)
{
    const QString file = root + QStringLiteral("/settings.json");
    ASSERT_TRUE(QVTest::writeFile(file, "old"));
    auto observer = started(enabledRule(), {file});
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/settings.json.tmp"), "new"));
    ASSERT_EQ(::rename(QFile::encodeName(root + "/settings.json.tmp").constData(), QFile::encodeName(file).constData()),
              0);
    EXPECT_TRUE(waitForRequests(1));
    observer->invalidate();
}

TEST_F(PathObserver, NothingAfterInvalidate)
{
    auto observer = started(enabledRule(), {root});
    observer->invalidate();
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/after")));
    EXPECT_TRUE(waitForRequests(0));
    // An event on its way is dropped too.
    observer->fileSystemEventOccurred(true, event(root + QStringLiteral("/after"), Flag::ItemCreated));
    EXPECT_TRUE(waitForRequests(0));
}

TEST_F(PathObserver, RescanWaitsTenTimesTheLastScanAfterItsStart)
{
    auto rule = enabledRule();
    // Scanned at 10:00:00 in 2 s; the change comes at 10:00:05.
    const double tenOClock = 10 * 3600;
    rule->setLastIndexingRunTimestamp(QVTimestamp(tenOClock));
    rule->setLastIndexingDuration(2);
    clock->time = tenOClock + 5;
    auto observer = std::make_shared<QVZRPathObserver>(rule, QStringList{root}, false);
    observer->fileSystemEventOccurred(true, event(root + QStringLiteral("/new"), Flag::ItemCreated | Flag::ItemIsFile));
    EXPECT_TRUE(observer->isDelayedIndexUpdateScheduled());
    QVTest::spinEventLoop();
    clock->advance(14.9);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    // Further events are ignored while the request is on its way.
    observer->fileSystemEventOccurred(true, event(root + QStringLiteral("/other"), Flag::ItemCreated));
    QVTest::spinEventLoop();
    clock->advance(0.1); // 10:00:20
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("PathObserver detected change in %1")
                                         .arg(stringByAbbreviatingWithTildeInPath(root + "/new"))});
    EXPECT_FALSE(observer->isDelayedIndexUpdateScheduled());
}

// On a loaded machine the request of a delivery's first change can go
// through on the main thread while the observers' thread still hands over
// the rest of that delivery: those changes are part of what was asked for.
TEST_F(PathObserver, ADeliveryAsksOnceEvenWhenItsRequestGoesThroughBeforeItsEnd)
{
    auto observer = std::make_shared<QVZRPathObserver>(enabledRule(), QStringList{root}, false);
    const auto created = [&](const QString &name, bool moreComing) {
        QVFileSystemEvent change = event(root + u'/' + name, Flag::ItemCreated | Flag::ItemIsFile);
        change.setMoreComing(moreComing);
        observer->fileSystemEventOccurred(true, change);
        QVTest::spinEventLoop();
        clock->advance(0);
    };
    created(QStringLiteral("f0"), true);
    ASSERT_EQ(indexingCenter->requests.size(), 1);
    created(QStringLiteral("f1"), true);
    created(QStringLiteral("f2"), false);
    EXPECT_EQ(indexingCenter->requests.size(), 1) << reasons().join(u'|').toStdString();
    // The next delivery asks again.
    created(QStringLiteral("f3"), false);
    EXPECT_EQ(indexingCenter->requests.size(), 2);
}

TEST_F(PathObserver, WhileTheRuleIsQueuedTheRequestWaitsInStepsOfFiveSeconds)
{
    auto rule = enabledRule();
    auto observer = std::make_shared<QVZRPathObserver>(rule, QStringList{root}, false);
    indexingCenter->indexing = true;
    observer->fileSystemEventOccurred(true, event(root + QStringLiteral("/new"), Flag::ItemCreated));
    QVTest::spinEventLoop();
    clock->advance(4.9);
    clock->advance(5);
    clock->advance(5);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    indexingCenter->indexing = false;
    clock->advance(0.05); // the third retry, at 15 s, still saw it queued
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    clock->advance(5);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    clock->advance(60);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
}

TEST_F(PathObserver, MasksDecideWhichChangesCount)
{
    struct Case
    {
        bool folderStream;
        bool modifications;
        quint32 flags;
        bool counts;
    };
    const Case cases[] = {
        {true, false, Flag::ItemModified | Flag::ItemIsFile, false},
        {true, true, Flag::ItemModified | Flag::ItemIsFile, true},
        {true, false, Flag::ItemRenamed, true},
        {true, false, Flag::ItemXattrMod, false},
        {false, false, Flag::ItemXattrMod, true},
        {false, false, Flag::ItemInodeMetaMod, false},
        {true, false, Flag::MustScanSubDirs | Flag::KernelDropped, true},
    };
    for (const Case &c : cases) {
        auto observer = std::make_shared<QVZRPathObserver>(enabledRule(), QStringList{root}, c.modifications);
        observer->fileSystemEventOccurred(c.folderStream, event(root + QStringLiteral("/f"), c.flags));
        EXPECT_EQ(observer->isDelayedIndexUpdateScheduled(), c.counts) << std::hex << c.flags;
        observer->invalidate();
    }
}

TEST_F(PathObserver, SinceDateReplayFindsWhatChangedBeforeTheStart)
{
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/old/file")));
    QVTest::spinEventLoop(50);
    auto rule = enabledRule();
    // Scanned after the files were made: nothing is newer.
    rule->setLastIndexingRunTimestamp(QVZRIndexScannerBase::currentTimestamp() + 0.01);
    clock->time = (QVZRIndexScannerBase::currentTimestamp() + 60).secondsSince2001();
    QVTest::spinEventLoop(50);
    auto quiet = started(rule, {root});
    EXPECT_TRUE(waitForRequests(0));
    quiet->invalidate();

    // A file made after the last scan but before the observer starts.
    ASSERT_TRUE(QVTest::writeFile(root + QStringLiteral("/old/added")));
    auto observer = started(rule, {root});
    ASSERT_TRUE(waitForRequests(1)) << reasons().join(u'|').toStdString();
    EXPECT_TRUE(reasons().value(0).endsWith(QStringLiteral("/old/added")) || reasons().value(0).endsWith(QStringLiteral("/old")))
        << reasons().value(0).toStdString();
    observer->invalidate();
}

// A change of the rule's folders made after its last scan is found, whether
// it happens before the observer starts watching (the stream's look at what
// changed since the scan) or while it watches (the live events): a file
// added, removed or renamed, a folder renamed, a file added deep down, and a
// file's content where a change of content counts; the content of a file
// alone does not count for a folder's stream.
TEST_F(PathObserver, ChangesAfterTheScanAskOnceBeforeAndWhileWatching)
{
    struct Case
    {
        const char *name;
        std::function<bool(const QString &base)> change;
        bool modifications;
        qsizetype requests;
    };
    const auto rename = [](const QString &base, const char *from, const char *to) {
        return QFile::rename(base + QLatin1String(from), base + QLatin1String(to));
    };
    const Case cases[] = {
        {"file added", [](const QString &base) { return QVTest::writeFile(base + QStringLiteral("/sub/added")); },
         false, 1},
        {"file removed", [](const QString &base) { return QFile::remove(base + QStringLiteral("/sub/old")); }, false,
         1},
        {"file renamed", [&](const QString &base) { return rename(base, "/sub/old", "/sub/new"); }, false, 1},
        {"folder renamed", [&](const QString &base) { return rename(base, "/sub/deeper", "/sub/other"); }, false, 1},
        {"file added deep down",
         [](const QString &base) { return QVTest::writeFile(base + QStringLiteral("/sub/deeper/x/added")); }, false,
         1},
        {"content, not counted",
         [](const QString &base) { return QVTest::writeFile(base + QStringLiteral("/sub/old"), "changed"); }, false,
         0},
        {"content, counted",
         [](const QString &base) { return QVTest::writeFile(base + QStringLiteral("/sub/old"), "changed"); }, true,
         1},
        {"content deep down, counted",
         [](const QString &base) { return QVTest::writeFile(base + QStringLiteral("/sub/deeper/x/kept"), "changed"); },
         true, 1},
    };
    int number = 0;
    for (const bool whileWatching : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (whileWatching ? " while watching" : " before watching"));
            const QString base = root + QStringLiteral("/case-%1").arg(++number);
            ASSERT_TRUE(QVTest::writeFile(base + QStringLiteral("/sub/old")));
            ASSERT_TRUE(QVTest::writeFile(base + QStringLiteral("/sub/deeper/x/kept")));
            indexingCenter->requests.clear();
            auto rule = enabledRule();
            // Scanned after the tree was made; the changes come later.
            const double lastRun = QVZRIndexScannerBase::currentTimestamp().secondsSince2001() + 0.01;
            rule->setLastIndexingRunTimestamp(QVTimestamp(lastRun));
            clock->time = lastRun + 60;
            ASSERT_TRUE(QVTest::waitUntil(
                [&] { return QVZRIndexScannerBase::currentTimestamp() > QVTimestamp(lastRun + 0.02); }));
            std::shared_ptr<QVZRPathObserver> observer;
            if (!whileWatching) {
                ASSERT_TRUE(c.change(base));
                observer = started(rule, {base}, c.modifications);
            } else {
                observer = started(rule, {base}, c.modifications);
                ASSERT_TRUE(waitForRequests(0)) << reasons().join(u'|').toStdString();
                ASSERT_TRUE(c.change(base));
            }
            EXPECT_TRUE(waitForRequests(c.requests)) << reasons().join(u'|').toStdString();
            observer->invalidate();
        }
    }
}

} // namespace

} // namespace zinnor
