/*
 * Runs the update driver against a local HTTPS server, from fetching the feed to offering the
 * unpacked update, without showing a window. The fixture replaces what the driver would take from
 * its surroundings: the public key, the installed version, the window, the alerts and the opening
 * of links. A test sets the server's routes, calls start(), waits for a state or for the end, and
 * plays the user through dialogFinishedWithChoice() and similar calls. What happened is then read
 * from the delegate's code, the recording window, the alerts and the server's list of requests.
 * Most replacements are static and outlast a test, so TearDown() has to undo them.
 */
#include "QVBundle.h"
#include "QVPropertyList.h"
#include "QVSUDriver.h"
#include "QVSUSignature.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVSUTransport.h"
#include "QVSUWindowController.h"
#include "QVUserAgent.h"
#include "QVUserDefaults.h"
#include "TestPaths.h"
#include "TestSupport.h"
#include "UpdateArchiveWriter.h"
#include "UpdateDriverStandIns.h"
#include "UpdateTestServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sodium.h>

namespace zinnor {

namespace {

// A window that records what the driver told it.
class RecordingWindow : public QVSUWindowController
{
public:
    // The fixture's factory fills in "update" directly, so "setUpdate" appears among the calls
    // only when the driver itself passes an update on.
    void setUpdate(std::shared_ptr<const QVSUUpdate> newUpdate) override { update = std::move(newUpdate); calls << "setUpdate"; }
    void showWindow() override { calls << "showWindow"; }
    void switchToPresentationView() override { calls << "presentation"; }
    void switchToDownloadView() override { calls << "download"; }
    void setProgressDescription(const QString &) override { }
    void downloadStarted() override { calls << "downloadStarted"; }
    // Keeps the latest count only and stays out of "calls", whose order is compared and which a
    // varying number of progress reports would upset.
    void downloadProgress(qint64 received, qint64) override { bytesReceived = received; }
    void processingAborted() override { calls << "aborted"; }
    void offerInstallation(QVSUUpdate::InstallationMechanism) override { calls << "offerInstallation"; }
    void resetDownloadView() override { calls << "reset"; }
    void runAlertWithName(const QString &name, const QVariantList &) override { alerts << name; }
    void hideWindow() override { calls << "hideWindow"; }
    void close() override { calls << "close"; }
    QWidget *window() const override { return nullptr; }

