// The start-up and termination: the Trash check, files handed in before
// start-up ends, URLs handed in, reopening, the window at login and the
// time of quitting, and a save that fails when a signal asks to quit.
#include "QVPropertyList.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"
#include "QVZRAppDelegate.h"
#include "QVZRApplicationReopen.h"
#include "QVZRConfiguration.h"
#include "QVZRHabitsStore.h"
#include "QVZRItemStore.h"
#include "QVZRScripting.h"
#include "QVZRUserDefaults.h"
#include "ShellTestSupport.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Takes the place of the process's scripting object and notes each command URL that the delegate
// passes on, without running it. It is installed through setSharedInstance, not through the
// delegate's options.
class RecordingScripting : public QVZRScripting
{
public:
    // The string and its local flag, in the order of the calls.
    QList<std::pair<QString, bool>> performed;
    bool openZinnorCommandURLString(const QString &string, bool local) override
    {
        // The answer is true for whatever string comes in, so a refusal seen in a test was decided
        // by the delegate before this call and leaves no entry in the list.
        performed.append({string, local});
        return true;
    }
};

// Gives each test a set of options whose ways out of the process (exiting, opening a URL) only
// write to lists here. A test that needs other options changes them before it constructs its
// delegate.
class AppDelegate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QVZRUserDefaults::registerDefaults();
        scripting = std::make_shared<RecordingScripting>();
        // The fixture keeps its own reference too, because the tests read the recorded calls
        // through it.
        QVZRScripting::setSharedInstance(scripting);
        options.bundlePath = QDir::home().filePath(QStringLiteral("Applications/Zinnor"));
        // Recording the code instead of leaving the process lets the test go on after a quit and
        // check both the code and how often it was asked for.
        options.exit = [this](int code) { exitCodes.append(code); };
        // True reports the URL as opened, which getURL needs to answer success itself. A URL that
        // the delegate refuses never gets here, so the length of the list tells the two apart.
        options.openURL = [this](const QUrl &url) {
            opened.append(url);
            return true;
        };
        // Reads the member at the time of the call, so a test can still set sinceLogin after SetUp
        // has run.
        options.timeIntervalSinceLogin = [this] { return sinceLogin; };
        // Opening for writing creates a real, empty file, since the delegate refuses paths that do
        // not exist. It lies in the temporary folder and goes with it when the fixture is
        // destroyed.
        QFile file(m_files.filePath(QStringLiteral("a.txt")));
        file.open(QIODevice::WriteOnly);
        path = file.fileName();
    }
    // The instance belongs to the whole process, so it is let go here before the next test
    // installs its own.
    void TearDown() override { QVZRScripting::setSharedInstance(nullptr); }

    // As a member it is in place before SetUp runs and stays until after TearDown. The tests read
    // from it how often the window was shown and which files were pasted.
    InstalledWindowFakes fakes;
    std::shared_ptr<RecordingScripting> scripting;
    QVZRAppDelegate::Options options;
    QList<int> exitCodes;
    QList<QUrl> opened;
    // Seconds. An hour is long after login, so the start shows the window unless a test lowers the
    // value.
    double sinceLogin = 3600;
    QString path;

private:
    QTemporaryDir m_files;
};

} // namespace

TEST_F(AppDelegate, CopyInTheTrashQuitsOnTheFirstButtonBeforeTheIndexAndHabitsLoad)
{
    // The last checks ask whether the configuration and the habits were loaded at all in this
    // process. Once an earlier test has loaded them those checks say nothing about this start,
    // hence the skip.
    if (QVZRConfiguration::isConfigurationInitialized())
        GTEST_SKIP() << "an earlier test of this process loaded the configuration";
    // The files folder of the user's Trash, so the application appears to run from a copy that was
    // thrown away.
    options.bundlePath = QDir::home().filePath(QStringLiteral(".local/share/Trash/files/Zinnor"));
    QVZRAppDelegate delegate(options);
    // Has to exist before runStartUp, which asks the question; 0 stands for the first button.
    AnsweringAlerts alerts(0);
    EXPECT_FALSE(delegate.runStartUp());
    // Lets work that the start may have posted run first, so the checks below would also notice an
    // index loaded late.
    QCoreApplication::processEvents();
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_EQ(alerts.asked.size(), 1);
    EXPECT_FALSE(delegate.isLaunchFinished());
    EXPECT_FALSE(QVZRConfiguration::isConfigurationInitialized());
    // A null cast means that the default habits are some other kind of object, so the stored ones
    // were not put in place.
    EXPECT_EQ(dynamic_cast<QVZRHabitsStore *>(&QVZRHabits::defaultHabits()), nullptr);
}

