// Browsing and list upkeep that opening and the observers call, in their
// plainest form until the browsing commands arrive.
#include "QVZRMainWindowController.h"

#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRMainItemListManager.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

void QVZRMainWindowController::reloadItemList()
{
    // A missing view controller skips only the reload; the window's height is worked out again in
    // either case.
    if (QVZRItemListViewController *view = window().itemListViewController())
        view->reloadItemsInDisplayContext(m_itemListManager->displayContext(), m_itemListManager->indexOfSelectedItem());
    window().updateWindowHeightAndDisplay(true);
}

void QVZRMainWindowController::noteSelectedItemDidChange()
{
    // All three values are read from the list manager now, so its selection must already have
    // changed when this is called.
    window().setItem(m_itemListManager->selectedItem(), m_itemListManager->displayContext(),
                     m_itemListManager->abbreviation(), QString());
}

void QVZRMainWindowController::removeItemsFromList(const QVZRItemList &items, bool fromIndex)
{
    Q_UNUSED(fromIndex)
    QVZRItemList remaining = m_itemListManager->items();
    // Items made anew of the same files are the listed ones.
    remaining.removeIf([&](const std::shared_ptr<QVZRItem> &listed) {
        return std::any_of(items.cbegin(), items.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
            // Identity is tried first, which also pairs two null pointers. The null checks keep
            // isEqual() from being reached through a null pointer.
            return item == listed || (item && listed && item->isEqual(*listed));
        });
    });
    // The filtering runs on a copy, so the manager receives the finished list in one call.
    m_itemListManager->refreshItemListContent(remaining);
}

void QVZRMainWindowController::unstageAllItems()
{
    m_itemListManager->unstageAllItems();
    refreshAllItems();
}

void QVZRMainWindowController::fetchStagedItems()
{
    // With three staged items the list becomes one item holding those three; with none it keeps
    // its content.
    if (m_itemListManager->numberOfStagedItems() > 0)
        m_itemListManager->setItemListContentToSingleItem(
            QVZRItemFactories::multipleSelectionItemWithItems(m_itemListManager->stagedItems()));
    // Comes last because the combined item is built from stagedItems().
    unstageAllItems();
}

void QVZRMainWindowController::updateRunningApps() { }