    std::shared_ptr<const QVSUUpdate> update;
    QStringList calls;
    QStringList alerts;
    qint64 bytesReceived = 0;
};

struct Outcome
{
    std::optional<QVSUTermination> code;
};

using UpdateTest::Delegate;

// A null signature leaves the key out of the entry altogether, while an empty string that is not
// null would still be inserted. The version serves as both the bundle version and the short one.
QVariantMap downloadEntry(const QString &version, const QUrl &download, const QString &signature = QString())
{
    QVariantMap properties{
        {QStringLiteral("BundleVersion"), version},
        {QStringLiteral("BundleShortVersionString"), version},
        {QStringLiteral("InstallationObject"), QStringLiteral("zinnor")},
        {QStringLiteral("InstallationMechanism"), QStringLiteral("ReplaceBundle")},
        {QStringLiteral("DownloadURL"), download.toString()},
        {QStringLiteral("DownloadPageURL"), QStringLiteral("https://zinnor.org/download")},
    };
    if (!signature.isNull())
        properties.insert(QStringLiteral("DownloadSignature"), signature);
    return properties;
}

// An empty list still gives a well-formed feed, one that offers nothing.
QByteArray feed(const QVariantList &entries)
{
    return QVPropertyList::toData(entries, QVPropertyList::Format::XML);
}

using UpdateTest::InstallableDriver;

class UpdateDriver : public testing::Test
{
protected:
    // Runs once before the first test of the suite, so the server's certificate is accepted by the
    // time a driver connects.
    static void SetUpTestSuite() { UpdateTestServer::trustFixtureCertificate(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        // sodium_init() returns 0 the first time and 1 when the library is already set up, as it
        // is from the second test on; only a negative value is an error.
        ASSERT_GE(sodium_init(), 0);
        // Each test gets a fresh key pair. The driver is given the public half, and sign() uses
        // the secret one.
        crypto_sign_keypair(m_publicKey, m_secretKey);
        QVSUSignature::setPublicKeyOverride(QByteArray(reinterpret_cast<const char *>(m_publicKey), sizeof m_publicKey));
        // The versions in the feeds are chosen around this one: 0.1.9999 is older, 0.1.10001 and
        // 0.2.10001 are newer.
        QVSUVersion::setInstalledVersionOverride(QVSUVersion(QStringLiteral("0.1.10000"), QStringLiteral("0.1")));
        QVSUDriver::setWindowFactory([this](std::shared_ptr<const QVSUUpdate> update, QVSUDriver *) {
            auto window = std::make_unique<RecordingWindow>();
            window->update = std::move(update);
            // The pointer is taken before ownership passes to the caller. m_window does not own
            // the window, so it may be used only while the driver keeps it.
            m_window = window.get();
            return window;
        });
        // Answers the alert at once from within the call, so a test does not hang on a dialog
        // nobody closes.
        QVSUDriver::setAlertPresenter([this](const QVSUAlert &alert, QWidget *, std::function<void(int)> completion) {
            m_alerts << alert;
            if (completion)
                completion(1000);
        });
        QVSUDriver::setURLOpener([this](const QUrl &url) { m_opened << url; });
        // The skipped versions are stored in the user defaults, where an earlier test may have
        // left some.
        QVUserDefaults::standardUserDefaults().removeObjectForKey(QVSUDriver::SkippedVersionsKey);
    }
    void TearDown() override
    {
        // The driver goes first, while its delegate and the replacements still exist. Left to the
        // destructor it would go after m_delegate and m_alerts, since members are destroyed in
        // reverse order of declaration.
        m_driver.reset();
        // These functions capture the fixture, which is about to be destroyed, and would otherwise
        // stay installed with a dangling pointer.
        QVSUDriver::setWindowFactory(nullptr);
        QVSUDriver::setAlertPresenter(nullptr);
        QVSUDriver::setURLOpener(nullptr);
        QVSUSignature::setPublicKeyOverride(std::nullopt);
        QVSUVersion::setInstalledVersionOverride(std::nullopt);
        QVSUTransport::setInactivityTimeout(QVSUTransport::DefaultInactivityTimeout);
    }

    // Gives the form in which the feed carries a signature: detached from the data and in base64,
    // so 64 bytes become 88 characters. Without a key the fixture's own is used; a key passed in
    // must have crypto_sign_SECRETKEYBYTES bytes.
    QString sign(const QByteArray &data, const unsigned char *secretKey = nullptr)
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(data.constData()), quint64(data.size()),
                             secretKey ? secretKey : m_secretKey);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64());
    }

    // Replaces the driver of an earlier check. All drivers of a test share m_delegate, so its code
    // must be reset before a second start, or the wait that follows returns at once with the old
    // result. The delegate is set before the check begins, so that an early end is reported too.
    QVSUDriver &start(const QUrl &feedURL, bool interactively)
    {
        m_driver = std::make_unique<InstallableDriver>(nullptr, feedURL);
        m_driver->setDelegate(&m_delegate);
        m_driver->checkForUpdateInteractively(interactively, nullptr);
        return *m_driver;
    }

    bool waitForEnd() { return QVTest::waitUntil([this] { return m_delegate.code.has_value(); }); }
    // Also true when the check has ended instead, which spares a failing test the full wait. The
    // lines after it must therefore hold only for the state asked for.
    bool waitForState(QVSUDriver::State state)
    {
        return QVTest::waitUntil([this, state] { return m_driver->state() == state || m_delegate.code; });
    }

