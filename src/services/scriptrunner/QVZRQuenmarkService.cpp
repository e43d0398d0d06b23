/*
 * Routes each incoming message by its connection number to a script handler, which the first
 * "prepare" or "call" creates, and sends replies and script callbacks back as maps carrying the
 * same number. A callback that waits is parked under a request number until the matching "reply"
 * message hands its answer over. Ending a connection takes it out of the table at once, while a
 * separate thread waits for the script to stop and then posts back, so that the handler is
 * destroyed on the service's thread.
 */
#include "QVZRQuenmarkService.h"

#include "QVZRQuenmarkHandler.h"
#include "QVZRScriptRunnerLogging.h"

#include <QMutex>
#include <unistd.h>

namespace zinnor {

namespace {

const QString ConnectionKey = QStringLiteral("connection");
const QString KindKey = QStringLiteral("kind");
const QString RequestKey = QStringLiteral("request");

// The callbacks of one connection, as frames to Zinnor; answers come back
// as "reply" messages with the request's number.
class FrameSender : public QVZRQuenmarkCallbackSender
{
public:
    FrameSender(qint64 connection, std::function<void(const QVariantMap &)> send)
        : m_connection(connection)
        , m_send(std::move(send))
    {
    }
    void send(const QString &callback, const QVariantList &arguments) override
    {
        m_send({{ConnectionKey, m_connection},
                {KindKey, QStringLiteral("callback")},
                {QStringLiteral("name"), callback},
                {QStringLiteral("arguments"), arguments}});
    }
    // Parks the reply before the frame leaves, because the answer may arrive on another thread
    // before m_send returns. Numbers start at 1, so a message without a request number, read as 0,
    // matches no waiting reply.
    void sendWithReply(const QString &callback, const QVariantList &arguments,
                       std::function<void(const QVariant &)> reply) override
    {
        qint64 request = 0;
        {
            QMutexLocker locker(&m_mutex);
            request = ++m_lastRequest;
            m_waiting.insert(request, std::move(reply));
        }
        m_send({{ConnectionKey, m_connection},
                {KindKey, QStringLiteral("callback")},
                {QStringLiteral("name"), callback},
                {QStringLiteral("arguments"), arguments},
                {RequestKey, request}});
    }
    // Taking the entry out means a repeated or unknown number finds an empty function and does
    // nothing. The reply runs after the lock is released, so it may itself lead to another
    // sendWithReply without a deadlock.
    void answer(qint64 request, const QVariant &value)
    {
        std::function<void(const QVariant &)> reply;
        {
            QMutexLocker locker(&m_mutex);
            reply = m_waiting.take(request);
        }
        if (reply)
            reply(value);
    }

private:
    qint64 m_connection;
    std::function<void(const QVariantMap &)> m_send;
    QMutex m_mutex;
    qint64 m_lastRequest = 0;
    QHash<qint64, std::function<void(const QVariant &)>> m_waiting;
};

} // namespace

struct QVZRQuenmarkService::Connection {
    std::shared_ptr<FrameSender> sender;
    std::unique_ptr<QVZRQuenmarkHandler> handler;
};

QVZRQuenmarkService::QVZRQuenmarkService(std::function<void(const QVariantMap &message)> send, QObject *parent)
    : QObject(parent)
    , m_send(std::move(send))
{
}

QVZRQuenmarkService::~QVZRQuenmarkService()
{
    // keys() returns a copy, which the loop needs because invalidate removes entries from the
    // table.
    for (const qint64 id : m_connections.keys())
        invalidate(id);
    // The waiting threads touch this object when they are done; the scripts
    // end (or the helper exits) before it goes.
    for (auto &[token, ending] : m_endings)
        ending.waiter.join();
    m_endings.clear();
}

void QVZRQuenmarkService::receive(const QVariantMap &message)
{
    const qint64 id = message.value(ConnectionKey).toLongLong();
    const QString kind = message.value(KindKey).toString();
    const qint64 request = message.value(RequestKey).toLongLong();
    if (kind == QLatin1String("invalidate")) {
        invalidate(id);
        return;
    }
    // The lookup inserts an empty entry for an unknown number, which is why a late "reply" for an
    // ended connection has to remove it again. The reference points into the table, so nothing may
    // be added or removed before its last use.
    std::shared_ptr<Connection> &connection = m_connections[id];
    if (!connection) {
        if (kind != QLatin1String("prepare") && kind != QLatin1String("call")) {
            m_connections.remove(id);
            return;
        }
        connection = std::make_shared<Connection>();
        connection->sender = std::make_shared<FrameSender>(id, m_send);
        connection->handler = std::make_unique<QVZRQuenmarkHandler>(connection->sender);
    }
    // The reply runs on the handler's thread, so it captures copies of what it needs and not this
    // object.
    const std::function<void(const QVariantMap &)> send = m_send;
    const auto reply = [send, id, request](const QVariant &value, const QString &errorText) {
        QVariantMap answer{{ConnectionKey, id}, {KindKey, QStringLiteral("reply")}, {RequestKey, request}};
        if (value.isValid())
            answer.insert(QStringLiteral("value"), value);
        // Null and empty differ here: an empty but non-null text is still sent as an error.
        if (!errorText.isNull())
            answer.insert(QStringLiteral("error"), errorText);
        send(answer);
    };
    if (kind == QLatin1String("prepare")) {
        const QVariant dictionary = message.value(QStringLiteral("dictionary"));
        // A prepare without a dictionary is never answered.
        if (dictionary.typeId() == QMetaType::QVariantMap)
            connection->handler->prepare(dictionary.toMap(), reply);
    } else if (kind == QLatin1String("call")) {
        connection->handler->callFunctionNamed(message.value(QStringLiteral("name")).toString(),
                                               message.value(QStringLiteral("arguments")).toList(), reply);
    } else if (kind == QLatin1String("reply")) {
        connection->sender->answer(request, message.value(QStringLiteral("value")));
    } else {
        qCWarning(lcScriptRunner).noquote() << "Ignored a message of the unknown kind" << kind;
    }
}

void QVZRQuenmarkService::invalidate(qint64 id)
{
    // Once taken out, a second invalidate for the number finds nothing and returns, and a new
    // "prepare" may use the number again.
    const std::shared_ptr<Connection> connection = m_connections.take(id);
    if (!connection)
        return;
    connection->handler->invalidate();
    // The script ends at the engine's next step; one that does not within
    // the time takes the helper with it, never Zinnor. The connection is
    // kept, and the waiting thread joined, by this object on its own thread.
    const quint64 token = ++m_lastEnding;
    Ending &ending = m_endings[token];
    ending.connection = connection;
    QVZRQuenmarkHandler *handler = connection->handler.get();
    ending.waiter = std::thread([this, handler, token] {
        if (!handler->waitForCleanUp(CleanUpTimeout)) {
            qCCritical(lcScriptRunner) << "A script did not end when asked to; the helper exits";
            // Leaves without running destructors, which would wait for the stuck script.
            _exit(3);
        }
        // Queued to the service's thread because a thread cannot join itself.
        QMetaObject::invokeMethod(this, [this, token] { finishEnding(token); }, Qt::QueuedConnection);
    });
}

void QVZRQuenmarkService::finishEnding(quint64 token)
{
    auto ending = m_endings.extract(token);
    if (ending.empty())
        return;
    ending.mapped().waiter.join();
    // The handler goes here, on the service's thread.
}

} // namespace zinnor

#include "moc_QVZRQuenmarkService.cpp"
