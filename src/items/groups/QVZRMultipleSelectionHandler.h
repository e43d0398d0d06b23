// What a multiple selection does with its parts when they all name one action
// handler class (QVZRItem::actionHandlerClassForMultipleSelection): the class
// operations that open, reveal and send the parts together. The multiple
// selection item looks the table up by the handler's class name; path items
// open their paths at once, characters type as one string, URL items open
// their URLs at once, web searches search each, tags apply to what is sent
// to them together. A class without own entries
// acts with the item base's defaults.
#pragma once

#include "QVZRItem.h"

#include <functional>

namespace zinnor {

struct QVZRMultipleSelectionHandler
{
    using OpenItems = std::function<QVZRActionResponse(const QVZRItemList &items, const QVZRDisplayContext *context,
                                                       const std::shared_ptr<QVZRItem> &argument,
                                                       QVZRLaunchOptions options, QVZRItemList *returnedItems)>;
    using ShouldOpenItems
        = std::function<bool(const QVZRItemList &items, const QString &applicationPath, QVZRLaunchOptions options)>;
    using CanRevealItems = std::function<bool(const QVZRItemList &items)>;
    using RevealItems = std::function<QVZRActionResponse(const QVZRItemList &items, QVZRLaunchOptions options)>;
    using SendToActionName = std::function<QString(const std::shared_ptr<QVZRItem> &sourceItem,
                                                   const QVZRItemList &targetItems, Qt::KeyboardModifiers modifiers)>;

    OpenItems openItems = QVZRItem::openItems;
    ShouldOpenItems shouldOpenItems = QVZRItem::shouldOpenItems;
    CanRevealItems canRevealItems = QVZRItem::canRevealItems;
    RevealItems revealItems = QVZRItem::revealItems;
    SendToActionName sendToActionName
        = static_cast<QString (*)(const std::shared_ptr<QVZRItem> &, const QVZRItemList &, Qt::KeyboardModifiers)>(
            QVZRItem::sendToActionNameForSourceItem);
    bool acceptsArgument = false;

    // The handler of the class name: the registered one, else the defaults.
    static QVZRMultipleSelectionHandler handlerForClass(const QString &className);
    // Lets a kind built elsewhere act together (replaces an earlier entry).
    static void registerHandler(const QString &className, const QVZRMultipleSelectionHandler &handler);
};

} // namespace zinnor
