#include "QVZRResultListDelegate.h"

#include "QVPasteboard.h"
#include "QVUserDefaults.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRControllerSettings.h"
#include "QVZRDropTarget.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemListViewControllerDelegate.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace zinnor {

namespace {

using QVZRControllerSettings::integerDefault;

// Lists whose rows are all worth seeing at once.
constexpr qint64 maxRowsOfLongLists = 32;

// The list's view hands everything to the controller.
class ItemListDelegate : public QVZRItemListViewControllerDelegate
{
public:
    ItemListDelegate(QVZRResultListDelegate &results, QVZRMainWindowController &controller)
        : m_results(results)
        , m_controller(controller)
    { }

    qreal itemListRowHeight(QVZRItemListViewController &) override
    {
        const std::shared_ptr<QVZRTheme> &theme = m_controller.window().theme();
        return theme ? theme->numberForKey(QStringLiteral("itemListRowHeight")) : 0;
    }
    qint64 numberOfItems(QVZRItemListViewController &) override { return list().items().size(); }
    std::shared_ptr<QVZRItem> itemAtIndex(QVZRItemListViewController &, qint64 index) override
    {
        const QVZRItemList items = list().items();
        return index >= 0 && index < items.size() ? items.at(index) : nullptr;
    }
    void selectionDidChange(QVZRItemListViewController &controller) override
    {
        list().selectItemAtIndex(controller.selectedRow());
    }
    void doubleClick(QVZRItemListViewController &) override
    {
        m_results.itemListViewControllerDoubleClick(QGuiApplication::keyboardModifiers());
    }
    void prepareForDrawingRowsInRange(QVZRItemListViewController &, const QVRange &rows) override
    {
        list().precalculateEnforcedDisplayOfSubtitlesForItemsInRange(rows.location, rows.length);
    }
    bool canDragRowsWithIndexes(QVZRItemListViewController &, const QList<qint64> &) override
    {
        return m_results.canDragItemListRows();
    }
    void willBeginDragSelectionFromRow(QVZRItemListViewController &, qint64 row,
                                       const std::optional<QVRange> &initialRange) override
    {
        m_results.willBeginDragSelectionFromRow(row, initialRange);
    }
    void dragSelectRowsInRange(QVZRItemListViewController &, const QVRange &rows) override
    {
        m_results.dragSelectRowsInRange(rows);
    }
    void didEndDragSelectingRange(QVZRItemListViewController &, const QVRange &rows) override
    {
        m_results.didEndDragSelectingRange(rows);
    }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &) override
    {
        return m_results.beginDraggingSelectedItems();
    }
    void noteDragOperationDidEnd(QVZRItemListViewController &, Qt::DropAction action) override
    {
        m_results.noteDragOperationDidEnd(action);
    }
    void leftMouseDown(QVZRItemListViewController &, const QMouseEvent &event, qint64 previousRow,
                       qint64 row) override
    {
        m_results.itemListViewControllerLeftMouseDown(event.modifiers(), previousRow, row);
    }
    // A drop on a row selects that row and sends what was dropped to it.
    void validateDrop(QVZRItemListViewController &, const QMimeData &data, qint64 row) override
    {
        m_controller.itemListValidateDrop(data, row);
    }
    std::optional<bool> acceptDrop(QVZRItemListViewController &, const QMimeData &data, qint64 row) override
    {
        return m_controller.itemListAcceptDrop(data, row);
    }
    // The list's context menu is the action menu on top of the table's own.
    QMenu *willReturnContextMenu(QVZRItemListViewController &, QMenu *menu) override
    {
        return m_results.itemListViewControllerWillReturnContextMenu(menu);
    }

private:
    QVZRMainItemListManager &list() const { return m_controller.mainItemListManager(); }

    QVZRResultListDelegate &m_results;
    QVZRMainWindowController &m_controller;
};

QVZRItemList itemsInRange(const QVZRItemList &items, const QVRange &range)
{
    if (range.location < 0 || range.location >= items.size())
        return {};
    return items.mid(range.location, std::min(range.length, items.size() - range.location));
}

bool containsItem(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &item)
{
    return items.contains(item);
}

} // namespace

QVZRResultListDelegate::QVZRResultListDelegate(QVZRMainWindowController &controller)
    : m_controller(controller)
{
    m_removeInvalidSelectedItemsTimer.setSingleShot(true);
    connect(&m_removeInvalidSelectedItemsTimer, &QTimer::timeout, this, [this] { removeInvalidSelectedItems(); });
}

