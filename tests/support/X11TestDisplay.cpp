// The virtual X11 display of the test programs that zinnor_add_test gives
// X11_SERVER, which the shared main (TestMain.cpp) sets up before the
// application object: the display is the one the program's tests share when
// CTest runs them (its fixture starts it, and the environment names the
// folder where it wrote the display's name), or else one of this process's
// own (Xvfb, on a free display number it picks itself), and the application
// is a QApplication on Qt's X11 platform connected to it. Listing the tests
// needs no display, the WithoutX11.* tests run without one, and the
// WithoutGui.* tests without one under a plain QCoreApplication (see
// X11TestDisplay.h).
#include "X11TestDisplay.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace zinnor {

namespace {

const char *const kWithoutX11Suite = "WithoutX11.*";
const char *const kWithoutGuiSuite = "WithoutGui.*";

pid_t xvfbProcess = -1;
QString displayName;
QString missingReason;
bool required = false;
bool shared = false;
bool concurrent = false;

// Starts Xvfb and waits until it names its display; returns the display
// (":<n>") or an empty string with the reason.
QString startXvfb(const QString &logPath, QString *reason)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        *reason = QStringLiteral("cannot make a pipe");
        return QString();
    }
    const pid_t pid = fork();
    if (pid < 0) {
        *reason = QStringLiteral("cannot fork");
        return QString();
    }
    if (pid == 0) {
        // The server goes away with the test process, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipeFds[0]);
        const int log = open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    xvfbProcess = pid;

    QByteArray answer;
    pollfd waiting = {pipeFds[0], POLLIN, 0};
    for (;;) {
        const int ready = poll(&waiting, 1, 20000);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[32];
        const ssize_t count = read(pipeFds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        answer.append(buffer, count);
        if (answer.contains('\n'))
            break;
    }
    close(pipeFds[0]);
    const QByteArray number = answer.trimmed();
    if (!number.isEmpty())
        return QStringLiteral(":") + QString::fromLatin1(number);

    int status = 0;
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    xvfbProcess = -1;
    QFile logFile(logPath);
    const QByteArray log = logFile.open(QIODevice::ReadOnly) ? logFile.readAll().trimmed().right(300) : QByteArray();
    *reason = WIFEXITED(status) && WEXITSTATUS(status) == 127
        ? QStringLiteral("Xvfb is not installed")
        : QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(log);
    return QString();
}

void stopXvfb()
{
    if (xvfbProcess <= 0)
        return;
    kill(xvfbProcess, SIGTERM);
    waitpid(xvfbProcess, nullptr, 0);
    xvfbProcess = -1;
}

// The display that the fixture of the program's tests started, as it wrote
// it in the folder; an empty string with the reason when it did not start.
QString sharedDisplay(const QString &folder, QString *reason)
{
    QFile display(folder + QStringLiteral("/display"));
    if (display.open(QIODevice::ReadOnly)) {
        const QString name = QString::fromLatin1(display.read(64).trimmed());
        static const QRegularExpression displayName(QStringLiteral("^:[0-9]+$"));
        if (displayName.match(name).hasMatch())
            return name;
    }
    QFile unavailable(folder + QStringLiteral("/unavailable"));
    if (unavailable.open(QIODevice::ReadOnly))
        *reason = QString::fromLocal8Bit(unavailable.read(1000).trimmed());
    else
        *reason = QStringLiteral("the shared virtual display of %1 is not running").arg(folder);
    return QString();
}

// Gives a test that takes its turn on the shared display the input state of
// a fresh server: no key or button down, the pointer in the middle of the
// screen, the focus following the pointer. A test that ended between
// pressing and releasing (xdotool keydown, then a failed assertion) would
// otherwise leave its key down for every test after it. Says on standard
// error what it had to release.
void resetInput(const QString &display)
{
    xcb_connection_t *connection = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    QStringList released;
    if (xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr)) {
        for (int code = 8; code < 256; ++code) {
            if (keymap->keys[code / 8] & (1 << (code % 8))) {
                xcb_test_fake_input(connection, XCB_KEY_RELEASE, uint8_t(code), XCB_CURRENT_TIME, screen->root, 0, 0,
                                    0);
                released.append(QStringLiteral("key %1").arg(code));
            }
        }
        std::free(keymap);
    }
    if (xcb_query_pointer_reply_t *pointer
        = xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr)) {
        for (int button = 1; button <= 5; ++button) {
            if (pointer->mask & (XCB_BUTTON_MASK_1 << (button - 1))) {
                xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, uint8_t(button), XCB_CURRENT_TIME, screen->root, 0,
                                    0, 0);
                released.append(QStringLiteral("button %1").arg(button));
            }
        }
        std::free(pointer);
    }
    xcb_warp_pointer(connection, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(screen->width_in_pixels / 2),
                     int16_t(screen->height_in_pixels / 2));
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    // Once its reply has come, the server has carried out everything before.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    if (!released.isEmpty())
        fprintf(stderr, "released what an earlier test left down on the shared display: %s\n",
                qPrintable(released.join(QStringLiteral(", "))));
}

