/*
 * Follows a service request from performService to its end. If the application already runs, the
 * service is performed at once; otherwise the application is launched, and the request waits until
 * the launch monitor announces it and the delay has passed. The desktop entry starts only a
 * recording program, so the application counts as launched when the test adds it to the running
 * list or emits the signal itself. Results are read from the log, from the recorded runs and from
 * livePerformers, which holds the requests that still wait. That list and the monitor are shared
 * by the tests, so no request may outlast its test.
 */
#include "QVApplicationLaunchMonitor.h"
#include "QVInterApplicationServices.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVServicePerformer.h"
#include "QVUserDefaults.h"

#include "DesktopFixtures.h"
#include "FakeRunningApplications.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace zinnor {

using DesktopFixtures::Recorder;

namespace {

const QString kTitle = QStringLiteral("Define");
const QString kLexicon = QStringLiteral("org.test.Lexicon");
constexpr pid_t kLexiconPid = 400001;
constexpr pid_t kOtherPid = 400002;

// The line logged once a request gets as far as performing, for the defaults: Unable to perform
// service "Define" of org.test.Lexicon. The tests count it as the sign that the attempt was made,
// not that the application did something.
QString performedLine(const QString &title, const QString &identifier)
{
    return QStringLiteral("Unable to perform service \"%1\" of %2").arg(title, identifier);
}

QString launchFailureLine(const QString &title, const QString &identifier)
{
    return QStringLiteral("Can't perform service \"%1\" -- Unable to launch %2").arg(title, identifier);
}

// An installed application "org.test.Lexicon" whose program records its
// runs, running applications that the test decides, and the log.
class ServicePerformer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers each alert with 0 at once, so a request that fails can't hold up the test with a
        // dialog.
        QVSetAlertPresenter([](const QVAlertRequest &) { return 0; });
        entry = DesktopFixtures::writeEntry(kLexicon, DesktopFixtures::execOf(lexicon.path, QString()));
    }

    void TearDown() override
    {
        // A request left waiting would wait in the next test: its application
        // launches now.
        if (!QVServicePerformer::livePerformers().isEmpty()) {
            ADD_FAILURE() << "requests still wait";
            for (const auto &performer : QVServicePerformer::livePerformers())
                postLaunch(performer->bundleIdentifier());
            // The signal only starts each request's delay, so the requests need the event loop
            // before they are gone.
            QVTest::waitUntil([] { return QVServicePerformer::livePerformers().isEmpty(); });
        }
        EXPECT_FALSE(QVApplicationLaunchMonitor::sharedMonitor().isWatching());
        QVSetAlertPresenter(nullptr);
    }

    // Announces a launch without any listing. The path is empty and the pid 0, so a waiting
    // request can recognise its application by the identifier alone.
    static void postLaunch(const QString &identifier)
    {
        emit QVApplicationLaunchMonitor::sharedMonitor().applicationDidLaunch({identifier, QString(), 0});
    }

    // Counts since the last log.clear(), or since the fixture was made if the log was not cleared.
    int performed(const QString &title = kTitle, const QString &identifier = kLexicon) const
    {
        return log.count(performedLine(title, identifier));
    }

    Recorder lexicon{QStringLiteral("lexicon")};
    QString entry;
    FakeRunningApplications running;
    QVTest::LogCapture log;
};

} // namespace

TEST_F(ServicePerformer, ARunningApplicationGetsTheServiceAtOnce)
{
    // The order matters: the fake's hidden list is never emptied, so a round that hides must come
    // after the one that expects an empty list. Adding the same pids again only replaces their
    // entries, and the log is cleared so that each round counts its own single line.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hiding the others" : "not hiding");
        running.add(kLexiconPid, entry, kLexicon);
        running.add(kOtherPid, QStringLiteral("/apps/org.test.Other.desktop"), QStringLiteral("org.test.Other"));
        log.clear();
        // The delay of 5 seconds would show if it were applied, as the checks below run without
        // waiting.
        QVServicePerformer::performService(kTitle, kLexicon, QStringLiteral("word"), hide, 5.0);
        // Performed before the call returns: no delay, no launch.
        EXPECT_EQ(performed(), 1);
        EXPECT_TRUE(QVServicePerformer::livePerformers().isEmpty());
        EXPECT_EQ(log.count(QStringLiteral("did clean up: {()}")), 1);
        EXPECT_EQ(running.hidden(), hide ? QList<pid_t>{kOtherPid} : QList<pid_t>{});
    }
    // Gives a program started by mistake 100 ms to record its run.
    QVTest::spinEventLoop(100);
    EXPECT_TRUE(lexicon.runs().isEmpty());
}

