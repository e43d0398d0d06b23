/*
 * A table view that lets a delegate object take over selection drawing, context menus, key presses
 * and row widgets, with the usual table behaviour wherever it declines. While painting, the
 * delegate draws the selection first; a flag then tells the option and item-delegate overrides to
 * keep the normal selection look from covering it. Row widgets are requested again after a model
 * reset and for inserted top-level rows.
 */
#include "QVZRCustomMenuAndDrawingTableView.h"

#include <QContextMenuEvent>
#include <QPainter>

namespace zinnor {

// Paints a cell through the table's own delegate as if it were not selected,
// so neither the selection background nor the selected text colour covers
// what the table's delegate drew.
class QVZRCustomMenuAndDrawingTableView::UnselectedCellPainter : public QAbstractItemDelegate
{
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;
    // Turns null if the item delegate is destroyed; painting then does nothing and the size hint
    // is invalid.
    QPointer<QAbstractItemDelegate> target;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!target)
            return;
        QStyleOptionViewItem plain(option);
        plain.state &= ~QStyle::State_Selected;
        target->paint(painter, plain, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return target ? target->sizeHint(option, index) : QSize();
    }
};

QVZRCustomMenuAndDrawingTableView::QVZRCustomMenuAndDrawingTableView(QWidget *parent)
    : QTableView(parent)
    , m_unselectedPainter(new UnselectedCellPainter(this))
{ }

void QVZRCustomMenuAndDrawingTableView::paintEvent(QPaintEvent *event)
{
    bool drawn = false;
    // The block ends this painter before the base class opens its own on the viewport; a paint
    // device takes only one at a time.
    if (m_delegate) {
        QPainter painter(viewport());
        drawn = m_delegate->tableViewHighlightSelection(this, &painter, event->rect());
    }
    // Set only around the base paint, so calls outside painting get the real item delegate and the
    // normal highlight colour.
    m_selectionDrawnByDelegate = drawn;
    QTableView::paintEvent(event);
    m_selectionDrawnByDelegate = false;
}

void QVZRCustomMenuAndDrawingTableView::initViewItemOption(QStyleOptionViewItem *option) const
{
    QTableView::initViewItemOption(option);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // A selected row keeps its content's normal colours.
        option->palette.setBrush(group, QPalette::HighlightedText, option->palette.brush(group, QPalette::Text));
        // The row panel the style draws under a selected cell stays clear, so
        // the delegate's highlight shows through.
        if (m_selectionDrawnByDelegate)
            option->palette.setBrush(group, QPalette::Highlight, Qt::transparent);
    }
}

QAbstractItemDelegate *QVZRCustomMenuAndDrawingTableView::itemDelegateForIndex(const QModelIndex &index) const
{
    QAbstractItemDelegate *own = QTableView::itemDelegateForIndex(index);
    if (!m_selectionDrawnByDelegate || !own)
        return own;
    // One painter object serves the whole table and is pointed at a new target on each call. The
    // result must be used before the next index is asked for, and not stored.
    m_unselectedPainter->target = own;
    return m_unselectedPainter;
}

QMenu *QVZRCustomMenuAndDrawingTableView::menuForPoint(const QPoint &point)
{
    QMenu *menu = m_defaultMenu;
    if (m_delegate && isEnabled()) {
        // An empty optional means the delegate has no say and the default menu stays; an optional
        // holding null suppresses the menu.
        if (const std::optional<QMenu *> custom = m_delegate->tableViewCustomTableMenu(this, point))
            menu = *custom;
    }
    return menu;
}

void QVZRCustomMenuAndDrawingTableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *menu = menuForPoint(event->pos()))
        menu->popup(event->globalPos());
}

void QVZRCustomMenuAndDrawingTableView::keyPressEvent(QKeyEvent *event)
{
    // A true result consumes the key, so the table's own navigation does not see it.
    if (m_delegate && m_delegate->tableViewKeyDown(this, event))
        return;
    QTableView::keyPressEvent(event);
}

QWidget *QVZRCustomMenuAndDrawingTableView::rowView(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return nullptr;
    return indexWidget(model()->index(row, 0, rootIndex()));
}

void QVZRCustomMenuAndDrawingTableView::reloadRowViews()
{
    // With no rows the end is -1 and the loop in installRowViews does not run.
    if (model())
        installRowViews(0, model()->rowCount(rootIndex()) - 1);
}

void QVZRCustomMenuAndDrawingTableView::reset()
{
    // The base reset drops the index widgets, so new ones can only be installed after it.
    QTableView::reset();
    reloadRowViews();
}

void QVZRCustomMenuAndDrawingTableView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTableView::rowsInserted(parent, start, end);
    // Rows inserted under some other parent are not shown by this table and get no widget.
    if (parent == rootIndex())
        installRowViews(start, end);
}

void QVZRCustomMenuAndDrawingTableView::installRowViews(int start, int end)
{
    if (!m_delegate || !model())
        return;
    for (int row = start; row <= end; ++row) {
        // The table takes ownership of the widget and deletes the one it replaces, so the delegate
        // must not hand one widget to two rows. A null result leaves the row as it was.
        if (QWidget *view = m_delegate->tableViewRowViewForRow(this, row))
            setIndexWidget(model()->index(row, 0, rootIndex()), view);
    }
}

} // namespace zinnor

#include "moc_QVZRCustomMenuAndDrawingTableView.cpp"