TEST_F(AppDelegate, FilesBeforeStartUpEndsFirstBatchHeldSecondRefused)
{
    QVZRAppDelegate delegate(options);
    EXPECT_TRUE(delegate.openFiles({path}));
    // The first batch is accepted but still held, and while it is held a further one is refused,
    // even with the same existing path. The caller learns this from the false answer.
    EXPECT_FALSE(delegate.openFiles({path}));
    EXPECT_FALSE(delegate.openFiles({QStringLiteral("/no/such/file")}));
    EXPECT_TRUE(fakes.controller->pasted.isEmpty());

    ASSERT_TRUE(delegate.runStartUp());
    EXPECT_TRUE(delegate.isReadyToOpenFiles());
    EXPECT_TRUE(fakes.controller->pasted.isEmpty()) << "opened on the next pass";
    QCoreApplication::processEvents();
    // Exactly one batch arrives: the two refused ones were dropped, not queued behind the first.
    EXPECT_EQ(fakes.controller->pasted, QList<QStringList>{QStringList{path}});
    EXPECT_TRUE(fakes.controller->indication);
    // Afterwards every batch opens at once.
    EXPECT_TRUE(delegate.openFiles({path}));
    EXPECT_EQ(fakes.controller->pasted.size(), 2);
}

// A damaged settings file is told on the desktop, with where it went,
// whether found before the start or while Zinnor runs.
TEST_F(AppDelegate, ADamagedSettingsFileIsToldWithWhereItWent)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // Writes a property list that breaks off inside a key tag and cannot be parsed, then makes the
    // settings read it. ASSERT_TRUE leaves only this lambda, so the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    const auto damage = [&defaults] {
        ASSERT_TRUE(QVTest::writeFile(defaults.filePath(), "<?xml version=\"1.0\"?><plist><dict><key>Ke"));
        defaults.reload();
    };
    // Set before the damage so that the test can check afterwards that the value outlived the
    // unreadable file.
    defaults.setString(QStringLiteral("Control+Alt+Space"), QStringLiteral("DamagedFileTestKey"));
    // The first damage happens before there is a delegate, so the start itself has to find it and
    // tell it.
    ASSERT_NO_FATAL_FAILURE(damage());
    QList<QVUserNotification> told;
    options.notifyUser = [&told](const QVUserNotification &notification) { told.append(notification); };
    QVZRAppDelegate delegate(options);
    ASSERT_TRUE(delegate.runStartUp());
    ASSERT_EQ(told.size(), 1);
    // Copied now, because the second damage below replaces the path in the record.
    const QString aside = defaults.damagedFile()->setAsidePath;
    EXPECT_TRUE(told[0].informativeText.contains(aside)) << qPrintable(told[0].informativeText);
    EXPECT_TRUE(told[0].informativeText.contains(QStringLiteral("took its place")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("DamagedFileTestKey")), QStringLiteral("Control+Alt+Space"));

    // This time the delegate is running. The second notification is expected as soon as the reload
    // returns, with no pass of the event loop between.
    ASSERT_NO_FATAL_FAILURE(damage());
    ASSERT_EQ(told.size(), 2);
    EXPECT_NE(defaults.damagedFile()->setAsidePath, aside);
    EXPECT_TRUE(told[1].informativeText.contains(defaults.damagedFile()->setAsidePath));
    // The settings are shared by the process: the key and the record of the damage would otherwise
    // still be there when a later test starts a delegate.
    defaults.removeObjectForKey(QStringLiteral("DamagedFileTestKey"));
    defaults.forgetDamagedFileForTesting();
}

