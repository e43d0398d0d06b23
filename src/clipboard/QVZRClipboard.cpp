/*
 * Forwards the start-up steps to the clipboard's own classes and keeps no state itself. The
 * history read is begun, awaited and dropped through static calls of the store, while a store
 * instance exists only from installHistory() on.
 */
#include "QVZRClipboard.h"

#include "QVZRActionScanner.h"
#include "QVZRAddSnippetAction.h"
#include "QVZRClipboardHistoryActions.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRSnippetItem.h"

#include <QCoreApplication>

namespace zinnor {

void QVZRClipboard::registerClasses()
{
    QVZRSnippetItem::registerClass();
    QVZRAddSnippetAction::registerClass();
    QVZRActionFactory::registerClass<QVZRClearClipboardHistoryAction>([](std::shared_ptr<QVZRObject> parent) {
        return QVZRAction::actionWithParent<QVZRClearClipboardHistoryAction>(parent);
    });
    // The scanner lists the one shared instance, under the actions rule.
    QVZRActionScanner::registerBuiltInActionList(
        QVZRClipboardHistoryListAction::staticClassName(), [](const std::shared_ptr<QVZRObject> &parent) {
            // The list returned below shares ownership of this one object, so a scan makes no
            // second action; the parent set last is the one it has.
            const std::shared_ptr<QVZRClipboardHistoryListAction> &action
                = QVZRClipboardHistoryListAction::sharedInstance();
            action->setParentObject(parent);
            return QVZRItemList{action};
        });
}

void QVZRClipboard::beginReadingHistory()
{
    QVZRClipboardHistoryStore::beginReadingCache();
}

void QVZRClipboard::whenHistoryRead(QObject *context, std::function<void()> then)
{
    QVZRClipboardHistoryStore::whenCacheReadDone(context, std::move(then));
}

void QVZRClipboard::installHistory()
{
    auto store = std::make_shared<QVZRClipboardHistoryStore>();
    // A read the store did not take (the history was switched off since).
    QVZRClipboardHistoryStore::dropCacheRead();
    QVZRClipboardHistory::setClipboardHistory(store);
    // The lambda holds the store weakly: a strong pointer kept in the connection would keep the
    // store alive after another history had replaced it. With the store as context, the connection
    // also ends when the store is destroyed.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, store.get(),
                     [weak = std::weak_ptr<QVZRClipboardHistoryStore>(store)] {
                         if (const auto history = weak.lock())
                             history->applicationWillTerminate();
                     });
}

void QVZRClipboard::dropHistoryRead()
{
    QVZRClipboardHistoryStore::dropCacheRead();
}

} // namespace zinnor
