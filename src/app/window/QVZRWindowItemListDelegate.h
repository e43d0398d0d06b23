// The result list's delegate that the main window uses while its controller
// brings none: it shows the rows of the controller's item list manager at
// the theme's row height, selects in the manager what the table selects, and
// does nothing on clicks, drag selection or drags; drops on rows go to the
// window's controller. Main thread only.
#pragma once

#include "QVZRItemListViewControllerDelegate.h"

namespace zinnor {

class QVZRWindow;

class QVZRWindowItemListDelegate : public QVZRItemListViewControllerDelegate
{
public:
    explicit QVZRWindowItemListDelegate(QVZRWindow &window)
        : m_window(window)
    { }

    qreal itemListRowHeight(QVZRItemListViewController &controller) override;
    qint64 numberOfItems(QVZRItemListViewController &controller) override;
    std::shared_ptr<QVZRItem> itemAtIndex(QVZRItemListViewController &controller, qint64 index) override;
    // The window's controller puts its action menu on top of the list's menu.
    QMenu *willReturnContextMenu(QVZRItemListViewController &controller, QMenu *menu) override;
    void selectionDidChange(QVZRItemListViewController &controller) override;
    void doubleClick(QVZRItemListViewController &) override { }
    void prepareForDrawingRowsInRange(QVZRItemListViewController &, const QVRange &) override { }
    bool canDragRowsWithIndexes(QVZRItemListViewController &, const QList<qint64> &) override { return false; }
    void willBeginDragSelectionFromRow(QVZRItemListViewController &, qint64, const std::optional<QVRange> &) override {
    }
    void dragSelectRowsInRange(QVZRItemListViewController &, const QVRange &) override { }
    void didEndDragSelectingRange(QVZRItemListViewController &, const QVRange &) override { }
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems(QVZRItemListViewController &) override { return nullptr; }
    void noteDragOperationDidEnd(QVZRItemListViewController &, Qt::DropAction) override { }
    // Drops on rows go to the window's controller.
    void validateDrop(QVZRItemListViewController &controller, const QMimeData &data, qint64 row) override;
    std::optional<bool> acceptDrop(QVZRItemListViewController &controller, const QMimeData &data, qint64 row) override;

private:
    QVZRWindow &m_window;
};

} // namespace zinnor
