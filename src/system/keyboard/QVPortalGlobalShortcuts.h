// Global shortcuts through the desktop portal's GlobalShortcuts interface,
// for the hot-key centre on a Wayland desktop, where no application may grab
// keys itself. It holds one portal session, made on start(), and binds the
// centre's shortcuts in it: each under the hot key's identifier, with a
// description and a preferred trigger. The desktop may show the user a dialog
// where the trigger can be changed or the binding refused; its answer comes
// as shortcutsBound().
//
// The portal's Activated and Deactivated signals become activated() and
// deactivated(): one of each per press, never repeats (the portal sends
// none). ShortcutsChanged, sent when the user changes a trigger in the
// desktop's settings, becomes triggersChanged(). Signals count only when they
// come from the portal's own bus name and name this object's session.
//
// When the portal goes away (it restarted, or the desktop's portal changed),
// the session goes with it: sessionLost() asks for the set again, and it is
// bound in a new session as soon as a portal runs, without retrying before.
//
// bindShortcuts() sends the whole set each time; calls that follow each other
// before the event loop turns are sent as one, and a set equal to the last
// one bound is not sent again (its last answer is given again instead), so
// that the user is not asked twice for the same thing.
//
// The set is offered with the session too (the "shortcuts" option of
// CreateSession): portals of desktops made before BindShortcuts existed
// (Plasma 5) bind it there and answer with it, while their BindShortcuts
// binds nothing and opens the desktop's shortcut settings. With such a
// portal a set bound with the session is not sent again, and another set
// replaces the session by a new one. The session's token is the same in
// every run, because such a desktop keeps the shortcuts, and the triggers
// the user gave them, under it.
//
// Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QDBusMessage;

namespace zinnor {

class QVDesktopPortal;

class QVPortalGlobalShortcuts : public QObject
{
    Q_OBJECT
public:
    static inline const QString interfaceName = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

    struct Shortcut
    {
        QString identifier;
        QString description;
        QString preferredTrigger;
        bool operator==(const Shortcut &) const = default;
    };

    explicit QVPortalGlobalShortcuts(QVDesktopPortal &portal, QObject *parent = nullptr);

    // Whether the desktop's portal offers global shortcuts (asked once).
    bool isAvailable();
    // Makes the session, once; does nothing when the portal is not available.
    void start();
    // The session's object path, empty until the portal has made it.
    const QString &sessionHandle() const { return m_sessionHandle; }

    // Binds the set (see the head of the file).
    void bindShortcuts(const QList<Shortcut> &shortcuts);

signals:
    // The answer to the set: the response code (QVDesktopPortal::Response),
    // the trigger description of every shortcut the desktop bound, by
    // identifier, and a reason when the answer was not a success. Shortcuts of
    // the set without a trigger here were not bound.
    void shortcutsBound(const QList<QVPortalGlobalShortcuts::Shortcut> &requested, uint response,
                        const QHash<QString, QString> &triggers, const QString &reason);
    void activated(const QString &identifier);
    void deactivated(const QString &identifier);
    // The new trigger descriptions, by identifier.
    void triggersChanged(const QHash<QString, QString> &triggers);
    // The portal went away with the session and every binding. A set bound
    // again is sent once a portal runs again.
    void sessionLost();

private slots:
    void activatedSignal(const QDBusMessage &message);
    void deactivatedSignal(const QDBusMessage &message);
    void shortcutsChangedSignal(const QDBusMessage &message);

private:
    enum class SessionState { none, creating, created, failed };

    void reset();
    void portalLost();
    void portalAppeared();
    void sendPending();
    // The shortcut identifier of an Activated or Deactivated signal meant for
    // this session, or nothing.
    std::optional<QString> shortcutOfSignal(const QDBusMessage &message) const;

    QVDesktopPortal &m_portal;
    SessionState m_state = SessionState::none;
    QString m_sessionHandle;
    // The desktop binds the set offered with the session (see start()).
    bool m_bindsWithSession = false;
    bool m_connected = false;
    // The portal went away: a new session waits until one runs again.
    bool m_waitingForPortal = false;
    // The set waiting to be sent, the one on its way, and the last answered.
    std::optional<QList<Shortcut>> m_pending;
    bool m_sendScheduled = false;
    bool m_binding = false;
    std::optional<QList<Shortcut>> m_bound;
    uint m_boundResponse = 0;
    QHash<QString, QString> m_boundTriggers;
    QString m_boundReason;
    quint64 m_generation = 0;
};

} // namespace zinnor
