// The message of a second start of zinnor, read by the running one: any
// bytes that arrive on its socket.
#include "FuzzSupport.h"
#include "QVZRHandOffMessage.h"

namespace zinnor {

int fuzzHandOffMessage(const uint8_t *data, size_t size)
{
    const QByteArray input = QVFuzz::bytes(data, size);
    const std::optional<QVZRHandOffMessage> message = QVZRHandOffMessage::decode(input);
    if (!message)
        return 0;
    const QByteArray encoded = message->encode();
    QVFuzz::check(!encoded.isEmpty(), "a message read encodes again");
    const std::optional<QVZRHandOffMessage> again = QVZRHandOffMessage::decode(encoded.mid(4));
    QVFuzz::check(again && again->kind == message->kind && again->files == message->files
                      && again->urls == message->urls && again->text == message->text && again->tab == message->tab,
                  "an encoded message reads back the same");
    return 0;
}

} // namespace zinnor
