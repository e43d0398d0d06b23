/*
 * Drives the index observers with hand-made changes and checks which of these turn into rescan
 * requests. A test makes an observer for a rule, then emits a signal, edits a file or calls the
 * observer directly, and moves the fixture's clock forward where a delay or a periodic check is
 * involved. The requests collect in indexingCenter, and reasons() gives their texts. The poller,
 * the announcement objects, the tag settings and the mount table path are shared by the whole
 * process, so a test that replaces a part of them puts it back. What is emitted on another thread
 * arrives only once the main event loop runs.
 */
#include "ObserverTestSupport.h"
#include "QVFileSystemEventStream.h"
#include "QVFileTagSettings.h"
#include "QVProcess.h"
#include "QVRunningApplication.h"
#include "QVZRActionsRule.h"
#include "QVZRActiveWindowProcessObserver.h"
#include "QVZRAppFileModificationDateObserver.h"
#include "QVZRAppLifeCycleObserver.h"
#include "QVZREngineIndexObserverFactory.h"
#include "QVZRFileModificationDateObserver.h"
#include "QVZRIndexingRuleObservationStateObserver.h"
#include "QVZRMetadataQuery.h"
#include "QVZRMetadataQueryObserver.h"
#include "QVZRNotificationObserver.h"
#include "QVZRRunningApplicationsPoller.h"
#include "QVZRSQLiteObserver.h"
#include "QVZRTagsRule.h"
#include "QVZRUserDefaultsObserver.h"
#include "QVZRVolumeObserver.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>
#include <utime.h>

namespace zinnor {

namespace {

// googletest builds a new fixture object for each test, so every test has its own empty folder,
// which is deleted with its content afterwards.
class FurtherObservers : public ObserverTest
{
protected:
    // Only the bundle identifier varies; the process number and path are fixed, since the tests
    // tell applications apart by the identifier.
    static QVProcessPtr process(const QString &bundleIdentifier)
    {
        return std::make_shared<QVProcess>(std::make_shared<QVRunningApplication>(
            QVRunningApplication::Properties{4242, 1, QStringLiteral("/usr/bin/app"), QString(), bundleIdentifier,
                                             bundleIdentifier},
            false));
    }

    // Emits the shared poller's own signals, so observers hear a launch or a quit without any
    // program being started or polled.
    static void postLifeCycle(bool launch, const QString &bundleIdentifier)
    {
        QVZRRunningApplicationsPoller &poller = QVZRRunningApplicationsPoller::sharedPoller();
        const QVObservedApplication application{
            bundleIdentifier, QStringLiteral("/usr/share/applications/%1.desktop").arg(bundleIdentifier), 0};
        if (launch)
            emit poller.applicationDidLaunch(application);
        else
            emit poller.applicationDidTerminate(application);
    }

    // Sets explicit dates, so that "newer" does not depend on how quickly two writes follow each
    // other. The same value is used for the access and the modification time. The ASSERT leaves
    // only this helper, not the calling test.
    static void setModificationTime(const QString &path, time_t seconds)
    {
        const utimbuf times{seconds, seconds};
        ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
    }

