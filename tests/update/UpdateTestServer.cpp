/*
 * Takes connections in one signal handler and serves them in a second, which gathers bytes up to
 * the blank line after the header and then writes the route's answer. Both run from the event
 * loop, so a test has to keep it running while it waits. A route is looked up when its request
 * arrives, so it must be set by then.
 */
#include "UpdateTestServer.h"

#include "TestPaths.h"
#include "TestSupport.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

namespace zinnor {

namespace {

QByteArray fixture(const QString &name)
{
    return QVTest::readFile(QVTest::sourcePath(QStringLiteral("tests/update/data/") + name));
}

} // namespace

void UpdateTestServer::trustFixtureCertificate()
{
    // This is a copy, so the certificate takes effect only once the configuration is set back
    // below.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QSslCertificate::fromData(fixture(QStringLiteral("ca.crt"))));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

UpdateTestServer::UpdateTestServer()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(QSslCertificate(fixture(QStringLiteral("server.crt"))));
    configuration.setPrivateKey(QSslKey(fixture(QStringLiteral("server.key")), QSsl::Ec));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (m_server.hasPendingConnections()) {
            auto *socket = qobject_cast<QSslSocket *>(m_server.nextPendingConnection());
            if (!socket)
                continue;
            m_sockets << socket;
            // Each connection has its own buffer, kept alive by the handler that captures it. A
            // header may come in several pieces.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QIODevice::readyRead, this, [this, socket, buffer] {
                *buffer += socket->readAll();
                if (!buffer->contains("\r\n\r\n"))
                    return;
                const QList<QByteArray> head = buffer->left(buffer->indexOf("\r\n\r\n")).split('\n');
                // trimmed() removes the carriage return left by the split: "GET /feed HTTP/1.1"
                // gives three words, of which the second is the path.
                const QList<QByteArray> requestLine = head.first().trimmed().split(' ');
                buffer->clear();
                if (requestLine.size() < 2)
                    return;
                const QString path = QString::fromLatin1(requestLine[1]);
                m_requests << path;
                QByteArray userAgent;
                for (const QByteArray &line : head.mid(1)) {
                    // The name is compared in lower case, but the value is cut from the original
                    // line, after the 11 characters of "user-agent:".
                    if (line.toLower().startsWith("user-agent:"))
                        userAgent = line.mid(11).trimmed();
                }
                // Added even when empty, so the entries stay in step with m_requests.
                m_userAgents << userAgent;
                const Route route = m_routes.value(path, Route{404, "not found"});
                if (route.silent)
                    return;
                QByteArray answer = "HTTP/1.1 " + QByteArray::number(route.status) + " " + route.reason + "\r\n";
                if (!route.location.isEmpty())
                    answer += "Location: " + route.location + "\r\n";
                // The length is that of the whole body even for a stalling route: with 1000 bytes
                // and stallAfter 100, the client goes on waiting for 900.
                answer += "Content-Length: " + QByteArray::number(route.body.size()) + "\r\nConnection: close\r\n\r\n";
                if (route.stallAfter >= 0) {
                    socket->write(answer + route.body.left(route.stallAfter));
                    socket->flush();
                    return;
                }
                socket->write(answer + route.body);
                // Closes only after the waiting bytes are written.
                socket->disconnectFromHost();
            });
        }
    });
    // With no port given the system picks a free one, which url() reads back.
    m_server.listen(QHostAddress::LocalHost);
}

UpdateTestServer::~UpdateTestServer()
{
    for (const QPointer<QSslSocket> &socket : std::as_const(m_sockets))
        if (socket)
            socket->abort();
}

QUrl UpdateTestServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

} // namespace zinnor

#include "moc_UpdateTestServer.cpp"
