// The welcome window on the virtual X11 display: the decision at launch,
// the modal first-run choices and what they return, skipping, quitting, the
// hot-key page's watch on the desktop's launcher key, starting at login
// after Done, and the tour.
#include "QVHotKeyTextField.h"
#include "QVLoginItem.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVZRApplicationSupport.h"
#include "QVZRConfiguration.h"
#include "QVZRHotKeyPicture.h"
#include "QVZRInitialConfiguration.h"
#include "QVZRReriZazerRequirementsController.h"
#include "QVZRTooltipMatrix.h"
#include "QVZRTourView.h"
#include "QVZRUserDefaults.h"
#include "QVZRWelcomeWindowController.h"

#include "../../appkit/alerts/AlertTestSupport.h"
#include "FakePrograms.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using WelcomeController = QVZRWelcomeWindowController;

// Declared here because tests use it above its definition, which stands further down in the same
// unnamed namespace. The default argument belongs to this first declaration and must not be
// repeated there.
QByteArray twoFrameGif(bool looping = true);
QByteArray gifOfFrames(const QList<bool> &whiteFrames);

// The stored Super+Space.
const QString SuperSpace = QStringLiteral("256@49");

// Each test begins as a new user's first start: no configuration file, an empty set of stored
// values, and a home with Documents and Downloads. Tests that need an earlier user add the
// configuration file or the version seen by themselves.
class WelcomeWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        QVZRUserDefaults::registerDefaults();
        // Makes the folder again if needed, since one of the tests below removes it. The choices
        // on the sources page depend on the folders that exist in the home.
        ASSERT_TRUE(QDir().mkpath(documents()));
        ASSERT_TRUE(QDir().mkpath(downloads()));
        // A missing configuration file is what makes welcome() run the first-run choices, even for
        // someone who has seen the welcome before.
        QFile::remove(QVZRConfiguration::configurationPath());
    }
    void TearDown() override
    {
        // Most tests leave the window open on purpose, and it has to go before the hooks it may
        // ask are removed.
        if (WelcomeController *controller = WelcomeController::existingInstance())
            delete controller;
        WelcomeController::setPlatformCanShowWindowsForTesting({});
        WelcomeController::setAccessibilityTrustCheckForTesting({});
        QVZRReriZazerRequirementsController::setAlertPresenterForTesting({});
        // The controller remembers that it has explained the missing access. That memory would
        // outlive the test and keep the next one from seeing its first alert.
        QVZRReriZazerRequirementsController::resetAlertForTesting();
        QFile::remove(QVZRConfiguration::configurationPath());
        QFile::remove(QVLoginItem::entryPath());
        for (const QString &key : defaults().persistentDomain().keys())
            defaults().removeObjectForKey(key);
    }

    static QVUserDefaults &defaults() { return QVUserDefaults::standardUserDefaults(); }
    static QString documents() { return QDir::homePath() + QStringLiteral("/Documents"); }
    static QString downloads() { return QDir::homePath() + QStringLiteral("/Downloads"); }
    static void writeConfiguration()
    {
        // An empty dictionary is enough: the tests need the file to be there, not anything in it.
        // A failed ASSERT leaves just this helper, so the caller checks with
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(QVZRConfiguration::configurationPath()).path()));
        ASSERT_TRUE(QVTest::writeFile(QVZRConfiguration::configurationPath(), "<plist><dict/></plist>"));
    }

    // Runs the welcome decision; the steps run inside the modal run once the
    // window shows (a test fails rather than hangs when it never does).
    std::shared_ptr<QVZRInitialConfiguration> runWelcome(std::function<void(WelcomeController &)> steps, bool *skipped)
    {
        // welcome() does not return until the choices are finished, so nothing written after that
        // call could operate the window. A timer started beforehand runs inside the modal loop and
        // carries out the steps from there. It lives on the heap and deletes itself when its work
        // is done.
        auto *timer = new QTimer;
        timer->setInterval(10);
        auto polls = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, polls, steps] {
            WelcomeController *controller = WelcomeController::existingInstance();
            // All three have to hold: a controller exists, its modal run has begun, and its window
            // is active. Without the last one, focus and key presses in the steps could go
            // nowhere.
            if (controller && controller->isRunningModal() && QApplication::activeWindow() == controller->window()) {
                // Stopped before the steps run, because many of them wait and so run the event
                // loop themselves. A timer still going would fire in there and start the steps a
                // second time.
                timer->stop();
                timer->deleteLater();
                steps(*controller);
                return;
            }
            // At 10 milliseconds a poll, this gives up after about 30 seconds. Deleting the
            // controller is meant to release the modal run, so that welcome() returns and the test
            // ends with the failure added here.
            if (++*polls > 3000) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "the first-run choices never showed";
                if (WelcomeController *controller = WelcomeController::existingInstance())
                    delete controller;
            }
        });
        timer->start();
        return WelcomeController::welcome(skipped);
    }

    // Clicks the alert's button (counted from 0) once it shows.
    static void answerSheet(const QString &name, int button)
    {
        // Called from inside the steps, where the waiting runs a nested event loop in which the
        // sheet can appear. The button numbers used below are: for skipAlert, 0 stays and 1 skips;
        // for quitAlert, 0 quits and 1 cancels.
        QVSystemAlert *alert = nullptr;
        ASSERT_TRUE(QVTest::waitUntil([&] {
            // Looks through every widget of the application, so it does not matter which window
            // the alert belongs to. The visibility test passes over an earlier alert of the same
            // name that is closed but not yet destroyed.
            for (QWidget *widget : QApplication::allWidgets()) {
                if (widget->objectName() == name && widget->isVisible())
                    alert = qobject_cast<QVSystemAlert *>(widget);
            }
            return alert != nullptr;
        }));
        alert->alertButtons().at(button)->click();
    }
};

} // namespace

