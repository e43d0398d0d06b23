#include "QVInterApplicationServices.h"
#include "QVKeyCodes.h"
#include "QVKeySynthesizer.h"
#include "QVModalAlert.h"
#include "QVNotificationCenter.h"
#include "QVPasteboard.h"
#include "QVRunningApplication.h"
#include "QVUserDefaults.h"

#include "DesktopFixtures.h"
#include "PasteTarget.h"
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using DesktopFixtures::Recorder;

namespace {

using QVTest::writeFileIn;

// Counts beeps while it lives.
struct BeepCounter
{
    int beeps = 0;
    BeepCounter()
    {
        QVSetBeepHandler([this] { ++beeps; });
    }
    ~BeepCounter() { QVSetBeepHandler(nullptr); }
};

} // namespace

TEST(InterApplicationServices, SearchQueries)
{
    const QList<std::pair<QString, QString>> cases = {
        {QStringLiteral("next week image foo"), QStringLiteral("date:next week kind:image foo")},
        {QStringLiteral("image today foo"), QStringLiteral("kind:image date:today foo")},
        {QStringLiteral("song abc"), QStringLiteral("kind:music abc")},
        {QStringLiteral("Photo Trip"), QStringLiteral("kind:image Trip")},
        {QStringLiteral("this foo"), QStringLiteral("this foo")},
        {QStringLiteral("today yesterday tomorrow"), QStringLiteral("date:today date:yesterday tomorrow")},
        {QStringLiteral("'two words'"), QStringLiteral("two words")},
        {QStringLiteral("'one'"), QStringLiteral("'one'")},
        {QStringLiteral("'it's here'"), QStringLiteral("'it's here'")},
        {QStringLiteral("\"two words\""), QStringLiteral("\"two words\"")},
    };
    for (const auto &[text, query] : cases)
        EXPECT_EQ(QVInterApplicationServices::prepareSpotlightSearch(text).value_or(QStringLiteral("<none>")), query)
            << text.toStdString();
    EXPECT_FALSE(QVInterApplicationServices::prepareSpotlightSearch(QStringLiteral("   ")).has_value());

    BeepCounter beeps;
    EXPECT_FALSE(QVInterApplicationServices::performSpotlightSearch(QStringLiteral(" ")));
    EXPECT_EQ(beeps.beeps, 1);
    QVTest::LogCapture log;
    EXPECT_FALSE(QVInterApplicationServices::performSpotlightSearch(QStringLiteral("x")));
    EXPECT_EQ(log.count(QStringLiteral("Showing search results for a query failed")), 1);
    EXPECT_EQ(QVInterApplicationServices::sendToZinnorKeyEquivalent(), QStringLiteral("@$") + QChar(0xF704));
}

TEST(InterApplicationServices, CopiesTheContentsOfFiles)
{
    QTemporaryDir dir;
    const QString rtf = writeFileIn(dir, QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Hello}");
    const QString html = writeFileIn(dir, QStringLiteral("page.html"), "<p>Hi &amp; bye</p>");
    const QString text = writeFileIn(dir, QStringLiteral("notes.txt"), "plain héllo\n");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("picture.png"));
    image.save(png);
    const QString binary = writeFileIn(dir, QStringLiteral("blob.bin"), QByteArray("\x00\x01\x02", 3));

    EXPECT_TRUE(QVInterApplicationServices::canCopyContentsOfFile(rtf));
    EXPECT_FALSE(QVInterApplicationServices::canCopyContentsOfFile(binary));
    EXPECT_FALSE(QVInterApplicationServices::canCopyContentsOfFile(dir.filePath(QStringLiteral("missing.txt"))));

    auto pasteboard = QVPasteboard::temporaryPasteboard();
    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(rtf, *pasteboard));
    EXPECT_EQ(pasteboard->dataForType(QVPasteboardTypeRTF), QByteArray("{\\rtf1\\ansi Hello}"));
    EXPECT_FALSE(containsString(*pasteboard));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(html, *pasteboard));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("<p>Hi &amp; bye</p>"));
    EXPECT_FALSE(pasteboard->hasType(QVPasteboardTypeRTF));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(text, *pasteboard));
    EXPECT_EQ(string(*pasteboard), QStringLiteral("plain héllo\n"));

    ASSERT_TRUE(QVInterApplicationServices::copyContentsOfFile(png, *pasteboard));
    const QImage copied = QImage::fromData(pasteboard->dataForType(QVPasteboardTypePNG), "PNG");
    EXPECT_EQ(copied.size(), QSize(4, 3));

    EXPECT_FALSE(QVInterApplicationServices::copyContentsOfFile(binary, *pasteboard));
}

