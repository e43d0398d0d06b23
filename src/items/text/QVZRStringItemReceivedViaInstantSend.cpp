/*
 * Creates the received text with the string as both its resource locator and its content,
 * differing from stringItem only in the class made.
 */
#include "QVZRStringItemReceivedViaInstantSend.h"

namespace zinnor {

std::shared_ptr<QVZRStringItemReceivedViaInstantSend>
QVZRStringItemReceivedViaInstantSend::receivedStringItem(const QString &string,
                                                         const std::shared_ptr<QVZRObject> &parent)
{
    return QVZRItem::create<QVZRStringItemReceivedViaInstantSend>(parent, string, string);
}

} // namespace zinnor