QVZRResultListDelegate::~QVZRResultListDelegate() = default;

QVZRMainItemListManager &QVZRResultListDelegate::list() const
{
    return m_controller.mainItemListManager();
}

QVZRItemListViewControllerDelegate *QVZRResultListDelegate::viewDelegate()
{
    if (!m_viewDelegate)
        m_viewDelegate = std::make_unique<ItemListDelegate>(*this, m_controller);
    return m_viewDelegate.get();
}

QMenu *QVZRResultListDelegate::itemListViewControllerWillReturnContextMenu(QMenu *menu)
{
    return m_controller.windowWillReturnContextMenu(menu);
}

// ----------------------------------------------------------------------
// The number of rows.

qint64 QVZRResultListDelegate::maxVisibleItemListRows()
{
    if (m_maxVisibleTextInputResultItems >= 0 && !list().isShowingTextInputOverlay())
        return m_maxVisibleTextInputResultItems;
    const qint64 mode = list().itemListMode();
    if (mode == QVZRMainItemListManager::RunningApplicationsMode
        || mode == QVZRMainItemListManager::SendToTransientSourceMode)
        return maxRowsOfLongLists;
    if (mode != QVZRMainItemListManager::DefaultMode)
        return integerDefault(QStringLiteral("ItemListVisibleRowsWhileBrowsing"), 13);
    return integerDefault(QStringLiteral("ItemListVisibleRows"), 7);
}

void QVZRResultListDelegate::refreshAllItems()
{
    if (QVZRItemListViewController *view = m_controller.window().itemListViewController())
        view->refreshAllItems();
}

// ----------------------------------------------------------------------
// Clicks and staging.

void QVZRResultListDelegate::itemListViewControllerDoubleClick(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers keys = modifiers & keyEquivalentMask;
    // Those clicks stage; the second click of them stages again.
    if (keys == Qt::ShiftModifier || keys == Qt::MetaModifier || keys == Qt::ControlModifier)
        return;
    m_controller.opener().openSelectedItem(modifiers);
}

void QVZRResultListDelegate::itemListViewControllerLeftMouseDown(Qt::KeyboardModifiers modifiers,
                                                                   qint64 previousRow, qint64 row)
{
    if (m_controller.gestures().isAutoActivationInProgress())
        return;
    QVZRMainItemListManager &list = this->list();
    const QVZRItemList items = list.items();
    if (row < 0 || row >= items.size())
        return;
    const qint64 from = previousRow < 0 || previousRow >= items.size() ? row : previousRow;
    const std::shared_ptr<QVZRItem> &fromItem = items.at(from);
    const std::shared_ptr<QVZRItem> &toItem = items.at(row);
    const bool stage = !(list.isStagedItem(*fromItem) && list.isStagedItem(*toItem));
    m_dragSelectStagesItems = stage;

    const Qt::KeyboardModifiers keys = modifiers & keyEquivalentMask;
    bool changed = false;
    if (keys == Qt::ShiftModifier) {
        if (from != row) {
            for (qint64 index = std::min(from, row); index <= std::max(from, row); ++index) {
                if (stage)
                    list.stageItem(items.at(index));
                else
                    list.unstageItem(items.at(index));
            }
            changed = true;
        }
    } else if (keys == Qt::MetaModifier || keys == Qt::ControlModifier) {
        if (list.isStagedItem(*toItem)) {
            list.unstageItem(toItem);
        } else {
            list.stageItem(fromItem);
            list.stageItem(toItem);
        }
        changed = true;
    }
    if (changed)
        refreshAllItems();
}

// ----------------------------------------------------------------------
// Drag selection.

void QVZRResultListDelegate::willBeginDragSelectionFromRow(qint64 row, const std::optional<QVRange> &initialRange)
{
    QVZRMainItemListManager &list = this->list();
    const QVZRItemList items = list.items();
    m_dragSelectedItems.clear();
    if (initialRange) {
        m_dragSelectedItems = itemsInRange(items, *initialRange);
        m_itemsStagedBeforeDragSelection.clear();
        for (const std::shared_ptr<QVZRItem> &staged : list.stagedItems())
            if (!containsItem(m_dragSelectedItems, staged))
                m_itemsStagedBeforeDragSelection.append(staged);
    } else {
        const std::shared_ptr<QVZRItem> item = row >= 0 && row < items.size() ? items.at(row) : nullptr;
        m_dragSelectStagesItems = item && !list.isStagedItem(*item);
        m_itemsStagedBeforeDragSelection = list.stagedItems();
    }
}