TEST_F(AppDelegate, WindowStaysHiddenAtLoginAndShowsLater)
{
    // One value on each side of the limit: 10 seconds after login the window stays hidden (shown
    // is 0), after 3600 it is shown once. The 60 in the check below only separates these two
    // values.
    for (const double since : {10.0, 3600.0}) {
        sinceLogin = since;
        // The fakes outlive the round, so the count starts again for each delegate.
        fakes.manager->shown = 0;
        QVZRAppDelegate delegate(options);
        ASSERT_TRUE(delegate.runStartUp());
        EXPECT_EQ(fakes.manager->shown, since > 60 ? 1 : 0) << since;
        EXPECT_TRUE(fakes.manager->isPreventingShowingZinnorWindowWhenAppBecomesActive());
    }
}

TEST_F(AppDelegate, WindowAndHotKeysComeFirstAndTheIndexFollowsBehindThem)
{
    // A configuration an earlier test of this process loaded is let go: this
    // start loads its own.
    QVZRItemStore::setSharedStore(nullptr);
    // Without this the step names below could read "with the index" from the first step on,
    // whatever this start does.
    QVZRConfiguration::releaseSharedConfiguration();
    QStringList steps;
    // Adds to each name whether the configuration was loaded at the moment the step ran, so one
    // list shows both the order of the steps and where the index came in.
    const auto step = [&steps](const QString &name) {
        steps.append(name
                     + (QVZRConfiguration::isConfigurationInitialized() ? QStringLiteral(" with the index")
                                                                       : QStringLiteral(" without the index")));
    };
    // With this set, runStartUp returns once the window is there, and the rest of the start
    // follows in later passes of the event loop, up to startUpFinished.
    options.loadIndexBehindWindow = true;
    options.installWindowManager = [&] { step(QStringLiteral("window and hot keys")); };
    options.installClipboardHistory = [&] { step(QStringLiteral("clipboard history")); };
    options.checkHotKeyConflict = [&] { step(QStringLiteral("conflict check")); };
    QVZRAppDelegate delegate(options);
    bool finished = false;
    // Connected before the start, so the signal cannot be missed however early it comes.
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, [&finished] { finished = true; });

    ASSERT_TRUE(delegate.runStartUp());
    // The window is there (and shown, long after login) before the index.
    EXPECT_EQ(steps, QStringList{QStringLiteral("window and hot keys without the index")});
    EXPECT_EQ(fakes.manager->shown, 1);
    EXPECT_FALSE(QVZRConfiguration::isConfigurationInitialized());
    EXPECT_FALSE(finished);
    EXPECT_FALSE(delegate.isReadyToOpenFiles());

    ASSERT_TRUE(QVTest::waitUntil([&] { return finished; }, 10000));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("window and hot keys without the index"),
                                  QStringLiteral("clipboard history with the index"),
                                  QStringLiteral("conflict check with the index")}));
    EXPECT_TRUE(QVZRConfiguration::isConfigurationInitialized());
    EXPECT_TRUE(delegate.isReadyToOpenFiles());
}

