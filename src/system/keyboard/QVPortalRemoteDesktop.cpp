#include "QVPortalRemoteDesktop.h"

#include "QVDesktopPortal.h"
#include "QVKeyCodes.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace zinnor {

namespace {

// Values of the portal's SelectDevices options.
constexpr uint kKeyboardDevice = 1;
constexpr uint kPersistUntilRevoked = 2;

} // namespace

QVPortalRemoteDesktop &QVPortalRemoteDesktop::shared()
{
    static QVPortalRemoteDesktop *remoteDesktop = new QVPortalRemoteDesktop(QVDesktopPortal::shared());
    return *remoteDesktop;
}

QVPortalRemoteDesktop::QVPortalRemoteDesktop(QVDesktopPortal &portal, QObject *parent)
    : QObject(parent)
    , m_portal(portal)
{
    connect(&m_portal, &QVDesktopPortal::busChanged, this, &QVPortalRemoteDesktop::reset);
    // A started session ends with its portal; the next key press starts
    // another (with the saved grant, so without asking).
    connect(&m_portal, &QVDesktopPortal::portalLost, this, [this] {
        if (m_state == State::started) {
            m_state = State::none;
            m_sessionHandle.clear();
        }
    });
}

void QVPortalRemoteDesktop::reset()
{
    m_state = State::none;
    m_sessionHandle.clear();
    m_waiting.clear();
    ++m_generation;
}

bool QVPortalRemoteDesktop::isAvailable()
{
    return m_state != State::refused && m_portal.offersInterface(interfaceName);
}

bool QVPortalRemoteDesktop::postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers)
{
    if (!isAvailable() || QVEvdevKeyCodeForKeyCode(keyCode) < 0)
        return false;
    const KeyPress press{keyCode, modifiers};
    if (m_state == State::started) {
        type(press);
        return true;
    }
    m_waiting.append(press);
    start();
    return true;
}

void QVPortalRemoteDesktop::start()
{
    if (m_state != State::none)
        return;
    m_state = State::starting;
    const QString token = QVDesktopPortal::newToken();
    const QString expected = m_portal.sessionPath(token);
    const quint64 generation = m_generation;
    m_portal.request(interfaceName, QStringLiteral("CreateSession"),
                     {QVariantMap{{QStringLiteral("session_handle_token"), token}}},
                     [this, generation, expected](uint response, const QVariantMap &results) {
                         if (generation != m_generation)
                             return;
                         if (response != QVDesktopPortal::success) {
                             fail(results.value(QStringLiteral("error"), response).toString());
                             return;
                         }
                         const QString handle = results.value(QStringLiteral("session_handle")).toString();
                         m_sessionHandle = handle.isEmpty() ? expected : handle;
                         selectDevices();
                     });
}

void QVPortalRemoteDesktop::selectDevices()
{
    QVariantMap options{{QStringLiteral("types"), kKeyboardDevice},
                        {QStringLiteral("persist_mode"), kPersistUntilRevoked}};
    const QString restoreToken = QVUserDefaults::standardUserDefaults().stringForKey(restoreTokenKey);
    if (!restoreToken.isEmpty())
        options.insert(QStringLiteral("restore_token"), restoreToken);
    const quint64 generation = m_generation;
    m_portal.request(interfaceName, QStringLiteral("SelectDevices"),
                     {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), options},
                     [this, generation](uint response, const QVariantMap &results) {
                         if (generation != m_generation)
                             return;
                         if (response != QVDesktopPortal::success) {
                             fail(results.value(QStringLiteral("error"), response).toString());
                             return;
                         }
                         startSession();
                     });
}

void QVPortalRemoteDesktop::startSession()
{
    const quint64 generation = m_generation;
    m_portal.request(interfaceName, QStringLiteral("Start"),
                     {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QString(), QVariantMap()},
                     [this, generation](uint response, const QVariantMap &results) {
                         if (generation != m_generation)
                             return;
                         if (response != QVDesktopPortal::success) {
                             fail(response == QVDesktopPortal::cancelled
                                      ? QStringLiteral("the user did not allow it")
                                      : results.value(QStringLiteral("error"), response).toString());
                             return;
                         }
                         if (!(results.value(QStringLiteral("devices")).toUInt() & kKeyboardDevice)) {
                             fail(QStringLiteral("the desktop granted no keyboard"));
                             return;
                         }
                         // The next run starts without asking the user again.
                         const QString restoreToken = results.value(QStringLiteral("restore_token")).toString();
                         if (!restoreToken.isEmpty())
                             QVUserDefaults::standardUserDefaults().setString(restoreToken, restoreTokenKey);
                         m_state = State::started;
                         qCDebug(lcSystem, "Remote desktop session %s started", qUtf8Printable(m_sessionHandle));
                         for (const KeyPress &press : std::exchange(m_waiting, {}))
                             type(press);
                     });
}

void QVPortalRemoteDesktop::fail(const QString &reason)
{
    qCWarning(lcSystem, "The desktop does not let Zinnor type into other applications: %s", qUtf8Printable(reason));
    m_state = State::refused;
    m_dropped += quint64(m_waiting.size());
    m_waiting.clear();
}

void QVPortalRemoteDesktop::type(const KeyPress &press)
{
    QList<int> modifiers;
    if (press.modifiers & Qt::ControlModifier)
        modifiers << QVEvdevKeyCodeForKeyCode(QVKeyCode::Control);
    if (press.modifiers & Qt::ShiftModifier)
        modifiers << QVEvdevKeyCodeForKeyCode(QVKeyCode::Shift);
    if (press.modifiers & Qt::AltModifier)
        modifiers << QVEvdevKeyCodeForKeyCode(QVKeyCode::Option);
    if (press.modifiers & Qt::MetaModifier)
        modifiers << QVEvdevKeyCodeForKeyCode(QVKeyCode::Command);
    const int key = QVEvdevKeyCodeForKeyCode(press.keyCode);
    for (const int modifier : std::as_const(modifiers))
        notifyKey(modifier, true);
    notifyKey(key, true);
    notifyKey(key, false);
    for (auto it = modifiers.crbegin(); it != modifiers.crend(); ++it)
        notifyKey(*it, false);
}

void QVPortalRemoteDesktop::notifyKey(int evdevKeyCode, bool pressed)
{
    if (evdevKeyCode < 0)
        return;
    // Plain calls on one connection arrive in the order sent.
    QDBusMessage call = QDBusMessage::createMethodCall(QVDesktopPortal::service, QVDesktopPortal::path, interfaceName,
                                                       QStringLiteral("NotifyKeyboardKeycode"));
    call.setArguments(
        {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariantMap(), evdevKeyCode, uint(pressed ? 1 : 0)});
    call.setAutoStartService(false);
    m_portal.bus().send(call);
}

} // namespace zinnor

#include "moc_QVPortalRemoteDesktop.cpp"