    QTemporaryDir folder;
};

// The delay runs from the first signal and is not restarted by later ones. The signals come at 0,
// 0.3 and 0.6 s and the clock then stands at 0.9 s, so nothing has been asked. At 1.1 s the single
// request is there; a restarted delay would have held it back until 1.6 s.
TEST_F(FurtherObservers, SignalsWithinTheDelayGiveOneUpdate)
{
    QVZRActionSourcesAnnouncements &sources = QVZRActionsRule::sourceAnnouncements();
    // The signal is given as an object and a member pointer, so the observer is tied to one signal
    // of that object and not to the others it has.
    auto observer = QVZRNotificationObserver::observer(
        enabledRule(), {&sources, &QVZRActionSourcesAnnouncements::codeSignatureDidChange});
    observer->setIndexUpdateDelay(1.0);
    for (int n = 0; n < 3; ++n) {
        emit sources.codeSignatureDidChange();
        clock->advance(0.3);
    }
    // Another signal of the same object asks for nothing.
    emit sources.sharingServicesDidChange();
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    clock->advance(0.2);
    EXPECT_EQ(reasons(),
              QStringList{QStringLiteral(
                  "NotificationObserver received QVZRActionSourcesAnnouncements::codeSignatureDidChange")});
    // After the request, a new emission counts again.
    emit sources.codeSignatureDidChange();
    clock->advance(1.0);
    // Two in total: the first request ended its waiting period, so the later signal started a new
    // one.
    EXPECT_EQ(indexingCenter->requests.size(), 2);
}

// An emission on another thread (an approval written in the background) is
// heard on the main thread, once, when its loop runs.
TEST_F(FurtherObservers, ASignalFromAnotherThreadAsksOnceOnTheMainThread)
{
    QVZRActionSourcesAnnouncements &sources = QVZRActionsRule::sourceAnnouncements();
    auto observer = QVZRNotificationObserver::observer(
        enabledRule(), {&sources, &QVZRActionSourcesAnnouncements::codeSignatureDidChange});
    // join() makes sure the emission is over before the next check, so what is still missing then
    // can only be waiting in the main thread's queue.
    std::thread([&sources] { emit sources.codeSignatureDidChange(); }).join();
    EXPECT_FALSE(observer->updateIsScheduled()) << "not on the emitting thread";
    ASSERT_TRUE(QVTest::waitUntil([&observer] { return observer->updateIsScheduled(); }));
    // No delay was set on this observer, so its scheduled update is due without moving the clock
    // on.
    clock->advance(0);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    // Runs the loop once more, so that a second queued delivery of the same signal would show up
    // as a newly scheduled update.
    QVTest::spinEventLoop();
    EXPECT_FALSE(observer->updateIsScheduled()) << "heard twice";
}

// Follows a tag change along its whole way: the settings read their store again, announce a
// changed list, and the observer the rule made for itself asks for a rescan.
TEST_F(FurtherObservers, TagsRuleRescansWhenTheUsersTagsChange)
{
    // The engine's observers, not the recording ones of the fixture.
    QVZRIndexObserverFactory::setSharedFactory(std::make_shared<QVZREngineIndexObserverFactory>());
    auto rule = enabledRule<QVZRTagsRule>();
    // Holds the observers, so that they stay alive during the test and can be invalidated by hand
    // at the end.
    const QList<std::shared_ptr<QVZRIndexObserver>> made = rule->indexObservers();
    QVFileTagSettings &preferences = QVFileTagSettings::sharedInstance();
    QVariantMap store = QVFileTagSettings::defaultTagDictionary();
    // The reader refers to the local map, so assigning a new map further down is all it takes to
    // change the store. Setting the reader must not ask for a rescan by itself, which the check
    // after one second shows.
    preferences.setTagDictionaryReader([&store] { return store; });
    clock->advance(1.0);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    // What an edit of the store does: read again, a changed list announced.
    store = {{QStringLiteral("FinderTags"), QVariantList{QVariantMap{{QStringLiteral("n"), QStringLiteral("Work")}}}}};
    QVFileSystemEventStream stream(QStringLiteral("/nonexistent"), QVFileSystemEventStream::EventIdSinceNow);
    // The handler is called directly with an event, so the test does not wait for the file system
    // to report one. The path does not exist and serves only to fill the arguments.
    preferences.fileSystemEventStream(stream, event(QStringLiteral("/nonexistent"), QVFileSystemEvent::ItemModified));
    clock->advance(1.0);
    EXPECT_EQ(reasons(),
              QStringList{QStringLiteral("NotificationObserver received QVFileTagSettingsAnnouncements::didChange")});
    // Invalidated before the reader is taken away, so that returning to the normal store cannot
    // cause another request.
    for (const auto &observer : made)
        observer->invalidate();
    // The reader refers to a local variable, so it must be gone before this function returns.
    preferences.setTagDictionaryReader(nullptr);
    // Gives later code the fixture's recording factory again.
    QVZRIndexObserverFactory::setSharedFactory(observers);
}

// Four observers share one signal, each with its own rule, and only the first may ask. The others
// are invalidated, destroyed before any emission, or destroyed while an emission is still queued
// for them.
TEST_F(FurtherObservers, AnInvalidatedOrReleasedObserverAsksNothing)
{
    QVZRActionSourcesAnnouncements &sources = QVZRActionsRule::sourceAnnouncements();
    const QVZRIndexObserverSignal signal(&sources, &QVZRActionSourcesAnnouncements::codeSignatureDidChange);
    const auto listeningRule = enabledRule();
    auto listening = QVZRNotificationObserver::observer(listeningRule, signal);
    auto invalidated = QVZRNotificationObserver::observer(enabledRule(), signal);
    invalidated->invalidate();
    auto released = QVZRNotificationObserver::observer(enabledRule(), signal);
    released.reset();
    // Queued from another thread while this one still listened.
    auto ended = QVZRNotificationObserver::observer(enabledRule(), signal);
    // This emission is queued for the main thread, where the loop has not run yet, so the observer
    // destroyed next still has a call waiting. That call has to be dropped with it.
    std::thread([&sources] { emit sources.codeSignatureDidChange(); }).join();
    ended.reset();
    emit sources.codeSignatureDidChange();
    QVTest::spinEventLoop();
    clock->advance(0);
    // The remaining observer hears both emissions, the queued one and the direct one, but they
    // fall into one waiting period and give one request.
    ASSERT_EQ(indexingCenter->requests.size(), 1);
    // The count alone could not tell which of the four had asked; the rule stored with the request
    // does.
    EXPECT_EQ(indexingCenter->requests.first().first, listeningRule);
}

// Here every update restarts the delay, unlike with the notification observer. The last of the ten
// comes at 0.9 s, so the request is due at 2.9 s. At 2.85 s there is still none, although two
// seconds have long passed since the first update; at 2.95 s there is one.
TEST_F(FurtherObservers, TenQueryUpdatesGiveOneUpdateTwoSecondsAfterTheLast)
{
    // No query is needed, because the test calls the update method itself.
    auto observer = QVZRMetadataQueryObserver::observer(enabledRule(), nullptr);
    for (int n = 0; n < 10; ++n) {
        observer->queryDidUpdate();
        clock->advance(0.1);
    }
    clock->advance(1.85); // 1.95 s after the last
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    clock->advance(0.1);
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("MetadataQueryObserver detected change in data source")});
}