TEST_F(WelcomeWindow, DecidesByTheStoredConfigurationAndTheSeenVersion)
{
    // Starts with the opposite of what is expected. The checks for false below then show that
    // welcome() wrote the value and did not just leave it alone.
    bool skipped = true;
    // An earlier user who saw this welcome: nothing.
    ASSERT_NO_FATAL_FAILURE(writeConfiguration());
    defaults().setInteger(WelcomeController::currentVersion, WelcomeController::versionKey());
    EXPECT_EQ(WelcomeController::welcome(&skipped), nullptr);
    EXPECT_FALSE(skipped);
    // No controller was made, which is more than no window showing: a user who has seen this
    // welcome costs nothing at launch.
    EXPECT_EQ(WelcomeController::existingInstance(), nullptr);

    // One who saw an older welcome: the tour, without blocking.
    defaults().setInteger(1, WelcomeController::versionKey());
    skipped = true;
    EXPECT_EQ(WelcomeController::welcome(&skipped), nullptr);
    EXPECT_FALSE(skipped);
    // Showing the tour already counts as having seen it, so the version is written at once and the
    // next launch stays quiet.
    EXPECT_EQ(defaults().integerForKey(WelcomeController::versionKey()), WelcomeController::currentVersion);
    ASSERT_NE(WelcomeController::existingInstance(), nullptr);
    EXPECT_TRUE(WelcomeController::isVisible());
    EXPECT_TRUE(WelcomeController::existingInstance()->isShowingTour());
    EXPECT_FALSE(WelcomeController::isShowingInitialConfiguration());
    // The cases that follow check that no controller is made, so this one has to be gone first.
    delete WelcomeController::existingInstance();

    // One whose settings file was damaged and set aside: no tour, though the
    // version seen went with the file.
    defaults().removeObjectForKey(WelcomeController::versionKey());
    // The good copy kept beside the settings file goes as well. With just the broken file to read,
    // reload() has to report the damage, which is the case wanted here.
    ASSERT_TRUE(QFile::remove(defaults().filePath() + ".last-good"));
    // The XML breaks off in the middle of a key, as it does when writing is interrupted, so it
    // cannot be parsed.
    ASSERT_TRUE(QVTest::writeFile(defaults().filePath(), "<?xml version=\"1.0\"?><plist><dict><key>Ke"));
    defaults().reload();
    ASSERT_TRUE(defaults().damagedFile());
    EXPECT_EQ(WelcomeController::welcome(&skipped), nullptr);
    EXPECT_EQ(WelcomeController::existingInstance(), nullptr);
    // The lost version number is written again although no tour was shown. Without this, the user
    // would count as new to the welcome at the next launch.
    EXPECT_EQ(defaults().integerForKey(WelcomeController::versionKey()), WelcomeController::currentVersion);
    // The note about the damage stays in memory after the file has been dealt with. It is removed
    // so that the last case is decided by the missing screen alone.
    defaults().forgetDamagedFileForTesting();

    // A platform without a screen: no welcome at all.
    QFile::remove(QVZRConfiguration::configurationPath());
    defaults().removeObjectForKey(WelcomeController::versionKey());
    WelcomeController::setPlatformCanShowWindowsForTesting([] { return false; });
    EXPECT_EQ(WelcomeController::welcome(&skipped), nullptr);
    // Null together with false means that nobody was asked. Had this counted as skipped, the
    // caller could not tell it from a user who turned the choices down.
    EXPECT_FALSE(skipped);
    EXPECT_EQ(WelcomeController::existingInstance(), nullptr);
}

TEST_F(WelcomeWindow, ANewUsersChoicesBecomeTheInitialConfiguration)
{
    ASSERT_NE(WelcomeController::factoryFolderChoices().size(), 0) << "no factory folder rule besides the home folder";
    bool skipped = true;
    QStringList pages;
    QString doneTitle;
    int nextWidth = 0, lastWidth = 0;
    // The steps work with references to local variables. That holds because runWelcome() returns
    // after the modal run, and so after the steps.
    const auto configuration = runWelcome(
        [&](WelcomeController &welcome) {
            EXPECT_TRUE(WelcomeController::isShowingInitialConfiguration());
            // The values the pages start from.
            EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ZinnorHotKeyEnabled")));
            EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ClipboardHistoryEnabled")));
            EXPECT_FALSE(defaults().boolForKey(QStringLiteral("ReriZazerEnabled")));
            EXPECT_FALSE(welcome.backButton()->isVisible());
            // Remembered as the measure for the wider buttons of the completed page, which are
            // compared with it after the run.
            nextWidth = welcome.forwardButton()->width();
            pages << welcome.currentPageIdentifier();
            welcome.forwardButton()->click();
            pages << welcome.currentPageIdentifier();
            QCheckBox *downloadsBox = welcome.folderCheckbox(downloads());
            QCheckBox *documentsBox = welcome.folderCheckbox(documents());
            EXPECT_TRUE(downloadsBox && documentsBox);
            // A null pointer has already been reported by the check above, and the steps go on
            // without it. The click takes Downloads out of the choices, as the folder boxes start
            // ticked.
            if (downloadsBox)
                downloadsBox->click();
            welcome.forwardButton()->click();
            pages << welcome.currentPageIdentifier();
            doneTitle = welcome.forwardButton()->text();
            // This is Done. It settles the choices, but the modal run cannot return before this
            // callback does, so the steps can still read the completed page below.
            welcome.forwardButton()->click();
            pages << welcome.currentPageIdentifier();
            EXPECT_EQ(welcome.backButton()->text(), QStringLiteral("Start Using Zinnor"));
            EXPECT_EQ(welcome.forwardButton()->text(), QStringLiteral("Learn How to Use Zinnor"));
            lastWidth = welcome.forwardButton()->width();
            // On the completed page both buttons are made equally wide, and 120 wider than Next
            // was. A button that measured 100 before is expected at 220.
            EXPECT_EQ(welcome.backButton()->width(), lastWidth);
        },
        &skipped);
    // One identifier was noted on each page, including the completed one. Comparing the whole list
    // checks the number of pages and their order together.
    EXPECT_EQ(pages, WelcomeController::pageIdentifiers());
    EXPECT_EQ(doneTitle, QStringLiteral("Done"));
    EXPECT_EQ(lastWidth, nextWidth + 120);
    ASSERT_NE(configuration, nullptr);
    EXPECT_FALSE(skipped);
    EXPECT_TRUE(configuration->folderRulePaths().contains(documents()))
        << configuration->folderRulePaths().join(u',').toStdString();
    // Documents is in the result and Downloads is not, so the rules come from the boxes as they
    // stood at Done and not from the factory list.
    EXPECT_FALSE(configuration->folderRulePaths().contains(downloads()));
    EXPECT_EQ(defaults().integerForKey(WelcomeController::versionKey()), WelcomeController::currentVersion);

    // The window stays, no longer modal, on the completed page; its first
    // button closes it.
    WelcomeController *welcome = WelcomeController::existingInstance();
    ASSERT_NE(welcome, nullptr);
    // The same window goes on from modal to ordinary. Code that treats a visible welcome as a
    // running choice would be wrong from here on.
    EXPECT_FALSE(WelcomeController::isShowingInitialConfiguration());
    EXPECT_TRUE(WelcomeController::isVisible());
    // The back button has changed its meaning on this page: it is "Start Using Zinnor" and closes
    // the window. That happens without a question, as the choices are already made.
    welcome->backButton()->click();
    EXPECT_TRUE(QVTest::waitUntil([] { return WelcomeController::existingInstance() == nullptr; }));
}

TEST_F(WelcomeWindow, ClosingAndSkippingGivesNoChoicesAndSaysSkipped)
{
    // The configuration file is gone although this welcome was seen: it runs again.
    defaults().setInteger(WelcomeController::currentVersion, WelcomeController::versionKey());
    bool skipped = false;
    const auto configuration = runWelcome(
        [](WelcomeController &welcome) {
            // close() does not close here. It brings up the question and returns, which is why the
            // answer can be given on the next line.
            welcome.window()->close();
            // Closing asks first; Return keeps the window.
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 0));
            // Lets the event loop run, so that a close wrongly carried out after the answer would
            // have happened before the window is looked at.
            QVTest::spinEventLoop(20);
            EXPECT_TRUE(welcome.window()->isVisible());
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    // Null alone has several meanings. With skipped set to true it says that the user declined, as
    // opposed to a launch where there was nothing to ask.
    EXPECT_EQ(configuration, nullptr);
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(QVTest::waitUntil([] { return WelcomeController::existingInstance() == nullptr; }));
    // Skipped before Done: nothing starts at login.
    EXPECT_FALSE(QFileInfo::exists(QVLoginItem::entryPath()));
}