// The hot keys arrive on a socket. Input that waits when a step of the start
// is due is handled before that step, in every pass: one press that arrives
// while the window is made, another while the engine is installed, a third
// while the index configuration loads. The window's drawing ahead comes
// after the index configuration, whose rules read their caches meanwhile.
TEST_F(AppDelegate, InputWaitingBeforeEachStepOfTheStartIsHandledFirst)
{
    QVZRItemStore::setSharedStore(nullptr);
    QVZRConfiguration::releaseSharedConfiguration();
    // Two connected ends: a byte written to the second makes the first readable, so the event loop
    // meets real waiting input as it does with hot keys.
    int sockets[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    QSocketNotifier notifier(sockets[0], QSocketNotifier::Read);
    QStringList steps;
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte = 0;
        // The byte has to be taken out, since the notifier goes on firing while anything is left
        // to read. The byte 1 is recorded as "hot key 1".
        ASSERT_EQ(::read(sockets[0], &byte, 1), 1);
        steps.append(QStringLiteral("hot key %1").arg(QLatin1Char(byte)));
    });
    // Called from inside a step, it only leaves a byte waiting. The press is recorded when the
    // event loop next handles the socket, so its place in the list shows what the start let go
    // first.
    const auto press = [&](char key) { ASSERT_EQ(::write(sockets[1], &key, 1), 1); };
    options.loadIndexBehindWindow = true;
    options.installWindowManager = [&] {
        steps.append(QStringLiteral("window"));
        press('1');
    };
    options.prepareWindow = [&] { steps.append(QStringLiteral("window drawn ahead")); };
    options.installIndexingEngine = [&] {
        steps.append(QStringLiteral("engine"));
        press('2');
    };
    options.configurationLoaded = [&] {
        steps.append(QStringLiteral("configuration"));
        press('3');
    };
    QVZRAppDelegate delegate(options);
    bool finished = false;
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, [&finished] { finished = true; });

    ASSERT_TRUE(delegate.runStartUp());
    ASSERT_TRUE(QVTest::waitUntil([&] { return finished; }, 10000));
    // Each press stands right after the step during which it arrived. Were two steps run without
    // handling input between them, "engine" would come before "hot key 1".
    EXPECT_EQ(steps, (QStringList{QStringLiteral("window"), QStringLiteral("hot key 1"), QStringLiteral("engine"),
                                  QStringLiteral("hot key 2"), QStringLiteral("configuration"),
                                  QStringLiteral("hot key 3"), QStringLiteral("window drawn ahead")}));
    ::close(sockets[0]);
    ::close(sockets[1]);
}

// The stored clipboard history is read off the main thread: the start goes
// on through the index and installs the history only once it is told the
// read is done, and finishes after it.
TEST_F(AppDelegate, ClipboardHistoryIsInstalledOnceItsReadIsDoneWithoutHoldingTheStart)
{
    QVZRItemStore::setSharedStore(nullptr);
    QVZRConfiguration::releaseSharedConfiguration();
    QStringList steps;
    options.loadIndexBehindWindow = true;
    options.installWindowManager = [&] { steps.append(QStringLiteral("window")); };
    options.installIndexingEngine = [&] { steps.append(QStringLiteral("engine")); };
    options.installClipboardHistory = [&] { steps.append(QStringLiteral("clipboard history")); };
    options.checkHotKeyConflict = [&] { steps.append(QStringLiteral("conflict check")); };
    // Holds the rest of the start until the test calls it, so the test decides when the read
    // counts as done.
    std::function<void()> readDone;
    QPointer<QObject> readContext;
    // Only notes the request and keeps what it was given. Nothing is called back from here, so the
    // start has to wait at this point.
    options.whenClipboardHistoryReadable = [&](QObject *context, std::function<void()> then) {
        steps.append(QStringLiteral("clipboard history asked for"));
        readContext = context;
        readDone = std::move(then);
    };
    QVZRAppDelegate delegate(options);
    bool finished = false;
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, [&finished] { finished = true; });

    ASSERT_TRUE(delegate.runStartUp());
    ASSERT_TRUE(QVTest::waitUntil([&] { return bool(readDone); }, 10000));
    // Asked for after the index configuration, which is there meanwhile.
    EXPECT_EQ(steps, (QStringList{QStringLiteral("window"), QStringLiteral("engine"),
                                  QStringLiteral("clipboard history asked for")}));
    EXPECT_TRUE(QVZRConfiguration::isConfigurationInitialized());
    EXPECT_EQ(readContext.data(), &delegate);
    // Another pass gives the start the chance to go on without the answer; the two checks after it
    // would show that.
    QCoreApplication::processEvents();
    EXPECT_FALSE(finished);
    EXPECT_FALSE(steps.contains(QStringLiteral("clipboard history")));

    readDone();
    ASSERT_TRUE(QVTest::waitUntil([&] { return finished; }, 10000));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("window"), QStringLiteral("engine"),
                                  QStringLiteral("clipboard history asked for"), QStringLiteral("clipboard history"),
                                  QStringLiteral("conflict check")}));
    EXPECT_TRUE(delegate.isReadyToOpenFiles());
}

