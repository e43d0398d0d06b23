// The frames the JavaScript helper and Zinnor send each other: whatever the
// bytes, decoding ends (refused or read), and every message it reads is a
// dictionary with its connection and kind that frames and decodes again to
// itself.
#include "FuzzSupport.h"
#include "QVServiceConnection.h"

namespace zinnor {

int fuzzQuenmarkFrame(const uint8_t *data, size_t size)
{
    QByteArray buffer = QVFuzz::bytes(data, size);
    const qsizetype before = buffer.size();
    QList<QVariantMap> messages;
    QString why;
    const bool intact = QVServiceFrame::decode(buffer, messages, &why);
    QVFuzz::check(intact || !why.isEmpty(), "a refused stream says why");
    QVFuzz::check(buffer.size() <= before, "decoding never grows the buffer");
    for (const QVariantMap &message : messages) {
        QVFuzz::check(message.contains(QStringLiteral("connection")) && message.contains(QStringLiteral("kind")),
                      "a message has its connection and kind");
        QByteArray again = QVServiceFrame::encode(message);
        QVFuzz::check(!again.isEmpty(), "a decoded message frames again");
        QList<QVariantMap> decoded;
        QVFuzz::check(QVServiceFrame::decode(again, decoded) && decoded.size() == 1 && decoded.first() == message,
                      "a framed message decodes to itself");
    }
    return 0;
}

} // namespace zinnor
