/*
 * Answers a "load" message with one reply: receive checks the kind, takes the language and hands a
 * map to the send callback given at construction. The reply goes out before receive returns.
 */
#include "QVZRGlimsettService.h"

#include "QVZRGlimsett.h"

namespace zinnor {

QVZRGlimsettService::QVZRGlimsettService(QString dataFolder, std::function<void(const QVariantMap &message)> send,
                                         QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
    , m_send(std::move(send))
{ }

void QVZRGlimsettService::receive(const QVariantMap &message)
{
    if (message.value(QStringLiteral("kind")).toString() != QLatin1String("load"))
        return;
    const QString language = message.value(QStringLiteral("language")).toString();
    // "connection" goes back exactly as it came, while a "request" that is no number becomes 0.
    m_send({{QStringLiteral("connection"), message.value(QStringLiteral("connection"))},
            {QStringLiteral("kind"), QStringLiteral("reply")},
            {QStringLiteral("request"), message.value(QStringLiteral("request")).toLongLong()},
            {QStringLiteral("value"), QVZRGlimsett::loadEmojiCategories(m_dataFolder, language)}});
}

} // namespace zinnor

#include "moc_QVZRGlimsettService.cpp"