namespace {

// A rule query whose changes the test announces.
class StandInQuery : public QVZRMetadataQuery
{
public:
    QList<QVariantMap> results() const override { return {}; }
    // Assigns and returns the same value, so starting always reports success.
    bool startQuery() override { return started = true; }
    void stopQuery() override { started = false; }
    bool isStarted() const override { return started; }
    // Passes the change on whether or not the query is started, so the tests can see that a
    // stopped query is kept quiet further along.
    void change() { noteResultsChanged(); }

    bool started = false;
};

} // namespace

// Every rule query announces through one object: the observer of a rule's
// new query hears that query alone, not the one it replaced, and a query
// announces only while started.
TEST_F(FurtherObservers, TheObserverOfARuleQueryHearsThatQueryOnly)
{
    StandInQuery replaced;
    StandInQuery current;
    // Only the query that is not observed gets started. The two changes below are thus silent for
    // different reasons: the first query is not the observer's, the second is not running.
    replaced.startQuery();
    auto observer = QVZRMetadataQueryObserver::observerOfRuleQuery(enabledRule(), &current);
    replaced.change();
    current.change();
    clock->advance(QVZRMetadataQueryObserver::UpdateDelay);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    current.startQuery();
    current.change();
    clock->advance(QVZRMetadataQueryObserver::UpdateDelay);
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("MetadataQueryObserver detected change in data source")});
    observer->invalidate();
    // The query is still started here, so only the invalidated observer can account for the
    // missing request.
    current.change();
    clock->advance(QVZRMetadataQueryObserver::UpdateDelay);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
}

// The last two arguments are the mode and the delay: 1 listens for quits, and a delay of 0 makes
// the request due at once. The launch of the application and the quit of another one have to pass
// without effect.
TEST_F(FurtherObservers, QuitModeRescansAfterAQuitOnly)
{
    auto observer = QVZRAppLifeCycleObserver::observer(enabledRule(), QStringLiteral("org.example.Music"), 1, 0);
    // The observer's existence is what makes the shared poller watch; once the observer is
    // destroyed at the end, the poller has to stop again.
    EXPECT_TRUE(QVZRRunningApplicationsPoller::sharedPoller().isWatching());
    postLifeCycle(true, QStringLiteral("org.example.Music"));
    clock->advance(1);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    postLifeCycle(false, QStringLiteral("org.example.Other"));
    clock->advance(1);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    postLifeCycle(false, QStringLiteral("org.example.Music"));
    clock->advance(0);
    EXPECT_EQ(reasons(), QStringList{QStringLiteral("AppLifeCycleObserver detected change in data source")});
    observer.reset();
    EXPECT_FALSE(QVZRRunningApplicationsPoller::sharedPoller().isWatching());
}