TEST_F(WelcomeWindow, DoneStartsZinnorAtLoginAndTheCompletedPagesBoxTakesItBack)
{
    QFile::remove(QVLoginItem::entryPath());
    bool skipped = true;
    bool onBeforeDone = true;
    const auto configuration = runWelcome(
        [&](WelcomeController &welcome) {
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            // Looked at on the last page of choices, right before Done, to show that going through
            // the pages does not write the entry yet.
            onBeforeDone = QFileInfo::exists(QVLoginItem::entryPath());
            welcome.forwardButton()->click(); // Done
        },
        &skipped);
    ASSERT_NE(configuration, nullptr);
    EXPECT_FALSE(onBeforeDone);
    EXPECT_TRUE(QVLoginItem::shared().isEnabled());
    // The entry must start the program that is running now, so the file is searched for its full
    // path and not merely found to exist.
    EXPECT_TRUE(QVTest::readFile(QVLoginItem::entryPath()).contains(QCoreApplication::applicationFilePath().toUtf8()));

    WelcomeController *welcome = WelcomeController::existingInstance();
    ASSERT_NE(welcome, nullptr);
    QCheckBox *box = welcome->startAtLoginCheckbox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Start Zinnor at login"));
    EXPECT_TRUE(box->isVisible());
    EXPECT_TRUE(box->isChecked());
    // On the completed page the box acts at once, as there is no later button that would apply it.
    // Off removes the file and on writes it again.
    box->click();
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(QFileInfo::exists(QVLoginItem::entryPath()));
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(QVLoginItem::shared().isEnabled());
}

TEST_F(WelcomeWindow, ClosingWithinASecondOfDoneKeepsTheChoices)
{
    bool skipped = true;
    const auto configuration = runWelcome(
        [](WelcomeController &welcome) {
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            welcome.forwardButton()->click(); // Done
            EXPECT_EQ(welcome.currentPageIdentifier(), QStringLiteral("completed"));
            // No sheet is answered after this close: on the completed page the choices are
            // settled, so nothing is left to skip. A question here would leave the run without an
            // answer.
            welcome.window()->close();
        },
        &skipped);
    ASSERT_NE(configuration, nullptr);
    EXPECT_FALSE(skipped);
    // Downloads was not touched and is in the result, which shows that the folder boxes start
    // ticked and that the early close kept them.
    EXPECT_TRUE(configuration->folderRulePaths().contains(downloads()));
}

TEST_F(WelcomeWindow, DonePreparesTheToursClipsWhileTheCompletedPageShows)
{
    QTemporaryDir clips;
    // A clip is found by name: the file is called after the page's identifier, here "sendTo", with
    // ".gif" added.
    ASSERT_TRUE(QVTest::writeFile(clips.filePath(QStringLiteral("sendTo.gif")), twoFrameGif()));
    QVZRTourView::setClipFolder(clips.path());
    const int sendTo = int(QVZRTourView::pageIdentifiers().indexOf(QStringLiteral("sendTo")));
    bool skipped = false;
    bool preparedBeforeDone = true, preparedAfterDone = false;
    runWelcome(
        [&](WelcomeController &welcome) {
            // The folder is shared by all tour views. The view of this window was built with it
            // before the steps run, so it can be set back here and later views are not affected.
            QVZRTourView::setClipFolder(QString());
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            // Gives a preparation that started too early the time to show itself, so that the
            // check for false on the next line means something.
            QVTest::spinEventLoop(20);
            preparedBeforeDone = welcome.tourView()->isClipPrepared(sendTo);
            welcome.forwardButton()->click(); // Done
            // The work is done in the event loop after Done and not inside the click, so its end
            // is waited for while the completed page stays in view.
            preparedAfterDone = QVTest::waitUntil([&] { return welcome.tourView()->isClipPrepared(sendTo); });
            EXPECT_EQ(welcome.currentPageIdentifier(), QStringLiteral("completed"));
            EXPECT_FALSE(welcome.isShowingTour());
            welcome.window()->close();
        },
        &skipped);
    // Set back a second time in case the steps did not run. A folder left set would point later
    // tests at a temporary folder that no longer exists.
    QVZRTourView::setClipFolder(QString());
    EXPECT_FALSE(preparedBeforeDone);
    EXPECT_TRUE(preparedAfterDone);
}

TEST_F(WelcomeWindow, OnDemandItGreetsFirstAndLearnHowGoesStraightToTheTour)
{
    // "Welcome…": the greeting, then the tour on Return.
    WelcomeController &welcome = WelcomeController::sharedInstance();
    welcome.showWindow();
    ASSERT_TRUE(QVTest::waitUntil([&] { return QApplication::activeWindow() == welcome.window(); }));
    // The greeting already counts as the tour, while isShowingTourPages() turns true when the
    // pages themselves are reached. The two have to be kept apart here.
    EXPECT_TRUE(welcome.isShowingTour());
    EXPECT_FALSE(welcome.isShowingTourPages());
    EXPECT_TRUE(welcome.gettingStartedWelcomeButton()->isVisible());
    EXPECT_EQ(welcome.window()->windowTitle(), QStringLiteral("Getting Started with Zinnor"));
    // The key is sent to the window and not to the button, so this also shows that the greeting's
    // button is the one that Return presses.
    QTest::keyClick(welcome.window(), Qt::Key_Return);
    EXPECT_TRUE(welcome.isShowingTourPages());
    EXPECT_TRUE(welcome.tourView()->isVisible());
    // The run below has to begin with a window of its own. This one has already left its greeting,
    // so the check for the greeting would prove nothing with it.
    delete &welcome;

    // "Learn How to Use Zinnor" after the first-run choices skips the greeting.
    bool skipped = false;
    bool greeted = true, onTourPages = false;
    runWelcome(
        [&](WelcomeController &choices) {
            // Three clicks lead through the hot key, the sources and the clipboard to the
            // completed page. The fourth, on the same button, then means "Learn How to Use
            // Zinnor".
            for (int page = 0; page < 3; ++page)
                choices.forwardButton()->click();
            choices.forwardButton()->click(); // Learn How to Use Zinnor
            greeted = choices.gettingStartedWelcomeButton()->isVisible();
            onTourPages = choices.isShowingTourPages();
        },
        &skipped);
    // greeted starts as true and onTourPages as false, so both checks fail if the steps are not
    // carried out.
    EXPECT_FALSE(greeted);
    EXPECT_TRUE(onTourPages);
}

TEST_F(WelcomeWindow, QuittingDuringTheChoicesAsksFirst)
{
    bool skipped = false;
    bool stillRunning = false;
    const auto configuration = runWelcome(
        [&](WelcomeController &welcome) {
            // Puts up the question and returns, like closing the window does, so the answer can
            // follow in the same steps.
            welcome.askAndQuit();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("quitAlert"), 1)); // Cancel
            QVTest::spinEventLoop(20);
            stillRunning = WelcomeController::isShowingInitialConfiguration();
            // After Cancel the choices are still running, and runWelcome() cannot return until
            // they end. They are ended by skipping, which is also why skipped is expected to be
            // true.
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(configuration, nullptr);
    EXPECT_TRUE(skipped);
}

