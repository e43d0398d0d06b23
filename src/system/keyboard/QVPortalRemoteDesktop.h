// Key presses typed into other applications through the desktop portal's
// RemoteDesktop interface: the paste and copy keys of the inter-application
// services on a Wayland desktop, where XTEST does not exist.
//
// The desktop asks the user once whether Zinnor may type; the grant's restore
// token is kept in the user default "RemoteDesktopRestoreToken", so that the
// next session starts without asking again. Keys posted before the session
// has started wait for it and are typed in order once it has; when the user
// refuses, they are dropped (droppedKeyPresses() counts them) and the session
// is not asked for again in this run.
//
// Keys are virtual key codes (QVKeyCodes.h), typed as the physical keys of
// the default keyboard map (QVPortalKeys.h); modifiers are pressed before the
// key and released after it, in the order Control, Shift, Option, Command.
//
// Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <Qt>

namespace zinnor {

class QVDesktopPortal;

class QVPortalRemoteDesktop : public QObject
{
    Q_OBJECT
public:
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.RemoteDesktop");
    static inline const QString restoreTokenKey = QStringLiteral("RemoteDesktopRestoreToken");

    // The one of the shared portal.
    static QVPortalRemoteDesktop &shared();
    explicit QVPortalRemoteDesktop(QVDesktopPortal &portal, QObject *parent = nullptr);

    // Whether keys can go this way: the portal offers remote desktops and the
    // user has not refused in this run.
    bool isAvailable();
    // Whether the session is being started (the user may be asked).
    bool isStarting() const { return m_state == State::starting; }
    bool isStarted() const { return m_state == State::started; }
    // Key presses dropped because the session could not start.
    quint64 droppedKeyPresses() const { return m_dropped; }

    // Types the key with the modifiers held, now or once the session has
    // started. False when this way is not available or the key has no
    // physical key.
    bool postKeyPress(int keyCode, Qt::KeyboardModifiers modifiers);

private:
    enum class State { none, starting, started, refused };
    struct KeyPress
    {
        int keyCode;
        Qt::KeyboardModifiers modifiers;
    };

    void reset();
    void start();
    void selectDevices();
    void startSession();
    void fail(const QString &reason);
    void type(const KeyPress &press);
    void notifyKey(int evdevKeyCode, bool pressed);

    QVDesktopPortal &m_portal;
    State m_state = State::none;
    QString m_sessionHandle;
    QList<KeyPress> m_waiting;
    quint64 m_dropped = 0;
    quint64 m_generation = 0;
};

} // namespace zinnor