// A FIFO under the name of a document is nothing to copy: it is not opened,
// so copying neither blocks nor puts anything on the pasteboard.
TEST(InterApplicationServices, CopiesNothingFromAFifo)
{
    QTemporaryDir dir;
    auto pasteboard = QVPasteboard::temporaryPasteboard();
    for (const char *name : {"page.html", "letter.rtf", "picture.png", "notes.txt"}) {
        const QString fifo = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QVTest::makeFifo(fifo));
        pasteboard->clearContents();
        EXPECT_TRUE(QVTest::returnsWithoutBlockingOnFifo(
            fifo, [&] { QVInterApplicationServices::copyContentsOfFile(fifo, *pasteboard); }, 30000))
            << name;
        EXPECT_TRUE(pasteboard->types().isEmpty()) << name;
    }
}

TEST(InterApplicationServices, MailGoesToXdgEmailAsArguments)
{
    Recorder mailer(QStringLiteral("xdg-email"));
    FakePrograms::PathGuard path(mailer.folder.path());
    const QString body = QStringLiteral("Hello \"you\"\n$(touch x) it's");
    ASSERT_TRUE(QVInterApplicationServices::sendString(
        body, {QStringLiteral("a@example.com"), QStringLiteral("--attach=/etc/passwd")}, false));
    EXPECT_EQ(mailer.waitForRuns().value(0).arguments,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--body"), body, QStringLiteral("a@example.com")}));

    ASSERT_TRUE(QVInterApplicationServices::sendFiles({QStringLiteral("/tmp/a b.pdf"), QStringLiteral("/tmp/c")},
                                                      {QStringLiteral("b@example.com")}, true));
    EXPECT_EQ(mailer.waitForRuns(2).value(1).arguments,
              (QStringList{QStringLiteral("--attach"), QStringLiteral("/tmp/a b.pdf"), QStringLiteral("--attach"),
                           QStringLiteral("/tmp/c"), QStringLiteral("b@example.com")}));
}

TEST(InterApplicationServices, MailWithoutXdgEmailBeeps)
{
    QTemporaryDir empty;
    FakePrograms::EnvironmentGuard path("PATH", empty.path().toUtf8());
    BeepCounter beeps;
    EXPECT_FALSE(QVInterApplicationServices::sendString(QStringLiteral("x"), {}, false));
    EXPECT_EQ(beeps.beeps, 1);
}

TEST(InterApplicationServices, MailClientsAreTheMailtoHandlers)
{
    DesktopFixtures::writeEntry(QStringLiteral("org.test.Mail"), QStringLiteral("true %u"),
                                QStringLiteral("MimeType=x-scheme-handler/mailto;\n"));
    DesktopFixtures::writeEntry(QStringLiteral("org.test.NotMail"), QStringLiteral("true %u"));
    EXPECT_TRUE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.Mail")));
    EXPECT_FALSE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.NotMail")));
    EXPECT_FALSE(QVInterApplicationServices::supportsEmailClientWithBundleID(QStringLiteral("org.test.Missing")));
}

TEST(InterApplicationServices, TerminalsGetShiftedPasteAndCopyKeys)
{
    const QString terminal = DesktopFixtures::writeEntry(QStringLiteral("org.test.Term"), QStringLiteral("true"),
                                                         QStringLiteral("Categories=TerminalEmulator;\n"));
    QVRunningApplication::Properties properties;
    properties.processIdentifier = 999999;
    properties.bundlePath = terminal;
    const auto process = std::make_shared<QVProcess>(std::make_shared<QVRunningApplication>(properties, false));
    EXPECT_EQ(QVInterApplicationServices::pasteKey(process).second, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QVInterApplicationServices::copyKey(process).second, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QVInterApplicationServices::pasteKey(nullptr).second, Qt::ControlModifier);
}

TEST(InterApplicationServices, PastesIntoTheFocusedWindowAndRestoresTheClipboard)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));

    ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("héllo")));
    const QStringList types = QVPasteboard::generalPasteboard().types();
    EXPECT_TRUE(types.contains(QVPasteboardTypeTransient));
    EXPECT_TRUE(types.contains(QVPasteboardTypeAutoGenerated));
    EXPECT_EQ(clipboard->text(), QStringLiteral("héllo"));

    EXPECT_TRUE(target.waitForText(QStringLiteral("héllo"))) << target.lines().join(u'|').toStdString();
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));
    EXPECT_FALSE(QVPasteboard::generalPasteboard().types().contains(QVPasteboardTypeTransient));
}

