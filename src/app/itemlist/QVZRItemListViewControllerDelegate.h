// What the result list's view controller asks of the main window's
// controller, which holds the items through its item list manager: the rows,
// their height, and what to do with selection, clicks, drag selection, drags
// out and drops. Operations with a body are optional: their defaults stand
// for a window controller that does not implement them (no answer to a
// mouse-down, drops refused, the menu unchanged). Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRItem.h"

#include <QList>
#include <memory>
#include <optional>

class QMenu;
class QMimeData;
class QMouseEvent;

namespace zinnor {

class QVZRItemListViewController;

class QVZRItemListViewControllerDelegate
{
public:
    virtual ~QVZRItemListViewControllerDelegate() = default;

    // The row height (the theme's "itemListRowHeight").
    virtual qreal itemListRowHeight(QVZRItemListViewController &controller) = 0;
    virtual qint64 numberOfItems(QVZRItemListViewController &controller) = 0;
    virtual std::shared_ptr<QVZRItem> itemAtIndex(QVZRItemListViewController &controller, qint64 index) = 0;
    // The table's selected row changed (while the mouse moves, too).
    virtual void selectionDidChange(QVZRItemListViewController &controller) = 0;
    virtual void doubleClick(QVZRItemListViewController &controller) = 0;
    virtual void prepareForDrawingRowsInRange(QVZRItemListViewController &controller, const QVRange &rows) = 0;
    virtual bool canDragRowsWithIndexes(QVZRItemListViewController &controller, const QList<qint64> &rows) = 0;
    // A drag selection begins at the row; the range is nothing unless Shift
    // extended the selection.
    virtual void willBeginDragSelectionFromRow(QVZRItemListViewController &controller, qint64 row,
                                               const std::optional<QVRange> &initialRange)
        = 0;
    virtual void dragSelectRowsInRange(QVZRItemListViewController &controller, const QVRange &rows) = 0;
    virtual void didEndDragSelectingRange(QVZRItemListViewController &controller, const QVRange &rows) = 0;
    // The item that stands for the selected items in a drag out of the
    // window (and records their use).
    virtual std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &controller) = 0;
    // A drag that the view controller started has ended with the action.
    virtual void noteDragOperationDidEnd(QVZRItemListViewController &controller, Qt::DropAction action) = 0;

    // Optional.
    virtual void leftMouseDown(QVZRItemListViewController &controller, const QMouseEvent &event, qint64 previousRow,
                               qint64 row)
    {
        Q_UNUSED(controller)
        Q_UNUSED(event)
        Q_UNUSED(previousRow)
        Q_UNUSED(row)
    }
    virtual void validateDrop(QVZRItemListViewController &controller, const QMimeData &data, qint64 row)
    {
        Q_UNUSED(controller)
        Q_UNUSED(data)
        Q_UNUSED(row)
    }
    // Whether the drop was taken; nothing: not implemented (refused).
    virtual std::optional<bool> acceptDrop(QVZRItemListViewController &controller, const QMimeData &data, qint64 row)
    {
        Q_UNUSED(controller)
        Q_UNUSED(data)
        Q_UNUSED(row)
        return std::nullopt;
    }
    virtual QMenu *willReturnContextMenu(QVZRItemListViewController &controller, QMenu *menu)
    {
        Q_UNUSED(controller)
        return menu;
    }
};

} // namespace zinnor
