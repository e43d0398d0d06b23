/*
 * Keeps the represented item until a zero-delay timer clears it, which needs an event loop running
 * in the calling thread.
 */
#include "QVZRProxy.h"

#include <QTimer>

namespace zinnor {

std::shared_ptr<QVZRItem> QVZRProxy::representedItem()
{
    // Tests the optional, not the pointer, so a null answer is also kept and not asked for again.
    if (!m_representedItem) {
        m_representedItem = createRepresentedItem();
        // Cleared on the next pass of the event loop.
        const std::weak_ptr<QVZRProxy> weakSelf = std::static_pointer_cast<QVZRProxy>(shared_from_this());
        QTimer::singleShot(0, [weakSelf] {
            if (const std::shared_ptr<QVZRProxy> proxy = weakSelf.lock())
                proxy->m_representedItem.reset();
        });
    }
    return *m_representedItem;
}

std::shared_ptr<QVZRItem> QVZRProxy::createRepresentedItem()
{
    return nullptr;
}

} // namespace zinnor