    UpdateTestServer m_server;
    unsigned char m_publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secretKey[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<QVSUDriver> m_driver;
    Delegate m_delegate;
    RecordingWindow *m_window = nullptr;
    QList<QVSUAlert> m_alerts;
    QList<QUrl> m_opened;
};

TEST_F(UpdateDriver, UnreachableFeedInTheBackgroundEndsSilently)
{
    // A port nobody listens on: the server's, once it is gone.
    const QUrl gone = [] {
        UpdateTestServer server;
        return server.url(QStringLiteral("/feed"));
    }();
    start(gone, false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
    EXPECT_TRUE(m_alerts.isEmpty());

    // The same failure again, now asked for by the user: the code is unchanged, but one alert
    // appears. m_alerts was empty before, so a size of 1 counts this run alone.
    m_delegate.code.reset();
    start(gone, true);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
    EXPECT_EQ(m_alerts.size(), 1);
}

TEST_F(UpdateDriver, MalformedFeedInteractivelyShowsUpToDate)
{
    // The server answers with 200, so the transport is content and only the parsing fails. The
    // delegate is told of a failure while the user reads "up to date";
    // RefusesPlainHTTPAndRedirectsLeavingTheDomain expects the opposite wording for an address
    // that is refused.
    m_server.setRoute(QStringLiteral("/feed"), {200, "<html>maintenance</html>"});
    start(m_server.url(QStringLiteral("/feed")), true);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_TRUE(m_alerts[0].message.contains(QLatin1String("up to date")));
}

TEST_F(UpdateDriver, SameHostRedirectIsFollowedAndTheBestEntryPresented)
{
    const QUrl archive = m_server.url(QStringLiteral("/zinnor.tar.gz"));
    m_server.setRoute(QStringLiteral("/old-feed"), {301, {}, m_server.url(QStringLiteral("/feed")).toEncoded()});
    // The newest version stands in the middle, so neither taking the first entry nor the last
    // would pass.
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.1.9999"), archive),
                                                          downloadEntry(QStringLiteral("0.2.10001"), archive),
                                                          downloadEntry(QStringLiteral("0.1.10001"), archive)})});
    start(m_server.url(QStringLiteral("/old-feed")), false);
    ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
    ASSERT_NE(m_window, nullptr);
    EXPECT_EQ(m_window->update->version().versionNumber(), QStringLiteral("0.2.10001"));
    // The exact list also shows that the archive is not fetched before the user has chosen.
    EXPECT_EQ(m_server.requests(), (QStringList{QStringLiteral("/old-feed"), QStringLiteral("/feed")}));
    EXPECT_FALSE(m_driver->isCheckingForUpdate());
}

TEST_F(UpdateDriver, EveryRequestCarriesTheApplicationsUserAgent)
{
    m_server.setRoute(QStringLiteral("/old-feed"), {301, {}, m_server.url(QStringLiteral("/feed")).toEncoded()});
    // A page that is no feed ends the check by itself, after the two requests wanted here: the
    // redirect and its target.
    m_server.setRoute(QStringLiteral("/feed"), {200, "<html>maintenance</html>"});
    start(m_server.url(QStringLiteral("/old-feed")), true);
    ASSERT_TRUE(waitForEnd());
    const QByteArray userAgent = defaultUserAgentStringIncludingModelIdentifier().toLatin1();
    EXPECT_TRUE(userAgent.contains(" QtNetwork/")) << userAgent.constData();
    // Two equal entries: the request made after the redirect must carry the same header as the
    // first.
    EXPECT_EQ(m_server.userAgents(), (QList<QByteArray>{userAgent, userAgent}));
}

TEST_F(UpdateDriver, RefusesPlainHTTPAndRedirectsLeavingTheDomain)
{
    struct Case
    {
        const char *name;
        std::function<QUrl()> feedURL;
    };
    // Leads to the same server and port under another host name. If the driver followed it, the
    // request would arrive and be listed, which gives the final check its meaning.
    m_server.setRoute(QStringLiteral("/to-localhost"),
                      {302, {}, QByteArray("https://localhost:") + QByteArray::number(m_server.url({}).port()) + "/feed"});
    m_server.setRoute(QStringLiteral("/to-http"), {302, {}, m_server.url(QStringLiteral("/feed")).toEncoded().replace("https:", "http:")});
    // A valid feed is in place, so a failure below comes from the address and not from a missing
    // page.
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({})});
    const Case cases[] = {
        {"http feed", [this] { QUrl url = m_server.url(QStringLiteral("/feed")); url.setScheme(QStringLiteral("http")); return url; }},
        {"redirect to localhost", [this] { return m_server.url(QStringLiteral("/to-localhost")); }},
        {"redirect to http", [this] { return m_server.url(QStringLiteral("/to-http")); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_delegate.code.reset();
        m_alerts.clear();
        start(c.feedURL(), true);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
        ASSERT_EQ(m_alerts.size(), 1);
        // The refusal must not be mistaken for a check that found nothing new.
        EXPECT_FALSE(m_alerts[0].message.contains(QLatin1String("up to date")));
    }
    // The feed itself was never fetched.
    EXPECT_FALSE(m_server.requests().contains(QStringLiteral("/feed")));
}

TEST_F(UpdateDriver, SilentServerEndsTheCheck)
{
    // A set limit makes the length of this test independent of the default, which TearDown() puts
    // back.
    QVSUTransport::setInactivityTimeout(300);
    m_server.setRoute(QStringLiteral("/feed"), {200, {}, {}, true});
    start(m_server.url(QStringLiteral("/feed")), false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
}

TEST_F(UpdateDriver, NoPublicKeyFetchesNothing)
{
    QVSUSignature::setPublicKeyOverride(QByteArray());
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({})});
    start(m_server.url(QStringLiteral("/feed")), true);
    ASSERT_TRUE(waitForEnd());
    // The check has to stop before it talks to the server, although a feed is waiting there.
    EXPECT_TRUE(m_server.requests().isEmpty());
    ASSERT_EQ(m_alerts.size(), 1);
    EXPECT_EQ(m_alerts[0].message, QStringLiteral("Software update is not available in this build"));
}