TEST_F(AppDelegate, CommandURLsRunAsOutsideDataWebURLsOpenAndOthersAreRefused)
{
    QVZRAppDelegate delegate(options);
    // No start-up has run here: command URLs are carried out by a delegate that was merely
    // constructed.
    EXPECT_TRUE(delegate.getURL(QStringLiteral("x-zinnor:select?name=Safari")));
    ASSERT_EQ(scripting->performed.size(), 1);
    EXPECT_FALSE(scripting->performed.first().second) << "never local";
    EXPECT_TRUE(fakes.manager->isPreventingShowingZinnorWindowWhenAppBecomesActive());
    // Carrying out a command does not bring up the window by itself.
    EXPECT_EQ(fakes.manager->shown, 0);

    for (const char *url : {"https://example.org", "http://example.org/a?b", "mailto:someone@example.org"})
        EXPECT_TRUE(delegate.getURL(QString::fromLatin1(url))) << url;
    EXPECT_EQ(opened.size(), 3);
    // Beside foreign schemes there are two near misses: x-zinnorx begins like the command scheme
    // but is another one, and the https address has a space in its host, which makes it invalid.
    for (const char *url : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.org", "x-zinnorx:select",
                            "https://exa mple.org", "smb://server/share"}) {
        EXPECT_FALSE(delegate.getURL(QString::fromLatin1(url))) << url;
    }
    // Both counts are unchanged, so a refused URL reached neither the opener nor the scripting.
    EXPECT_EQ(opened.size(), 3);
    EXPECT_EQ(scripting->performed.size(), 1);
}

TEST_F(AppDelegate, ReopenGoesThroughTheInstalledHandler)
{
    QVZRAppDelegate delegate(options);
    // A message left at its default values is treated as a request to reopen, which shows the
    // window.
    EXPECT_TRUE(delegate.handleHandOff(QVZRHandOffMessage{}));
    EXPECT_EQ(fakes.manager->shown, 1);

    // The window's controller may install its own.
    int calls = 0;
    // Setting a handler returns the one it replaces. The new one counts its calls and answers true
    // through the comma expression.
    const auto previous = QVZRApplicationReopen::setHandler([&](bool) { return ++calls, true; });
    EXPECT_TRUE(delegate.handleHandOff(QVZRHandOffMessage{}));
    EXPECT_EQ(calls, 1);
    // The test's handler refers to the local count, so it must not stay installed once this test
    // ends.
    QVZRApplicationReopen::setHandler(previous);
}

TEST_F(AppDelegate, HandedInMessageAnswersFailureWhenAnythingWasRefused)
{
    QVZRAppDelegate delegate(options);
    ASSERT_TRUE(delegate.runStartUp());
    QVZRHandOffMessage message;
    message.kind = QVZRHandOffMessage::Kind::Open;
    // One good and one refused URL: a single refusal is enough to make the answer for the whole
    // message false.
    message.urls = {QStringLiteral("https://example.org"), QStringLiteral("javascript:alert(1)")};
    EXPECT_FALSE(delegate.handleHandOff(message));
    // The kind is still Open. Now the URL and the file are both acceptable, so the answer is true.
    message.urls = {QStringLiteral("https://example.org")};
    message.files = {path};
    EXPECT_TRUE(delegate.handleHandOff(message));
}

TEST_F(AppDelegate, QuittingStoresItsTime)
{
    QVZRAppDelegate delegate(options);
    delegate.terminate();
    EXPECT_EQ(exitCodes, QList<int>{0});
    const QVariant stored
        = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("LastTerminationTimestamp"));
    ASSERT_EQ(stored.typeId(), QMetaType::Double);
    // Seconds since 2001; the five allow for the time between quitting and this check.
    EXPECT_NEAR(stored.toDouble(), QVTimestamp::now().secondsSince2001(), 5);
}