// Confirming Quit ends the run without choices and without calling it a
// skip; the start-up that waits for the run then ends the program.
TEST_F(WelcomeWindow, ConfirmingQuitDuringTheChoicesEndsTheRunAsAQuit)
{
    // The request to quit is kept in a static flag that TearDown does not touch. It is cleared
    // before the run, to know that the run set it, and once more at the end for the tests that
    // follow.
    WelcomeController::setQuitRequestedForTesting(false);
    bool skipped = false;
    const auto configuration = runWelcome(
        [&](WelcomeController &welcome) {
            welcome.askAndQuit();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("quitAlert"), 0)); // Quit
        },
        &skipped);
    EXPECT_EQ(configuration, nullptr);
    // Skipping and quitting both give null. The caller tells them apart by skipped and
    // quitRequested(): true and false for a skip, false and true here.
    EXPECT_FALSE(skipped);
    EXPECT_TRUE(WelcomeController::quitRequested());
    EXPECT_FALSE(WelcomeController::isShowingInitialConfiguration());
    WelcomeController::setQuitRequestedForTesting(false);
}

TEST_F(WelcomeWindow, TheDesktopsLauncherKeyHoldsTheFirstNextAndIsWatched)
{
    // A GNOME session whose gsettings answers from files in a folder.
    QTemporaryDir bin;
    QFile script(bin.filePath(QStringLiteral("gsettings")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script answers "get" with the content of the file named by its third argument, the key,
    // in its own folder. A missing file makes it fail, so deleting or writing a file changes the
    // desktop's setting while the test runs.
    script.write("#!/bin/sh\n[ \"$1\" = get ] || exit 1\ncat \"$(dirname \"$0\")/$3\" 2>/dev/null || exit 1\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FakePrograms::PathGuard path(bin.path());
    FakePrograms::EnvironmentGuard session("XDG_CURRENT_DESKTOP", "GNOME");
    // The file carries the name of the key that is asked for, and its text has the form in which
    // gsettings prints a list. It holds Super+Space, the same combination that is stored as
    // Zinnor's hot key below.
    ASSERT_TRUE(QVTest::writeFile(bin.filePath(QStringLiteral("panel-run-dialog")), "['<Super>space']\n"));
    defaults().setString(SuperSpace, QStringLiteral("ZinnorHotKey"));

    bool skipped = false;
    QString pageAfterFirstNext, pageAfterSecondNext;
    bool warned = false, warningWent = false, warningCame = false;
    runWelcome(
        [&](WelcomeController &welcome) {
            warned = welcome.hotKeyConflictWarningBox()->isVisible();
            // The first Next shows the conflict and stays.
            AlertTest::clickWhenAlertShows(1);
            // The answer to the alert has to be arranged before this click, since the next line
            // already reads the page on which the user was left.
            welcome.forwardButton()->click();
            pageAfterFirstNext = welcome.currentPageIdentifier();
            // The desktop gives up the key: the warning goes within the check's interval.
            QFile::remove(bin.filePath(QStringLiteral("panel-run-dialog")));
            // The desktop's setting is checked again at intervals, so the change is noticed with
            // some delay. Ten seconds are allowed, and the wait ends as soon as the box is gone.
            warningWent = QVTest::waitUntil([&] { return !welcome.hotKeyConflictWarningBox()->isVisible(); }, 10000);
            ASSERT_TRUE(QVTest::writeFile(bin.filePath(QStringLiteral("panel-run-dialog")), "['<Super>space']\n"));
            // The warning is expected to return as well, so the watch must go on after the
            // conflict has once been solved.
            warningCame = QVTest::waitUntil([&] { return welcome.hotKeyConflictWarningBox()->isVisible(); }, 10000);
            // The second Next moves on.
            welcome.forwardButton()->click();
            // The conflict exists again at this point, yet Next moves on. It holds the user up
            // once and is then accepted as a decision.
            pageAfterSecondNext = welcome.currentPageIdentifier();
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    EXPECT_TRUE(warned);
    EXPECT_EQ(pageAfterFirstNext, QStringLiteral("hotKey"));
    EXPECT_TRUE(warningWent);
    EXPECT_TRUE(warningCame);
    EXPECT_EQ(pageAfterSecondNext, QStringLiteral("sources"));
}

TEST_F(WelcomeWindow, TheTourPagesWithinItsPagesAndNamesTheHotKey)
{
    WelcomeController &welcome = WelcomeController::sharedInstance();
    welcome.showWindow();
    welcome.gettingStartedWelcomeButton()->click();
    QVZRTourView *tour = welcome.tourView();
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->currentIndex(), 0);
    // Two ways of going back, the button and the call, are tried on the first page. Both have to
    // leave the index at 0 and not wrap round to the last page.
    tour->backButton()->click();
    tour->selectPreviousPage();
    EXPECT_EQ(tour->currentIndex(), 0) << "nothing before the first page";
    const int last = int(QVZRTourView::pageIdentifiers().size()) - 1;
    tour->selectPage(last);
    // currentIndex() changes as soon as a page is selected, but the dots follow when the slide has
    // ended. Without the wait the next line would still see the old column.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour->isSliding(); }));
    EXPECT_EQ(tour->pageMatrix()->selectedColumn(), last);
    tour->selectNextPage();
    EXPECT_EQ(tour->currentIndex(), last) << "nothing after the last page";
    EXPECT_FALSE(tour->nextButton()->isEnabled());
    tour->selectPage(2);
    EXPECT_EQ(tour->currentPageIdentifier(), QStringLiteral("openingItems"));

    // The first page follows the hot key.
    defaults().setString(SuperSpace, QStringLiteral("ZinnorHotKey"));
    defaults().setBool(false, QStringLiteral("ZinnorHotKeyEnabled"));
    // Switching the hot key off changes the text within the call that stores the setting. The
    // comparison with activatingZinnorText() also ties the field to the function that words it.
    EXPECT_EQ(tour->activatingZinnorTextField()->text(), QVZRTourView::activatingZinnorText());
    EXPECT_FALSE(tour->activatingZinnorTextField()->text().contains(QStringLiteral("Super")));
    defaults().setBool(true, QStringLiteral("ZinnorHotKeyEnabled"));
    EXPECT_TRUE(tour->activatingZinnorTextField()->text().contains(QStringLiteral("Super")))
        << tour->activatingZinnorTextField()->text().toStdString();
}

namespace {

// A GIF of two one-pixel frames, a tenth of a second each, looping (or
// played once).
QByteArray twoFrameGif(bool looping)
{
    // The length is passed because the data contains zero bytes. Without it, QByteArray would take
    // the text to end at the first of them and the file would be cut short.
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    // This block is what makes the clip repeat. Left out, the clip plays once and stops by itself,
    // which the test of the replay label needs.
    if (looping)
        gif += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (int frame = 0; frame < 2; ++frame) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += QByteArray("\x02\x02\x44\x01\x00", 5);
    }
    gif += '\x3b';
    return gif;
}

// A GIF of one-pixel frames, black or white, a tenth of a second each,
// played once.
QByteArray gifOfFrames(const QList<bool> &whiteFrames)
{
    QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 19);
    // One frame for each entry, in the order of the list, so that the position in the list is the
    // frame number a test can ask QMovie for.
    for (const bool white : whiteFrames) {
        gif += QByteArray("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif += QByteArray("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00", 10);
        gif += white ? QByteArray("\x02\x02\x4c\x01\x00", 5) : QByteArray("\x02\x02\x44\x01\x00", 5);
    }
    gif += '\x3b';
    return gif;
}

} // namespace

TEST_F(WelcomeWindow, TheTourPlaysAPagesClipAndRewindsItWhenLeft)
{
    QTemporaryDir clips;
    ASSERT_TRUE(QVTest::writeFile(clips.filePath(QStringLiteral("sendTo.gif")), twoFrameGif()));
    // The view takes its clips from the folder while it is being built. The folder is set for just
    // that moment and cleared on the line after it, so no other view picks up this temporary
    // folder.
    QVZRTourView::setClipFolder(clips.path());
    QVZRTourView tour;
    QVZRTourView::setClipFolder(QString());
    const int sendTo = int(QVZRTourView::pageIdentifiers().indexOf(QStringLiteral("sendTo")));
    QMovie *clip = tour.clip(sendTo);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(clip->isValid());
    EXPECT_EQ(tour.clip(0), nullptr) << "a page without a clip file has none";
    tour.selectPage(sendTo);
    EXPECT_EQ(clip->state(), QMovie::Running);
    // Waits for the second frame, number 1. If the page were left on frame 0, the check for the
    // rewind below would pass without any rewinding.
    ASSERT_TRUE(QVTest::waitUntil([&] { return clip->currentFrameNumber() == 1; }));
    tour.selectNextPage();
    // Asks for not running and nothing more precise, since QMovie can be stopped or paused and
    // either is fine for a page that is out of sight.
    EXPECT_NE(clip->state(), QMovie::Running);
    EXPECT_EQ(clip->currentFrameNumber(), 0);
}

TEST_F(WelcomeWindow, TheShippedClipsFitTheWindowPlayOnceAndRewindWhenLeft)
{
    WelcomeController &welcome = WelcomeController::sharedInstance();
    welcome.showWindow();
    QWidget *window = welcome.window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Taken before any clip is shown, and compared after all pages have been visited. A label that
    // took on the size of a large frame would push the window wider.
    const QSize windowSize = window->size();
    QVZRTourView *tour = welcome.tourView();
    const QStringList pages = QVZRTourView::pageIdentifiers();
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(pages.at(page).toStdString());
        QMovie *clip = tour->clip(page);
        // The first page shows a picture and the hot key instead.
        if (page == 0) {
            // The checks below would follow a null pointer on this page, so it is left out after
            // making sure that it has no clip.
            EXPECT_EQ(clip, nullptr);
            continue;
        }
        ASSERT_NE(clip, nullptr) << "no clip in the bundle's Tour folder";
        ASSERT_TRUE(clip->isValid());
        // A file with a handful of frames would be a placeholder or a damaged recording, so the
        // bundled clips are expected to have more than ten.
        EXPECT_GT(clip->frameCount(), 10);
        // Played once, a clip ends, and the replay label can offer it again.
        EXPECT_EQ(clip->loopCount(), 0);

        tour->selectPage(page);
        ASSERT_EQ(clip->state(), QMovie::Running);
        QLabel *view = nullptr;
        for (QLabel *label : tour->findChildren<QLabel *>(QStringLiteral("clip"))) {
            // The labels for the clips share one object name. The number stored in the property
            // tells which page each belongs to.
            if (label->property("clipIndex").toInt() == page)
                view = label;
        }
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->movie(), clip);
        // The page has just been selected, and its layout may still be waiting in the event queue.
        // The label's size counts after that.
        QApplication::processEvents();
        const QSize frame = clip->currentImage().size();
        EXPECT_TRUE(view->width() >= frame.width() && view->height() >= frame.height())
            << "a frame of " << frame.width() << "x" << frame.height() << " in a view of " << view->width() << "x"
            << view->height();

        // Quickly to its end: every frame decodes, and the clip stops on its last.
        clip->setSpeed(2000);
        // Twenty times the usual speed keeps the test short: ten seconds of clip take about half a
        // second. The end is reached by playing, so each frame has to be decoded on the way.
        ASSERT_TRUE(QVTest::waitUntil([&] { return clip->state() == QMovie::NotRunning; }));
        EXPECT_EQ(clip->currentFrameNumber(), clip->frameCount() - 1);
        // The view keeps using this QMovie, and it is played again a few lines below, so the
        // normal speed is put back.
        clip->setSpeed(100);

        // Left, it is rewound; come back to, it plays again.
        tour->selectPage(page == 1 ? 2 : 1);
        // The page to go to can be any other one: from page 1 it is page 2, and from the rest it
        // is page 1. Selecting the same page again would not count as leaving it.
        EXPECT_NE(clip->state(), QMovie::Running);
        EXPECT_EQ(clip->currentFrameNumber(), 0);
        tour->selectPage(page);
        EXPECT_EQ(clip->state(), QMovie::Running);
    }
    EXPECT_EQ(window->size(), windowSize) << "a clip made the window grow";
}

TEST_F(WelcomeWindow, AClipRestsOnWhereItLeadsAndPlaysFromItsFirstChange)
{
    // Four still frames, as a recording starts, then what changes.
    QTemporaryDir clips;
    const QString path = clips.filePath(QStringLiteral("sendTo.gif"));
    // Frames 0 to 3 are black and 4 to 7 white, so the first change is at frame 4 and the last
    // picture differs from the first. Both facts are used below.
    ASSERT_TRUE(QVTest::writeFile(path, gifOfFrames({false, false, false, false, true, true, true, true})));
    QImageReader reader(path);
    const QImage first = reader.read();
    QImage last;
    // Each read() returns the next frame, and a null image after the last one ends the loop, which
    // leaves the final frame in last. It starts with the frame already read, as the reader does
    // not go back.
    for (QImage frame = first; !frame.isNull(); frame = reader.read())
        last = frame;
    // If the two pictures were the same, the checks below could not tell the end of the clip from
    // its beginning.
    ASSERT_NE(first, last);
    QVZRTourView::setClipFolder(clips.path());
    QVZRTourView tour;
    QVZRTourView::setClipFolder(QString());
    tour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
    const int sendTo = int(QVZRTourView::pageIdentifiers().indexOf(QStringLiteral("sendTo")));
    QMovie *clip = tour.clip(sendTo);
    ASSERT_NE(clip, nullptr);

    tour.prepareClipsSoon();
    // The last picture and the first change can be known after the frames have been gone through,
    // and that happens later in the event loop. Before then the view has nothing better to show
    // than the beginning.
    ASSERT_TRUE(QVTest::waitUntil([&] { return tour.isClipPrepared(sendTo); }));
    EXPECT_EQ(tour.shownClipFrame(sendTo), last) << "before it plays, the clip shows where it leads";
    tour.selectPage(sendTo);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.isSliding(); }));
    // The change comes at frame 4, so playing may begin at frame 3, the last still one. The clip
    // can have moved on during the slide, so a lower limit is checked and not an exact number.
    EXPECT_GE(clip->currentFrameNumber(), 3) << "the clip played its still beginning";
    ASSERT_TRUE(QVTest::waitUntil([&] { return clip->state() == QMovie::NotRunning; }));
    EXPECT_EQ(tour.shownClipFrame(sendTo), clip->currentImage()) << "ended, the clip stays on its last frame";
    tour.selectNextPage();
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.isSliding(); }));
    // The movie stands at frame 0 while the view shows the last picture. What the label displays
    // is kept apart from where the movie is, and both are needed for the next visit.
    ASSERT_EQ(clip->currentFrameNumber(), 0);
    EXPECT_EQ(tour.shownClipFrame(sendTo), last) << "rewound, the clip shows where it leads, not its beginning";
}