TEST_F(UpdateDriver, InstalledCopyWithoutAVersionFailsTheCheck)
{
    // An Info.plist without "CFBundleVersion": nothing can be told newer.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QVPropertyList::writeFile(folder.filePath(QStringLiteral("Info.plist")),
                                          QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Zinnor")}},
                                          QVPropertyList::Format::XML));
    // The build's texts, beside it.
    ASSERT_TRUE(QFile::link(QVTest::resourceFolder() + QStringLiteral("/en.lproj"), folder.filePath(QStringLiteral("en.lproj"))));
    QVBundle::setResourceBundle(std::make_shared<QVBundle>(folder.path(), true));
    // Takes back the version set in SetUp(), which would otherwise stand in for the one missing
    // from Info.plist.
    QVSUVersion::setInstalledVersionOverride(std::nullopt);
    // The feed offers a newer version, so the failure is owed to the installed copy alone.
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"), m_server.url(QStringLiteral("/z.tar.gz")))})});
    for (const bool interactively : {false, true}) {
        SCOPED_TRACE(interactively);
        m_delegate.code.reset();
        m_alerts.clear();
        start(m_server.url(QStringLiteral("/feed")), interactively);
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
        const QStringList messages = [this] {
            QStringList texts;
            for (const QVSUAlert &alert : std::as_const(m_alerts))
                texts << alert.message;
            return texts;
        }();
        // The background check fails without a word, the interactive one with exactly one alert.
        EXPECT_EQ(messages, interactively ? QStringList{QStringLiteral("Zinnor cannot check for updates")} : QStringList());
    }
    EXPECT_TRUE(m_server.requests().isEmpty());
    // TearDown() does not cover the resource bundle, so it is put back here, before the folder it
    // points to disappears.
    QVBundle::setResourceBundle(nullptr);
}

TEST_F(UpdateDriver, SkipAndRemindLaterKeepTheSkippedList)
{
    const QUrl archive = m_server.url(QStringLiteral("/zinnor.tar.gz"));
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"), archive)})});
    // The list expected after each round: the first skip adds the version, the second must not add
    // it twice, and "remind later" takes it out again.
    const QStringList expected[] = {{QStringLiteral("0.2.10001")}, {QStringLiteral("0.2.10001")}, {}};
    const QVSUChoice choices[] = {QVSUChoice::Skip, QVSUChoice::Skip, QVSUChoice::RemindLater};
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        m_delegate.code.reset();
        // Interactive checks offer a skipped version again.
        start(m_server.url(QStringLiteral("/feed")), true);
        ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
        m_driver->dialogFinishedWithChoice(choices[round]);
        // Checked without waiting, because skipping or postponing ends the check within the call
        // itself.
        ASSERT_TRUE(m_delegate.code);
        EXPECT_EQ(QVUserDefaults::standardUserDefaults().stringArrayForKey(QVSUDriver::SkippedVersionsKey), expected[round]);
    }
    // A background check passes over a skipped version.
    QVUserDefaults::standardUserDefaults().setObject(QStringList{QStringLiteral("0.2.10001")}, QVSUDriver::SkippedVersionsKey);
    m_delegate.code.reset();
    // Still points to the window of the last round. Cleared here, it stays null unless the factory
    // makes a new one.
    m_window = nullptr;
    start(m_server.url(QStringLiteral("/feed")), false);
    ASSERT_TRUE(waitForEnd());
    // Finding only skipped versions counts as a finished check, not as a failed one.
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFinished);
    EXPECT_EQ(m_window, nullptr);
}

TEST_F(UpdateDriver, EventWithoutChoiceNeverSkips)
{
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"), m_server.url(QStringLiteral("/a.zip")))})});
    start(m_server.url(QStringLiteral("/feed")), true);
    ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
    // An event made by default carries no choice. It must leave the driver waiting, and in
    // particular must not be read as a skip, which would write to the user defaults.
    m_driver->handleEvent(QVSUDriver::Event());
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::AwaitingChoice);
    EXPECT_FALSE(m_delegate.code);
    EXPECT_TRUE(QVUserDefaults::standardUserDefaults().stringArrayForKey(QVSUDriver::SkippedVersionsKey).isEmpty());
}