// Mode 0 listens for launches, with a delay of 3 s. The launch at 0 s would be due at 3 s, but the
// quit at 1 s withdraws it, and even at 11 s nothing has been asked. The next launch is not
// affected by the earlier quit and gives its request 3 s later.
TEST_F(FurtherObservers, LaunchModeIsCancelledByAQuitWithinTheDelay)
{
    auto observer = QVZRAppLifeCycleObserver::observer(enabledRule(), QStringLiteral("org.example.Music"), 0, 3);
    postLifeCycle(true, QStringLiteral("org.example.Music"));
    clock->advance(1);
    postLifeCycle(false, QStringLiteral("org.example.Music"));
    clock->advance(10);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    postLifeCycle(true, QStringLiteral("org.example.Music"));
    clock->advance(3);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
}

// The dates are compared only when the owning application loses the key window, and a request
// needs a date that differs from the last comparison. No clock is advanced, so the requests have
// to be made within the signal itself.
TEST_F(FurtherObservers, SQLiteRescansWhenTheOwnerStopsBeingKeyWithANewerLog)
{
    const QString database = folder.filePath(QStringLiteral("Envelope Index"));
    ASSERT_TRUE(QVTest::writeFile(database));
    // SQLite in write-ahead mode puts changes into the "-wal" file first and may leave the
    // database file untouched for a while, so the dates of both files matter.
    ASSERT_TRUE(QVTest::writeFile(database + QStringLiteral("-wal")));
    setModificationTime(database, 1'000'000);
    setModificationTime(database + QStringLiteral("-wal"), 1'000'000);
    auto observer = QVZRSQLiteObserver::observer(enabledRule(), database, QStringLiteral("org.example.Mail"));
    // Plays a change of the key window away from the given application. The process that becomes
    // key is passed as null, since the test is about the one that was left.
    const auto keyWindowChange = [&](const QString &previous) {
        emit QVZRActiveWindowProcessObserver::announcements().activeWindowProcessDidChange(nullptr,
                                                                                           process(previous));
    };
    // The log changes while the application stays key: nothing yet.
    setModificationTime(database + QStringLiteral("-wal"), 1'000'100);
    keyWindowChange(QStringLiteral("org.example.Other"));
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    keyWindowChange(QStringLiteral("org.example.Mail"));
    // The log was already newer at the previous signal, but another application had lost the key
    // window then. The change was not used up by that and counts now.
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    // The same dates again: nothing.
    keyWindowChange(QStringLiteral("org.example.Mail"));
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    observer->invalidate();
    setModificationTime(database, 1'000'200);
    keyWindowChange(QStringLiteral("org.example.Mail"));
    EXPECT_EQ(indexingCenter->requests.size(), 1);

    // One made afresh is told; once destroyed, it is told nothing.
    observer = QVZRSQLiteObserver::observer(enabledRule(), database, QStringLiteral("org.example.Mail"));
    // Only the database file changes this time, so either of the two files is enough to cause a
    // request.
    setModificationTime(database, 1'000'300);
    keyWindowChange(QStringLiteral("org.example.Mail"));
    EXPECT_EQ(indexingCenter->requests.size(), 2);
    observer.reset();
    setModificationTime(database, 1'000'400);
    keyWindowChange(QStringLiteral("org.example.Mail"));
    EXPECT_EQ(indexingCenter->requests.size(), 2);
}

