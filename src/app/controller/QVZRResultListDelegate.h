// The result list of the main window as its view sees it: the rows, their
// height, selection and double clicks, staging by Shift- and Super-clicks,
// staging by dragging over rows, dragging items out of the window, and the
// number of rows to show. Drops on rows go to the drop target, the context
// menu is the action menu.
//
// Window managers often keep Super-clicks for themselves, so a Control-click
// toggles staging as a Super-click does.
//
// The main window's controller owns it and hands its view delegate to the
// window. Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRItem.h"

#include <QObject>
#include <QTimer>
#include <memory>

class QMenu;

namespace zinnor {

class QVPasteboard;
class QVZRItemListViewControllerDelegate;
class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRResultListDelegate : public QObject
{
    Q_OBJECT
public:
    explicit QVZRResultListDelegate(QVZRMainWindowController &controller);
    ~QVZRResultListDelegate() override;

    // The delegate of the list's view (made on the first call).
    QVZRItemListViewControllerDelegate *viewDelegate();
    // The largest number of rows to show: the attached text input's limit,
    // else by list mode and the settings.
    qint64 maxVisibleItemListRows();
    // The attached text input handler's row limit, -1 without one; the
    // observers keep it current.
    qint64 maxVisibleTextInputResultItems() const { return m_maxVisibleTextInputResultItems; }
    void setMaxVisibleTextInputResultItems(qint64 rows) { m_maxVisibleTextInputResultItems = rows; }
    // Redraws every row (staging changed).
    void refreshAllItems();

    void itemListViewControllerDoubleClick(Qt::KeyboardModifiers modifiers);
    // A click on row (the previously selected row, negative for none).
    void itemListViewControllerLeftMouseDown(Qt::KeyboardModifiers modifiers, qint64 previousRow, qint64 row);
    QMenu *itemListViewControllerWillReturnContextMenu(QMenu *menu);
    bool canDragItemListRows() const;
    void willBeginDragSelectionFromRow(qint64 row, const std::optional<QVRange> &initialRange);
    void dragSelectRowsInRange(const QVRange &rows);
    void didEndDragSelectingRange(const QVRange &rows);
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems();
    std::shared_ptr<QVZRItem> beginDraggingSelectedItemsWithPasteboard(QVPasteboard &pasteboard);
    void noteDragOperationDidEnd(Qt::DropAction action);
    void itemListViewControllerDidHide();
    // Removes the selected path items that no longer exist.
    void removeInvalidSelectedItems();

private:
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    std::unique_ptr<QVZRItemListViewControllerDelegate> m_viewDelegate;
    QVZRItemList m_itemsStagedBeforeDragSelection;
    QVZRItemList m_dragSelectedItems;
    bool m_dragSelectStagesItems = false;
    qint64 m_maxVisibleTextInputResultItems = -1;
    QTimer m_removeInvalidSelectedItemsTimer;
};

} // namespace zinnor
