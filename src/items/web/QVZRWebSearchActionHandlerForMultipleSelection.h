// The action handler that web search templates (and web search actions)
// name for a multiple selection, so that several searches run with one
// search text: with a text each part searches for it, without one the parts
// open together as URLs. Called through QVZRMultipleSelectionHandler.
#pragma once

#include "QVZRItem.h"

namespace zinnor {

class QVZRWebSearchActionHandlerForMultipleSelection
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRWebSearchActionHandlerForMultipleSelection"); }
    static bool acceptsArgumentWhenOpeningMultipleSelection() { return true; }
    // Without an argument QVZRURLItem::openItems() of the items and its
    // answer; with one each item opened with it, in order, and 0.
    static QVZRActionResponse openItems(const QVZRItemList &items, const QVZRDisplayContext *context,
                                        const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions options,
                                        QVZRItemList *returnedItems);

    QVZRWebSearchActionHandlerForMultipleSelection() = delete;
};

} // namespace zinnor