void QVZRResultListDelegate::dragSelectRowsInRange(const QVRange &rows)
{
    if (m_controller.gestures().isAutoActivationInProgress())
        return;
    QVZRMainItemListManager &list = this->list();
    const QVZRItemList inRange = itemsInRange(list.items(), rows);
    if (m_dragSelectStagesItems) {
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_dragSelectedItems))
            list.unstageItem(item);
        if (rows.length >= 2) {
            list.stageItems(inRange);
            for (const std::shared_ptr<QVZRItem> &item : inRange)
                if (!containsItem(m_dragSelectedItems, item))
                    m_dragSelectedItems.append(item);
            m_dragSelectedItems.removeIf([this](const std::shared_ptr<QVZRItem> &item) {
                return containsItem(m_itemsStagedBeforeDragSelection, item);
            });
        }
    } else {
        list.stageItems(m_itemsStagedBeforeDragSelection);
        if (rows.length >= 2)
            for (const std::shared_ptr<QVZRItem> &item : inRange)
                list.unstageItem(item);
    }
    refreshAllItems();
}

void QVZRResultListDelegate::didEndDragSelectingRange(const QVRange &rows)
{
    if (rows.length == 1) {
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_dragSelectedItems))
            list().unstageItem(item);
        refreshAllItems();
    }
    m_dragSelectedItems.clear();
    m_itemsStagedBeforeDragSelection.clear();
}

bool QVZRResultListDelegate::canDragItemListRows() const
{
    const QVZRMainItemListManager &list = this->list();
    return !list.isSendToInProgress() && !list.isShowingTextInputSuggestions()
        && list.itemListMode() != QVZRMainItemListManager::SendToTransientSourceMode;
}

// ----------------------------------------------------------------------
// Dragging out.

std::shared_ptr<QVZRItem> QVZRResultListDelegate::beginDraggingSelectedItems()
{
    QVZRMainItemListManager &list = this->list();
    std::shared_ptr<QVZRItem> item = list.multipleSelectionItem();
    if (!item && list.numberOfStagedItems() > 0)
        item = QVZRItemFactories::multipleSelectionItemWithItems(list.stagedItems());
    if (!item)
        item = list.selectedItem();
    m_controller.opener().registerHabitsForItem(item, QVZRHabitReasonDrag);
    m_controller.gestures().resetAutoActivation();
    return item;
}

std::shared_ptr<QVZRItem> QVZRResultListDelegate::beginDraggingSelectedItemsWithPasteboard(QVPasteboard &pasteboard)
{
    const std::shared_ptr<QVZRItem> item = beginDraggingSelectedItems();
    if (item)
        item->writeToPasteboard(pasteboard, {});
    return item;
}

void QVZRResultListDelegate::noteDragOperationDidEnd(Qt::DropAction action)
{
    if (action == Qt::IgnoreAction)
        return;
    // A move took the files away: their rows go once the destination has
    // finished with them.
    m_removeInvalidSelectedItemsTimer.setSingleShot(true);
    m_removeInvalidSelectedItemsTimer.start(500);
    m_controller.browsing().unstageAllItems();
    if (!(m_controller.environment().heldModifiers() & Qt::ShiftModifier))
        QVZRWindowManager::windowManager().hideZinnorWindow();
}

void QVZRResultListDelegate::removeInvalidSelectedItems()
{
    QVZRMainItemListManager &list = this->list();
    QVZRItemList selected = list.stagedItems();
    if (selected.isEmpty())
        if (const std::shared_ptr<QVZRItem> item = list.selectedItem())
            selected = {item};
    QVZRItemList invalid;
    for (const std::shared_ptr<QVZRItem> &item : std::as_const(selected))
        if (!item->path().isEmpty() && !item->isValid())
            invalid.append(item);
    if (!invalid.isEmpty())
        m_controller.browsing().removeItemsFromList(invalid, true);
}

void QVZRResultListDelegate::itemListViewControllerDidHide()
{
    m_controller.window().resignDraggingDestination();
    // A closed list takes no drops on its rows.
    m_controller.dropTarget().makeItemListDraggingDestination(false);
    static_cast<QVZRItemListManager &>(list()).resetTextInputOverlayAndRestoreVisibility(false);
}

} // namespace zinnor

#include "moc_QVZRResultListDelegate.cpp"