TEST_F(ServicePerformer, ALaunchedApplicationGetsTheServiceAfterItsLaunchAndTheDelay)
{
    constexpr double delay = 0.3;
    QVServicePerformer::performService(kTitle, kLexicon, QStringLiteral("word"), false, delay);
    ASSERT_EQ(QVServicePerformer::livePerformers().size(), 1);
    // Holding the pointer keeps the performer alive after it leaves livePerformers, so its state
    // can still be asked at the end.
    const std::shared_ptr<QVServicePerformer> performer = QVServicePerformer::livePerformers().first();
    EXPECT_TRUE(performer->isObserving());
    EXPECT_EQ(string(*performer->pasteboard()), QStringLiteral("word"));
    ASSERT_EQ(lexicon.waitForRuns(1).size(), 1);

    // Heard after the performer, when it has seen the launch.
    QStringList launches;
    // How often the service had been performed when each launch was announced. Slots run in the
    // order of their connection and the performer connected first, so a 0 for Lexicon shows that
    // it heard the launch and still held back for the delay.
    QList<int> performedAtLaunch;
    QElapsedTimer sinceLaunch;
    auto observer = std::make_unique<QObject>();
    QObject::connect(&QVApplicationLaunchMonitor::sharedMonitor(), &QVApplicationLaunchMonitor::applicationDidLaunch,
                     observer.get(), [&](const QVObservedApplication &application) {
                         launches.append(application.bundleIdentifier);
                         performedAtLaunch.append(performed());
                         sinceLaunch.start();
                     });

    // Another application starts first: nothing happens.
    running.add(kOtherPid, QStringLiteral("/apps/org.test.Other.desktop"), QStringLiteral("org.test.Other"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return launches.size() == 1; }));
    EXPECT_EQ(performed(), 0);
    EXPECT_TRUE(performer->isObserving());

    running.add(kLexiconPid, entry, kLexicon);
    ASSERT_TRUE(QVTest::waitUntil([&] { return launches.size() == 2; }));
    EXPECT_EQ(launches.last(), kLexicon);
    EXPECT_EQ(performedAtLaunch.last(), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return performed() == 1; }));
    // The delay is 300 ms. The 50 ms less allow for an early timer and for this clock starting
    // slightly after the performer has heard the launch.
    EXPECT_GE(sinceLaunch.elapsed(), 250);
    observer.reset();
    EXPECT_TRUE(QVServicePerformer::livePerformers().isEmpty());
    EXPECT_FALSE(performer->isObserving());
    // A later launch of the same application does not repeat the service.
    postLaunch(kLexicon);
    // Longer than the delay of 300 ms, so a repeated service would have been logged by now.
    QVTest::spinEventLoop(400);
    EXPECT_EQ(performed(), 1);
}

TEST_F(ServicePerformer, TwoRequestsShareOneLaunchAndBothPerform)
{
    QVServicePerformer::performService(kTitle, kLexicon, QStringLiteral("one"), false, 0.0);
    QVServicePerformer::performService(kTitle, kLexicon, QStringLiteral("two"), false, 0.0);
    EXPECT_EQ(QVServicePerformer::livePerformers().size(), 2);
    ASSERT_EQ(lexicon.waitForRuns(1).size(), 1);
    // Time for a second run to show up. Even with a delay of 0 neither request performs yet: the
    // program has run, but no launch was announced.
    QVTest::spinEventLoop(300);
    EXPECT_EQ(lexicon.runs().size(), 1);
    EXPECT_EQ(performed(), 0);

    postLaunch(kLexicon);
    ASSERT_TRUE(QVTest::waitUntil([&] { return performed() == 2; }));
    EXPECT_TRUE(QVServicePerformer::livePerformers().isEmpty());
}

TEST_F(ServicePerformer, AnApplicationThatCannotLaunchEndsTheRequest)
{
    const QString unstartable = QStringLiteral("org.test.Unstartable");
    DesktopFixtures::writeEntry(unstartable, QStringLiteral("/nonexistent/program"));
    // Two ways to fail: no desktop entry at all, and an entry whose program doesn't exist. Both
    // must be settled before performService returns, as nothing here runs the event loop.
    for (const QString &identifier : {QStringLiteral("org.test.Missing"), unstartable}) {
        SCOPED_TRACE(identifier.toStdString());
        log.clear();
        QVServicePerformer::performService(kTitle, identifier, QStringLiteral("word"), false, 0.0);
        EXPECT_EQ(log.count(launchFailureLine(kTitle, identifier)), 1);
        EXPECT_EQ(log.count(QStringLiteral("did clean up: {()}")), 1);
        EXPECT_EQ(performed(kTitle, identifier), 0);
        EXPECT_TRUE(QVServicePerformer::livePerformers().isEmpty());
        EXPECT_FALSE(QVApplicationLaunchMonitor::sharedMonitor().isWatching());
    }
}

TEST_F(ServicePerformer, DictionaryLookUpRunsItsService)
{
    const QString dictionary = QVInterApplicationServices::dictionaryBundleIdentifier();
    const QString lookUp = QStringLiteral("Look Up in Dictionary");

    // Without a dictionary application.
    QVInterApplicationServices::lookUpInDictionary(QStringLiteral("zinnia"), false);
    EXPECT_EQ(log.count(launchFailureLine(lookUp, dictionary)), 1);

    // With one, with the delay of the user default.
    Recorder program(QStringLiteral("dictionary"));
    const QString dictionaryEntry
        = DesktopFixtures::writeEntry(dictionary, DesktopFixtures::execOf(program.path, QString()));
    QVUserDefaults::standardUserDefaults().setDouble(0.125, QStringLiteral("DictionaryLookUpDelay"));
    QVInterApplicationServices::lookUpInDictionary(QStringLiteral("zinnia"), true);
    // The request has taken its delay by now, as the check for 0.125 below shows. The default is
    // removed before the first ASSERT so that a failure can't leave it set for other tests.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("DictionaryLookUpDelay"));
    ASSERT_EQ(QVServicePerformer::livePerformers().size(), 1);
    const std::shared_ptr<QVServicePerformer> performer = QVServicePerformer::livePerformers().first();
    EXPECT_EQ(performer->serviceTitle(), lookUp);
    EXPECT_EQ(performer->bundleIdentifier(), dictionary);
    // An exact comparison works because 0.125 is a power of two and has an exact binary form.
    EXPECT_EQ(performer->delay(), 0.125);
    EXPECT_TRUE(performer->hideOthers());
    EXPECT_EQ(string(*performer->pasteboard()), QStringLiteral("zinnia"));
    ASSERT_EQ(program.waitForRuns(1).size(), 1);
    running.add(kOtherPid, dictionaryEntry, dictionary);
    EXPECT_TRUE(QVTest::waitUntil([&] { return performed(lookUp, dictionary) == 1; }));
}

} // namespace zinnor
