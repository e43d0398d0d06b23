// The model of one result list: its items in display order and the index of
// the selected one, with the rules by which the selection moves, stops at the
// ends or wraps around. Each list navigator of the item list manager (the
// source, target and text-input lists) owns one and the manager follows its
// two signals; the result list view shows the focused controller's items.
// It knows nothing of views. Main thread only.
#pragma once

#include "QVZRItem.h"

#include <QObject>
#include <QString>
#include <memory>

namespace zinnor {

class QVZRItemListController : public QObject
{
    Q_OBJECT
public:
    // How the selection may move.
    enum SelectionBehavior : qint64 {
        // An item is always selected while the list is not empty.
        AlwaysSelected = 0,
        // Nothing selected (-1) is a position in front of the first item.
        NothingSelectedInFront = 1,
        // Nothing is ever selected.
        NeverSelected = 2,
    };

    QVZRItemListController() = default;
    ~QVZRItemListController() override = default;

    const QVZRItemList &items() const { return m_items; }
    qsizetype numberOfItems() const { return m_items.size(); }
    qint64 indexOfSelectedItem() const { return m_indexOfSelectedItem; }
    // The selected item, null when nothing is selected.
    std::shared_ptr<QVZRItem> selectedItem() const;

    // Setting the behaviour changes neither the index nor signals anything.
    qint64 selectionBehavior() const { return m_selectionBehavior; }
    void setSelectionBehavior(qint64 behavior) { m_selectionBehavior = behavior; }

    // Stores the items, selects the index clamped without wrap-around, and
    // emits contentDidChange (never selectionDidChange).
    void setItems(const QVZRItemList &items, qint64 index);
    // Nothing when the index is the selected one; otherwise selects it by the
    // clamping rule and emits selectionDidChange.
    void selectItemAtIndex(qint64 index, bool wrapAround);
    void selectItemAtIndex(qint64 index) { selectItemAtIndex(index, false); }
    void selectFirstItem() { selectItemAtIndex(0); }
    void selectLastItem() { selectItemAtIndex(qint64(numberOfItems()) - 1); }
    void selectItemByOffset(qint64 offset) { selectItemAtIndex(m_indexOfSelectedItem + offset); }
    void selectNextItem() { selectItemByOffset(1); }
    void selectPreviousItem() { selectItemByOffset(-1); }
    void selectNextItemWrapAround() { selectItemAtIndex(m_indexOfSelectedItem + 1, true); }
    void selectPreviousItemWrapAround() { selectItemAtIndex(m_indexOfSelectedItem - 1, true); }
    // Replaces the selected item by the items, in place, keeping the index
    // (clamped); nothing when no item is selected.
    void replaceSelectedItemWithItems(const QVZRItemList &items);

    // A controller with the same items and selected index, behaviour 0.
    std::unique_ptr<QVZRItemListController> copy() const;

    // The clamping rule: the index that a request for `index` selects among
    // `count` items under the behaviour.
    static qint64 clampedIndex(qint64 index, bool wrapAround, qsizetype count, qint64 behavior);

signals:
    void contentDidChange();
    void selectionDidChange();

private:
    // Applies the clamping rule and stores the index; signals nothing.
    void storeSelectedIndex(qint64 index, bool wrapAround);

    QVZRItemList m_items;
    qint64 m_indexOfSelectedItem = -1;
    qint64 m_selectionBehavior = AlwaysSelected;
};

} // namespace zinnor
