/*
 * Checks the update window as a user meets it: what it shows, which clicks it takes, which
 * addresses it requests and which links it passes on. The tests call present, which publishes a
 * one-entry feed on a local server, runs a check with a fresh driver and returns the controller of
 * the window that driver opened. That pointer is only borrowed, so it must be fetched again
 * whenever the driver is replaced. Installed version, public key, link opener and beeper are set
 * through static functions, so SetUp puts them in place and TearDown takes them back.
 */
#include "QVPropertyList.h"
#include "QVSUDriver.h"
#include "QVSUSignature.h"
#include "QVSUUpdateWindowController.h"
#include "QVSUWindow.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"
#include "UpdateDriverStandIns.h"
#include "UpdateTestServer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

using UpdateTest::Delegate;
using UpdateTest::InstallableDriver;

// One version string fills both the build and the display version. An invalid URL, such as a
// default-constructed QUrl, leaves the ReleaseNotesURL key out altogether, which is how a test
// asks for a window without notes.
QVariantMap entryWithNotes(const QString &version, const QUrl &notes)
{
    QVariantMap properties{
        {QStringLiteral("BundleVersion"), version},
        {QStringLiteral("BundleShortVersionString"), version},
        {QStringLiteral("InstallationObject"), QStringLiteral("zinnor")},
        {QStringLiteral("InstallationMechanism"), QStringLiteral("ReplaceBundle")},
        {QStringLiteral("DownloadURL"), QStringLiteral("https://zinnor.org/zinnor.tar.gz")},
        {QStringLiteral("DownloadPageURL"), QStringLiteral("https://zinnor.org/download")},
    };
    if (notes.isValid())
        properties.insert(QStringLiteral("ReleaseNotesURL"), notes.toString());
    return properties;
}

// The real window, made by a driver that fetched its feed from the test's server.
class UpdateWindow : public testing::Test
{
protected:
    static void SetUpTestSuite() { UpdateTestServer::trustFixtureCertificate(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        QVSUSignature::setPublicKeyOverride(QByteArray(32, 'k'));
        // Lower than the 0.2.10001 that present offers, so the feed's entry counts as an update.
        // The same string comes back as v=0.1.10000 in the notes requests, so the routes below
        // must change along with it.
        QVSUVersion::setInstalledVersionOverride(QVSUVersion(QStringLiteral("0.1.10000"), QStringLiteral("0.1")));
        // Links are recorded instead of opened. This callback and the beeper capture the fixture,
        // so neither may stay installed after the test ends.
        QVSUDriver::setURLOpener([this](const QUrl &url) { m_opened << url; });
        QVSUWindow::setBeeper([this] { ++m_beeps; });
        // A size left by an earlier run would change the next window's starting size and would end
        // the wait in SizeWithNotesIsRemembered before anything was saved.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QVSUUpdateWindowController::WindowSizeKey);
    }
    void TearDown() override
    {
        // The driver goes first, while the callbacks are still installed. Left to the destructor
        // it would outlive m_delegate, because members are destroyed in reverse order of
        // declaration.
        m_driver.reset();
        QVSUDriver::setURLOpener(nullptr);
        QVSUWindow::setBeeper(nullptr);
        QVSUSignature::setPublicKeyOverride(std::nullopt);
        QVSUVersion::setInstalledVersionOverride(std::nullopt);
    }

    // Returns null when the wait times out or when the driver's window controller is not an update
    // window, so callers must assert on the result before using it.
    QVSUUpdateWindowController *present(const QUrl &notes, bool interactively)
    {
        m_server.setRoute(QStringLiteral("/feed"),
                          {200,
                           QVPropertyList::toData(QVariantList{entryWithNotes(QStringLiteral("0.2.10001"), notes)},
                                                  QVPropertyList::Format::XML)});
        // Assigning here destroys the driver of an earlier call, after the new one has been
        // constructed. Controllers obtained from the earlier driver must not be used past this
        // point.
        m_driver = std::make_unique<InstallableDriver>(nullptr, m_server.url(QStringLiteral("/feed")));
        m_driver->setDelegate(&m_delegate);
        m_driver->checkForUpdateInteractively(interactively, nullptr);
        // Leaving FetchingFeed is enough, whatever state follows. A failed check therefore ends
        // the wait too, and the cast below sorts out what was opened.
        if (!QVTest::waitUntil([this] { return m_driver->state() != QVSUDriver::State::FetchingFeed; }))
            return nullptr;
        return dynamic_cast<QVSUUpdateWindowController *>(m_driver->windowController());
    }

    UpdateTestServer m_server;
    std::unique_ptr<QVSUDriver> m_driver;
    Delegate m_delegate;
    QList<QUrl> m_opened;
    int m_beeps = 0;
};

TEST_F(UpdateWindow, WithoutNotesTheWindowHasAFixedSize)
{
    QVSUUpdateWindowController *controller = present(QUrl(), true);
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->releaseNotesView()->isVisible());
    // Qt lets a window be resized only between its minimum and maximum size, so equal values mean
    // it cannot be resized at all.
    EXPECT_EQ(controller->window()->minimumSize(), controller->window()->maximumSize());
    EXPECT_EQ(controller->commitButton()->text(), QStringLiteral("Install Update"));
}

