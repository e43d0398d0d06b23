#include "QVApplicationBusActivation.h"

#include "QVSystemLogging.h"
#include "QVXcbConnection.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QStringList>
#include <QWindow>
#include <atomic>

namespace zinnor {

namespace {

const QString ActivatedApplicationInterface = QStringLiteral("org.freedesktop.Application");
const QString DesktopFileIdSuffix = QStringLiteral(".desktop");
// The longest bus name the bus accepts.
constexpr qsizetype MaximumBusNameLength = 255;

std::optional<QDBusConnection> &activationTestBus()
{
    static std::optional<QDBusConnection> bus;
    return bus;
}

QDBusConnection activationBus()
{
    return activationTestBus() ? *activationTestBus() : QDBusConnection::sessionBus();
}

bool isBusNameElement(QStringView element)
{
    if (element.isEmpty() || element.front().isDigit())
        return false;
    return std::all_of(element.begin(), element.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
            || c == u'-';
    });
}

// The user time of the window that has the keyboard: the X server time of
// the last key press or click delivered to it, which Qt keeps in the
// window's _NET_WM_USER_TIME (on the window that _NET_WM_USER_TIME_WINDOW
// names, where the window manager asks for one). 0 when unknown.
quint32 focusWindowUserTime()
{
    // qGuiApp casts whatever application object there is: a command-line
    // program's QCoreApplication has no windows and no display connection.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    const auto *x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    const QWindow *window = QGuiApplication::focusWindow();
    if (!x11 || !x11->connection() || !window)
        return 0;
    xcb_connection_t *connection = x11->connection();
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t userTime = QVXcbAtom(connection, "_NET_WM_USER_TIME", true);
    if (userTime == XCB_ATOM_NONE)
        return 0;
    const xcb_atom_t userTimeWindow = QVXcbAtom(connection, "_NET_WM_USER_TIME_WINDOW", true);
    const xcb_window_t holder = userTimeWindow == XCB_ATOM_NONE
        ? id
        : QVXcbFirstPropertyValue(connection, id, userTimeWindow, XCB_ATOM_WINDOW, id);
    return QVXcbFirstPropertyValue(connection, holder, userTime, XCB_ATOM_CARDINAL, 0);
}

// Letters, digits, "." and "_" of the text; the rest of a startup
// identifier's parts are separated by "-".
QString identifierPart(const QString &text)
{
    QString part;
    for (const QChar c : text) {
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u'_'))
            part.append(c);
    }
    return part.isEmpty() ? QStringLiteral("unknown") : part;
}

} // namespace

namespace QVApplicationBusActivation {

QString busNameForDesktopFileId(const QString &desktopFileId)
{
    if (!desktopFileId.endsWith(DesktopFileIdSuffix))
        return QString();
    const QString name = desktopFileId.chopped(DesktopFileIdSuffix.size());
    if (name.size() > MaximumBusNameLength)
        return QString();
    const QList<QStringView> elements = QStringView(name).split(u'.');
    if (elements.size() < 2 || !std::all_of(elements.cbegin(), elements.cend(), isBusNameElement))
        return QString();
    return name;
}

QString objectPathForBusName(const QString &busName)
{
    QString path = u'/' + busName;
    path.replace(u'.', u'/');
    path.replace(u'-', u'_');
    return path;
}

bool isOffered(const QString &busName)
{
    return isOfferedOn(activationBus(), busName);
}

bool isOfferedOn(const QDBusConnection &connection, const QString &busName)
{
    if (busName.isEmpty() || !connection.isConnected() || !connection.interface())
        return false;
    if (connection.interface()->isServiceRegistered(busName).value())
        return true;
    const QDBusMessage names = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusMessage reply = connection.call(names, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
        && reply.arguments().first().toStringList().contains(busName);
}

void activate(const QString &busName, const QList<QUrl> &urls, std::function<void(const QString &message)> failed)
{
    const QString method = urls.isEmpty() ? QStringLiteral("Activate") : QStringLiteral("Open");
    QDBusMessage call
        = QDBusMessage::createMethodCall(busName, objectPathForBusName(busName), ActivatedApplicationInterface, method);
    if (!urls.isEmpty()) {
        QStringList uris;
        for (const QUrl &url : urls)
            uris.append(QString::fromUtf8(url.toEncoded()));
        call << uris;
    }
    call << platformData(busName);
    // The bus may first have to start the service: its answer is awaited
    // with the bus's own time limit, while the window goes on.
    auto *watcher = new QDBusPendingCallWatcher(activationBus().asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, busName, method, failed = std::move(failed)] {
                         watcher->deleteLater();
                         if (!watcher->isError())
                             return;
                         const QString message = watcher->error().message();
                         qCWarning(lcSystem, "%s did not answer %s: %s", qUtf8Printable(busName),
                                   qUtf8Printable(method), qUtf8Printable(message));
                         if (failed)
                             failed(message);
                     });
}

QVariantMap platformData(const QString &launchee)
{
    QVariantMap data;
    if (const quint32 userTime = focusWindowUserTime()) {
        // Toolkits read the one or the other: X11 programs the startup
        // identifier, newer ones the activation token.
        const QString identifier = startupIdentifier(launchee, userTime);
        data.insert(QStringLiteral("desktop-startup-id"), identifier);
        data.insert(QStringLiteral("activation-token"), identifier);
    }
    return data;
}

QString startupIdentifier(const QString &launchee, quint32 userTime)
{
    static std::atomic<quint64> sequence = 0;
    return QStringLiteral("%1-%2-%3-%4_TIME%5")
        .arg(identifierPart(QCoreApplication::applicationName()))
        .arg(QCoreApplication::applicationPid())
        .arg(identifierPart(launchee))
        .arg(++sequence)
        .arg(userTime);
}

void setBusForTesting(std::optional<QDBusConnection> connection)
{
    activationTestBus() = std::move(connection);
}

} // namespace QVApplicationBusActivation

} // namespace zinnor