TEST_F(UpdateDriver, DownloadWithoutOurSignatureIsDeletedUnopened)
{
    const QByteArray archive = QByteArray("archive bytes ").repeated(1000);
    QByteArray flipped = archive;
    // Changes one bit in 14000 bytes (14 characters, 1000 times). The length stays the same, so
    // only the signature can reveal it.
    flipped[500] = char(flipped[500] ^ 1);
    unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES];
    unsigned char otherSecret[crypto_sign_SECRETKEYBYTES];
    // A valid pair the driver does not know: its signature is well formed and fits the data, but
    // not the public key set in SetUp().
    crypto_sign_keypair(otherPublic, otherSecret);
    struct Case
    {
        const char *name;
        QByteArray served;
        QString signature;
        QString alert;
    };
    const Case cases[] = {
        {"unsigned", archive, QString(), QStringLiteral("signatureError")},
        {"not base64", archive, QStringLiteral("%%%"), QStringLiteral("signatureError")},
        {"flipped byte", flipped, sign(archive), QStringLiteral("signatureError")},
        {"other key", archive, sign(archive, otherSecret), QStringLiteral("signatureError")},
        // Signed, but of a kind no unarchiver takes (".tbz"): never unpacked either.
        {"signed", archive, sign(archive), QStringLiteral("unsupportedArchiveFormat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_delegate.code.reset();
        m_server.setRoute(QStringLiteral("/zinnor.tbz"), {200, c.served});
        m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"),
                                                                            m_server.url(QStringLiteral("/zinnor.tbz")), c.signature)})});
        start(m_server.url(QStringLiteral("/feed")), true);
        ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
        m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
        ASSERT_TRUE(waitForState(QVSUDriver::State::ShowingError));
        // The window is new in each round, so the list must hold exactly this one alert.
        EXPECT_EQ(m_window->alerts, QStringList{c.alert});
        // Read before the error is closed, since the driver may forget the folder together with
        // the download.
        const QString folder = m_driver->downloadFolder();
        // Closing the error ends the check and deletes the download.
        m_driver->dialogFinishedWithChoice(QVSUChoice::WindowClosed);
        EXPECT_EQ(m_delegate.code, QVSUTerminationErrorDismissed);
        // Either the driver had already given up the folder when it showed the error, or closing
        // the error has removed it.
        EXPECT_TRUE(folder.isEmpty() || !QFileInfo::exists(folder));
    }
}

