/*
 * Runs the unmodified driver and its window on a display, from the feed to the replaced program
 * file. SetUp creates a key pair and installs its public half; present signs the archive with the
 * secret half, serves it with a matching feed entry and returns once the window is exposed.
 * Installation goes into a temporary folder, and relaunching, link opening and beeping are
 * recorded in the fixture. These settings are static, so TearDown must undo each of them.
 */
#include "QVPropertyList.h"
#include "QVSUDriver.h"
#include "QVSUInstallationTarget.h"
#include "QVSUSignature.h"
#include "QVSUUpdateWindowController.h"
#include "QVSUWindow.h"
#include "TestSupport.h"
#include "UpdateArchiveWriter.h"
#include "UpdateTestServer.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sodium.h>

namespace zinnor {

namespace {

class UpdateWindowX11 : public testing::Test
{
protected:
    static void SetUpTestSuite() { UpdateTestServer::trustFixtureCertificate(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        ASSERT_TRUE(m_folder.isValid());
        // Has to come before any other libsodium call. It returns 0 the first time, 1 when the
        // library is already initialised and -1 on failure, so later tests in the same process
        // pass with 1.
        ASSERT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_publicKey, m_secretKey);
        QVSUSignature::setPublicKeyOverride(QByteArray(reinterpret_cast<const char *>(m_publicKey), sizeof m_publicKey));
        QVSUVersion::setInstalledVersionOverride(QVSUVersion(QStringLiteral("0.1.10000")));
        m_prefix = m_folder.filePath(QStringLiteral(".local"));
        // Points the installer at a prefix inside the temporary folder, which QTemporaryDir
        // deletes along with the fixture.
        QVSUInstallationTarget::setCurrent(QVSUInstallationTarget(m_prefix, QVSUInstallationTarget::Kind::UserTree, {}));
        QVSUWindow::setBeeper([this] { ++m_beeps; });
        QVSUDriver::setURLOpener([this](const QUrl &url) { m_opened << url; });
        // The first hook receives the path of the program to start again. Recording it keeps the
        // test process running and gives the install test something to wait for.
        QVSUDriver::setApplicationHooks({[this](const QString &program) { m_relaunched << program; }, {}});
    }
    void TearDown() override
    {
        // Destroyed while the hooks are still set, so nothing the driver does on its way out can
        // reach the real ones.
        m_driver.reset();
        QVSUWindow::setBeeper(nullptr);
        QVSUDriver::setURLOpener(nullptr);
        QVSUDriver::setApplicationHooks({});
        QVSUSignature::setPublicKeyOverride(std::nullopt);
        QVSUVersion::setInstalledVersionOverride(std::nullopt);
        QVSUInstallationTarget::setCurrent(std::nullopt);
    }

    // The window of a check against the test's server, mapped on the display.
    QVSUUpdateWindowController *present(const QByteArray &archive, bool interactively, const QString &notes = QString())
    {
        unsigned char signature[crypto_sign_BYTES];
        // The signature covers the archive's exact bytes, so the same array must be served below.
        // The length output may be null because a detached signature has a fixed size,
        // crypto_sign_BYTES.
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char *>(archive.constData()),
                             quint64(archive.size()), m_secretKey);
        QVariantMap entry{
            {QStringLiteral("BundleVersion"), QStringLiteral("0.2.10001")},
            {QStringLiteral("BundleShortVersionString"), QStringLiteral("0.2")},
            {QStringLiteral("InstallationObject"), QStringLiteral("zinnor")},
            {QStringLiteral("InstallationMechanism"), QStringLiteral("ReplaceBundle")},
            {QStringLiteral("DownloadURL"), m_server.url(QStringLiteral("/zinnor.tar.gz")).toString()},
            {QStringLiteral("DownloadPageURL"), QStringLiteral("https://zinnor.org/download")},
            {QStringLiteral("DownloadSignature"),
             QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64())},
        };
        // The entry names /notes without a query while the route includes one, because the window
        // adds the installed version to the address itself.
        if (!notes.isEmpty()) {
            entry.insert(QStringLiteral("ReleaseNotesURL"), m_server.url(QStringLiteral("/notes")).toString());
            m_server.setRoute(QStringLiteral("/notes?v=0.1.10000"), {200, notes.toUtf8()});
        }
        m_server.setRoute(QStringLiteral("/zinnor.tar.gz"), {200, archive});
        m_server.setRoute(QStringLiteral("/feed"), {200, QVPropertyList::toData(QVariantList{entry}, QVPropertyList::Format::XML)});
        m_driver = std::make_unique<QVSUDriver>(nullptr, m_server.url(QStringLiteral("/feed")));
        m_driver->checkForUpdateInteractively(interactively, nullptr);
        // Stricter than waiting for the fetch to end: a check that finds no update or fails never
        // gets here, and the caller receives null after the timeout.
        if (!QVTest::waitUntil([this] { return m_driver->state() == QVSUDriver::State::AwaitingChoice; }))
            return nullptr;
        auto *controller = dynamic_cast<QVSUUpdateWindowController *>(m_driver->windowController());
        // A window that exists may not be on the screen yet. Waiting for exposure means the clicks
        // that follow go to a window that is really shown.
        if (controller && !QTest::qWaitForWindowExposed(controller->window()))
            return nullptr;
        return controller;
    }

