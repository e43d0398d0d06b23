/*
 * Finds or starts the session, runs a helper program in it for input, and asks KWin for its
 * windows. Public functions that touch the session go through knownSession(), which resolves it
 * once per process and keeps the outcome, good or bad, in one static Session. An empty reason in
 * that state means the session is usable. Input functions turn their arguments into a probe
 * command line and report whether it exited with 0. windows() instead has KWin run a generated
 * script and waits for its answer to come back over D-Bus.
 */
#include "WaylandTestSession.h"

#include "TestPaths.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace zinnor {

namespace {

using WaylandTestSession::Window;

// The compositor's own list of the windows it shows: KWin runs a short
// script that reports each window (its process, whether it has the keyboard
// focus, its frame, class and caption) back to this process over the
// session's bus. The window-management protocol that desktop panels use
// leaves out the windows in the desktop's layers, which this list holds.
class WindowList final : public QDBusVirtualObject
{
public:
    // Lives as long as the application (it uses the application's bus
    // machinery), which owns it.
    explicit WindowList(const QString &busAddress)
        : QDBusVirtualObject(QCoreApplication::instance())
        , m_bus(QDBusConnection::connectToBus(busAddress, QStringLiteral("wayland-session-window-list")))
    {
        m_bus.registerVirtualObject(QStringLiteral("/WindowList"), this);
    }
    ~WindowList() override
    {
        m_bus.unregisterObject(QStringLiteral("/WindowList"));
        QDBusConnection::disconnectFromBus(m_bus.name());
    }

    // An empty list can mean a failure as well as no windows: a lost bus, an unwritable script, a
    // refused load and a missing report all end that way. Calls are not reentrant, since they
    // share m_report and m_reported.
    QList<Window> windows()
    {
        if (!m_bus.isConnected() || !m_folder.isValid())
            return {};
        // Each list has a script of its own, told apart by its number.
        const QString token = QString::number(++m_requests);
        const QString path = m_folder.filePath(QStringLiteral("list-%1.js").arg(token));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly) || script.write(scriptText(token).toUtf8()) < 0)
            return {};
        // Closing flushes the buffered text to disk, so that KWin reads the whole script when it
        // is told to load it.
        script.close();
        const QString plugin = QStringLiteral("zinnor-tests-window-list-%1").arg(token);
        // Cleared before the script can run, because its report may arrive at any moment after the
        // start call; clearing later could discard the answer and leave the wait to run out.
        m_report.clear();
        m_reported = false;
        const QDBusMessage load = m_bus.call(QDBusMessage::createMethodCall(
            kKWin, QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("loadScript"))
                                                 << path << plugin);
        if (load.type() != QDBusMessage::ReplyMessage)
            return {};
        m_bus.call(QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                  QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("start")));
        // The report is a separate incoming call, not the reply to start, so it has to be waited
        // for. The outcome of the wait is not checked here: without a report m_report stays empty,
        // its first line cannot equal the token, and parse() returns no windows.
        QVTest::waitUntil([this] { return m_reported; }, 30000);
        m_bus.call(QDBusMessage::createMethodCall(kKWin, QStringLiteral("/Scripting"),
                                                  QStringLiteral("org.kde.kwin.Scripting"), QStringLiteral("unloadScript"))
                   << plugin);
        QFile::remove(path);
        return parse(token);
    }

    // Receives the script's callDBus. Anything but a one-argument "report" is refused by returning
    // false, which leaves the error reply to Qt. The text is stored before the flag is set, as
    // windows() reads it once the flag is true.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.member() != QLatin1String("report") || message.arguments().size() != 1)
            return false;
        m_report = message.arguments().constFirst().toString();
        m_reported = true;
        connection.send(message.createReply());
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

private:
    static inline const QString kKWin = QStringLiteral("org.kde.KWin");

    // One line a window: pid, 1 when active, x, y, width, height, stacking
    // layer, class, caption.
    QString scriptText(const QString &token) const
    {
        // The first line carries the token, so a late report from an earlier script is not
        // mistaken for this one. The unique bus name from baseService() directs the call to this
        // very connection. Newlines in a caption become spaces to keep one window on one line, and
        // a window without a class reports "-".
        return QStringLiteral(
                   "var lines = [\"%1\"];\n"
                   "var windows = workspace.clientList();\n"
                   "for (var i = 0; i < windows.length; ++i) {\n"
                   "    var w = windows[i];\n"
                   "    var g = w.frameGeometry;\n"
                   "    lines.push([w.pid, w.active ? 1 : 0, Math.round(g.x), Math.round(g.y), Math.round(g.width),\n"
                   "                Math.round(g.height), w.layer, w.resourceClass || \"-\",\n"
                   "                String(w.caption).replace(/\\n/g, \" \")].join(\" \"));\n"
                   "}\n"
                   "callDBus(\"%2\", \"/WindowList\", \"org.zinnor.Tests.WindowList\", \"report\", lines.join(\"\\n\"));\n")
            .arg(token, m_bus.baseService());
    }

    // Fields are cut at single spaces, and the caption comes last because it may hold spaces
    // itself. For example, "4242 1 0 30 640 480 2 editor My notes" gives process 4242, active, a
    // 640x480 frame at (0, 30), layer 2, class "editor", and the title "My notes" joined again
    // from fields 8 and 9.
    QList<Window> parse(const QString &token) const
    {
        QStringList lines = m_report.split(u'\n');
        if (lines.isEmpty() || lines.takeFirst() != token)
            return {};
        QList<Window> listed;
        for (const QString &line : std::as_const(lines)) {
            const QStringList fields = line.split(u' ');
            if (fields.size() < 8)
                continue;
            listed.append({.processId = fields[0].toLongLong(),
                           .active = fields[1] == QLatin1String("1"),
                           .appId = fields[7],
                           .title = fields.mid(8).join(u' '),
                           .geometry = QRect(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt()),
                           .layer = fields[6].toInt()});
        }
        return listed;
    }

    QDBusConnection m_bus;
    QTemporaryDir m_folder;
    int m_requests = 0;
    QString m_report;
    bool m_reported = false;
};

