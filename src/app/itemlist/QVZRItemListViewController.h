// Connects the result list's table to the main window's controller (its
// delegate, which holds the items through the item list manager): reports
// the rows, hands each row's item to the cell, forwards selection, clicks,
// drag selection and context-menu requests, selects rows on request, keeps
// the row height in step with the theme, accepts drops on rows, and drags
// rows out of the window as one QDrag whose image shows every dragged row.
// The main window makes one with its controller as delegate. Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRItem.h"
#include "QVZRItemListViewControllerDelegate.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>

class QAbstractListModel;
class QMimeData;
class QMenu;
class QMouseEvent;
class QWidget;

namespace zinnor {

class QVZRDisplayContext;
class QVZRItemListTableView;
class QVZRItemListManager;
class QVZRTheme;

class QVZRItemListViewController : public QObject
{
    Q_OBJECT
public:
    // One dragged item of a drag out of the list.
    struct DraggingItem
    {
        std::shared_ptr<QVZRItem> writer; // what goes on the drag's pasteboard
        qint64 row = -1;
        // Not every dragged row is visible: the item starts at the pressed
        // row, without an image of its own.
        bool stacked = false;
        QRectF frame; // in the table's viewport
        std::shared_ptr<QVZRItem> drawnObject; // whose icon and title are drawn
        QImage iconImage; // at iconFrame within the frame; null when stacked
        QRectF iconFrame;
        QImage labelImage; // at labelFrame within the frame; null when stacked
        QRectF labelFrame;
    };
    struct DraggingSession
    {
        std::shared_ptr<QVZRItem> draggedObject;
        QList<DraggingItem> items;
        qsizetype leaderIndex = 0;
        QPointF pressPosition; // in the table's viewport
        QImage image; // every item's components, composed
        QPointF imageOrigin; // of the image, in the viewport
    };
    // Starts the drag; answers the drop action it ended with. Tests replace
    // it (null: back to a QDrag).
    using DraggingSessionStarter = std::function<Qt::DropAction(QVZRItemListViewController &, DraggingSession &)>;
    static void setDraggingSessionStarter(DraggingSessionStarter starter);

    explicit QVZRItemListViewController(QVZRItemListViewControllerDelegate *delegate, QWidget *parent = nullptr);
    ~QVZRItemListViewController() override;

    QVZRItemListViewControllerDelegate *delegate() const { return m_delegate; }
    QVZRItemListTableView *tableView() const { return m_tableView; }

    // The main window's theme and item list manager, given to the table.
    void setTheme(std::shared_ptr<QVZRTheme> theme);
    void setItemListManager(QVZRItemListManager *manager);

    void updateTableRowHeight();
    void themeDidChange() { updateTableRowHeight(); }
    // Redraws the rows (their tag colours changed).
    void finderTagsPreferencesDidChange();

    qint64 numberOfRows() const;
    std::shared_ptr<QVZRItem> itemAtIndex(qint64 index) const;
    const QVZRDisplayContext *displayContext() const { return m_displayContext.get(); }
    qint64 selectedRow() const;
    // Row height plus spacing.
    qreal rowHeight() const;
    // Whole rows that fit the visible height; the window pages by this many.
    qint64 numberOfVisibleRows() const;
    // A valid row: selected alone, the empty selection forbidden, scrolled
    // into view; anything else: nothing selected, the empty selection allowed.
    void selectItemAtIndex(qint64 index);
    void reloadItemsInDisplayContext(std::shared_ptr<QVZRDisplayContext> context, qint64 index);
    void refreshAllItems();
    void setShowsSubsearchIndication(bool shows);

    void registerForDraggedTypes(const QStringList &types);
    bool isDraggingDestination() const { return m_isDraggingDestination; }

    // Called by the table.
    void tableSelectionIsChanging();
    void doubleClick();
    void tableLeftMouseDown(const QMouseEvent &event, qint64 previousRow, qint64 row);
    void tableWillDrawRowsInRange(const QVRange &rows);
    QMenu *tableWillReturnContextMenu(QMenu *menu);
    bool tableCanDragRowsWithIndexes(const QList<qint64> &rows);
    void tableWillBeginDragSelectionFromRow(qint64 row, const std::optional<QVRange> &initialRange);
    void tableDragSelectRowsInRange(const QVRange &rows);
    void tableDidEndDragSelectingRange(const QVRange &rows);
    void tableBeginDragFromRow(qint64 row, const QPointF &pressPosition);
    // The row a drop proposed at the row lands on (the last row below the
    // rows); tells the delegate.
    qint64 tableValidateDrop(const QMimeData &data, qint64 proposedRow);
    bool tableAcceptDrop(const QMimeData &data, qint64 row);

    // The drag image's components of one item in a frame of that size.
    void buildImageComponents(DraggingItem &item, const QSizeF &frameSize) const;

private:
    QVZRItemListViewControllerDelegate *m_delegate;
    std::shared_ptr<QVZRDisplayContext> m_displayContext;
    bool m_isDraggingDestination = false;
    QVZRItemListTableView *m_tableView;
    QAbstractListModel *m_model;
};

} // namespace zinnor