TEST_F(UpdateWindow, NotesLoadNothingAndOnlyWebLinksLeave)
{
    // The image and the style sheet are both named on the test's own server, so an attempt to load
    // either would show up in its request list.
    m_server.setRoute(QStringLiteral("/notes?v=0.1.10000"),
                      {200, "<h1>New</h1><p id=top>Text<img src=\"" + m_server.url(QStringLiteral("/image.png")).toEncoded()
                                + "\"><link rel=stylesheet href=\"/style.css\"></p>"});
    QVSUUpdateWindowController *controller = present(m_server.url(QStringLiteral("/notes")), true);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QVTest::waitUntil([controller] { return controller->releaseNotesLoaded(); }));
    EXPECT_TRUE(controller->releaseNotesView()->toPlainText().contains(QLatin1String("New")));
    // The installed version went along as a query item; nothing the page names was fetched.
    EXPECT_EQ(m_server.requests(), (QStringList{QStringLiteral("/feed"), QStringLiteral("/notes?v=0.1.10000")}));

    struct Case
    {
        const char *link;
        bool opens;
    };
    // Of these six only the http and https addresses may reach the opener. A custom scheme, a
    // local file, a script and a jump within the page must all leave m_opened empty.
    const Case cases[] = {
        {"https://zinnor.org/news", true}, {"http://example.org/", true},
        {"x-zinnor:run?action=rm", false}, {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},    {"#top", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        m_opened.clear();
        // Emitting the signal runs the handler connected to it without having to find where the
        // link was drawn.
        emit controller->releaseNotesView()->anchorClicked(QUrl(QString::fromLatin1(c.link)));
        EXPECT_EQ(m_opened.size(), c.opens ? 1 : 0);
    }
}