TEST_F(AppDelegate, UnsavedIndexChangesAreAskedAboutButSavedOnASignal)
{
    // With autosave on the change would not stay unsaved, and there would be nothing to ask about.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    QVZRAppDelegate delegate(options);
    ASSERT_TRUE(delegate.runStartUp());
    QVZRConfiguration &configuration = QVZRConfiguration::sharedConfiguration();
    const std::shared_ptr<QVZRIndexingRule> rule = configuration.indexingRules().first();
    // Turning the rule's present state round makes this a real change whichever state it was
    // loaded with.
    ASSERT_TRUE(configuration.updateObject(rule, {{QStringLiteral("enabled"), !rule->isEnabled()}}));
    // The change counts when its undo group closes, at the end of the turn.
    QCoreApplication::processEvents();
    ASSERT_TRUE(configuration.hasChanges());
    {
        // Button 2 cancels and button 1 below discards. Each set of answers has its own block, so
        // it is gone before the next one is made.
        AnsweringAlerts cancel(2);
        EXPECT_FALSE(delegate.applicationShouldTerminate());
        EXPECT_EQ(cancel.asked.size(), 1);
    }
    {
        AnsweringAlerts discard(1);
        EXPECT_TRUE(delegate.applicationShouldTerminate());
        // Discarding only permits the quit. The changes are still there, and the signal case below
        // uses them.
        EXPECT_TRUE(configuration.hasChanges());
    }
    {
        // Were a question asked, this answer would cancel the quit. The empty list and the exit
        // code 0 show that the changes were saved without one.
        AnsweringAlerts never(2);
        delegate.terminateWithoutQuestions();
        EXPECT_TRUE(never.asked.isEmpty());
        EXPECT_FALSE(configuration.hasChanges());
        EXPECT_EQ(exitCodes, QList<int>{0});
    }
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AutosaveConfigurationChanges"));
}

TEST_F(AppDelegate, AFailedSaveOnASignalIsLoggedAndQuitsWithFailure)
{
    // Keeps the change unsaved until the signal, so that the save which fails is the one made
    // while quitting.
    QVUserDefaults::standardUserDefaults().setBool(false, QStringLiteral("AutosaveConfigurationChanges"));
    QVZRAppDelegate delegate(options);
    ASSERT_TRUE(delegate.runStartUp());
    QVZRConfiguration &configuration = QVZRConfiguration::sharedConfiguration();
    const std::shared_ptr<QVZRIndexingRule> rule = configuration.indexingRules().first();
    ASSERT_TRUE(configuration.updateObject(rule, {{QStringLiteral("enabled"), !rule->isEnabled()}}));
    QCoreApplication::processEvents();
    ASSERT_TRUE(configuration.hasChanges());
    // A folder where the file belongs: no write can replace it.
    const QString path = QVZRConfiguration::configurationPath();
    // The file goes first, since a folder cannot be made while a file has its name. Writing a file
    // inside then creates the folder and keeps it from being empty.
    QFile::remove(path);
    ASSERT_TRUE(QVTest::writeFile(path + QStringLiteral("/blocking")));

    QVTest::LogCapture log;
    AnsweringAlerts never(0);
    delegate.terminateWithoutQuestions();
    EXPECT_TRUE(never.asked.isEmpty());
    // A code other than 0 tells whoever started the process that something was lost; the quit
    // itself still goes ahead.
    EXPECT_EQ(exitCodes, QList<int>{1});
    EXPECT_TRUE(configuration.hasChanges()) << "the changes are still unsaved";
    EXPECT_EQ(
        log.count(QStringLiteral("Quitting without the unsaved index changes: the configuration could not be saved")),
        1);

    // The configuration is shared by the process, so the path is cleared and the changes are saved
    // here instead of being left for later tests.
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_TRUE(configuration.save());
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QStringLiteral("AutosaveConfigurationChanges"));
}

} // namespace zinnor
