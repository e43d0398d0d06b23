#include "WaylandTestSession.h"

#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

struct Session
{
    bool known = false;
    QString reason;
    QString busAddress;
    QString waylandDisplay;
    // The session this process started itself, when run by hand.
    std::unique_ptr<QTemporaryDir> ownFolder;

    ~Session()
    {
        if (ownFolder)
            QProcess::execute(QVTest::sourcePath(u"tests/support/wayland-test-session"),
                              {QStringLiteral("stop"), ownFolder->path()});
    }
};

Session &session()
{
    static Session state;
    return state;
}

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(64 * 1024) : QByteArray();
}

// Reads what the session's script left in its folder.
void readFolder(Session &state, const QString &folder)
{
    const QByteArray environment = readSmallFile(folder + QStringLiteral("/environment"));
    if (environment.isEmpty()) {
        state.reason = QString::fromUtf8(readSmallFile(folder + QStringLiteral("/unavailable"))).trimmed();
        if (state.reason.isEmpty())
            state.reason = QStringLiteral("the session's fixture left no word in %1").arg(folder);
        return;
    }
    for (const QByteArray &line : environment.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray name = line.left(equals);
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        if (name == "DBUS_SESSION_BUS_ADDRESS")
            state.busAddress = value;
        else if (name == "WAYLAND_DISPLAY")
            state.waylandDisplay = value;
    }
    if (state.busAddress.isEmpty() || state.waylandDisplay.isEmpty())
        state.reason = QStringLiteral("the session's fixture wrote no bus or display in %1").arg(folder);
}

Session &knownSession()
{
    Session &state = session();
    if (state.known)
        return state;
    state.known = true;
    QString folder = qEnvironmentVariable("ZINNOR_TEST_WAYLAND_SESSION");
    if (folder.isEmpty()) {
        // Run by hand: a session of this process's own, which ends with it.
        state.ownFolder = std::make_unique<QTemporaryDir>();
        folder = state.ownFolder->path();
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(QVTest::sourcePath(u"tests/support/wayland-test-session"), {QStringLiteral("start"), folder});
        if (!script.waitForFinished(180000)) {
            state.reason = QStringLiteral("the session's script did not finish");
            return state;
        }
    }
    readFolder(state, folder);
    return state;
}

int runProbe(const QStringList &arguments, QByteArray *output)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), knownSession().waylandDisplay);
    probe.setProcessEnvironment(environment);
    probe.start(QVTest::waylandProbeProgram(), arguments);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        probe.waitForFinished();
        return -1;
    }
    if (output)
        *output = probe.readAllStandardOutput();
    const QByteArray errors = probe.readAllStandardError();
    if (!errors.isEmpty())
        std::fprintf(stderr, "%s", errors.constData());
    return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
}

} // namespace

namespace WaylandTestSession {

bool isAvailable()
{
    return knownSession().reason.isEmpty();
}

QString unavailableReason()
{
    return knownSession().reason;
}

bool isRequired()
{
    return qEnvironmentVariable("ZINNOR_TEST_WAYLAND") == QLatin1String("1");
}

QString busAddress()
{
    return knownSession().busAddress;
}

QString waylandDisplay()
{
    return knownSession().waylandDisplay;
}

QProcessEnvironment environment(QProcessEnvironment base)
{
    base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay());
    base.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress());
    base.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    base.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    base.remove(QStringLiteral("DISPLAY"));
    return base;
}

QList<Window> windows()
{
    QByteArray output;
    if (runProbe({QStringLiteral("windows")}, &output) != 0)
        return {};
    QList<Window> listed;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3)
            continue;
        listed.append({.processId = fields[0].toLongLong(),
                       .active = fields[1] == "1",
                       .appId = QString::fromUtf8(fields[2]),
                       .title = QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3))});
    }
    return listed;
}

QList<Window> windowsOf(qint64 processId)
{
    QList<Window> listed = windows();
    listed.removeIf([processId](const Window &window) { return window.processId != processId; });
    return listed;
}

bool pressKeys(const QStringList &combinations)
{
    return runProbe(QStringList{QStringLiteral("key")} + combinations, nullptr) == 0;
}

bool typeText(const QString &text)
{
    return runProbe({QStringLiteral("type"), text}, nullptr) == 0;
}

} // namespace WaylandTestSession