// A missing file counts as a change, but just once: after the next check its absence is the known
// state, and five more seconds bring no second request.
TEST_F(FurtherObservers, DeletedObservedFileIsAChange)
{
    const QString first = folder.filePath(QStringLiteral("a.plist"));
    const QString second = folder.filePath(QStringLiteral("b.plist"));
    ASSERT_TRUE(QVTest::writeFile(first));
    ASSERT_TRUE(QVTest::writeFile(second));
    // Both files are given to one observer, so the loss of either leads to a request for the same
    // rule.
    auto observer = QVZRFileModificationDateObserver::observer(enabledRule(), {first, second});
    clock->advance(5);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    QFile::remove(first);
    clock->advance(5);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    clock->advance(5);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    observer->invalidate();
    QFile::remove(second);
    // A longer stretch than the earlier steps of 5 s, so that any check still running would have
    // seen the second file gone.
    clock->advance(20);
    EXPECT_EQ(indexingCenter->requests.size(), 1);
}

// Deleting the file is the same change that the plain file observer reports in the test above.
// Here it gives no request, because the application that owns the file is not running and the
// check is skipped.
TEST_F(FurtherObservers, AppFileDatesAreComparedOnlyWhileTheApplicationRuns)
{
    const QString file = folder.filePath(QStringLiteral("Shortcuts.sqlite"));
    ASSERT_TRUE(QVTest::writeFile(file));
    auto observer = QVZRAppFileModificationDateObserver::observer(enabledRule(), {file},
                                                                  QStringLiteral("org.example.NotRunning"));
    QFile::remove(file);
    clock->advance(10);
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    EXPECT_FALSE(observer->shouldPerformCheck());
}

// The file is rewritten twice. The first time only a key outside the observed list differs, the
// second time the observed one goes from 0 to 1, and only that asks for an update.
TEST_F(FurtherObservers, UnobservedDefaultsKeyChangesNothing)
{
    const QString path = QVZRUserDefaultsObserver::domainFilePath(QStringLiteral("org.example.AddressBook"));
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"ABNameDisplay", 0}, {"Other", 1}},
                                          QVPropertyList::Format::XML));
    // Made directly and asked through its own method, so no file watching takes part in the
    // result.
    auto observer = std::make_shared<QVZRUserDefaultsObserver>(enabledRule(), QStringLiteral("org.example.AddressBook"),
                                                               QStringList{QStringLiteral("ABNameDisplay")});
    EXPECT_EQ(observer->observedPaths(), QStringList{path});
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"ABNameDisplay", 0}, {"Other", 2}},
                                          QVPropertyList::Format::XML));
    EXPECT_FALSE(observer->shouldUpdateIndexForPath(path));
    ASSERT_TRUE(QVPropertyList::writeFile(path, QVariantMap{{"ABNameDisplay", 1}, {"Other", 2}},
                                          QVPropertyList::Format::XML));
    EXPECT_TRUE(observer->shouldUpdateIndexForPath(path));
    // Asking has a side effect: the answer true also stores the new value, so the same file gives
    // false the second time. A caller must not ask merely to look, or the change is used up.
    EXPECT_FALSE(observer->shouldUpdateIndexForPath(path));
}

// The predicate decides whose state counts. The observer's own rule and another rule of the plain
// kind are turned down by it, and the TestSubRule is let through.
TEST_F(FurtherObservers, ObservationStateOfOtherRulesCountsThroughThePredicate)
{
    auto rule = enabledRule();
    auto other = enabledRule<TestSubRule>();
    auto observer = QVZRIndexingRuleObservationStateObserver::observer(
        rule, [](const std::shared_ptr<QVZRIndexingRule> &changed) {
            // Tests the pointer first, so that a call without a rule is answered with false
            // instead of being followed.
            return changed && changed->className() == QLatin1String("TestSubRule");
        });
    QVZRIndexingRuleAnnouncements &announcements = QVZRIndexingRule::announcements();
    emit announcements.observationStateDidChange(rule.get());
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    // The temporary rule lives until the end of this statement, so it still exists while the
    // signal is being handled.
    emit announcements.observationStateDidChange(enabledRule().get());
    EXPECT_TRUE(indexingCenter->requests.isEmpty());
    emit announcements.observationStateDidChange(other.get());
    EXPECT_EQ(indexingCenter->requests.size(), 1);
    observer->invalidate();
    emit announcements.observationStateDidChange(other.get());
    EXPECT_EQ(indexingCenter->requests.size(), 1);
}

