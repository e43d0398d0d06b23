// The standard input of "zinnor --send-to": any bytes a pipe delivers. Text
// is taken only when it is UTF-8 without NUL characters, and then it is
// exactly those bytes (less a leading byte-order mark), and it reaches the
// running instance unchanged.
#include "FuzzSupport.h"
#include "QVZRHandOffMessage.h"

namespace zinnor {

int fuzzSendToInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const std::optional<QString> text = QVZRHandOffMessage::textFromInput(input);
    if (!text)
        return 0;
    QVFuzz::check(!input.contains('\0'), "text never holds a NUL character");
    const QByteArray bom("\xef\xbb\xbf");
    QVFuzz::check(text->toUtf8() == (input.startsWith(bom) ? input.mid(bom.size()) : input),
                  "text is the bytes read, without a leading byte-order mark");
    int status = -1;
    const std::optional<QVZRHandOffMessage> message = QVZRHandOffMessage::sendToFromArguments(
        {}, QString(), [&input](qsizetype maximum) { return input.left(maximum); }, nullptr, &status);
    QVFuzz::check(message.has_value() == (status == 0), "a message exactly when the status is success");
    if (message) {
        const std::optional<QVZRHandOffMessage> again = QVZRHandOffMessage::decode(message->encode().mid(4));
        QVFuzz::check(again && again->text == message->text, "sent text reads back the same");
    }
    return 0;
}

} // namespace zinnor