TEST_F(UpdateDriver, SignedArchiveIsUnpackedAndOffered)
{
    // The signature covers the finished archive, so the served bytes must be the very ones passed
    // to sign().
    const QByteArray archive = writeArchive(ArchiveKind::TarGzip, {{"zinnor/bin/zinnor", ArchiveEntry::File, "new", 0755}});
    m_server.setRoute(QStringLiteral("/zinnor-0.2.tar.gz"), {200, archive});
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"),
                                                                        m_server.url(QStringLiteral("/zinnor-0.2.tar.gz")), sign(archive))})});
    start(m_server.url(QStringLiteral("/feed")), true);
    ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
    m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
    ASSERT_TRUE(waitForState(QVSUDriver::State::OfferingInstallation));
    EXPECT_TRUE(m_window->alerts.isEmpty());
    EXPECT_TRUE(m_window->calls.contains(QStringLiteral("offerInstallation")));
    const QString folder = m_driver->downloadFolder();
    // The download is stored as "update" with the archive's ending, not under the name in the URL,
    // and the unpacked tree lies beside it.
    EXPECT_EQ(QVTest::entries(folder), (QStringList{QStringLiteral("unpacked"), QStringLiteral("update.tar.gz")}));
    EXPECT_EQ(QVTest::readFile(folder + QStringLiteral("/unpacked/zinnor/bin/zinnor")), "new");
    // Closing the window ends the check and deletes everything downloaded.
    m_driver->updateWindowWillClose();
    EXPECT_EQ(m_delegate.code, QVSUTerminationFinished);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(UpdateDriver, ArchiveIsFetchedOverHttpsOnly)
{
    const QByteArray archive = writeArchive(ArchiveKind::TarGzip, {{"zinnor/bin/zinnor", ArchiveEntry::File, "new", 0755}});
    const QUrl served = m_server.url(QStringLiteral("/zinnor-0.2.tar.gz"));
    // Differs from the good address in its scheme alone; host, port and path are the same.
    QUrl plain = served;
    plain.setScheme(QStringLiteral("http"));
    m_server.setRoute(QStringLiteral("/zinnor-0.2.tar.gz"), {200, archive});
    m_server.setRoute(QStringLiteral("/moved.tar.gz"), {301, {}, served.toEncoded()});
    m_server.setRoute(QStringLiteral("/to-http.tar.gz"), {302, {}, plain.toEncoded()});
    m_server.setRoute(QStringLiteral("/to-localhost.tar.gz"),
                      {302, {}, QByteArray("https://localhost:") + QByteArray::number(served.port()) + "/zinnor-0.2.tar.gz"});
    struct Case
    {
        const char *name;
        QUrl download;
        bool offered;
    };
    // Archive and signature are right in every case, so only the way to the archive decides
    // whether it is offered.
    const Case cases[] = {
        {"https", served, true},
        {"same-host redirect", m_server.url(QStringLiteral("/moved.tar.gz")), true},
        {"http", plain, false},
        {"redirect to http", m_server.url(QStringLiteral("/to-http.tar.gz")), false},
        {"redirect to another domain", m_server.url(QStringLiteral("/to-localhost.tar.gz")), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_delegate.code.reset();
        m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"), c.download, sign(archive))})});
        // The server's list grows over all cases, so each one looks only at what came after this
        // count. The first case starts at 0 and adds the feed and the archive, so the second
        // starts at 2.
        const qsizetype asked = m_server.requests().size();
        start(m_server.url(QStringLiteral("/feed")), true);
        ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
        m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
        ASSERT_TRUE(waitForState(c.offered ? QVSUDriver::State::OfferingInstallation : QVSUDriver::State::ShowingError));
        // The archive itself was asked for only over https.
        EXPECT_EQ(m_server.requests().mid(asked).contains(QStringLiteral("/zinnor-0.2.tar.gz")), c.offered);
        EXPECT_EQ(m_window->alerts.isEmpty(), c.offered);
        m_driver->dialogFinishedWithChoice(QVSUChoice::WindowClosed);
    }
}

TEST_F(UpdateDriver, CancelDuringTheDownloadRemovesItsFolder)
{
    // The body has 100000 bytes and the test goes on once 5000 have arrived, so the download is
    // still under way when it is cancelled. The feed has no signature, which does not matter, as
    // the download never gets as far as being verified.
    m_server.setRoute(QStringLiteral("/zinnor.tar.gz"), {200, QByteArray(100000, 'x'), {}, false, 5000});
    m_server.setRoute(QStringLiteral("/feed"), {200, feed({downloadEntry(QStringLiteral("0.2.10001"),
                                                                        m_server.url(QStringLiteral("/zinnor.tar.gz")))})});
    start(m_server.url(QStringLiteral("/feed")), true);
    ASSERT_TRUE(waitForState(QVSUDriver::State::AwaitingChoice));
    m_driver->dialogFinishedWithChoice(QVSUChoice::Install);
    // Checked without waiting: the choice starts the download within the call.
    ASSERT_EQ(m_driver->state(), QVSUDriver::State::Downloading);
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_window->bytesReceived >= 5000; }));
    const QString folder = m_driver->downloadFolder();
    // Makes sure the folder was really there, or its absence after the cancel would prove nothing.
    ASSERT_TRUE(QFileInfo(folder).isDir());
    m_driver->cancelDownload();
    EXPECT_FALSE(QFileInfo::exists(folder));
    // Back at the presentation: the update can be chosen again.
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::AwaitingChoice);
    // Only the last two calls are compared, and their order counts: the window leaves the download
    // first and then shows the update again.
    EXPECT_EQ(m_window->calls.mid(m_window->calls.size() - 2), (QStringList{QStringLiteral("aborted"), QStringLiteral("presentation")}));
    EXPECT_FALSE(m_delegate.code);
}

TEST_F(UpdateDriver, OversizedFeedIsRefused)
{
    // One byte more than allowed, the smallest feed that has to be refused.
    m_server.setRoute(QStringLiteral("/feed"), {200, QByteArray(QVSUTransport::MaximumFeedSize + 1, ' ')});
    start(m_server.url(QStringLiteral("/feed")), false);
    ASSERT_TRUE(waitForEnd());
    EXPECT_EQ(*m_delegate.code, QVSUTerminationFailed);
}

} // namespace

} // namespace zinnor
