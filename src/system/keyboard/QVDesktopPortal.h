// The desktop's portal service ("org.freedesktop.portal.Desktop" on the
// session bus), through which a Wayland desktop lets applications take global
// hot keys and type keys into other applications. The portal-backed global
// shortcuts (QVPortalGlobalShortcuts) and key synthesis (QVPortalRemoteDesktop)
// talk to it through this class.
//
// Most portal methods answer twice: the call returns the object path of a
// request, and the outcome arrives later as that request's Response signal
// (0 granted, 1 cancelled by the user, 2 ended otherwise) with a dictionary of
// results, often after the desktop has asked the user. request() hides this:
// it names the request itself (the "handle_token" option), listens for the
// Response before calling, and accepts it only from the portal's own bus name.
// Before its first request it names the application to the portal by
// QGuiApplication::desktopFileName(), which the program sets at start-up.
//
// Main thread only.
#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QDBusMessage;

namespace zinnor {

class QVDesktopPortal : public QObject
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
    static inline const QString path = QStringLiteral("/org/freedesktop/portal/desktop");

    // Response codes of a request; failed is ours: the call itself failed (no
    // portal, an error answer), and the results then hold the error's text
    // under "error".
    enum Response : uint { success = 0, cancelled = 1, ended = 2, failed = 1000 };
    using ResponseHandler = std::function<void(uint response, const QVariantMap &results)>;

    // The portal of the session bus, or of the bus set for testing.
    static QVDesktopPortal &shared();
    // Talks to the given bus from now on (back to the session bus with
    // nothing); objects made on the previous bus find out through busChanged().
    static void setBusForTesting(std::optional<QDBusConnection> bus);

    QDBusConnection bus() const { return m_bus; }
    // Whether the portal offers the interface: asked once per interface (its
    // "version" property) and remembered. False without a session bus.
    bool offersInterface(const QString &interface);
    // The portal's unique bus name, empty when it does not run.
    QString portalOwner() const { return m_owner; }
    // A fresh token for a request or session ("zinnor_<n>").
    static QString newToken();
    // The object path of a session made with the token.
    QString sessionPath(const QString &token) const;

    // Calls the method of the interface with the arguments; the options
    // dictionary is the last argument and gets the request's "handle_token".
    // The handler gets the response later on the main thread, exactly once
    // (failed when the call is refused, or when the bus changes first).
    void request(const QString &interface, const QString &method, QVariantList arguments, ResponseHandler handler);

    // Whether the message comes from the portal itself.
    bool isFromPortal(const QDBusMessage &message) const;

signals:
    void busChanged();
    // The portal stopped running (or another one took its place): its
    // sessions are gone, and requests waiting for it have failed.
    void portalLost();
    // A portal runs now, after none did or another one.
    void portalAppeared();

private slots:
    void response(const QDBusMessage &message);

private:
    explicit QVDesktopPortal(QObject *parent = nullptr);
    void attach(const QDBusConnection &bus);
    void refreshOwner();
    void setOwner(const QString &owner);
    // Names the application to the portal (its desktop file name), once.
    void registerApplication();
    QString requestPath(const QString &token) const;
    void finish(const QString &requestPath, uint response, const QVariantMap &results);

    QDBusConnection m_bus{QString()};
    QString m_owner;
    bool m_registered = false;
    QHash<QString, bool> m_offered;
    // Request path → the handler waiting for its Response.
    QHash<QString, ResponseHandler> m_pending;
};

} // namespace zinnor
