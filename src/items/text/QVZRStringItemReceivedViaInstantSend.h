// Marks a text that arrived from the pasteboard by the instant-send shortcut,
// so that the window can tell it from typed text. The application shell makes
// it; it behaves as any text item.
#pragma once

#include "QVZRStringItem.h"

namespace zinnor {

class QVZRStringItemReceivedViaInstantSend : public QVZRStringItem
{
public:
    using QVZRStringItem::QVZRStringItem;

    static std::shared_ptr<QVZRStringItemReceivedViaInstantSend>
    receivedStringItem(const QString &string, const std::shared_ptr<QVZRObject> &parent = nullptr);

    static QString staticClassName() { return QStringLiteral("QVZRStringItemReceivedViaInstantSend"); }
    QString className() const override { return staticClassName(); }
};

} // namespace zinnor
