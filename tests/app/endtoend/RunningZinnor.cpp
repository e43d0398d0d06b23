/*
 * Runs the built program as a child process in a temporary folder and drives it through the X11
 * display and clipboard. A fixture writes its settings and desktop entries after SetUp, then a
 * start method launches the process. From then on readOutput moves what the process wrote into two
 * growing buffers, which the wait methods search from the beginning. Keys and clipboard text go
 * through xdotool and xclip as separate processes, so a test has to wait for their effect on the
 * program.
 */
#include "RunningZinnor.h"

#include "PastTheWelcome.h"

#include "QVPropertyList.h"
#include "QVZRUserDefaults.h"
#include "TestPaths.h"
#include "X11TestDisplay.h"

#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace zinnor {

void RunningZinnor::SetUp()
{
    REQUIRE_X11_DISPLAY();
    ASSERT_TRUE(m_root.isValid());
    const QString runtime = outsideFile(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    // mkpath gives no say over the permissions, so narrowing the folder to its owner is a step of
    // its own.
    ASSERT_TRUE(
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(home()));
}

void RunningZinnor::TearDown()
{
    // The process is stopped before the last read, so that what it writes while ending is printed
    // too.
    QVTest::stopProgram(m_process);
    readOutput();
    if (HasFailure())
        std::fprintf(stderr, "--- zinnor's output\n%s\n--- zinnor's errors\n%s\n", m_output.constData(),
                     m_errors.constData());
}

bool RunningZinnor::writeSettingsFile(const QString &path, const QVariantMap &more)
{
    QVariantMap settings{
        {QStringLiteral("UserDefaultsVersion"), QVZRUserDefaults::currentVersion},
        {QStringLiteral("_AutohideAnimation"), 0},
    };
    // Keys in `more` replace the defaults above, so a caller can set another animation value or
    // version.
    settings.insert(more);
    return QVPropertyList::writeFile(path, settings, QVPropertyList::Format::XML);
}

bool RunningZinnor::writeScript(const QString &path, const QByteArray &script)
{
    return QVTest::writeFile(path, script)
        && QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool RunningZinnor::writeRecorder() const
{
    // The script writes to a ".part" file and renames it within the same folder, so a test waiting
    // for the file to exist never reads half of it. `shift` drops the file's own path from the
    // recorded arguments.
    return writeScript(recorder(), "#!/bin/sh\n"
                                   "out=\"$1\"\n"
                                   "shift\n"
                                   "printf '%s\\n' \"$@\" > \"$out.part\" && mv \"$out.part\" \"$out\"\n")
        && QDir(m_root.path()).mkpath(QStringLiteral("opened"));
}

bool RunningZinnor::writeRecordingEntry(const QString &id, const QString &name, const QString &record,
                                        const QString &arguments, const QString &more) const
{
    // With record and arguments both "wifi", the command becomes the recorder's path, the path of
    // opened/wifi, then wifi. `more` is appended after the substitution, so percent signs in it
    // stay as they are.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %3 %4\n")
                              .arg(name, recorder(), recordFile(record), arguments)
        + more;
    return QVTest::writeFile(homeFile(QStringLiteral(".local/share/applications/%1.desktop").arg(id)), entry.toUtf8());
}

QProcessEnvironment RunningZinnor::environment() const
{
    QProcessEnvironment environment = QVTest::programEnvironmentInHome(home(), outsideFile(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // An override that needs a desktop puts the variable back after calling this method, as
    // SettingsPanels does with GNOME.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // The debug log lines the tests wait for must not be filtered away.
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    return environment;
}

void RunningZinnor::start(const QStringList &arguments)
{
    // The waits search the whole buffers, so text left from an earlier run would satisfy them at
    // once.
    m_output.clear();
    m_errors.clear();
    // The local variable hides the method, hence `this->`. The call is virtual, so a fixture's own
    // environment is used.
    QProcessEnvironment environment = this->environment();
    if (m_startsPastTheWelcome)
        QVTest::startPastTheWelcome(environment);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(home());
    m_process.start(QVTest::zinnorProgram(), arguments);
    ASSERT_TRUE(m_process.waitForStarted(10000)) << qPrintable(m_process.errorString());
}

void RunningZinnor::startAndWaitForStartUp()
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForText("instance: ", false, kStartUpTimeoutMs)) << "zinnor did not finish its start-up";
}

void RunningZinnor::startAndWaitForRules(const QList<QByteArray> &rules)
{
    ASSERT_NO_FATAL_FAILURE(startAndWaitForStartUp());
    // The rules may finish in any order, since each wait searches the log from its start. Each
    // rule gets the full time-out.
    for (const QByteArray &rule : rules) {
        ASSERT_TRUE(waitForText("indexing " + rule + " completed", true, kIndexingTimeoutMs))
            << "the rule \"" << rule.constData() << "\" was not indexed";
    }
}

void RunningZinnor::sendTheWindowAwayBehind(QWidget &other)
{
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Running out of these five seconds is no failure yet; it only leads to the Escape key below.
    if (!QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, 5000)) {
        ASSERT_NO_FATAL_FAILURE(press(QStringLiteral("Escape")));
        ASSERT_TRUE(QVTest::waitUntil([&] { return visibleWindows().isEmpty(); }, kStepTimeoutMs))
            << "the window shown at start stayed up";
    }
}

void RunningZinnor::readOutput()
{
    m_output += m_process.readAllStandardOutput();
    m_errors += m_process.readAllStandardError();
}

bool RunningZinnor::waitForText(const QByteArray &text, bool inLog, int timeoutMs, int count)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        // Reading comes before the check for the process's end, so text written just before it
        // exits still counts.
        readOutput();
        // Occurrences from before the call count too: to wait for a second one, pass a count of 2.
        if ((inLog ? m_errors : m_output).count(text) >= count)
            return true;
        if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
            return false;
        // The short wait also lets QProcess take in new data, and limits how far the loop can
        // overrun the time-out.
        m_process.waitForReadyRead(100);
    }
}

