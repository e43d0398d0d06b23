// One running Zinnor (or Orvelle) per user and display. The first start listens on a
// local socket; a later start hands its files and URLs (or "reopen") to it
// in one QVZRHandOffMessage and exits with the answer.
//
// The socket lies in a folder only the user may enter (0700):
// "$XDG_RUNTIME_DIR/<program>/", else "<program>-instance" in the cache folder. Its
// name carries the display, so that each display has its own instance; the
// socket itself is 0600, and a connection from another user is closed
// unread. A lock file beside it serialises starts, so that two starts at once
// leave one server; a socket nobody listens on (its instance was killed: the
// connection is refused, or the socket is gone) is removed and replaced, while
// one whose instance is merely slow to accept is left alone. Main thread only.
#pragma once

#include "QVZRHandOffMessage.h"

#include <QObject>
#include <QString>
#include <functional>

namespace zinnor {

class QVUnixSocket;
class QVUnixSocketServer;

class QVZRSingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        Primary, // this start listens now
        HandedOver, // the running instance took the message and answered
        NoAnswer, // an instance is there but did not answer
        TooLarge, // an instance is there, but this start's message is too large to hand over
        Failed, // neither listening nor handing over was possible
    };

    // How long a start waits for the running one to accept its connection,
    // and then for the whole hand-off: sending the message and its answer.
    static constexpr int connectTimeoutMs = 1'000;
    static constexpr int handOffTimeoutMs = 5'000;
    // How long a start waits for the lock: longer than another start may hold
    // it, so that starts queued behind a hand-off still reach the instance.
    static constexpr int lockTimeoutMs = connectTimeoutMs + handOffTimeoutMs + 1'000;
    // How long the running one waits for a message after a connection.
    static constexpr int messageTimeoutMs = 5'000;

    // The socket's folder (created 0700 when missing) of a program ("zinnor",
    // "orvelle") and the socket's name.
    static QString defaultFolder(const QString &program = QStringLiteral("zinnor"));
    static QString defaultName();

    explicit QVZRSingleInstance(QString folder = defaultFolder(), QString name = defaultName(),
                                QObject *parent = nullptr);
    ~QVZRSingleInstance() override;

    // Listens, or hands the message to the instance that listens; the answer
    // (when handed over) in answer.
    Role start(const QVZRHandOffMessage &message, bool *answer);

    // The running instance's handling of a message: its answer. Set before
    // start().
    void setHandler(std::function<bool(const QVZRHandOffMessage &)> handler) { m_handler = std::move(handler); }

    QString socketPath() const;
    bool isListening() const;

private:
    bool prepareFolder() const;
    bool listen();
    void acceptConnections();
    void readMessage(QVUnixSocket *socket);

    QString m_folder;
    QString m_name;
    QVUnixSocketServer *m_server = nullptr;
    std::function<bool(const QVZRHandOffMessage &)> m_handler;
};

} // namespace zinnor