    UpdateTestServer m_server;
    QTemporaryDir m_folder;
    QString m_prefix;
    unsigned char m_publicKey[crypto_sign_PUBLICKEYBYTES];
    // Kept for the whole test because present signs with it on every call.
    unsigned char m_secretKey[crypto_sign_SECRETKEYBYTES];
    std::unique_ptr<QVSUDriver> m_driver;
    int m_beeps = 0;
    QList<QUrl> m_opened;
    QStringList m_relaunched;
};

TEST_F(UpdateWindowX11, BackgroundWindowBeepsAtClicksAtFirst)
{
    // These few bytes are no real archive, which does not matter as long as the test never presses
    // the commit button and so never starts the download.
    QVSUUpdateWindowController *controller = present("archive", false);
    ASSERT_NE(controller, nullptr);
    auto *window = static_cast<QVSUWindow *>(controller->window());
    ASSERT_TRUE(window->refusesInputUntil());
    QTest::mouseClick(controller->remindButton(), Qt::LeftButton);
    EXPECT_EQ(m_beeps, 1);
    // The beep alone would not prove that the click was held back; the unchanged state shows that
    // the button's action did not run.
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::AwaitingChoice);
    const QDateTime until = *window->refusesInputUntil();
    ASSERT_TRUE(QVTest::waitUntil([until] { return QDateTime::currentDateTimeUtc() >= until; }));
    QTest::mouseClick(controller->remindButton(), Qt::LeftButton);
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(m_driver->state(), QVSUDriver::State::Terminated);
}

TEST_F(UpdateWindowX11, WithoutNotesFixedSizeAndZinnorLinksNeverOpen)
{
    QVSUUpdateWindowController *controller = present("archive", true);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->window()->minimumSize(), controller->window()->maximumSize());
    // Ends the first driver before the second check begins; the old controller pointer is
    // overwritten by the next call.
    m_driver.reset();

    controller = present("archive", true, QStringLiteral("<a href=\"x-zinnor:run\">run</a> <a href=\"https://zinnor.org/\">site</a>"));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QVTest::waitUntil([controller] { return controller->releaseNotesLoaded(); }));
    emit controller->releaseNotesView()->anchorClicked(QUrl(QStringLiteral("x-zinnor:run")));
    emit controller->releaseNotesView()->anchorClicked(QUrl(QStringLiteral("https://zinnor.org/")));
    // Comparing the whole list covers both links at once: the custom scheme added nothing, and the
    // web address was opened exactly once.
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl(QStringLiteral("https://zinnor.org/"))});
}

TEST_F(UpdateWindowX11, InstallThenInstallAndRelaunchReplaces)
{
    // The packed program begins with the first 4096 bytes of the running test binary, so it
    // carries a genuine executable header for this machine.
    QFile self(QStringLiteral("/proc/self/exe"));
    ASSERT_TRUE(self.open(QIODevice::ReadOnly));
    const QByteArray program = self.read(4096);
    // The version here equals the BundleVersion that present writes into the feed, so the archive
    // and its announcement agree.
    const QByteArray info = QVPropertyList::toData(QVariantMap{{QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.zinnor.Zinnor")},
                                                               {QStringLiteral("CFBundleVersion"), QStringLiteral("0.2.10001")}},
                                                   QVPropertyList::Format::XML);
    // An existing file with other contents makes the last check meaningful: matching bytes then
    // prove a replacement and not just a first installation.
    ASSERT_TRUE(QVTest::writeFile(m_prefix + QStringLiteral("/bin/zinnor"), "old"));
    QVSUUpdateWindowController *controller = present(
        writeArchive(ArchiveKind::TarGzip, {{"zinnor/bin/zinnor", ArchiveEntry::File, program, 0755},
                                            {"zinnor/share/zinnor/Info.plist", ArchiveEntry::File, info, 0644}}),
        true);
    ASSERT_NE(controller, nullptr);
    QTest::mouseClick(controller->commitButton(), Qt::LeftButton);
    // The click only starts the work. The download has to finish before the driver offers to
    // install, and only then does the action button carry its new title.
    ASSERT_TRUE(QVTest::waitUntil([this] { return m_driver->state() == QVSUDriver::State::OfferingInstallation; }));
    EXPECT_EQ(controller->downloadActionButton()->text(), QStringLiteral("Install and Relaunch"));
    QTest::mouseClick(controller->downloadActionButton(), Qt::LeftButton);
    // The relaunch request comes after the new file is in place, so once it is recorded the
    // installed program can be read back.
    ASSERT_TRUE(QVTest::waitUntil([this] { return !m_relaunched.isEmpty(); }));
    EXPECT_EQ(m_relaunched, QStringList{m_prefix + QStringLiteral("/bin/zinnor")});
    EXPECT_EQ(QVTest::readFile(m_prefix + QStringLiteral("/bin/zinnor")), program);
}

} // namespace

} // namespace zinnor
