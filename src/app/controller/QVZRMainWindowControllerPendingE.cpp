// Stand-ins for controller operations that other parts of the controller
// provide (opening items, pasting text, habit registration); each does the
// least its callers here need.
#include "QVZRItemFactories.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"

QVZRActionResponse QVZRMainWindowController::openItem(const std::shared_ptr<QVZRItem> &item,
                                                      const std::shared_ptr<QVZRItem> &argument,
                                                      QVZRLaunchOptions options)
{
    return item ? item->openInDisplayContext(nullptr, argument, options, nullptr) : QVZRActionResponseFailed;
}

void QVZRMainWindowController::pasteString(const QString &string, bool isAbbreviation)
{
    Q_UNUSED(isAbbreviation)
    m_itemListManager->setItemListContentToSingleItem(QVZRItemFactories::itemFromStringOrURLString(string));
    setShowsInstantSendIndication(true);
}

void QVZRMainWindowController::registerHabitsForSelectedItem(quint64 reason)
{
    Q_UNUSED(reason)
}

void QVZRMainWindowController::registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason)
{
    Q_UNUSED(item)
    Q_UNUSED(reason)
}
