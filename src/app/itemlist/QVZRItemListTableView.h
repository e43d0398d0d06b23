// The table of the result list under the main window's input area. It never
// takes keyboard focus (the input area keeps it); it turns presses into
// single-row selection, double clicks, drags of rows out of the window or a
// drag selection across rows; it supplies the context menu; and it draws the
// theme's selection highlight and grid lines itself. Its data source and
// delegate is the item list view controller; rows are drawn by the item list
// cell. Geometry and colours come from the theme it is given (the main
// window's).
//
// Rows are laid out here, full width, at a pitch of the row height plus the
// vertical intercell spacing; the list view underneath scrolls them. Mouse
// tracking keeps its state between the handlers (no nested event loop).
// Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRItem.h"

#include <QListView>
#include <QPointer>
#include <functional>
#include <memory>

class QDropEvent;
class QMenu;

namespace zinnor {

class QVDelayedCall;
class QVZRDisplayContext;
class QVZRItemListCell;
class QVZRItemListManager;
class QVZRItemListViewController;
class QVZRTheme;

class QVZRItemListTableView : public QListView
{
    Q_OBJECT
public:
    // How far the mouse must move with the button down before a press on a
    // draggable row starts a drag.
    static constexpr qreal dragRadius = 5;

    explicit QVZRItemListTableView(QWidget *parent = nullptr);
    ~QVZRItemListTableView() override;

    void setViewController(QVZRItemListViewController *controller);
    QVZRItemListViewController *viewController() const { return m_controller; }
    void setTheme(std::shared_ptr<QVZRTheme> theme);
    QVZRTheme *theme() const { return m_theme.get(); }
    void setItemListManager(QVZRItemListManager *manager) { m_manager = manager; }
    QVZRItemListManager *itemListManager() const { return m_manager; }
    QVZRItemListCell *cell() const { return m_cell; }
    // The data source's display context, null for none.
    const QVZRDisplayContext *displayContext() const;

    qreal rowHeight() const { return m_rowHeight; }
    void setRowHeight(qreal height);
    qreal intercellSpacing() const { return m_intercellSpacing; }
    void setIntercellSpacing(qreal spacing);
    // Row height plus spacing, in whole pixels.
    int rowPitch() const;

    int numberOfRows() const;
    std::shared_ptr<QVZRItem> itemAtRow(int row) const;
    // The row under a point of the viewport, -1 for none.
    int rowAtPoint(const QPointF &point) const;
    // A row's rectangle in the viewport, spacing included; its cell's frame
    // without the spacing.
    QRectF rectOfRow(int row) const;
    QRectF cellFrameOfRow(int row) const;
    // The rows that the viewport shows (partly shown ones too).
    QVRange rowsInVisibleRect() const;

    int selectedRow() const;
    // Selects exactly the row (-1: none) without notifications.
    void selectRow(int row);
    void setAllowsEmptySelection(bool allows) { m_allowsEmptySelection = allows; }
    bool allowsEmptySelection() const { return m_allowsEmptySelection; }

    bool showsSubsearchHighlightColor() const { return m_showsSubsearchHighlightColor; }
    void setShowsSubsearchHighlightColor(bool shows);
    // The theme's selection colour (a pattern, when the theme names an image).
    QBrush selectionHighlightColor() const;
    // The part of a row's rectangle in which rows are drawn.
    QRectF frameWithEdgeInsetsForRect(const QRectF &rect) const;
    void drawSelectionHighlightInRowRect(QPainter &painter, const QRectF &rect) const;
    void drawGridInClipRect(QPainter &painter, const QRectF &clip) const;
    // Marks the rectangle for redisplay, with the grid line below it.
    void setNeedsDisplayInRect(const QRect &rect);

    // Reloads the rows; the table is drawn again 0.1 s later as well
    // (redisplayDelay), once however often it reloads meanwhile.
    static constexpr double redisplayDelay = 0.1;
    void reloadData();
    QVDelayedCall &pendingRedisplayForTesting() { return *m_redisplay; }

    // The table's own menu (owned by the caller), passed through the
    // delegate when shown.
    void setTableMenu(QMenu *menu);
    QMenu *menu() const;

    // Dragging rows into the list: registered MIME types (empty: none).
    void registerForDraggedTypes(const QStringList &types);
    void unregisterDraggedTypes() { registerForDraggedTypes({}); }
    QStringList registeredDraggedTypes() const { return m_draggedTypes; }
    // Whether a drag over the list comes from this application (Qt knows the
    // source of its own drags only); tests replace the test (null: back to
    // QDropEvent::source()).
    static void setDragFromApplicationTest(std::function<bool(const QDropEvent &)> test);
    static bool isDragFromApplication(const QDropEvent &event);
    // Drops that come from this application are refused; others may do anything.
    static Qt::DropActions sourceOperationMaskForDestination(bool destinationIsInsideApplication)
    {
        return destinationIsInsideApplication ? Qt::IgnoreAction
                                              : Qt::DropActions(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    }

    // The keyboard modifiers held at this moment; tests replace the source
    // (null: back to asking the window system).
    static void setCurrentModifiersSource(std::function<Qt::KeyboardModifiers()> source);
    static Qt::KeyboardModifiers currentModifiers();

    QModelIndex indexAt(const QPoint &point) const override;
    QRect visualRect(const QModelIndex &index) const override;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class Tracking { None, DragOut, DragSelect };

    // Selects the row under the event, tells the view controller; nothing
    // without a row.
    void pressRow(const QMouseEvent &event);
    void beginPress(const QMouseEvent &event);
    void trackDragSelection(const QPointF &position);
    void endTracking();
    bool acceptsDrag(const QDropEvent &event) const;
    void enforceRedisplay();

    QVZRItemListViewController *m_controller = nullptr; // clears itself when it goes
    QVZRItemListCell *m_cell = nullptr;
    std::shared_ptr<QVZRTheme> m_theme;
    QVZRItemListManager *m_manager = nullptr;
    qreal m_rowHeight = 17;
    qreal m_intercellSpacing = 1;
    int m_selectedRow = -1;
    bool m_allowsEmptySelection = true;
    bool m_showsSubsearchHighlightColor = false;
    QPointer<QMenu> m_menu;
    QStringList m_draggedTypes;
    QVDelayedCall *m_redisplay;

    // The press being tracked.
    Tracking m_tracking = Tracking::None;
    int m_pressedRow = -1;
    QPointF m_pressPosition;
    int m_anchorRow = -1;
    QVRange m_initialRange;
    bool m_rangeIsInitial = true;
    bool m_toldDragSelectionBegin = false;
    int m_lastRow = -1;
    QVRange m_lastRange;
};

} // namespace zinnor
