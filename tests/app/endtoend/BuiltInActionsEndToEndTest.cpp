// The built-in actions of the built zinnor on the virtual display, as a user
// reaches them: Super+Space, a few letters of an item, Tab, the first letters
// of an action, Return. A file offers Copy, Show Kind and Calculate MD5
// Checksum; a text (here one copied in another program, chosen from the
// clipboard history) offers Convert to UPPERCASE and Speak Text; a running
// application started from its desktop entry offers Quit Application. Each
// action is found in the item's action menu by its own letters and shows
// that it ran by what it did: the clipboard's text, a new window, the words
// sent to the speech dispatcher the test plays, the application gone.
#include "FakeSpeechDispatcher.h"
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kIndexingTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 60000;

class BuiltInActionsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/readme.txt")), "Read me first.\n"));
        // An application that runs until it is told to quit; it lives
        // outside the home folder, so the index lists only its entry.
        const QString program = m_root.filePath(QStringLiteral("tools/sleepwell"));
        ASSERT_TRUE(QVTest::writeFile(program, "#!/bin/sh\nexec sleep 600\n"));
        ASSERT_TRUE(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));
        ASSERT_TRUE(QVTest::writeFile(
            sleepwellEntry(),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Sleepwell\nExec=%1\n").arg(program).toUtf8()));
        // Windows come and go without animation; the indexing engine logs
        // each finished rule and the history each copy it records, which is
        // how the test knows they are done.
        ASSERT_TRUE(QVPropertyList::writeFile(homeFile(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
                                              QVariantMap{
                                                  {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                                  {QStringLiteral("_AutohideAnimation"), 0},
                                                  {QStringLiteral("DebugOptions"), 1},
                                                  {QStringLiteral("DebugLogClipboardHistory"), true},
                                              },
                                              QVPropertyList::Format::XML));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        if (m_application.state() != QProcess::NotRunning) {
            m_application.kill();
            m_application.waitForFinished(10000);
        }
        // An xclip still serving the clipboard ends when it loses it.
        if (X11TestDisplay::isAvailable())
            copyWithXclip(QStringLiteral(""));
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                         m_errors.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString homeFile(const QString &relative) const { return home() + u'/' + relative; }
    QString sleepwellEntry() const { return homeFile(QStringLiteral(".local/share/applications/sleepwell.desktop")); }
    QString speechSocket() const { return m_root.filePath(QStringLiteral("speech")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("SPEECHD_ADDRESS"), QStringLiteral("unix_socket:") + speechSocket());
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    void readOutput()
    {
        m_output += m_process.readAllStandardOutput();
        m_errors += m_process.readAllStandardError();
    }

    // Waits until zinnor wrote the text (count times in all) to its output
    // (out) or its log (errors); whether it did before it ended or the time
    // ran out.
    bool waitForText(const QByteArray &text, bool inLog, int timeoutMs, int count = 1)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            readOutput();
            if ((inLog ? m_errors : m_output).count(text) >= count)
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

    // Starts zinnor, waits for its start-up and its first indexing of the
    // applications and the documents, then lets another window take the
    // focus, which sends zinnor's window away if it was shown at start.
    void startAndWaitForTheIndex(QWidget &other)
    {
        m_process.setProcessEnvironment(environment());
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
        ASSERT_TRUE(waitForText("instance: ", false, kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
        for (const QByteArray &rule : {QByteArrayLiteral("Applications"), QByteArrayLiteral("Documents")}) {
            ASSERT_TRUE(waitForText("indexing " + rule + " completed", true, kIndexingTimeoutMs))
                << "the factory configuration's rule \"" << rule.constData() << "\" was not indexed";
        }
        other.resize(200, 100);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        // On a bare virtual display the focus does not always move; then
        // Escape sends the window away, as the hot keys would otherwise.
        if (!QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, 5000)) {
            ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
            ASSERT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs))
                << "the window shown at start stayed up";
        }
    }

    static QString xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(10000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

    static void xdotoolAction(const QStringList &arguments)
    {
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), arguments), 0)
            << "xdotool " << qPrintable(arguments.join(u' '));
    }

    static void type(const QString &text)
    {
        ASSERT_NO_FATAL_FAILURE(
            xdotoolAction({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text}));
    }

    static void press(const QString &key) { ASSERT_NO_FATAL_FAILURE(xdotoolAction({QStringLiteral("key"), key})); }

    // The visible windows of zinnor. Only named ones: a search by process
    // also answers the root window, which has no name.
    QStringList visibleWindows() const
    {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                        QString::number(m_process.processId()), QStringLiteral("--name"), QStringLiteral(".")})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    // The hot key (Super+Space, or Alt+Super+\ for the clipboard history),
    // and waits for zinnor's window to hold the keyboard focus.
    void bringUpTheWindow(const QString &hotKey = QStringLiteral("super+space"))
    {
        ASSERT_NO_FATAL_FAILURE(press(hotKey));
        ASSERT_TRUE(QVTest::waitUntil(
            [&] { return visibleWindows().contains(xdotool({QStringLiteral("getwindowfocus")})); }, kStepTimeoutMs))
            << qPrintable(hotKey) << " did not bring up zinnor's window with the keyboard focus";
    }

    // The item's letters (none: the one selected), Tab, the action's letters
    // and Return.
    void runAction(const QString &itemLetters, const QString &actionLetters)
    {
        if (!itemLetters.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(type(itemLetters));
        }
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Tab")));
        ASSERT_NO_FATAL_FAILURE(type(actionLetters));
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Return")));
    }

    // printf 'TEXT' | xclip -selection clipboard
    static bool copyWithXclip(const QString &text)
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!xclip.waitForStarted(10000))
            return false;
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        return xclip.waitForFinished(10000) && xclip.exitCode() == 0;
    }

    // The clipboard's text, or its list of URLs when it has no text.
    static QString clipboardText()
    {
        for (const QStringList &target : {QStringList{}, QStringList{QStringLiteral("-t"), QStringLiteral("text/uri-list")}}) {
            QProcess xclip;
            xclip.start(QStringLiteral("xclip"),
                        QStringList{QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}
                            + target);
            xclip.waitForFinished(10000);
            const QString text = QString::fromUtf8(xclip.readAllStandardOutput());
            if (!text.isEmpty())
                return text;
        }
        return {};
    }

    // The clipboard's types, for the messages.
    static QString clipboardTargets()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                              QStringLiteral("clipboard"), QStringLiteral("-t"),
                                              QStringLiteral("TARGETS")});
        xclip.waitForFinished(10000);
        return QString::fromUtf8(xclip.readAllStandardOutput()).simplified();
    }

    QTemporaryDir m_root;
    QProcess m_process;
    QProcess m_application;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_F(BuiltInActionsEndToEnd, AFileOffersCopyShowKindAndItsMD5Checksum)
{
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    const QString readme = homeFile(QStringLiteral("Documents/readme.txt"));

    // Copy puts the file itself on the clipboard (Copy Name would put only
    // "readme.txt").
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText().contains(readme); }, kStepTimeoutMs))
        << "Copy of readme.txt left \"" << qPrintable(clipboardText()) << "\" on the clipboard, as "
        << qPrintable(clipboardTargets());

    // The checksum comes back as a text item in the window, which Copy
    // puts on the clipboard.
    const QString md5 = QString::fromLatin1(
        QCryptographicHash::hash("Read me first.\n", QCryptographicHash::Md5).toHex());
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("md5")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText().trimmed() == md5; }, kStepTimeoutMs))
        << "the clipboard holds \"" << qPrintable(clipboardText()) << "\", not readme.txt's MD5 " << qPrintable(md5);

    // Show Kind shows its answer in a window of its own, beside the main one.
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    const int windowsBefore = visibleWindows().size();
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("readm"), QStringLiteral("showk")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return visibleWindows().size() > windowsBefore; }, kStepTimeoutMs))
        << "Show Kind of readme.txt showed no window";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(BuiltInActionsEndToEnd, ATextOffersUppercaseAndSpeech)
{
    FakeSpeechDispatcher dispatcher(speechSocket());
    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_TRUE(copyWithXclip(QStringLiteral("hello")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs))
        << "the copy made with xclip was not recorded";

    // The history shows "hello" selected; Speak Text sends it to the speech
    // dispatcher.
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("alt+super+backslash")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("speak")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return dispatcher.commands().contains(QStringLiteral("data:hello")); },
                                  kStepTimeoutMs))
        << "the speech dispatcher was asked: " << qPrintable(dispatcher.commands().join(QStringLiteral(" | ")));

    // Convert to UPPERCASE gives a text item, which Copy puts on the
    // clipboard.
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow(QStringLiteral("alt+super+backslash")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("upper")));
    ASSERT_NO_FATAL_FAILURE(runAction(QString(), QStringLiteral("copy")));
    EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == QStringLiteral("HELLO"); }, kStepTimeoutMs))
        << "the clipboard holds \"" << qPrintable(clipboardText()) << "\"";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}

TEST_F(BuiltInActionsEndToEnd, ARunningApplicationOffersQuit)
{
    // Sleepwell runs as its desktop entry starts it, with no window: quitting
    // it ends its process.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), sleepwellEntry());
    m_application.setProcessEnvironment(environment);
    m_application.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec %1")
                                                   .arg(m_root.filePath(QStringLiteral("tools/sleepwell")))});
    ASSERT_TRUE(m_application.waitForStarted(10000));

    QWidget other;
    ASSERT_NO_FATAL_FAILURE(startAndWaitForTheIndex(other));
    ASSERT_NO_FATAL_FAILURE(bringUpTheWindow());
    // "quita": Force Quit has no "a" after its "Quit".
    ASSERT_NO_FATAL_FAILURE(runAction(QStringLiteral("sleepw"), QStringLiteral("quita")));
    EXPECT_TRUE(m_application.waitForFinished(kStepTimeoutMs)) << "Quit Application left Sleepwell running";
    EXPECT_EQ(m_process.state(), QProcess::Running);
}