struct Session
{
    bool known = false;
    QString reason;
    QString busAddress;
    QString waylandDisplay;
    // The application object owns the list and may be destroyed before this static state; the
    // QPointer then turns null instead of dangling.
    QPointer<WindowList> windowList;
    // The session this process started itself, when run by hand.
    std::unique_ptr<QTemporaryDir> ownFolder;

    // Runs at process exit. The stop script is called in the destructor's body, while the folder
    // it is given still exists; ownFolder removes it only afterwards. A session shared through the
    // environment variable leaves ownFolder null and is not stopped here.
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

// Reads at most 64 KiB. A file that cannot be opened looks the same as an empty one, and
// readFolder() treats both as absent.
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
        // Only the first equals sign separates, since values may contain more: "A=b=c" gives the
        // name "A" and the value "b=c". Lines without one, such as the empty piece after a final
        // newline, are skipped.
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
    // Both values are needed, so a partial environment file also makes the session count as
    // unavailable.
    if (state.busAddress.isEmpty() || state.waylandDisplay.isEmpty())
        state.reason = QStringLiteral("the session's fixture wrote no bus or display in %1").arg(folder);
}

Session &knownSession()
{
    Session &state = session();
    if (state.known)
        return state;
    // Set before the work begins, so a failed start is remembered too and later calls return at
    // once with the same reason rather than trying again.
    state.known = true;
    QString folder = qEnvironmentVariable("ZINNOR_TEST_WAYLAND_SESSION");
    if (folder.isEmpty()) {
        // Run by hand: a session of this process's own, which ends with it.
        state.ownFolder = std::make_unique<QTemporaryDir>();
        folder = state.ownFolder->path();
        QProcess script;
        script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        script.start(QVTest::sourcePath(u"tests/support/wayland-test-session"), {QStringLiteral("start"), folder});
        // The first call may block here for up to three minutes. The wait also fails when the
        // script cannot be launched. Its exit code is not consulted; the files it leaves in the
        // folder decide.
        if (!script.waitForFinished(180000)) {
            state.reason = QStringLiteral("the session's script did not finish");
            return state;
        }
    }
    readFolder(state, folder);
    return state;
}

// Returns the probe's exit code, or -1 when it could not start, ran past 30 seconds or crashed, so
// callers need only compare with 0. Only WAYLAND_DISPLAY is replaced in the environment it
// inherits. Output may be null when the caller has no use for it.
int runProbe(const QStringList &arguments, QByteArray *output)
{
    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), knownSession().waylandDisplay);
    probe.setProcessEnvironment(environment);
    probe.start(QVTest::waylandProbeProgram(), arguments);
    if (!probe.waitForFinished(30000)) {
        probe.kill();
        // Waits again after the kill so that the process is gone before its QProcess is destroyed.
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
    // Looks only at the environment, so asking does not start a session.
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

// Works on its own copy of the caller's environment, and may start the session, since it asks for
// its display and bus.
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
    Session &state = knownSession();
    if (!state.reason.isEmpty())
        return {};
    // Created on first use and again if the application that owned the earlier one has gone. The
    // raw new does not leak, because the constructor makes the application object its parent.
    if (!state.windowList)
        state.windowList = new WindowList(state.busAddress);
    return state.windowList->windows();
}

QList<Window> windowsOf(qint64 processId)
{
    // Each call asks KWin afresh, so the result is a snapshot and tests that wait for a change
    // must call again.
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

bool click(const QPoint &point)
{
    // Coordinates travel as decimal arguments: the point (10, 20) becomes "click 10 20".
    return runProbe({QStringLiteral("click"), QString::number(point.x()), QString::number(point.y())}, nullptr) == 0;
}

bool drag(const QPoint &from, const QPoint &to)
{
    return runProbe({QStringLiteral("drag"), QString::number(from.x()), QString::number(from.y()),
                     QString::number(to.x()), QString::number(to.y())},
                    nullptr)
        == 0;
}

} // namespace WaylandTestSession

} // namespace zinnor
