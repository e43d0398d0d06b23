// An item that stands for another item made on demand (the page shown in the
// web browser's front window, for one). The represented item is made at most
// once per turn of the event loop and made afresh on the next turn, so a list
// that asks many times while it draws gets one answer, and the next keystroke
// sees the current state.
#pragma once

#include "QVZRItem.h"

#include <optional>

namespace zinnor {

class QVZRProxy : public QVZRItem
{
public:
    // A proxy of the class T with no resource locator: its identifier is the
    // bare prefix.
    template<class T = QVZRProxy> static std::shared_ptr<T> proxyWithParent(const std::shared_ptr<QVZRObject> &parent)
    {
        return QVZRItem::create<T>(parent, QString());
    }

    static QString staticClassName() { return QStringLiteral("QVZRProxy"); }
    QString className() const override { return staticClassName(); }
    QString categoryName() const override { return QStringLiteral("Proxy"); }

    // The item the proxy stands for now; null when there is none.
    std::shared_ptr<QVZRItem> representedItem();

protected:
    // Makes the represented item; null (none) here, kinds make theirs.
    virtual std::shared_ptr<QVZRItem> createRepresentedItem();

private:
    // Empty while nobody asked since the last clearing; a null item once the
    // answer was "none".
    std::optional<std::shared_ptr<QVZRItem>> m_representedItem;
};

} // namespace zinnor