bool RunningZinnor::waitForLogLine(const QRegularExpression &pattern, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        readOutput();
        // The pattern is tried on the whole log, so "^" matches only at its very start unless the
        // pattern has the multiline option.
        if (pattern.match(QString::fromUtf8(m_errors)).hasMatch())
            return true;
        if (timer.elapsed() > timeoutMs || m_process.state() != QProcess::Running)
            return false;
        m_process.waitForReadyRead(100);
    }
}

QStringList RunningZinnor::visibleWindows() const
{
    return X11TestDisplay::visibleWindowsOf(m_process.processId());
}

QString RunningZinnor::bringUpTheWindow(const QString &hotKey)
{
    QString focused;
    // ASSERT macros return without a value, which this method cannot do, so they sit in a lambda
    // that is called on the spot.
    [&] {
        ASSERT_NO_FATAL_FAILURE(press(hotKey));
        ASSERT_TRUE(QVTest::waitUntil(
            [&] {
                focused = X11TestDisplay::xdotool({QStringLiteral("getwindowfocus")});
                return visibleWindows().contains(focused);
            },
            kStepTimeoutMs))
            << qPrintable(hotKey) << " did not bring up zinnor's window with the keyboard focus";
    }();
    // HasFatalFailure covers the whole test so far, so an earlier fatal failure also gives an
    // empty result.
    return HasFatalFailure() ? QString() : focused;
}

void RunningZinnor::xdotoolAction(const QStringList &arguments)
{
    ASSERT_EQ(X11TestDisplay::run(QStringLiteral("xdotool"), arguments), 0)
        << "xdotool " << qPrintable(arguments.join(u' '));
}

void RunningZinnor::type(const QString &text, int delayMs)
{
    ASSERT_NO_FATAL_FAILURE(
        xdotoolAction({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(delayMs), text}));
}

void RunningZinnor::press(const QString &keys)
{
    // Spaces separate keys pressed in turn, plus signs join a chord: "Down Return" is two presses,
    // "ctrl+alt+Right" is one.
    ASSERT_NO_FATAL_FAILURE(xdotoolAction(QStringList{QStringLiteral("key")} + keys.split(u' ')));
}

namespace {

QString readClipboard(const QStringList &more)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"),
                QStringList{QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")} + more);
    // The result is not checked: when xclip fails or has nothing to give, the caller gets an empty
    // string.
    xclip.waitForFinished(10000);
    return QString::fromUtf8(xclip.readAllStandardOutput());
}

} // namespace

bool RunningZinnor::copyWithXclip(const QString &text)
{
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!xclip.waitForStarted(10000))
        return false;
    xclip.write(text.toUtf8());
    // xclip reads its input to the end, so without this it would not finish.
    xclip.closeWriteChannel();
    if (!xclip.waitForFinished(10000) || xclip.exitCode() != 0)
        return false;
    // xclip returns before the copy it leaves in the background owns the
    // clipboard; on a busy machine a key pressed next could act before it.
    return text.isEmpty() || QVTest::waitUntil([&] { return readClipboard({}) == text; }, 10000);
}

QString RunningZinnor::clipboardText()
{
    const QString text = readClipboard({});
    return text.isEmpty() ? readClipboard({QStringLiteral("-t"), QStringLiteral("text/uri-list")}) : text;
}

QString RunningZinnor::clipboardTargets()
{
    // The types come one per line; simplified() puts them on a single line, separated by spaces.
    return readClipboard({QStringLiteral("-t"), QStringLiteral("TARGETS")}).simplified();
}

} // namespace zinnor
