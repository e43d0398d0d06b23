/*
 * Splits on the argument: without one the whole list is handed over in a single call, with one the
 * items are opened one at a time.
 */
#include "QVZRWebSearchActionHandlerForMultipleSelection.h"

#include "QVZRURLItem.h"

namespace zinnor {

QVZRActionResponse QVZRWebSearchActionHandlerForMultipleSelection::openItems(const QVZRItemList &items,
                                                                             const QVZRDisplayContext *context,
                                                                             const std::shared_ptr<QVZRItem> &argument,
                                                                             QVZRLaunchOptions options,
                                                                             QVZRItemList *returnedItems)
{
    if (!argument)
        return QVZRURLItem::openItems(items, context, nullptr, options, returnedItems);
    for (const std::shared_ptr<QVZRItem> &item : items)
        item->openInDisplayContext(context, argument, options, returnedItems);
    // Reached only with an argument. Nothing the items' opening gives back is looked at, and an
    // empty list gives this answer too.
    return QVZRActionResponseDone;
}

} // namespace zinnor
