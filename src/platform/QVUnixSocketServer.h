// A listening local stream socket (AF_UNIX) bound to a file, on the event
// loop of its object's thread: the running program's end of the hand-off
// from a later start (QVUnixSocket has the connection's ends). The socket
// file is made with the permissions the process's umask leaves and removed
// again when the server closes; its folder is what keeps others out.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zinnor {

class QVUnixSocket;

class QVUnixSocketServer : public QObject
{
    Q_OBJECT
public:
    explicit QVUnixSocketServer(QObject *parent = nullptr);
    ~QVUnixSocketServer() override;

    // Listens on a new socket file at the path; false (errorString() says
    // why) when there is a file there already or the path cannot be bound.
    bool listen(const QString &path);
    bool isListening() const { return m_descriptor >= 0; }
    // Stops listening and removes the socket file.
    void close();
    QString errorString() const { return m_error; }

    // The oldest connection not yet taken, or null; the caller owns it (its
    // parent is this server until the caller gives it another).
    QVUnixSocket *nextPendingConnection();

signals:
    // One or more connections wait to be taken.
    void newConnection();

private:
    void acceptConnections();

    int m_descriptor = -1;
    QString m_path;
    QSocketNotifier *m_notifier = nullptr;
    QList<QVUnixSocket *> m_pending;
    QString m_error;
};

} // namespace zinnor
