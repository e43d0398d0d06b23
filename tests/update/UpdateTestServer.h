// A small HTTPS server on 127.0.0.1 for the update tests: answers GET
// requests from a table of routes with the fixture certificate of data/,
// which the test trusts (trustFixtureCertificate()). A route can answer,
// redirect, stay silent, or send part of its body and stall.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslServer>
#include <QUrl>

class QSslSocket;

namespace zinnor {

class UpdateTestServer : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // a redirect's target
        bool silent = false; // never answers
        qint64 stallAfter = -1; // sends this many bytes of the body, then waits
        QByteArray reason = "X"; // the status line's reason phrase
    };

    // Adds the fixture's certificate authority to the default TLS configuration.
    static void trustFixtureCertificate();

    UpdateTestServer();
    ~UpdateTestServer() override;

    bool isListening() const { return m_server.isListening(); }
    // "https://127.0.0.1:<port><path>".
    QUrl url(const QString &path) const;
    void setRoute(const QString &path, Route route) { m_routes.insert(path, std::move(route)); }
    // The paths asked for, in order.
    const QStringList &requests() const { return m_requests; }
    // The User-Agent of each request, in order (empty where none was sent).
    const QList<QByteArray> &userAgents() const { return m_userAgents; }

private:
    void serve(QSslSocket *socket);

    QSslServer m_server;
    QHash<QString, Route> m_routes;
    QStringList m_requests;
    QList<QByteArray> m_userAgents;
    QList<QPointer<QSslSocket>> m_sockets;
};

} // namespace zinnor
