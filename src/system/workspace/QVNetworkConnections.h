// The saved network connections of the desktop's network service
// (NetworkManager on the system bus): the Wi-Fi networks, wired profiles,
// VPNs, WireGuard tunnels and mobile connections one switches between.
// Only the name, identifier and kind of each are read, never its secrets.
// Without the service there are none, and nothing can be switched.
//
// The bus is $DBUS_SYSTEM_BUS_ADDRESS when set (tests put a private bus
// there), else the system bus. Reading waits for the answers (the scanner
// calls it on its own thread); activating does not.
#pragma once

#include "QVError.h"

#include <QList>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>
#include <optional>

namespace zinnor {

inline const QString QVNetworkConnectionsErrorDomain = QStringLiteral("QVNetworkConnectionsErrorDomain");

enum QVNetworkConnectionsErrorCode : qint64 {
    QVNetworkConnectionsNotAvailable = 1, // no network service on the bus
    QVNetworkConnectionsFailed = 2, // the service did not answer as expected
};

struct QVNetworkConnection
{
    QString uuid; // connection.uuid: stable, the item's locator
    QString name; // connection.id
    QString type; // connection.type ("802-11-wireless", "vpn", ...)
    QString path; // the profile's object path at the time of reading

    bool operator==(const QVNetworkConnection &other) const = default;
};

namespace QVNetworkConnections {

// How long one answer of the service is awaited; it answers at once when it
// runs at all.
constexpr int ReplyTimeoutMs = 5000;

// Whether the network service is on the bus.
bool isAvailable();
// Whether a connection kind is one the user switches to.
bool isSwitchableType(const QString &type);
// The saved connections of the kinds above, in the service's order; nothing
// with an error when the service is missing or fails.
std::optional<QList<QVNetworkConnection>> savedConnections(QVError *error = nullptr);
// Asks the service to bring the connection up (found by its identifier);
// false when the service is not there. Does not wait.
bool activateConnection(const QString &uuid);

} // namespace QVNetworkConnections

// Tells when a connection is added to or removed from the service's list.
// Main thread.
class QVNetworkConnectionsObserver : public QObject
{
    Q_OBJECT
public:
    explicit QVNetworkConnectionsObserver(QObject *parent = nullptr);
    ~QVNetworkConnectionsObserver() override;
    // Whether the bus let us listen.
    bool isListening() const { return m_listening; }

signals:
    void connectionsChanged();

private slots:
    void connectionAdded(const QDBusObjectPath &path);
    void connectionRemoved(const QDBusObjectPath &path);

private:
    bool m_listening = false;
};

} // namespace zinnor
