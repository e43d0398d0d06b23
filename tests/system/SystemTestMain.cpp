// Entry point of the system tests: the temporary home of every test program,
// then a virtual X11 display of this process's own (Xvfb, on a free display
// number it picks itself) and a QApplication on Qt's X11 platform connected
// to it. Listing the tests needs no display, the WithoutX11.* tests run
// without one, and the WithoutGui.* tests without one under a plain
// QCoreApplication (see X11TestDisplay.h).
#include "TestSupport.h"
#include "X11TestDisplay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char *const kWithoutX11Suite = "WithoutX11.*";
const char *const kWithoutGuiSuite = "WithoutGui.*";

pid_t xvfbProcess = -1;
QString displayName;
QString missingReason;
bool required = false;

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

int run(const QString &program, const QStringList &arguments)
{
    if (!isAvailable())
        return -1;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

} // namespace X11TestDisplay

int main(int argc, char **argv)
{
    const std::unique_ptr<QTemporaryDir> home = QVTest::makeTemporaryHome();
    if (!home)
        return 2;

    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || QByteArray(argv[i]).startsWith("--gtest_list_tests");
    const bool withoutGui = qEnvironmentVariableIsSet("ZINNOR_TEST_WITHOUT_GUI");
    const bool withoutX11 = withoutGui || qEnvironmentVariableIsSet("ZINNOR_TEST_WITHOUT_X11");
    required = qgetenv("ZINNOR_TEST_XVFB") == "1" && !withoutX11;

    // Qt's X11 platform wants a private runtime folder; it lives in the temporary home.
    const QString runtime = home->path() + QStringLiteral("/.runtime");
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
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home->path().toUtf8() + "/no-session-bus");
    if (withoutX11) {
        missingReason = QStringLiteral("this process runs without a display");
    } else if (listing) {
        missingReason = QStringLiteral("listing the tests");
    } else {
        displayName = startXvfb(home->path() + QStringLiteral("/xvfb.log"), &missingReason);
        const QString line = displayName.isEmpty() ? QStringLiteral("no virtual display: ") + missingReason
                                                   : QStringLiteral("virtual display ") + displayName;
        fprintf(stderr, "%s\n", qPrintable(line));
    }
    if (!displayName.isEmpty()) {
        qputenv("DISPLAY", displayName.toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    int result = 0;
    {
        const std::unique_ptr<QCoreApplication> app
            = withoutGui ? std::make_unique<QCoreApplication>(argc, argv) : std::make_unique<QApplication>(argc, argv);
        QVTest::nameTestApplication();
        ::testing::InitGoogleTest(&argc, argv);
        if (!withoutX11)
            excludeSuite(kWithoutX11Suite);
        if (!withoutGui)
            excludeSuite(kWithoutGuiSuite);
        result = RUN_ALL_TESTS();
    }
    stopXvfb();
    return result;
}