// The observer finds mounts and unmounts by comparing the table with the one it knew before. The
// second line appearing is a mount, its disappearance an unmount, and each becomes a request with
// its own reason.
TEST_F(FurtherObservers, VolumeChangesAskWithTheirNames)
{
    const QString table = folder.filePath(QStringLiteral("mountinfo"));
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    // Set before the observer is made, so that its starting point is the test's table with the
    // root volume alone and not the machine's real one.
    QVZRVolumeObserver::setMountTablePath(table);
    auto observer = QVZRVolumeObserver::observer(enabledRule());
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "40 22 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"));
    // Called by hand in place of the system's notice that the table has changed.
    observer->mountTableDidChange();
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    observer->mountTableDidChange();
    QVZRVolumeObserver::setMountTablePath(QString());
    EXPECT_EQ(reasons(), (QStringList{QStringLiteral("VolumeObserver received QVWorkspaceDidMountNotification"),
                                      QStringLiteral("VolumeObserver received QVWorkspaceDidUnmountNotification")}));
}

TEST_F(FurtherObservers, VolumeChangesAreAnnouncedWithTheirMountPoints)
{
    const QString table = folder.filePath(QStringLiteral("mountinfo"));
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    QVZRVolumeObserver::setMountTablePath(table);
    auto observer = QVZRVolumeObserver::observer(enabledRule());
    QStringList announced;
    // The announcements object is shared and outlives the test, while the lambdas refer to a local
    // list. This object ends their connections when it is destroyed, which happens before the list
    // goes, as it is declared after it.
    QObject listener;
    QObject::connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didMount, &listener,
                     [&announced](const QString &path) { announced.append(QStringLiteral("Mount ") + path); });
    QObject::connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didUnmount, &listener,
                     [&announced](const QString &path) { announced.append(QStringLiteral("Unmount ") + path); });
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                         "40 22 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"));
    observer->mountTableDidChange();
    // Nothing changed: nothing announced.
    observer->mountTableDidChange();
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    observer->mountTableDidChange();
    QVZRVolumeObserver::setMountTablePath(QString());
    // Each volume is named by its mount point, the fifth field of its line. The root volume is in
    // every version of the table and so is not announced.
    EXPECT_EQ(announced, (QStringList{QStringLiteral("Mount /media/stick"), QStringLiteral("Unmount /media/stick")}));
}

// The table may be read on another thread: each volume it tells of reaches
// an observer of the main thread there, once, when the loop runs; an
// observer gone before then hears nothing.
TEST_F(FurtherObservers, VolumesToldOnAnotherThreadReachTheMainThreadOnce)
{
    const QString table = folder.filePath(QStringLiteral("mountinfo"));
    ASSERT_TRUE(QVTest::writeFile(table, "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"));
    QVZRVolumeObserver::setMountTablePath(table);
    // A guard instead of a last line, because a failing ASSERT below would leave the test early
    // and skip the reset.
    const auto restore = qScopeGuard([] { QVZRVolumeObserver::setMountTablePath(QString()); });
    // Its rule is gone: the rescan it would ask for is no part of this.
    auto observer = QVZRVolumeObserver::observer(makeRule<TestRule>());
    QStringList heard;
    QList<QThread *> heardOn;
    int heardByGone = 0;
    QObject listener;
    // Held by a pointer, so that it can be destroyed in the middle of the test, between the
    // emission and its delivery.
    auto gone = std::make_unique<QObject>();
    // The context object belongs to the main thread, so Qt queues the call there when the signal
    // is emitted elsewhere. The lambda can therefore fill the lists without a lock.
    QObject::connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didMount, &listener,
                     [&](const QString &path) {
                         heard.append(path);
                         heardOn.append(QThread::currentThread());
                     });
    QObject::connect(&QVZRVolumeObserver::announcements(), &QVZRVolumeAnnouncements::didMount, gone.get(),
                     [&heardByGone] { ++heardByGone; });
    ASSERT_TRUE(QVTest::writeFile(table,
                                  "22 1 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                  "40 22 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"));
    std::thread reader([&] { observer->mountTableDidChange(); });
    reader.join();
    // The reading thread has finished, yet the main loop has not run, so the announcement must
    // still be waiting.
    EXPECT_TRUE(heard.isEmpty());
    // Destroying the receiver removes the calls queued for it, so its counter has to stay at 0.
    gone.reset();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !heard.isEmpty(); }));
    // One more turn of the loop, so that a second delivery of the same volume would make the list
    // longer and fail the comparison below.
    QVTest::spinEventLoop();
    EXPECT_EQ(heard, QStringList{QStringLiteral("/media/stick")});
    EXPECT_EQ(heardOn, QList<QThread *>{QCoreApplication::instance()->thread()});
    EXPECT_EQ(heardByGone, 0);
}