TEST(InterApplicationServices, PastesInQuickSuccessionStillRestoreTheUsersClipboard)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const auto forget = qScopeGuard([&] { defaults.removeObjectForKey(QStringLiteral("ClipboardRestorationDelay")); });

    // The second paste comes once the target has taken the first text and
    // while the first restoration still waits. A busy machine may keep the
    // target longer than that wait: the pair is then pasted again with a
    // longer one.
    QString typed;
    bool overlapped = false;
    for (double wait = 0.5; !overlapped && wait <= 16; wait *= 2) {
        defaults.setDouble(wait, QStringLiteral("ClipboardRestorationDelay"));
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("one ")));
        typed += QStringLiteral("one ");
        ASSERT_TRUE(target.waitForText(typed)) << target.lines().join(u'|').toStdString();
        overlapped = clipboard->text() == QLatin1String("one ");
        double pasteDelay = 0;
        ASSERT_TRUE(QVInterApplicationServices::pasteInFrontmostApplication(QStringLiteral("two "), &pasteDelay));
        // Due after every restoration the pastes have asked for.
        QTimer past;
        past.setSingleShot(true);
        past.start(int(std::ceil((pasteDelay + wait) * 1000)) + 1);
        typed += QStringLiteral("two ");
        EXPECT_TRUE(target.waitForText(typed)) << target.lines().join(u'|').toStdString();
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));
        ASSERT_TRUE(QVTest::waitUntil([&] { return !past.isActive(); }));
        EXPECT_EQ(clipboard->text(), QStringLiteral("original"));
    }
    EXPECT_TRUE(overlapped) << "the first restoration never waited for the second paste";
}

TEST(InterApplicationServices, CopiesTheSelectionAndLeavesTheClipboardAlone)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target(QStringLiteral("selected words"));
    ASSERT_TRUE(target.waitUntilReady());
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("original"));
    int announced = 0;
    QObject context;
    QVNotificationCenter::defaultCenter().addObserver(QVTransientDataWillBeWrittenToPasteboardNotification, &context,
                                                      [&](const QVNotification &) { ++announced; });

    const std::shared_ptr<QVPasteboard> copied = QVInterApplicationServices::triggerCopyInProcess(nullptr);
    ASSERT_TRUE(copied);
    EXPECT_EQ(string(*copied), QStringLiteral("selected words"));
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboard->text() == QLatin1String("original"); }));

    // With a handler, later; and nothing when the application copies nothing.
    std::shared_ptr<QVPasteboard> handed;
    bool called = false;
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr,
                                                               [&](std::shared_ptr<QVPasteboard> result) {
                                                                   handed = std::move(result);
                                                                   called = true;
                                                               }),
              nullptr);
    ASSERT_TRUE(QVTest::waitUntil([&] { return called; }));
    ASSERT_TRUE(handed);
    EXPECT_EQ(string(*handed), QStringLiteral("selected words"));
}

TEST(InterApplicationServices, CopyFromAnApplicationThatCopiesNothingGivesNothing)
{
    REQUIRE_X11_DISPLAY();
    PasteTarget target;
    ASSERT_TRUE(target.waitUntilReady());
    QGuiApplication::clipboard()->setText(QStringLiteral("original"));
    const qint64 before = QVPasteboard::generalPasteboard().changeCount();
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr), nullptr);
    EXPECT_EQ(QVPasteboard::generalPasteboard().changeCount(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("original"));
}

TEST(InterApplicationServices, PasteDelayIsTheLargerOfTheTableAndTheSetting)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    defaults.removeObjectForKey(QStringLiteral("DelayUntilPasteInFrontProcess"));
    EXPECT_DOUBLE_EQ(QVInterApplicationServices::hideAndPaste(), 0.15);
    defaults.setDouble(1, QStringLiteral("DelayUntilPasteInFrontProcess"));
    EXPECT_DOUBLE_EQ(QVInterApplicationServices::hideAndPaste(), 1.0);
    defaults.removeObjectForKey(QStringLiteral("DelayUntilPasteInFrontProcess"));
}

TEST(WithoutX11, KeysCannotBeTypedIntoOtherApplications)
{
    QList<QVAlertRequest> alerts;
    QVSetAlertPresenter([&](const QVAlertRequest &request) {
        alerts.append(request);
        return 0;
    });
    EXPECT_FALSE(QVIsAccessibilityTrusted());
    EXPECT_FALSE(QVInterApplicationServices::postKeyCode(QVKeyCode::V, Qt::ControlModifier, nullptr));
    EXPECT_EQ(QVInterApplicationServices::triggerCopyInProcess(nullptr), nullptr);
    QVSetAlertPresenter(nullptr);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts[0].messageText, QStringLiteral("Zinnor cannot type into other applications"));
}