TEST_F(WelcomeWindow, TheReplayLabelOffersAStoppedClipAgain)
{
    QTemporaryDir clips;
    // Made without repeating, because a clip that loops would not stop and the label would have no
    // reason to appear.
    ASSERT_TRUE(QVTest::writeFile(clips.filePath(QStringLiteral("sendTo.gif")), twoFrameGif(false)));
    QVZRTourView::setClipFolder(clips.path());
    QVZRTourView tour;
    QVZRTourView::setClipFolder(QString());
    tour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
    const int sendTo = int(QVZRTourView::pageIdentifiers().indexOf(QStringLiteral("sendTo")));
    QMovie *clip = tour.clip(sendTo);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(tour.replayLabel()->isHidden()) << "no clip on the first page";
    tour.selectPage(sendTo);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.isSliding(); }));
    EXPECT_EQ(clip->state(), QMovie::Running);
    EXPECT_TRUE(tour.replayLabel()->isHidden()) << "hidden while the clip plays";
    ASSERT_TRUE(QVTest::waitUntil([&] { return clip->state() == QMovie::NotRunning; }));
    // The label may show up a little after the clip has stopped, so it is waited for. isHidden()
    // is asked because it speaks of the label itself and not of the windows around it.
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.replayLabel()->isHidden(); }));
    // A click on the label plays the clip from its beginning.
    QTest::mouseClick(tour.replayLabel(), Qt::LeftButton);
    // Running is checked right after the click, while the label has to be gone in the same moment,
    // so it cannot be pressed twice.
    EXPECT_EQ(clip->state(), QMovie::Running);
    EXPECT_TRUE(tour.replayLabel()->isHidden());
    // A page without a clip has no label.
    tour.selectNextPage();
    EXPECT_TRUE(tour.replayLabel()->isHidden());
}

