// A table of Orvelle's editor window that hands its decisions to a delegate
// (the window controller): the context menu of a right click, keys before
// the table sees them, the drawing of the selection, and a view of its own
// for each row. The additional-scripts table and the resources table are
// such tables. Main thread only.
#pragma once

#include <QMenu>
#include <QPointer>
#include <QTableView>
#include <optional>

class QPainter;

namespace zinnor {

// What a custom table asks its delegate; nothing means the table's own way.
class QVZRCustomMenuAndDrawingTableViewDelegate
{
public:
    virtual ~QVZRCustomMenuAndDrawingTableViewDelegate() = default;
    // The menu to show (null for none), or nothing for the table's own. The
    // point is in the viewport's coordinates.
    virtual std::optional<QMenu *> tableViewCustomTableMenu(QTableView *, const QPoint &) { return std::nullopt; }
    // Whether the delegate took the key.
    virtual bool tableViewKeyDown(QTableView *, QKeyEvent *) { return false; }
    // Draws the selection for the rows inside clip (viewport coordinates)
    // and answers true, which leaves the cells to draw as if unselected; false
    // keeps the table's own selection look.
    virtual bool tableViewHighlightSelection(QTableView *, QPainter *, const QRect & /*clip*/) { return false; }
    // A new view that stands for the whole row (placed over the row's first
    // cell, the table taking ownership), or null for the table's own drawing.
    virtual QWidget *tableViewRowViewForRow(QTableView *, int /*row*/) { return nullptr; }
};

class QVZRCustomMenuAndDrawingTableView : public QTableView
{
    Q_OBJECT
public:
    explicit QVZRCustomMenuAndDrawingTableView(QWidget *parent = nullptr);
    QVZRCustomMenuAndDrawingTableViewDelegate *tableDelegate() const { return m_delegate; }
    // Row views are asked for from the next change of the rows on.
    void setTableDelegate(QVZRCustomMenuAndDrawingTableViewDelegate *delegate) { m_delegate = delegate; }
    // The table's own menu (may be null).
    void setDefaultMenu(QMenu *menu) { m_defaultMenu = menu; }
    // The menu a right click at the point (viewport coordinates) shows.
    QMenu *menuForPoint(const QPoint &point);
    // The row's view when the delegate gave one (none is made here).
    QWidget *rowView(int row) const;
    // Asks the delegate again for the view of every row.
    void reloadRowViews();
    QAbstractItemDelegate *itemDelegateForIndex(const QModelIndex &index) const override;
    void reset() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void initViewItemOption(QStyleOptionViewItem *option) const override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    void installRowViews(int start, int end);

    QVZRCustomMenuAndDrawingTableViewDelegate *m_delegate = nullptr;
    QPointer<QMenu> m_defaultMenu;
    // Set while painting after the delegate drew the selection: the cells are
    // then painted through m_unselectedPainter.
    bool m_selectionDrawnByDelegate = false;
    class UnselectedCellPainter;
    UnselectedCellPainter *m_unselectedPainter = nullptr;
};

} // namespace zinnor