// The casts give null if the factory returns another kind of observer. For the notification
// observer the delay is checked too, since the factory has to hand it on and not just create the
// object.
TEST_F(FurtherObservers, FactoryMakesTheEngineKinds)
{
    QVZREngineIndexObserverFactory factory;
    auto rule = enabledRule();
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRPathObserver>(factory.pathObserver(rule, {folder.path()}, true)));
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRSQLiteObserver>(factory.sqliteObserver(rule, "/x.db", "org.x")));
    auto notification = std::dynamic_pointer_cast<QVZRNotificationObserver>(factory.notificationObserver(
        rule, {&QVFileTagSettings::announcements(), &QVFileTagSettingsAnnouncements::didChange}, 1.0));
    ASSERT_TRUE(notification);
    EXPECT_EQ(notification->indexUpdateDelay(), 1.0);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVZRVolumeObserver>(factory.volumeObserver(rule)));
}

// Replaces the list of running applications between two looks of the poller, so the differences
// have to come out as one quit and one launch.
TEST_F(FurtherObservers, PollerPostsLaunchesAndQuits)
{
    QStringList seen;
    QObject context;
    QVZRRunningApplicationsPoller &poller = QVZRRunningApplicationsPoller::sharedPoller();
    // Connects the same lambda to both signals. The flag is captured by value, so each connection
    // keeps its own word, "launch" or "quit".
    for (const bool launch : {true, false}) {
        QObject::connect(
            &poller,
            launch ? &QVZRRunningApplicationsPoller::applicationDidLaunch
                   : &QVZRRunningApplicationsPoller::applicationDidTerminate,
            &context, [&seen, launch](const QVObservedApplication &application) {
                seen.append(QStringLiteral("%1 %2").arg(launch ? u"launch" : u"quit", application.bundleIdentifier));
            });
    }
    // A source whose list the test sets by hand. The calls that act on applications do nothing,
    // and activation simply reports success.
    struct Source : QVRunningApplicationSource
    {
        QList<std::shared_ptr<QVRunningApplication>> runningApplications() override { return applications; }
        // Searches the current list by process number and gives null when no application has it,
        // as after a quit.
        std::shared_ptr<QVRunningApplication> runningApplication(pid_t pid) override
        {
            for (const auto &application : applications) {
                if (application->processIdentifier() == pid)
                    return application;
            }
            return nullptr;
        }
        pid_t frontProcessIdentifier() override { return 0; }
        pid_t nextToFrontProcessIdentifier() override { return 0; }
        bool activate(pid_t) override { return true; }
        void hide(const QList<pid_t> &) override { }
        void terminate(pid_t) override { }
        void forceTerminate(pid_t) override { }
        QList<std::shared_ptr<QVRunningApplication>> applications;
    };
    auto source = std::make_shared<Source>();
    const auto application = [](pid_t pid, const QString &id) {
        return std::make_shared<QVRunningApplication>(
            QVRunningApplication::Properties{pid, 1, QStringLiteral("/usr/bin/a"), QStringLiteral("/a/%1.desktop").arg(id), id, id},
            false);
    };
    source->applications = {application(10, "org.example.A")};
    QVProcess::setRunningApplicationSource(source);
    // What runs at this moment becomes the starting point and is not announced as a launch, which
    // is why the final list has no launch of the first application.
    poller.beginWatching();
    // What runs then is listed on a worker: the source changes once it is back.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !poller.isListing(); }));
    // Exchanges the whole list at once: process 10 is gone and 11 is new. Done any earlier, the
    // worker might have read this list as the starting point, and poll() would have found no
    // difference.
    source->applications = {application(11, "org.example.B")};
    poller.poll();
    poller.endWatching();
    // The source is set for the whole process, so it is taken out again before later tests run.
    QVProcess::setRunningApplicationSource(nullptr);
    // Fixes the order within one poll as well: the quit is posted before the launch.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("quit org.example.A"), QStringLiteral("launch org.example.B")}));
}

} // namespace

} // namespace zinnor