TEST_F(UpdateWindow, NotesAreFetchedOverHttpsOnly)
{
    QUrl plain = m_server.url(QStringLiteral("/notes"));
    plain.setScheme(QStringLiteral("http"));
    QUrl plainTarget = m_server.url(QStringLiteral("/notes?v=0.1.10000"));
    plainTarget.setScheme(QStringLiteral("http"));
    m_server.setRoute(QStringLiteral("/notes?v=0.1.10000"), {200, "<p>Fetched notes</p>"});
    // The redirect targets spell out the version query themselves, so the request expected after a
    // redirect is exactly the address given here.
    m_server.setRoute(QStringLiteral("/moved?v=0.1.10000"), {301, {}, m_server.url(QStringLiteral("/notes?v=0.1.10000")).toEncoded()});
    m_server.setRoute(QStringLiteral("/to-http?v=0.1.10000"), {302, {}, plainTarget.toEncoded()});
    // The requests field lists the paths expected in order, beginning with the feed; shown is a
    // piece of the text the view must end up with, be it the notes or the reason they were
    // refused.
    struct Case
    {
        const char *name;
        QUrl notes;
        QStringList requests;
        const char *shown;
    };
    // A plain http address is refused before any request, so only the feed is asked for. With a
    // redirect to http the first hop is still requested, and the list stops at /to-http because
    // the target is not followed.
    const Case cases[] = {
        {"https", m_server.url(QStringLiteral("/notes")), {QStringLiteral("/feed"), QStringLiteral("/notes?v=0.1.10000")}, "Fetched notes"},
        {"same-host redirect", m_server.url(QStringLiteral("/moved")),
         {QStringLiteral("/feed"), QStringLiteral("/moved?v=0.1.10000"), QStringLiteral("/notes?v=0.1.10000")}, "Fetched notes"},
        {"http", plain, {QStringLiteral("/feed")}, "not a secure (https) address"},
        {"redirect to http", m_server.url(QStringLiteral("/to-http")), {QStringLiteral("/feed"), QStringLiteral("/to-http?v=0.1.10000")},
         "unexpected address"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The server's list keeps growing across the cases. The first case adds two requests, so
        // the second starts at index 2 and adds three, and the third starts at 5.
        const qsizetype asked = m_server.requests().size();
        QVSUUpdateWindowController *controller = present(c.notes, true);
        ASSERT_NE(controller, nullptr);
        // Refused notes count as loaded as well: the flag has to turn true in all four cases, not
        // just where a page arrived.
        ASSERT_TRUE(QVTest::waitUntil([controller] { return controller->releaseNotesLoaded(); }));
        const QString shown = controller->releaseNotesView()->toPlainText();
        EXPECT_TRUE(shown.contains(QLatin1String(c.shown))) << shown.toStdString();
        EXPECT_EQ(m_server.requests().mid(asked), c.requests);
        m_driver.reset();
    }
}

TEST_F(UpdateWindow, LoadErrorIsShownAsText)
{
    // The markup sits in the server's answer, and the view's plain text must still contain the
    // tags. Had the message been inserted as HTML, the tags would be gone and only the word Broken
    // would be left.
    m_server.setRoute(QStringLiteral("/notes?v=0.1.10000"), {500, "<b>down</b>", {}, false, -1, "<b>Broken</b>"});
    QVSUUpdateWindowController *controller = present(m_server.url(QStringLiteral("/notes")), true);
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QVTest::waitUntil([controller] { return controller->releaseNotesLoaded(); }));
    const QString shown = controller->releaseNotesView()->toPlainText();
    EXPECT_TRUE(shown.contains(QLatin1String("The release notes cannot be shown"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("<b>Broken</b>"))) << shown.toStdString();
}

TEST_F(UpdateWindow, WindowOpenedInTheBackgroundRefusesClicksAtFirst)
{
    QVSUUpdateWindowController *controller = present(QUrl(), false);
    ASSERT_NE(controller, nullptr);
    auto *window = static_cast<QVSUWindow *>(controller->window());
    // Must hold before the value is dereferenced below; a window opened by a background check
    // carries a time until which it turns input away.
    ASSERT_TRUE(window->refusesInputUntil());
    EXPECT_TRUE(window->isFloating());
    QTest::mouseClick(controller->remindButton(), Qt::LeftButton);
    QTest::keyClick(controller->remindButton(), Qt::Key_Space);
    // One beep for the mouse click and one for the key press. The delegate has no termination code
    // yet, so neither of them reached the button's action.
    EXPECT_EQ(m_beeps, 2);
    EXPECT_FALSE(m_delegate.code);
    // Copied before the wait, so the loop compares against one fixed moment.
    const QDateTime until = *window->refusesInputUntil();
    ASSERT_TRUE(QVTest::waitUntil([until] { return QDateTime::currentDateTimeUtc() >= until; }));
    QTest::mouseClick(controller->remindButton(), Qt::LeftButton);
    // Still two: a click that is accepted makes no sound, and this one ends the driver.
    EXPECT_EQ(m_beeps, 2);
    EXPECT_EQ(m_delegate.code, QVSUTerminationCancelled);
}

TEST_F(UpdateWindow, InteractiveWindowTakesClicksAtOnce)
{
    QVSUUpdateWindowController *controller = present(QUrl(), true);
    ASSERT_NE(controller, nullptr);
    QTest::mouseClick(controller->skipButton(), Qt::LeftButton);
    EXPECT_EQ(m_beeps, 0);
    // Skipping ends with the Finished code, whereas Remind Later in the test above ends with
    // Cancelled.
    EXPECT_EQ(m_delegate.code, QVSUTerminationFinished);
}

TEST_F(UpdateWindow, DownloadViewShowsProgressAndErrors)
{
    QVSUUpdateWindowController *controller = present(QUrl(), true);
    ASSERT_NE(controller, nullptr);
    // No download runs here. The test calls the controller's methods itself, in the order a
    // download would go through them.
    controller->switchToDownloadView();
    controller->downloadStarted();
    EXPECT_EQ(controller->downloadActionButton()->text(), QStringLiteral("Cancel"));
    controller->downloadProgress(1024, -1);
    EXPECT_EQ(controller->progressBar()->maximum(), 0); // busy, size unknown
    // 512 of 2048 bytes is a quarter, and 250 is a quarter of a scale that ends at 1000. The known
    // total also takes the bar out of its busy state.
    controller->downloadProgress(512, 2048);
    EXPECT_EQ(controller->progressBar()->value(), 250);
    controller->offerInstallation(QVSUUpdate::InstallationMechanismReplaceBundle);
    EXPECT_EQ(controller->downloadActionButton()->text(), QStringLiteral("Install and Relaunch"));
    controller->runAlertWithName(QStringLiteral("bundleNameMismatch"), {QStringLiteral("other"), QStringLiteral("zinnor")});
    EXPECT_EQ(controller->errorTitle()->text(), QStringLiteral("The update does not fit this installation"));
    EXPECT_EQ(controller->downloadActionButton()->text(), QStringLiteral("Go Back"));
}

TEST_F(UpdateWindow, TheDownloadButtonFitsEachTitleAtOnceAndKeepsItsRightEdge)
{
    QVSUUpdateWindowController *controller = present(QUrl(), true);
    ASSERT_NE(controller, nullptr);
    controller->switchToDownloadView();
    controller->downloadStarted();
    QPushButton *button = controller->downloadActionButton();
    // Lets the first layout settle, so that the edge and width taken next are a valid baseline.
    // The event loop must not run again before the checks below, or a late layout would go
    // unnoticed.
    QVTest::spinEventLoop();
    const int rightEdge = button->geometry().right();
    const int cancelWidth = button->width();

    // A longer title: wider at once, not after a later layout pass, and
    // still flush with the row's right edge, the progress text giving way.
    controller->offerInstallation(QVSUUpdate::InstallationMechanismReplaceBundle);
    EXPECT_EQ(button->text(), QStringLiteral("Install and Relaunch"));
    EXPECT_GE(button->width(), button->sizeHint().width());
    EXPECT_GT(button->width(), cancelWidth);
    EXPECT_EQ(button->geometry().right(), rightEdge);
    const QWidget *row = button->parentWidget();
    // Direct children share the button's parent and thus its coordinates. The geometry of deeper
    // descendants is relative to other widgets and could not be compared.
    for (const QWidget *sibling : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (sibling != button)
            EXPECT_LE(sibling->geometry().right(), button->geometry().left()) << sibling->metaObject()->className();
}

TEST_F(UpdateWindow, SizeWithNotesIsRemembered)
{
    m_server.setRoute(QStringLiteral("/notes?v=0.1.10000"), {200, "<p>notes</p>"});
    QVSUUpdateWindowController *controller = present(m_server.url(QStringLiteral("/notes")), true);
    ASSERT_NE(controller, nullptr);
    // Derived from the current size, so it is sure to differ from the size the window opens with.
    const QSize larger = controller->window()->size() + QSize(120, 80);
    controller->window()->resize(larger);
    // SetUp removed the key, so a non-empty string must have been saved during this test.
    ASSERT_TRUE(QVTest::waitUntil([] {
        return !QVUserDefaults::standardUserDefaults().stringForKey(QVSUUpdateWindowController::WindowSizeKey).isEmpty();
    }));
    m_driver->dialogFinishedWithChoice(QVSUChoice::RemindLater);
    // The second window comes from a new driver, so the size can only have reached it through the
    // stored defaults. It needs notes too, since a window without them has a fixed size.
    controller = present(m_server.url(QStringLiteral("/notes")), true);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->window()->size(), larger);
}

} // namespace

} // namespace zinnor
