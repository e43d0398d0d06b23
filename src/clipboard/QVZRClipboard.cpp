#include "QVZRClipboard.h"

#include "QVZRAddSnippetAction.h"
#include "QVZRClipboardHistoryItem.h"
#include "QVZRClipboardHistoryStore.h"
#include "QVZRSnippetItem.h"

#include <QCoreApplication>

void QVZRClipboard::registerClasses()
{
    QVZRSnippetItem::registerClass();
    QVZRAddSnippetAction::registerClass();
}

void QVZRClipboard::installHistory()
{
    auto store = std::make_shared<QVZRClipboardHistoryStore>();
    QVZRClipboardHistory::setClipboardHistory(store);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, store.get(),
                     [weak = std::weak_ptr<QVZRClipboardHistoryStore>(store)] {
                         if (const auto history = weak.lock())
                             history->applicationWillTerminate();
                     });
}