TEST_F(WelcomeWindow, TheFirstPageRevealsItsTitlePictureAndTextInTurn)
{
    QVZRTourView tour;
    tour.show();
    // Starts the reveal: all three parts are hidden at once, which the check below sees before the
    // event loop has run again.
    tour.tourDidAppear();
    QWidget *title = tour.activatingZinnorTitleField();
    QWidget *image = tour.activatingZinnorImageView();
    QWidget *text = tour.activatingZinnorTextField();
    EXPECT_TRUE(title->isHidden() && image->isHidden() && text->isHidden());
    ASSERT_TRUE(QVTest::waitUntil([&] { return !title->isHidden(); }));
    // The order is tested by looking at the next part at the moment the one before it appears. If
    // two came together, this check would fail.
    EXPECT_TRUE(image->isHidden()) << "the picture follows a while later";
    ASSERT_TRUE(QVTest::waitUntil([&] { return !image->isHidden(); }));
    EXPECT_TRUE(text->isHidden()) << "the text comes last";
    ASSERT_TRUE(QVTest::waitUntil([&] { return !text->isHidden(); }));

    // Opened on a later page, the first page shows whole at once.
    QVZRTourView later;
    later.show();
    // The page is changed before tourDidAppear() is called. The first page is then out of sight
    // and hiding its parts would gain nothing, so it has to be complete for a later visit.
    later.selectPage(3);
    later.tourDidAppear();
    EXPECT_FALSE(later.activatingZinnorTitleField()->isHidden());
    EXPECT_FALSE(later.activatingZinnorImageView()->isHidden());
    EXPECT_FALSE(later.activatingZinnorTextField()->isHidden());
}

TEST_F(WelcomeWindow, TheFirstPageDrawsTheHotKeysKeys)
{
    defaults().setString(SuperSpace, QStringLiteral("ZinnorHotKey"));
    defaults().setBool(true, QStringLiteral("ZinnorHotKeyEnabled"));
    QVZRTourView tour;
    auto *picture = qobject_cast<QVZRHotKeyPicture *>(tour.activatingZinnorImageView());
    ASSERT_NE(picture, nullptr) << "the first page has no picture of the hot key";
    EXPECT_EQ(picture->keyNames(), (QStringList{QStringLiteral("Super"), QStringLiteral("Space")}));
    // Kept for comparison with the picture after the hot key is switched off, which has to be
    // narrower but must not shrink to nothing.
    const QSize twoKeys = picture->sizeHint();
    // Switched off, the hot key leaves the place of a key, not a hole.
    defaults().setBool(false, QStringLiteral("ZinnorHotKeyEnabled"));
    // The picture follows the setting within the call that changes it. The list of names is empty,
    // although the picture still takes up room.
    EXPECT_TRUE(picture->keyNames().isEmpty());
    EXPECT_FALSE(picture->sizeHint().isEmpty());
    EXPECT_LT(picture->sizeHint().width(), twoKeys.width());
    defaults().setBool(true, QStringLiteral("ZinnorHotKeyEnabled"));
    EXPECT_EQ(picture->keyNames().size(), 2);
}

TEST_F(WelcomeWindow, WithNothingElseToChooseTheSourcesPageStillShowsTheHomeFolder)
{
    // A home without the factory rules' folders.
    ASSERT_TRUE(QDir(documents()).removeRecursively());
    // Both folders have to go, since each of them would give a choice of its own. SetUp makes them
    // again for the next test.
    ASSERT_TRUE(QDir(downloads()).removeRecursively());
    ASSERT_TRUE(WelcomeController::factoryFolderChoices().isEmpty());
    // The window is built after the folders were removed, because the boxes of the sources page
    // depend on what exists in the home.
    WelcomeController &welcome = WelcomeController::sharedInstance();
    auto *home = welcome.window()->findChild<QCheckBox *>(QStringLiteral("homeFolder"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isChecked());
    // The box is ticked and locked, so the page tells what is indexed without letting it be turned
    // off.
    EXPECT_FALSE(home->isEnabled()) << "the home folder is always indexed";
    auto *info = welcome.window()->findChild<QLabel *>(QStringLiteral("sourcesInfo"));
    ASSERT_NE(info, nullptr);
    // Which other sources can be offered depends on the computer. The hint about the index window
    // is expected when there are none, so the check applies to that case alone.
    if (WelcomeController::availableSourceRuleClasses().isEmpty()) {
        EXPECT_TRUE(info->text().contains(QStringLiteral("index window"))) << info->text().toStdString();
    }
}

TEST_F(WelcomeWindow, TheKeyboardStartsAtAPagesFirstBoxThatCanChange)
{
    const QList<WelcomeController::FolderChoice> folders = WelcomeController::factoryFolderChoices();
    // The steps use the first two folders by position. ASSERT stops the test here, before at()
    // could be called beyond the end of the list.
    ASSERT_GE(folders.size(), 2) << "the home's Documents and Downloads are factory folders";
    bool skipped = true;
    runWelcome(
        [&](WelcomeController &welcome) {
            // The sources page begins with the home folder's box, which is
            // only shown ticked: the keyboard starts below it, and Space and
            // Tab work on the folders.
            welcome.forwardButton()->click();
            ASSERT_EQ(welcome.currentPageIdentifier(), QStringLiteral("sources"));
            QCheckBox *first = welcome.folderCheckbox(folders.at(0).path);
            QCheckBox *second = welcome.folderCheckbox(folders.at(1).path);
            // A failed ASSERT inside the steps leaves the lambda and not the test. The modal run
            // would then go on without anyone to end it.
            ASSERT_TRUE(first && second);
            QWidget *focused = QApplication::focusWidget();
            EXPECT_EQ(focused, first) << (focused ? focused->objectName().toStdString() : std::string("nothing"));
            if (focused) {
                QTest::keyClick(focused, Qt::Key_Tab);
                // The focus is asked for again, since Tab has just moved it to the second box.
                // Using the old pointer would untick the first one.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            }
            // The first box keeps its tick and the second has lost it, which proves both where the
            // keyboard started and that Tab went one box further.
            EXPECT_TRUE(first->isChecked());
            EXPECT_FALSE(second->isChecked());
            // The clipboard page's first box is its history.
            welcome.forwardButton()->click();
            focused = QApplication::focusWidget();
            EXPECT_EQ(focused ? focused->objectName() : QString(), QStringLiteral("ClipboardHistoryEnabled"));
            // This is Done, so the run ends with choices made. The check for skipped after the run
            // depends on it.
            welcome.forwardButton()->click();
        },
        &skipped);
    EXPECT_FALSE(skipped);
}

TEST_F(WelcomeWindow, BackAndNextShowWhileThePointerIsOverTheTour)
{
    QVZRTourView tour;
    tour.resize(500, 400);
    tour.move(200, 200);
    // The pointer starts away from the window.
    QCursor::setPos(QPoint(5, 5));
    tour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
    EXPECT_TRUE(tour.backButton()->isHidden());
    EXPECT_TRUE(tour.nextButton()->isHidden());
    // The event is made by hand and sent to the view, while the real pointer stays in its corner.
    // The result does not depend on how quickly the display reports a movement.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), tour.mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(&tour, &enter);
    // Two rules meet here: the pointer has to be over the tour, and there has to be a page in that
    // direction. On the first page just Next satisfies both.
    EXPECT_TRUE(tour.backButton()->isHidden()) << "nothing before the first page";
    EXPECT_FALSE(tour.nextButton()->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tour, &leave);
    EXPECT_TRUE(tour.nextButton()->isHidden());

    // After a switch they follow where the pointer is.
    const int last = int(QVZRTourView::pageIdentifiers().size()) - 1;
    // Now the pointer itself is moved. After a switch no enter event needs to come, so the buttons
    // go by the pointer's true position.
    QCursor::setPos(tour.mapToGlobal(tour.rect().center()));
    tour.selectPage(last);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.isSliding(); }));
    EXPECT_FALSE(tour.backButton()->isHidden());
    EXPECT_TRUE(tour.nextButton()->isHidden()) << "nothing after the last page";
    QCursor::setPos(QPoint(5, 5));
    tour.selectPage(1);
    ASSERT_TRUE(QVTest::waitUntil([&] { return !tour.isSliding(); }));
    EXPECT_TRUE(tour.backButton()->isHidden());
    // Page 1 has neighbours on both sides, so here the buttons are hidden because of the pointer
    // and not for want of a page.
    EXPECT_TRUE(tour.nextButton()->isHidden());
}

