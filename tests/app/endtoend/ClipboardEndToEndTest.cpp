// The clipboard history of the built zinnor on the virtual display, as a new
// user tries it: text copied in another program (xclip, as run in a
// terminal) is listed when Alt+Super+\ shows the history, choosing an entry
// puts it back on the clipboard, and the history comes back after a restart,
// in which a second start of zinnor still hands over to the running one.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kStepTimeoutMs = 60000;

class ClipboardEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        ASSERT_TRUE(QDir().mkpath(home()));
        // Windows come and go without animation; the history logs what it
        // records, which is how the test knows a copy has arrived.
        ASSERT_TRUE(
            QVPropertyList::writeFile(home() + QStringLiteral("/.config/org.zinnor.Zinnor.plist"),
                                      QVariantMap{
                                          {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                                          {QStringLiteral("_AutohideAnimation"), 0},
                                          {QStringLiteral("DebugLogClipboardHistory"), true},
                                      },
                                      QVPropertyList::Format::XML));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        // An xclip still serving the clipboard ends when it loses it.
        if (X11TestDisplay::isAvailable())
            copyWithXclip(QStringLiteral(""));
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                         m_errors.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return environment;
    }

    void startAndWaitForStartUp()
    {
        m_output.clear();
        m_errors.clear();
        m_process.setProcessEnvironment(environment());
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
        ASSERT_TRUE(waitForText("instance: ", false, kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
    }

    // Waits until zinnor wrote the text (count times in all) to its output or
    // its log; whether it did before it ended or the time ran out.
    bool waitForText(const QByteArray &text, bool inLog, int timeoutMs, int count = 1)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_output += m_process.readAllStandardOutput();
            m_errors += m_process.readAllStandardError();
            if ((inLog ? m_errors : m_output).count(text) >= count)
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(100);
        }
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

    static QString clipboardText()
    {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        xclip.waitForFinished(10000);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    // The visible, named windows of zinnor.
    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    // Alt+Super+\ shows the history in zinnor's window, the newest entry
    // selected; Down and Return choose the one before it, which goes back on
    // the clipboard. Whether the clipboard then holds the expected text.
    void chooseTheSecondNewestEntry(const QString &expected)
    {
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"),
                                      {QStringLiteral("key"), QStringLiteral("alt+super+backslash")}),
                  0);
        ASSERT_TRUE(QVTest::waitUntil(
            [&] { return visibleWindows().contains(X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")})); }, kStepTimeoutMs))
            << "Alt+Super+\\ did not bring up zinnor's window with the keyboard focus";
        ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"),
                                      {QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}),
                  0);
        EXPECT_TRUE(QVTest::waitUntil([&] { return clipboardText() == expected; }, kStepTimeoutMs))
            << "the clipboard holds \"" << qPrintable(clipboardText()) << "\"";
    }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
};

} // namespace

TEST_F(ClipboardEndToEnd, CopiesOfAnotherProgramAreListedAndKeptAcrossARestart)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    ASSERT_TRUE(copyWithXclip(QStringLiteral("zeta clip")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs))
        << "the copy made with xclip was not recorded";
    ASSERT_TRUE(copyWithXclip(QStringLiteral("other clip")));
    ASSERT_TRUE(waitForText("Clipboard History: Adding data from", true, kStepTimeoutMs, 2));
    ASSERT_NO_FATAL_FAILURE(chooseTheSecondNewestEntry(QStringLiteral("zeta clip")));

    // Quitting keeps the history; the next start reads it back.
    QVTest::stopProgram(m_process);
    ASSERT_EQ(m_process.exitStatus(), QProcess::NormalExit);
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    QProcess second;
    second.setProcessEnvironment(environment());
    second.start(QVTest::zinnorProgram(), {});
    ASSERT_TRUE(second.waitForFinished(kStartUpTimeoutMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << "a second start did not hand over to the running zinnor";
    EXPECT_FALSE(second.readAllStandardError().contains("Unable to register hotkey"))
        << "a start that hands over registered hot keys";
    // "zeta clip" was chosen last, so it is the newest entry now.
    ASSERT_NO_FATAL_FAILURE(chooseTheSecondNewestEntry(QStringLiteral("other clip")));
    EXPECT_EQ(m_process.state(), QProcess::Running);
}
