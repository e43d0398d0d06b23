#include "QVZRQuenmarkServiceConnection.h"

#include "QVServiceConnection.h"
#include "QVUserAgent.h"

namespace zinnor {

namespace {

const QString KindKey = QStringLiteral("kind");
const QString RequestKey = QStringLiteral("request");

} // namespace

QVZRQuenmarkServiceConnection::QVZRQuenmarkServiceConnection(QVServiceConnection &service,
                                                             std::shared_ptr<QVZRQuenmarkCallbacks> callbacks)
    : m_service(service)
    , m_callbacks(std::move(callbacks))
{
}

QVZRQuenmarkServiceConnection::~QVZRQuenmarkServiceConnection()
{
    invalidate();
}

std::shared_ptr<QVZRQuenmarkConnection>
QVZRQuenmarkServiceConnection::make(std::shared_ptr<QVZRQuenmarkCallbacks> callbacks)
{
    QVServiceConnection &service = QVServiceConnection::shared(QStringLiteral("quenmark"));
    // The scripts' requests go out with the application's one User-Agent.
    service.setArguments({QStringLiteral("--user-agent"), defaultUserAgentStringIncludingModelIdentifier()});
    return std::make_shared<QVZRQuenmarkServiceConnection>(service, std::move(callbacks));
}

QString QVZRQuenmarkServiceConnection::couldNotStartText(const QString &why)
{
    return QStringLiteral("The JavaScript helper could not be started: %1").arg(why);
}

void QVZRQuenmarkServiceConnection::open()
{
    if (m_open || m_ended)
        return;
    m_open = true;
    // The channel's handlers hold the connection weakly: the runner owns it.
    const std::weak_ptr<QVZRQuenmarkServiceConnection> weak = weak_from_this();
    m_channel = m_service.openChannel(
        [weak](const QVariantMap &message) {
            if (const auto connection = weak.lock())
                connection->receive(message);
        },
        [weak](bool started, const QString &why) {
            if (const auto connection = weak.lock())
                connection->lost(started, why);
        });
}

void QVZRQuenmarkServiceConnection::prepare(const QVariantMap &dictionary, PrepareReply reply)
{
    open();
    if (m_ended)
        return;
    const qint64 request = ++m_lastRequest;
    m_prepareReplies.insert(request, std::move(reply));
    m_service.send(m_channel,
                   {{KindKey, QStringLiteral("prepare")}, {RequestKey, request}, {QStringLiteral("dictionary"), dictionary}});
}

void QVZRQuenmarkServiceConnection::callFunctionNamed(const QString &name, const QVariantList &arguments,
                                                      CallReply reply)
{
    open();
    if (m_ended)
        return;
    const qint64 request = ++m_lastRequest;
    m_callReplies.insert(request, std::move(reply));
    m_service.send(m_channel, {{KindKey, QStringLiteral("call")},
                               {RequestKey, request},
                               {QStringLiteral("name"), name},
                               {QStringLiteral("arguments"), arguments}});
}

void QVZRQuenmarkServiceConnection::invalidate()
{
    if (m_ended)
        return;
    m_ended = true;
    m_prepareReplies.clear();
    m_callReplies.clear();
    m_interruptionHandler = nullptr;
    if (m_open) {
        m_service.send(m_channel, {{KindKey, QStringLiteral("invalidate")}});
        m_service.closeChannel(m_channel);
    }
}

void QVZRQuenmarkServiceConnection::setInterruptionHandler(std::function<void()> handler)
{
    m_interruptionHandler = std::move(handler);
}

void QVZRQuenmarkServiceConnection::lost(bool started, const QString &why)
{
    if (m_ended)
        return;
    m_ended = true;
    const QHash<qint64, PrepareReply> prepares = std::exchange(m_prepareReplies, {});
    m_callReplies.clear();
    const std::function<void()> interrupted = std::exchange(m_interruptionHandler, nullptr);
    if (!started) {
        for (const PrepareReply &reply : prepares)
            reply({}, couldNotStartText(why));
        return;
    }
    if (interrupted)
        interrupted();
}

void QVZRQuenmarkServiceConnection::receive(const QVariantMap &message)
{
    if (m_ended)
        return;
    const QString kind = message.value(KindKey).toString();
    const qint64 request = message.value(RequestKey).toLongLong();
    if (kind == QLatin1String("reply")) {
        const QString error = message.value(QStringLiteral("error")).toString();
        const QVariant value = message.value(QStringLiteral("value"));
        if (const PrepareReply reply = m_prepareReplies.take(request)) {
            if (error.isEmpty() && value.typeId() != QMetaType::QVariantMap)
                reply({}, QStringLiteral("The JavaScript helper sent a damaged reply"));
            else
                reply(value.toMap(), error);
        } else if (const CallReply reply = m_callReplies.take(request)) {
            if (!error.isEmpty())
                reply(std::nullopt, error);
            else if (value.typeId() != QMetaType::QVariantList)
                reply(std::nullopt, QStringLiteral("The JavaScript helper sent a damaged reply"));
            else
                reply(value.toList(), QString());
        }
        return;
    }
    if (kind != QLatin1String("callback") || !m_callbacks)
        return;
    const QString name = message.value(QStringLiteral("name")).toString();
    const QVariantList arguments = message.value(QStringLiteral("arguments")).toList();
    const bool waits = message.contains(RequestKey);
    if (!waits) {
        m_callbacks->perform(name, arguments);
        return;
    }
    // The answer goes back on this channel while it is open.
    const std::weak_ptr<QVZRQuenmarkServiceConnection> weak = weak_from_this();
    const auto answer = [weak, request](const QVariant &value) {
        const auto connection = weak.lock();
        if (!connection || connection->m_ended)
            return;
        QVariantMap reply{{KindKey, QStringLiteral("reply")}, {RequestKey, request}};
        if (value.isValid())
            reply.insert(QStringLiteral("value"), value);
        connection->m_service.send(connection->m_channel, reply);
    };
    if (name == QLatin1String("alertWithMessage:info:buttonTitles:reply:")) {
        m_callbacks->alertWithMessage(arguments.value(0).toString(), arguments.value(1).toString(),
                                      arguments.value(2).toStringList(),
                                      [answer](qint64 button) { answer(button); });
    } else if (name == QLatin1String("fetchClipboardStringWithReply:")) {
        m_callbacks->fetchClipboardString([answer](const QString &text) {
            answer(text.isNull() ? QVariant() : QVariant(text));
        });
    } else {
        // A waiting callback this side does not know still gets its answer.
        answer(QVariant());
    }
}

} // namespace zinnor