TEST_F(WelcomeWindow, ThePagesSlideSideBySideAndSettleInPlace)
{
    QVZRTourView tour;
    tour.resize(500, 400);
    tour.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tour));
    QList<int> settled;
    // Collects the pages in the order in which they settle. The list is the test's signal to go
    // on, and at the end it shows that no turn was lost.
    QObject::connect(&tour, &QVZRTourView::pageDidSlide, &tour, [&settled](int index) { settled << index; });
    // Forward: the new page comes in from the right while the old one goes left.
    tour.selectPage(1);
    // The index changes when the turn begins and the rest follows when it ends. Code that needs
    // the page in place has to wait for pageDidSlide or ask isSliding().
    EXPECT_EQ(tour.currentIndex(), 1);
    EXPECT_TRUE(tour.isSliding());
    EXPECT_TRUE(tour.pageView(0)->isVisible()) << "the page left behind shows while it slides out";
    // Checked before the event loop runs again, so the new page is still to the right of its
    // place. Going back, the same check expects it on the left, below 0.
    EXPECT_GT(tour.pageView(1)->x(), 0);
    EXPECT_EQ(tour.pageMatrix()->selectedColumn(), 0) << "the dots follow once the page is in place";
    ASSERT_TRUE(QVTest::waitUntil([&] { return !settled.isEmpty(); }));
    EXPECT_FALSE(tour.isSliding());
    // The page that slid out has to be hidden at the end, otherwise it would remain a visible
    // widget beside the current page.
    EXPECT_FALSE(tour.pageView(0)->isVisible());
    EXPECT_EQ(tour.pageView(1)->pos(), QPoint(0, 0));
    EXPECT_EQ(tour.pageMatrix()->selectedColumn(), 1);
    // Back: it comes in from the left.
    tour.selectPage(0);
    EXPECT_LT(tour.pageView(0)->x(), 0);
    // A second turn during a slide lands where the first was going, then slides on.
    tour.selectPage(3);
    // Three turns were asked for: 1, 0 and 3. The slide to 0 was cut short by the turn to 3 but is
    // still reported, so the list is complete when it holds three entries.
    ASSERT_TRUE(QVTest::waitUntil([&] { return settled.size() == 3; }));
    EXPECT_EQ(settled, (QList<int>{1, 0, 3}));
    EXPECT_EQ(tour.currentIndex(), 3);
    for (int index : {0, 1, 2})
        EXPECT_FALSE(tour.pageView(index)->isVisible()) << index;
    // The page has to fill its parent after the interrupted slide as well. A leftover offset from
    // the cut-off movement would show here.
    EXPECT_EQ(tour.pageView(3)->geometry(), tour.pageView(3)->parentWidget()->rect());
    EXPECT_EQ(tour.pageMatrix()->selectedColumn(), 3);
}

TEST_F(WelcomeWindow, ClipsArePreparedInPageOrderOnlyWhileTheTourShows)
{
    QTemporaryDir clips;
    for (const char *name : {"sendTo.gif", "abbreviationSearch.gif"})
        ASSERT_TRUE(QVTest::writeFile(clips.filePath(QLatin1String(name)), twoFrameGif()));
    QVZRTourView::setClipFolder(clips.path());
    // Built with the same clips as the other view but not shown. What differs between the two is
    // the visibility, so that alone explains the different result.
    QVZRTourView hidden;
    QVZRTourView tour;
    QVZRTourView::setClipFolder(QString());
    const int abbreviation = 1;
    const int sendTo = int(QVZRTourView::pageIdentifiers().indexOf(QStringLiteral("sendTo")));
    QList<int> order;
    QObject::connect(&tour, &QVZRTourView::clipPrepared, &tour, [&order](int index) { order << index; });
    // Asked before the visible view is, so this one has had at least as much time when it is
    // checked at the end of the test.
    hidden.prepareClipsSoon();
    tour.show();
    tour.prepareClipsSoon();
    // Looked at without running the event loop, to make sure that the call just plans the work.
    // Decoding in place would hold up the window that is about to appear.
    EXPECT_FALSE(tour.isClipPrepared(abbreviation)) << "half a second later";
    ASSERT_TRUE(QVTest::waitUntil([&] { return tour.isClipPrepared(sendTo); }));
    // The files were written the other way round, sendTo first. The order has to come from the
    // pages, so that the clips needed soonest are ready first.
    EXPECT_EQ(order, (QList<int>{abbreviation, sendTo}));
    EXPECT_TRUE(tour.clip(sendTo)->isValid());
    EXPECT_FALSE(hidden.isClipPrepared(abbreviation)) << "a window that does not show prepares nothing";
}

