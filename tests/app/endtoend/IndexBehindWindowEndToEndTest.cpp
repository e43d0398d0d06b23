// The built zinnor started again over the index of an earlier run, on the
// virtual display: its hot key shows the window while the index is still
// being read, and letters typed at once (before the index has arrived) list
// the file as soon as it arrives, without being typed again; Return then
// opens it. The program's debug log (the settings' "DebugOptions") tells
// the test when the hot key is registered and when the index has arrived.
#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Generous: a loaded machine may take seconds for what usually takes
// milliseconds; the waits end as soon as their condition holds.
constexpr int kStartUpTimeoutMs = 60000;
constexpr int kIndexingTimeoutMs = 120000;
constexpr int kStepTimeoutMs = 60000;
// Enough files that reading their index takes a moment.
constexpr int kFiles = 5000;

class IndexBehindWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_X11_DISPLAY();
        ASSERT_TRUE(m_root.isValid());
        const QString runtime = m_root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("runtime")));
        ASSERT_TRUE(QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner));
        // The text editor of this desktop records what it opens.
        const QString record = m_root.filePath(QStringLiteral("tools/record"));
        ASSERT_TRUE(QVTest::writeFile(record, "#!/bin/sh\n"
                                              "out=\"$1\"\n"
                                              "shift\n"
                                              "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n"));
        ASSERT_TRUE(QFile::setPermissions(record, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        ASSERT_TRUE(QVTest::writeFile(
            homeFile(QStringLiteral(".local/share/applications/quillpad.desktop")),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Quillpad\nExec=%1 %2 %F\nMimeType=text/plain;\n")
                .arg(record, openedFile())
                .toUtf8()));
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral(".config/mimeapps.list")),
                                      "[Default Applications]\ntext/plain=quillpad.desktop\n"));
        // Documents of many projects, and one file no other name matches.
        for (int n = 0; n < kFiles; ++n) {
            ASSERT_TRUE(QVTest::writeFile(
                homeFile(QStringLiteral("Documents/Project %1/Report %2.txt").arg(n % 50).arg(n)), ""));
        }
        ASSERT_TRUE(QVTest::writeFile(homeFile(QStringLiteral("Documents/Project 7/Zyxwvut Marker.txt")), "x\n"));
        ASSERT_TRUE(QVPropertyList::writeFile(
            homeFile(QStringLiteral(".config/org.zinnor.Zinnor.plist")),
            QVariantMap{
                {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
                {QStringLiteral("_AutohideAnimation"), 0},
                {QStringLiteral("DebugOptions"), 1},
            },
            QVPropertyList::Format::XML));
    }

    void TearDown() override
    {
        QVTest::stopProgram(m_process);
        if (HasFailure())
            std::fprintf(stderr, "--- zinnor's output\n%s\n", m_output.constData());
    }

    QString home() const { return m_root.filePath(QStringLiteral("home")); }
    QString homeFile(const QString &relative) const { return home() + u'/' + relative; }
    QString openedFile() const { return m_root.filePath(QStringLiteral("opened")); }

    void start()
    {
        QProcessEnvironment environment
            = QVTest::programEnvironmentInHome(home(), m_root.filePath(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
        m_output.clear();
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setWorkingDirectory(home());
        m_process.start(QVTest::zinnorProgram(), {});
        ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
    }

    // Waits until zinnor wrote a line that matches; whether it did before it
    // ended or the time ran out.
    bool waitForLine(const QRegularExpression &pattern, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_output += m_process.readAll();
            if (pattern.match(QString::fromUtf8(m_output)).hasMatch())
                return true;
            if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
                return false;
            m_process.waitForReadyRead(50);
        }
    }
    bool waitForText(const QString &text, int timeoutMs)
    {
        return waitForLine(QRegularExpression(QRegularExpression::escape(text)), timeoutMs);
    }

    QStringList visibleWindows() const { return X11TestDisplay::visibleWindowsOf(m_process.processId()); }

    QTemporaryDir m_root;
    QProcess m_process;
    QByteArray m_output;
};

} // namespace

TEST_F(IndexBehindWindow, HotKeyShowsTheWindowAtOnceAndWhatWasTypedIsListedWhenTheIndexArrives)
{
    // The first run indexes the home and keeps the index.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText(QStringLiteral("First indexing done"), kIndexingTimeoutMs))
        << "the first run did not index the home";
    QVTest::stopProgram(m_process);

    // Started again, it reads that index behind the window.
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText(QStringLiteral("start-up: hot keys registered"), kStartUpTimeoutMs))
        << "the hot keys were not registered";
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+space")}),
              0);
    ASSERT_TRUE(QVTest::waitUntil(
        [&] {
            const QString focused = X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")});
            return visibleWindows().contains(focused);
        },
        kStepTimeoutMs))
        << "Super+Space did not bring up zinnor's window with the keyboard focus";
    // Typed once, right away.
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"),
                                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                   QStringLiteral("zyxwvut")}),
              0);

    // Once the index is there, a search of those seven letters lists the
    // file, and Return opens it.
    ASSERT_TRUE(waitForText(QStringLiteral("First indexing done"), kIndexingTimeoutMs));
    ASSERT_TRUE(waitForLine(QRegularExpression(QStringLiteral("search: [1-9][0-9]* items for 7 characters")), kStepTimeoutMs))
        << "what was typed before the index arrived was not listed when it arrived";
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}), 0);
    ASSERT_TRUE(QVTest::waitUntil([&] { return QFileInfo::exists(openedFile()); }, kStepTimeoutMs))
        << "Return opened nothing in the text editor";
    EXPECT_EQ(QString::fromUtf8(QVTest::readFile(openedFile())).trimmed(),
              homeFile(QStringLiteral("Documents/Project 7/Zyxwvut Marker.txt")));
}
