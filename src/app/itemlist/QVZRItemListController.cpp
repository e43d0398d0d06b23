/*
 * Keeps a list of items and one selected index, and turns each request to move the selection into
 * a stored index through a single clamping rule. Replacing the items and moving the selection both
 * store through that rule first and signal afterwards, so a receiver already reads the new state.
 */
#include "QVZRItemListController.h"

namespace zinnor {

std::shared_ptr<QVZRItem> QVZRItemListController::selectedItem() const
{
    if (m_indexOfSelectedItem < 0 || m_indexOfSelectedItem >= m_items.size())
        return nullptr;
    return m_items.at(m_indexOfSelectedItem);
}

// With five items, index 5 gives 4, or 0 when wrapping. Where -1 counts as a position, wrapping
// forward from the last item lands on -1 and wrapping back from it (a request for -2) gives 4.
qint64 QVZRItemListController::clampedIndex(qint64 index, bool wrapAround, qsizetype count, qint64 behavior)
{
    if (count == 0 || behavior == NeverSelected)
        return -1;
    const qint64 low = behavior == NothingSelectedInFront ? -1 : 0;
    const qint64 n = qint64(count);
    if (index < low)
        return wrapAround ? n - 1 : low;
    if (index >= n)
        return wrapAround ? low : n - 1;
    return index;
}

void QVZRItemListController::storeSelectedIndex(qint64 index, bool wrapAround)
{
    m_indexOfSelectedItem = clampedIndex(index, wrapAround, m_items.size(), m_selectionBehavior);
}

void QVZRItemListController::setItems(const QVZRItemList &items, qint64 index)
{
    m_items = items;
    storeSelectedIndex(index, false);
    emit contentDidChange();
}

void QVZRItemListController::selectItemAtIndex(qint64 index, bool wrapAround)
{
    if (index == m_indexOfSelectedItem)
        return;
    storeSelectedIndex(index, wrapAround);
    emit selectionDidChange();
}

// Edits a copy, so one contentDidChange covers the whole exchange. An empty replacement just
// removes the selected item.
void QVZRItemListController::replaceSelectedItemWithItems(const QVZRItemList &items)
{
    if (m_indexOfSelectedItem < 0 || m_indexOfSelectedItem >= m_items.size())
        return;
    QVZRItemList replaced = m_items;
    replaced.remove(m_indexOfSelectedItem);
    for (qsizetype i = 0; i < items.size(); ++i)
        replaced.insert(m_indexOfSelectedItem + i, items.at(i));
    setItems(replaced, m_indexOfSelectedItem);
}

std::unique_ptr<QVZRItemListController> QVZRItemListController::copy() const
{
    auto controller = std::make_unique<QVZRItemListController>();
    controller->m_items = m_items;
    controller->m_indexOfSelectedItem = m_indexOfSelectedItem;
    return controller;
}

} // namespace zinnor

#include "moc_QVZRItemListController.cpp"