TEST_F(WelcomeWindow, AHorizontalSwipeTurnsOnePage)
{
    QVZRTourView tour;
    // Builds a wheel event as a touchpad sends it, with the phase that tells where in the swipe it
    // belongs. It goes straight to the view, which therefore need not be shown.
    const auto scroll = [&tour](int dx, Qt::ScrollPhase phase) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(dx, 0), QPoint(dx, 0), Qt::NoButton, Qt::NoModifier,
                          phase, false);
        QApplication::sendEvent(&tour, &event);
    };
    // A swipe to the left, in phases: the next page once it ends.
    scroll(0, Qt::ScrollBegin);
    scroll(-80, Qt::ScrollUpdate);
    scroll(-80, Qt::ScrollUpdate);
    // 160 have been collected by now, which is enough for a turn, and still nothing happens.
    // Turning during the swipe could take several pages in one movement.
    EXPECT_EQ(tour.currentIndex(), 0) << "the page turns when the swipe ends";
    scroll(0, Qt::ScrollEnd);
    EXPECT_EQ(tour.currentIndex(), 1);
    // A short one does nothing; one to the right goes back.
    scroll(0, Qt::ScrollBegin);
    scroll(-20, Qt::ScrollUpdate);
    scroll(0, Qt::ScrollEnd);
    // The short swipe came to 20 and was dropped at its end. The sum starts afresh with the next
    // ScrollBegin, so small movements do not add up to a turn.
    EXPECT_EQ(tour.currentIndex(), 1);
    scroll(0, Qt::ScrollBegin);
    scroll(200, Qt::ScrollUpdate);
    scroll(0, Qt::ScrollEnd);
    // A distance of 200 still turns a single page, from 1 to 0, since the distance decides whether
    // to turn and not how far.
    EXPECT_EQ(tour.currentIndex(), 0);
    // Right and left arrows page too.
    QTest::keyClick(&tour, Qt::Key_Right);
    EXPECT_EQ(tour.currentIndex(), 1);
    QTest::keyClick(&tour, Qt::Key_Left);
    QTest::keyClick(&tour, Qt::Key_Left);
    // The second Left arrives on the first page and does nothing. The swipe and the keys keep to
    // the same limits.
    EXPECT_EQ(tour.currentIndex(), 0);
}

TEST_F(WelcomeWindow, TheReriZazerWarningShowsWhileBothClipboardSettingsAreOnWithoutAccess)
{
    auto trusted = std::make_shared<bool>(false);
    WelcomeController::setAccessibilityTrustCheckForTesting([trusted] { return *trusted; });
    int alerts = 0;
    QVZRReriZazerRequirementsController::setAlertPresenterForTesting([&alerts] { ++alerts; });
    bool skipped = false;
    QList<bool> shown;
    int alertsFromWarning = 0;
    runWelcome(
        [&](WelcomeController &welcome) {
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            EXPECT_EQ(welcome.currentPageIdentifier(), QStringLiteral("clipboard"));
            // Changes the answer of the hook and asks for a new check right away, so the steps
            // need not wait for the regular one.
            const auto access = [&](bool granted) {
                *trusted = granted;
                welcome.reriZazerRequirementsController()->recheckAccessibility();
            };
            // The first-run pages start with ReriZazer off.
            shown << welcome.reriZazerWarningButton()->isVisible();
            // Set in the defaults and not through the box, so that no explanation is given for the
            // change itself. The alerts counted below then come from the two clicks on the
            // warning.
            defaults().setBool(true, QStringLiteral("ReriZazerEnabled"));
            shown << welcome.reriZazerWarningButton()->isVisible();
            // The desktop grants access, then takes it back.
            access(true);
            shown << welcome.reriZazerWarningButton()->isVisible();
            access(false);
            shown << welcome.reriZazerWarningButton()->isVisible();
            // The warning explains what is missing, as often as asked.
            welcome.reriZazerWarningButton()->click();
            welcome.reriZazerWarningButton()->click();
            // Copied at this point because the steps go on, and the check after the run is about
            // the two clicks alone.
            alertsFromWarning = alerts;
            EXPECT_TRUE(welcome.didShowAccessibilityAlert());
            defaults().setBool(false, QStringLiteral("ClipboardHistoryEnabled"));
            shown << welcome.reriZazerWarningButton()->isVisible();
            // Away from the page, a change of access is not followed.
            defaults().setBool(true, QStringLiteral("ClipboardHistoryEnabled"));
            // Leaves the clipboard page with both settings on. The changes of access that follow
            // happen while the warning is out of sight and must not upset the run.
            welcome.goBack();
            access(true);
            access(false);
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    // In order: ReriZazer off; on without access; access granted; access taken away; clipboard
    // history off. The last one hides the warning although ReriZazer is still on, since both
    // settings are needed for it.
    EXPECT_EQ(shown, (QList<bool>{false, true, false, true, false}));
    EXPECT_EQ(alertsFromWarning, 2);
}

TEST_F(WelcomeWindow, TurningReriZazerOnWithoutAccessExplainsItOnce)
{
    auto trusted = std::make_shared<bool>(false);
    WelcomeController::setAccessibilityTrustCheckForTesting([trusted] { return *trusted; });
    int alerts = 0;
    QVZRReriZazerRequirementsController::setAlertPresenterForTesting([&alerts] { ++alerts; });
    bool skipped = false;
    QList<int> alertCounts;
    runWelcome(
        [&](WelcomeController &welcome) {
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            auto *box = welcome.window()->findChild<QCheckBox *>(QStringLiteral("ReriZazerEnabled"));
            ASSERT_NE(box, nullptr);
            box->click(); // on: explained
            alertCounts << alerts;
            box->click(); // off
            // The second time the box is ticked, the count stays at 1, as the explanation is given
            // once. The warning button is the way to see it again.
            box->click(); // on again: not again
            alertCounts << alerts;
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    EXPECT_EQ(alertCounts, (QList<int>{1, 1}));

    // With access, turning it on explains nothing.
    *trusted = true;
    alerts = 0;
    // A second run is possible in one test because the first was skipped: no configuration file
    // was written, so welcome() takes the user as new once more.
    runWelcome(
        [&](WelcomeController &welcome) {
            welcome.forwardButton()->click();
            welcome.forwardButton()->click();
            welcome.window()->findChild<QCheckBox *>(QStringLiteral("ReriZazerEnabled"))->click();
            EXPECT_FALSE(welcome.reriZazerWarningButton()->isVisible());
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    EXPECT_EQ(alerts, 0);
}

TEST_F(WelcomeWindow, AClickBesideTheRecordingHotKeyFieldEndsTheRecording)
{
    bool skipped = false;
    bool recording = false, stillRecording = true;
    runWelcome(
        [&](WelcomeController &welcome) {
            QVHotKeyTextField *field = welcome.hotKeyTextField();
            field->setFocus(Qt::TabFocusReason);
            // Noted in a variable and checked after the run. A failing ASSERT at this place would
            // leave the steps before the window is closed, and the modal run would have no end.
            recording = field->isRecording();
            // Sent to the window itself, near its corner, and not to any control in it. Such a
            // click does not move the focus by itself, so the window has to end the recording.
            QTest::mouseClick(welcome.window(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            stillRecording = field->isRecording();
            // The choices are still open after the click. Closing and confirming ends the modal
            // run, so that runWelcome() can return.
            welcome.window()->close();
            ASSERT_NO_FATAL_FAILURE(answerSheet(QStringLiteral("skipAlert"), 1));
        },
        &skipped);
    EXPECT_TRUE(recording);
    EXPECT_FALSE(stillRecording);
}

} // namespace zinnor
