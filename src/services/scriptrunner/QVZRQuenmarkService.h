// Quenmark's side of its connection to Zinnor: one script host per channel,
// the messages of the protocol mapped onto it, and the script's callbacks
// sent back. Zinnor sends "prepare" (dictionary), "call" (name, arguments),
// "invalidate" and "reply" (the answer to a callback that waits); Quenmark
// answers "reply" (value or error) with the request's number, and sends
// "callback" (name, arguments; with a request number when it waits).
#pragma once

#include <QHash>
#include <QObject>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace zinnor {

class QVZRQuenmarkHandler;

class QVZRQuenmarkService : public QObject
{
    Q_OBJECT
public:
    // Messages go out through send, from any thread.
    explicit QVZRQuenmarkService(std::function<void(const QVariantMap &message)> send, QObject *parent = nullptr);
    // Ends every connection and waits until their scripts have stopped:
    // nothing of a script outlives the service.
    ~QVZRQuenmarkService() override;

    // How long an invalidated script has to end before the helper gives up
    // on it and exits (Zinnor starts a new one).
    static constexpr int CleanUpTimeout = 2000;

    void receive(const QVariantMap &message);

private:
    struct Connection;
    // A connection whose script is being stopped, and the thread that waits
    // for it.
    struct Ending {
        std::shared_ptr<Connection> connection;
        std::thread waiter;
    };
    void invalidate(qint64 id);
    void finishEnding(quint64 token);

    std::function<void(const QVariantMap &)> m_send;
    QHash<qint64, std::shared_ptr<Connection>> m_connections;
    std::map<quint64, Ending> m_endings;
    quint64 m_lastEnding = 0;
};

} // namespace zinnor
