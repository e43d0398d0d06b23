/*
 * Maps an action handler class name to the functions that act on several items together. The table
 * is made on first use with the built-in kinds, and later registrations go into the same table.
 * Lookups and registrations both take its lock, and a lookup returns a copy, so the caller runs
 * the handler's functions without holding the lock.
 */
#include "QVZRMultipleSelectionHandler.h"

#include "QVZRCharacterItem.h"
#include "QVZREmailItem.h"
#include "QVZRPathItem.h"
#include "QVZRTagGroup.h"
#include "QVZRTrackGroup.h"
#include "QVZRURLItem.h"
#include "QVZRWebSearchActionHandlerForMultipleSelection.h"

#include <QHash>
#include <QMutex>

namespace zinnor {

namespace {

struct HandlerTable
{
    QMutex lock;
    QHash<QString, QVZRMultipleSelectionHandler> handlers;
};

// The static initializer runs once even when threads arrive together, so the inserts inside it
// need no lock. The table is never deleted, which keeps it usable while other static objects are
// destroyed at exit.
HandlerTable &handlerTable()
{
    static HandlerTable *shared = [] {
        auto *made = new HandlerTable;
        // A new handler starts with the item base's functions, so each block below sets just what
        // differs; paths keep the default reveal and send behaviour.
        QVZRMultipleSelectionHandler paths;
        paths.openItems = QVZRPathItem::openPathItems;
        made->handlers.insert(QVZRPathItem::staticClassName(), paths);

        QVZRMultipleSelectionHandler characters;
        // The wrapper fits a function that takes just the items and the argument to the common
        // signature. Context, options and the returned-items list are dropped, so that list is not
        // filled for characters.
        characters.openItems = [](const QVZRItemList &items, const QVZRDisplayContext *,
                                  const std::shared_ptr<QVZRItem> &argument, QVZRLaunchOptions, QVZRItemList *) {
            return QVZRAbstractCharacterItem::openCharacterItems(items, argument);
        };
        made->handlers.insert(QVZRAbstractCharacterItem::staticClassName(), characters);

        QVZRMultipleSelectionHandler urls;
        urls.openItems = QVZRURLItem::openItems;
        made->handlers.insert(QVZRURLItem::staticClassName(), urls);

        // Songs, albums, artists and playlists play together as one list.
        QVZRMultipleSelectionHandler tracks;
        tracks.openItems = QVZRTrackGroup::openItems;
        made->handlers.insert(QVZRTrackGroup::staticClassName(), tracks);

        QVZRMultipleSelectionHandler emails;
        emails.openItems = QVZREmailItem::openItems;
        // The cast names the signature because std::function cannot choose among overloads by
        // itself.
        emails.sendToActionName
            = static_cast<QString (*)(const std::shared_ptr<QVZRItem> &, const QVZRItemList &, Qt::KeyboardModifiers)>(
                QVZREmailItem::sendToActionNameForSourceItem);
        // The answer is read once, while the table is made, and stored as a plain value.
        emails.acceptsArgument = QVZREmailItem::acceptsArgumentWhenOpeningMultipleSelection();
        made->handlers.insert(QVZREmailItem::staticClassName(), emails);

        QVZRMultipleSelectionHandler searches;
        searches.openItems = QVZRWebSearchActionHandlerForMultipleSelection::openItems;
        searches.acceptsArgument
            = QVZRWebSearchActionHandlerForMultipleSelection::acceptsArgumentWhenOpeningMultipleSelection();
        made->handlers.insert(QVZRWebSearchActionHandlerForMultipleSelection::staticClassName(), searches);

        QVZRMultipleSelectionHandler tags;
        tags.openItems = QVZRTagGroup::openItems;
        tags.sendToActionName
            = static_cast<QString (*)(const std::shared_ptr<QVZRItem> &, const QVZRItemList &, Qt::KeyboardModifiers)>(
                QVZRTagGroup::sendToActionNameForSourceItem);
        // Tags refuse to be revealed whatever the selection holds.
        tags.canRevealItems = [](const QVZRItemList &) { return false; };
        tags.acceptsArgument = true;
        made->handlers.insert(QVZRTagGroup::staticClassName(), tags);
        return made;
    }();
    return *shared;
}

} // namespace

QVZRMultipleSelectionHandler QVZRMultipleSelectionHandler::handlerForClass(const QString &className)
{
    HandlerTable &shared = handlerTable();
    QMutexLocker locker(&shared.lock);
    // An unknown class name yields a default-constructed handler, which is how the item base's
    // defaults come back without an entry.
    return shared.handlers.value(className);
}

void QVZRMultipleSelectionHandler::registerHandler(const QString &className,
                                                   const QVZRMultipleSelectionHandler &handler)
{
    // Fetching the table first puts the built-in entries in place, so a registration for one of
    // their class names replaces it however early it comes. Copies handed out before keep the old
    // functions.
    HandlerTable &shared = handlerTable();
    QMutexLocker locker(&shared.lock);
    shared.handlers.insert(className, handler);
}

} // namespace zinnor