// Leaves the WithoutX11 tests to their own process.
void excludeSuite(const char *suite)
{
    std::string filter = GTEST_FLAG_GET(filter);
    filter += filter.find('-') == std::string::npos ? "-" : ":";
    filter += suite;
    GTEST_FLAG_SET(filter, filter);
}

} // namespace

namespace X11TestDisplay {

bool isAvailable()
{
    return !displayName.isEmpty();
}

QString unavailableReason()
{
    return missingReason;
}

bool isRequired()
{
    return required;
}

bool isShared()
{
    return shared;
}

bool isConcurrent()
{
    return concurrent;
}

QString concurrentUseMessage()
{
    return QStringLiteral("this test uses the virtual X11 display, which other tests use at the same time: "
                          "name it among its program's X11_IN_TURN tests (CMakeLists.txt)");
}

int run(const QString &program, const QStringList &arguments)
{
    if (!isAvailable())
        return -1;
    if (isConcurrent()) {
        ADD_FAILURE() << concurrentUseMessage().toStdString();
        return -1;
    }
    // Nearly every test reads the layout, the key names among others.
    if (isShared() && program == QLatin1String("setxkbmap")) {
        ADD_FAILURE() << "a test that changes the keyboard layout needs a display of its own: name it among its "
                         "program's X11_OWN_SERVER tests (CMakeLists.txt)";
        return -1;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QStringList visibleWindowsOf(qint64 processId)
{
    // --all: xdotool matches any one of the conditions unless told, which
    // made every visible window with a name one of the process's. The
    // pattern is matched against the window class, which Qt gives every
    // window (an alert or a panel may have no title).
    return xdotool({QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                    QStringLiteral("--pid"), QString::number(processId), QStringLiteral("--class"), QStringLiteral(".")})
        .split(u'\n', Qt::SkipEmptyParts);
}

} // namespace X11TestDisplay

namespace {

class X11Display : public QVTest::TestDisplay
{
public:
    void setUp(int argc, char **argv) override
    {
        const QString home = QVTest::homePath();
        bool listing = false;
        for (int i = 1; i < argc; ++i)
            listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
        m_withoutGui = qEnvironmentVariableIsSet("ZINNOR_TEST_WITHOUT_GUI");
        m_withoutX11 = m_withoutGui || qEnvironmentVariableIsSet("ZINNOR_TEST_WITHOUT_X11");
        required = qgetenv("ZINNOR_TEST_XVFB") == "1" && !m_withoutX11;
        // The display the program's tests share: tests that use it take turns
        // (ZINNOR_TEST_X11_SERVER), the others run beside each other and leave
        // it alone (ZINNOR_TEST_X11_SERVER_CONCURRENT).
        QString sharedServer = qEnvironmentVariable("ZINNOR_TEST_X11_SERVER");
        if (sharedServer.isEmpty()) {
            sharedServer = qEnvironmentVariable("ZINNOR_TEST_X11_SERVER_CONCURRENT");
            concurrent = !sharedServer.isEmpty() && !m_withoutX11;
        }

        // Qt's X11 platform wants a private runtime folder; it lives in the temporary home.
        const QString runtime = home + QStringLiteral("/.runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());

        // Nothing here may reach the machine's own display, nor its session bus
        // (where a real file manager would answer); tests that need a bus start
        // one of their own.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        // Nor take the session for a Wayland desktop because the developer's is one.
        qunsetenv("XDG_SESSION_TYPE");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.toUtf8() + "/no-session-bus");
        if (m_withoutX11) {
            missingReason = QStringLiteral("this process runs without a display");
        } else if (listing) {
            missingReason = QStringLiteral("listing the tests");
        } else {
            shared = !sharedServer.isEmpty();
            displayName = shared ? sharedDisplay(sharedServer, &missingReason)
                                 : startXvfb(home + QStringLiteral("/xvfb.log"), &missingReason);
            QString line = displayName.isEmpty() ? QStringLiteral("no virtual display: ") + missingReason
                                                 : QStringLiteral("virtual display ") + displayName;
            if (shared && !displayName.isEmpty())
                line += QStringLiteral(", shared by the program's tests");
            fprintf(stderr, "%s\n", qPrintable(line));
        }
        if (shared && !concurrent && !displayName.isEmpty())
            resetInput(displayName);
        if (!displayName.isEmpty()) {
            qputenv("DISPLAY", displayName.toLocal8Bit());
            qputenv("QT_QPA_PLATFORM", "xcb");
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }

    bool withoutGui() const override { return m_withoutGui; }

    void filterTests() override
    {
        if (!m_withoutX11)
            excludeSuite(kWithoutX11Suite);
        if (!m_withoutGui)
            excludeSuite(kWithoutGuiSuite);
    }

    void tearDown() override { stopXvfb(); }

private:
    bool m_withoutGui = false;
    bool m_withoutX11 = false;
};

} // namespace

QVTest::TestDisplay *QVTest::x11TestDisplay()
{
    static X11Display display;
    return &display;
}

} // namespace zinnor
