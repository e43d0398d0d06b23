/*
 * Answers the result list from the window it was built with: the row height comes from the theme,
 * the rows from the item list manager of the window's delegate. Both are looked up on each call
 * and nothing is cached here, so a replaced delegate or theme counts from the next call. Without
 * them the list gets height 0, no rows and its own menu back.
 */
#include "QVZRWindowItemListDelegate.h"

#include "QVZRItemListViewController.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"

namespace zinnor {

qreal QVZRWindowItemListDelegate::itemListRowHeight(QVZRItemListViewController &)
{
    return m_window.theme() ? m_window.theme()->numberForKey(QStringLiteral("itemListRowHeight")) : 0;
}

qint64 QVZRWindowItemListDelegate::numberOfItems(QVZRItemListViewController &)
{
    QVZRItemListManager *manager = m_window.delegate() ? m_window.delegate()->itemListManager() : nullptr;
    return manager ? manager->items().size() : 0;
}

std::shared_ptr<QVZRItem> QVZRWindowItemListDelegate::itemAtIndex(QVZRItemListViewController &, qint64 index)
{
    QVZRItemListManager *manager = m_window.delegate() ? m_window.delegate()->itemListManager() : nullptr;
    // The list is copied once, so the range check and the access see the same items; an index
    // outside it gives null.
    const QVZRItemListManager::ItemList items = manager ? manager->items() : QVZRItemListManager::ItemList();
    return index >= 0 && index < items.size() ? items.at(index) : nullptr;
}

void QVZRWindowItemListDelegate::selectionDidChange(QVZRItemListViewController &controller)
{
    if (QVZRItemListManager *manager = m_window.delegate() ? m_window.delegate()->itemListManager() : nullptr)
        manager->selectItemAtIndex(controller.selectedRow());
}

void QVZRWindowItemListDelegate::validateDrop(QVZRItemListViewController &, const QMimeData &data, qint64 row)
{
    if (QVZRWindowDelegate *delegate = m_window.delegate())
        delegate->itemListValidateDrop(data, row);
}

std::optional<bool> QVZRWindowItemListDelegate::acceptDrop(QVZRItemListViewController &, const QMimeData &data,
                                                           qint64 row)
{
    QVZRWindowDelegate *delegate = m_window.delegate();
    // The bool becomes a filled optional, so a window without a delegate answers false, not an
    // empty optional.
    return delegate && delegate->itemListAcceptDrop(data, row);
}

QMenu *QVZRWindowItemListDelegate::willReturnContextMenu(QVZRItemListViewController &, QMenu *menu)
{
    QVZRWindowDelegate *delegate = m_window.delegate();
    return delegate ? delegate->windowWillReturnContextMenu(menu) : menu;
}

} // namespace zinnor
