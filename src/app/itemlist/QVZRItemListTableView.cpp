/*
 * Handles rows, selection, mouse tracking, painting and drops itself, and uses QListView mainly
 * for scrolling and as the host of the model. Row geometry is plain arithmetic on one whole-pixel
 * pitch and the scroll offset, and hit testing, painting and scrolling all rest on it. A left
 * press selects a row and settles whether the following moves drag the row out or drag a
 * selection; release or a double click ends that state. The view controller supplies the items and
 * hears of each step, and without one the view selects a pressed row but starts no tracking.
 */
#include "QVZRItemListTableView.h"

#include "QVDelayedCall.h"
#include "QVZRItemListCell.h"
#include "QVZRItemListModel.h"
#include "QVZRItemListScroller.h"
#include "QVZRItemListViewController.h"
#include "QVZRTheme.h"
#include "QVZRTowerRepositoryItem.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <cmath>

namespace zinnor {

namespace {

// One hook for the whole process; while it holds no function, the real keyboard state is asked.
std::function<Qt::KeyboardModifiers()> &modifiersSource()
{
    static std::function<Qt::KeyboardModifiers()> source;
    return source;
}

// Also shared by all tables; while it is empty, the event's source decides.
std::function<bool(const QDropEvent &)> &dragFromApplicationTest()
{
    static std::function<bool(const QDropEvent &)> test;
    return test;
}

} // namespace

QVZRItemListTableView::QVZRItemListTableView(QWidget *parent)
    : QListView(parent)
{
    // Neither the view nor its viewport takes focus, so a click on a row leaves the keyboard focus
    // where it was.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    // Qt's own selection stays off because the selected row lives in m_selectedRow; with both
    // active there would be two states to keep in step.
    setSelectionMode(QAbstractItemView::NoSelection);
    // Equal heights are what allows a row to be found by dividing by the pitch.
    setUniformItemSizes(true);
    // Makes verticalOffset() a number of pixels, as the row arithmetic expects. Scrolling by item
    // would break hit testing and painting.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // Qt's drag start is off since mouseMoveEvent starts drags by its own distance rule.
    setDragEnabled(false);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    m_cell = new QVZRItemListCell(this);
    setItemDelegate(m_cell);
    auto *scroller = new QVZRItemListScroller;
    // setStyle does not take ownership; as a child of the scroll bar, the style is deleted with
    // it.
    scroller->setParent(verticalScrollBar());
    verticalScrollBar()->setStyle(scroller);
    m_redisplay = new QVDelayedCall(this);
    // Details that rules read in the background (the status of repositories)
    // show as soon as they are there.
    connect(&QVZRRepositoryStatusSource::announcements(), &QVZRRepositoryStatusAnnouncements::statusDidChange, this,
            [this] { viewport()->update(); });
}

QVZRItemListTableView::~QVZRItemListTableView() = default;

void QVZRItemListTableView::setViewController(QVZRItemListViewController *controller)
{
    m_controller = controller;
}

void QVZRItemListTableView::setTheme(std::shared_ptr<QVZRTheme> theme)
{
    m_theme = std::move(theme);
    viewport()->update();
}

const QVZRDisplayContext *QVZRItemListTableView::displayContext() const
{
    return m_controller ? m_controller->displayContext() : nullptr;
}

void QVZRItemListTableView::setRowHeight(qreal height)
{
    if (height == m_rowHeight)
        return;
    m_rowHeight = height;
    // The scroll range depends on the row height, so the items are laid out again before the
    // repaint.
    doItemsLayout();
    viewport()->update();
}

void QVZRItemListTableView::setIntercellSpacing(qreal spacing)
{
    m_intercellSpacing = spacing;
    doItemsLayout();
    viewport()->update();
}

// The distance from one row's top to the next, rounded to whole pixels so that rows do not drift:
// height 43.4 plus spacing 1 gives 44. It is at least 1 because other methods divide by it.
int QVZRItemListTableView::rowPitch() const
{
    return qMax(1, qRound(m_rowHeight + m_intercellSpacing));
}

int QVZRItemListTableView::numberOfRows() const
{
    return model() ? model()->rowCount() : 0;
}

std::shared_ptr<QVZRItem> QVZRItemListTableView::itemAtRow(int row) const
{
    return m_controller && row >= 0 ? m_controller->itemAtIndex(row) : nullptr;
}

// Takes viewport coordinates. With pitch 46 and offset 100, y 10 is content position 110 and 110 /
// 46 falls in row 2. The spacing under a cell counts as part of its row; points beside the
// viewport or past the last row give -1.
int QVZRItemListTableView::rowAtPoint(const QPointF &point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return -1;
    const qreal y = point.y() + verticalOffset();
    if (y < 0)
        return -1;
    const int row = int(std::floor(y / rowPitch()));
    return row < numberOfRows() ? row : -1;
}

// The rectangle is in viewport coordinates, so it moves with scrolling and can lie outside the
// viewport. The row is not checked against the number of rows.
QRectF QVZRItemListTableView::rectOfRow(int row) const
{
    if (row < 0)
        return {};
    return QRectF(0, qreal(row) * rowPitch() - verticalOffset(), viewport()->width(), rowPitch());
}

QRectF QVZRItemListTableView::cellFrameOfRow(int row) const
{
    QRectF rect = rectOfRow(row);
    // The pitch includes the spacing and the cell does not: pitch 46 with spacing 2 leaves a cell
    // 44 high.
    rect.setHeight(qMax(0.0, rect.height() - m_intercellSpacing));
    return rect;
}

QVRange QVZRItemListTableView::rowsInVisibleRect() const
{
    const int rows = numberOfRows();
    if (rows == 0)
        return {0, 0};
    const int first = qBound(0, verticalOffset() / rowPitch(), rows - 1);
    // Subtracting 1 keeps a row that starts exactly at the bottom edge out. A viewport 92 high at
    // offset 0 with pitch 46 shows rows 0 and 1, since 91 / 46 is 1.
    const int last = qBound(first, (verticalOffset() + viewport()->height() - 1) / rowPitch(), rows - 1);
    return {first, last - first + 1};
}

// This and visualRect replace QListView's geometry, so code in the base class that asks for
// positions gets the same answers as the painting here.
QModelIndex QVZRItemListTableView::indexAt(const QPoint &point) const
{
    const int row = rowAtPoint(point);
    return row >= 0 && model() ? model()->index(row, 0) : QModelIndex();
}

QRect QVZRItemListTableView::visualRect(const QModelIndex &index) const
{
    return index.isValid() ? rectOfRow(index.row()).toAlignedRect() : QRect();
}

// Checks the stored row against the present count, because the list may have shrunk since it was
// stored; such a row reads as -1.
int QVZRItemListTableView::selectedRow() const
{
    return m_selectedRow >= 0 && m_selectedRow < numberOfRows() ? m_selectedRow : -1;
}

// Any row out of range clears the selection. The controller is not told from here; the mouse
// methods do that themselves, so a selection set from outside causes no callback.
void QVZRItemListTableView::selectRow(int row)
{
    const int selected = row >= 0 && row < numberOfRows() ? row : -1;
    if (selected == m_selectedRow)
        return;
    const int previous = m_selectedRow;
    m_selectedRow = selected;
    for (int changed : {previous, selected})
        if (changed >= 0)
            setNeedsDisplayInRect(rectOfRow(changed).toAlignedRect());
}

void QVZRItemListTableView::setShowsSubsearchHighlightColor(bool shows)
{
    if (shows == m_showsSubsearchHighlightColor)
        return;
    m_showsSubsearchHighlightColor = shows;
    viewport()->update();
}

QBrush QVZRItemListTableView::selectionHighlightColor() const
{
    if (!m_theme)
        return {};
    return m_theme->colorForKey(m_showsSubsearchHighlightColor
                                    ? QStringLiteral("itemListSelectionSubsearchHighlightColor")
                                    : QStringLiteral("itemListSelectionHighlightColor"));
}

QRectF QVZRItemListTableView::frameWithEdgeInsetsForRect(const QRectF &rect) const
{
    const QMarginsF insets = m_theme ? m_theme->edgeInsetsForKey(QStringLiteral("itemListEdgeInsets")) : QMarginsF();
    QRectF frame = rect;
    frame.setLeft(rect.left() + insets.left());
    frame.setWidth(rect.width() - insets.left() - insets.right());
    // A scroll bar that always shows takes room of its own: the right inset
    // need not keep clear of it.
    const bool transient = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, verticalScrollBar());
    // Widens the frame by the room the bar takes, but at most by the right inset. With inset 15,
    // padding 2 and scroller width 7, 2 * 2 + 7 = 11 is given back and 4 remains; with inset 8,
    // all 8 are.
    if (m_theme && !transient && verticalScrollBar()->isVisible())
        frame.setWidth(frame.width()
                       + qMin(insets.right(),
                              2 * m_theme->floatForKey(QStringLiteral("itemListScrollerPadding"))
                                  + m_theme->floatForKey(QStringLiteral("itemListScrollerWidth"))));
    return frame;
}

void QVZRItemListTableView::drawSelectionHighlightInRowRect(QPainter &painter, const QRectF &rect) const
{
    if (!m_theme)
        return;
    const qreal radius = m_theme->floatForKey(QStringLiteral("itemListSelectionCornerRadius"));
    QPainterPath path;
    path.addRoundedRect(frameWithEdgeInsetsForRect(rect), radius, radius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, selectionHighlightColor());
    painter.restore();
}

// Each line belongs to the top of its row, with its shadow directly beneath. The line under a
// selected row is therefore the next row's, which is why the loop skips two rows around the
// selection.
void QVZRItemListTableView::drawGridInClipRect(QPainter &painter, const QRectF &clip) const
{
    const int rows = numberOfRows();
    if (!m_theme || rows == 0)
        return;
    const qreal lineHeight = m_theme->floatForKey(QStringLiteral("itemListGridLineHeight"));
    const qreal shadowHeight = m_theme->floatForKey(QStringLiteral("itemListGridLineShadowHeight"));
    const QGradientStops line = m_theme->gradientForKey(QStringLiteral("itemListGridLineGradient"));
    const QGradientStops shadow = m_theme->gradientForKey(QStringLiteral("itemListGridLineShadowGradient"));
    const int pitch = rowPitch();
    // The clip is turned into content coordinates and then into rows, so a small repaint visits
    // few rows even in a long list.
    const int first = qBound(0, int(std::floor((clip.top() + verticalOffset()) / pitch)), rows - 1);
    const int last = qBound(0, int(std::floor((clip.bottom() + verticalOffset()) / pitch)), rows - 1);
    // No line at the top of the topmost visible row.
    const int start = rowsInVisibleRect().location == first ? first + 1 : first;
    const int selected = selectedRow();
    auto fill = [&painter](const QRectF &strip, const QGradientStops &stops) {
        if (strip.height() <= 0 || stops.isEmpty())
            return;
        QLinearGradient gradient(strip.topLeft(), strip.topRight());
        // Gradient stops must lie between 0 and 1, so positions from the theme are clamped.
        for (const QGradientStop &stop : stops)
            gradient.setColorAt(qBound(0.0, stop.first, 1.0), stop.second);
        painter.fillRect(strip, gradient);
    };
    for (int row = start; row <= last; ++row) {
        if (row == selected || row - 1 == selected)
            continue; // no line touches a selection highlight
        const QRectF rowRect = rectOfRow(row);
        QRectF frame = frameWithEdgeInsetsForRect(rowRect);
        const qreal width = frame.width();
        // Lines span the middle nine tenths of the row's frame: for a width of 200 they are 180
        // wide and start 10 further right.
        frame.setWidth(width * 0.9);
        frame.moveLeft(frame.left() + width * 0.05);
        if (!frame.intersects(clip) && !clip.contains(frame.topLeft()))
            continue;
        fill(QRectF(frame.left(), rowRect.top(), frame.width(), lineHeight), line);
        fill(QRectF(frame.left(), rowRect.top() + lineHeight, frame.width(), shadowHeight), shadow);
    }
}

// Extends the area downwards by the height of a line and its shadow. Selecting a row also hides or
// shows the line at the top of the row below, which would stay stale if just the row itself were
// repainted.
void QVZRItemListTableView::setNeedsDisplayInRect(const QRect &rect)
{
    QRect enlarged = rect;
    if (m_theme)
        enlarged.setHeight(rect.height()
                           + int(std::ceil(m_theme->floatForKey(QStringLiteral("itemListGridLineHeight"))
                                           + m_theme->floatForKey(QStringLiteral("itemListGridLineShadowHeight")))));
    viewport()->update(enlarged);
}

void QVZRItemListTableView::enforceRedisplay()
{
    viewport()->update();
}

// The model is reset first, so the check of the selected row uses the new count. A selected row
// that no longer exists becomes -1, while one that still exists keeps its number even if another
// item now stands there. A second repaint follows after redisplayDelay.
void QVZRItemListTableView::reloadData()
{
    if (auto *listModel = qobject_cast<QVZRItemListModel *>(model()))
        listModel->reload();
    if (m_selectedRow >= numberOfRows())
        m_selectedRow = -1;
    viewport()->update();
    m_redisplay->schedule(redisplayDelay, [this] { enforceRedisplay(); });
}

void QVZRItemListTableView::setTableMenu(QMenu *menu)
{
    m_menu = menu;
}

// The controller gets the table's menu and its answer is what is shown, so it can fill that menu
// or return another.
QMenu *QVZRItemListTableView::menu() const
{
    QMenu *menu = m_menu;
    return m_controller ? m_controller->tableWillReturnContextMenu(menu) : menu;
}

void QVZRItemListTableView::setCurrentModifiersSource(std::function<Qt::KeyboardModifiers()> source)
{
    modifiersSource() = std::move(source);
}

Qt::KeyboardModifiers QVZRItemListTableView::currentModifiers()
{
    // Asks for the keys held at this moment, where keyboardModifiers() would report the state as
    // of the last event handled.
    return modifiersSource() ? modifiersSource()() : QGuiApplication::queryKeyboardModifiers();
}

// MARK: Mouse

void QVZRItemListTableView::pressRow(const QMouseEvent &event)
{
    const int row = rowAtPoint(event.position());
    if (row < 0)
        return;
    // Read before selectRow overwrites it, since the controller is given both the old and the new
    // row. Presses with other buttons select too, but report just the selection change.
    const int previous = selectedRow();
    selectRow(row);
    if (!m_controller)
        return;
    m_controller->tableSelectionIsChanging();
    if (event.button() == Qt::LeftButton)
        m_controller->tableLeftMouseDown(event, previous, row);
}

void QVZRItemListTableView::beginPress(const QMouseEvent &event)
{
    // Must be read before pressRow moves the selection; a Shift press extends from this row.
    const int previous = selectedRow();
    pressRow(event);
    const int pressed = selectedRow();
    endTracking();
    if (pressed < 0 || !m_controller)
        return;
    const QPointF position = event.position();
    m_pressedRow = pressed;
    m_pressPosition = position;

    bool dragOut = false;
    // Chooses between the two kinds of drag. If the row can be dragged, Alt always drags it out;
    // otherwise the title's right edge decides. With a title ending at x 180, a press at 120 drags
    // the item out and one at 250 starts a drag selection. The title is measured as highlighted
    // because the press has just selected the row.
    if (m_controller->tableCanDragRowsWithIndexes({pressed})) {
        if (currentModifiers() & Qt::AltModifier) {
            dragOut = true;
        } else {
            const QRectF title = m_cell->titleRectForFrame(cellFrameOfRow(pressed), itemAtRow(pressed), true);
            dragOut = !title.isEmpty() && title.right() > position.x();
        }
    }
    if (dragOut) {
        m_tracking = Tracking::DragOut;
        return;
    }
    m_tracking = Tracking::DragSelect;
    m_anchorRow = pressed;
    m_initialRange = {pressed, 1};
    m_rangeIsInitial = true;
    // With Shift the range runs from the previously selected row, which becomes the anchor:
    // previous 2 and pressed 5 give a start of 2 and a length of 4.
    if (previous >= 0 && (event.modifiers() & Qt::ShiftModifier)) {
        m_anchorRow = previous;
        m_initialRange = {qMin(previous, pressed), qAbs(previous - pressed) + 1};
        m_rangeIsInitial = false;
    }
    // A release before the range changes reports this initial range.
    m_lastRange = m_initialRange;
    // No row matches -1, so the first move is handled even when the pointer is still on the
    // pressed row.
    m_lastRow = -1;
    m_toldDragSelectionBegin = false;
}

// Relies on the caller having checked m_controller. The beginning is announced at the first move,
// not at the press, so a plain click never counts as a drag selection. The initial range is passed
// along just when Shift made one.
void QVZRItemListTableView::trackDragSelection(const QPointF &position)
{
    if (!m_toldDragSelectionBegin) {
        m_toldDragSelectionBegin = true;
        m_controller->tableWillBeginDragSelectionFromRow(
            m_pressedRow, m_rangeIsInitial ? std::nullopt : std::optional<QVRange>(m_initialRange));
    }
    // The x position is held inside the viewport, so a pointer that strays sideways still picks
    // rows. The y position is left free: a row beyond the bottom edge is found and then scrolled
    // into view.
    const int row = rowAtPoint(QPointF(qBound(0.0, position.x(), qreal(viewport()->width() - 1)), position.y()));
    if (row < 0 || row == m_lastRow)
        return;
    m_lastRow = row;
    const QRectF rect = rectOfRow(row);
    if (!QRectF(viewport()->rect()).contains(rect) && model())
        scrollTo(model()->index(row, 0));
    selectRow(row);
    m_controller->tableSelectionIsChanging();
    // The anchor stays fixed while the other end follows the pointer, in either direction: anchor
    // 4 and row 2 give a start of 2 and a length of 3.
    const QVRange range{qMin(row, m_anchorRow), qAbs(row - m_anchorRow) + 1};
    // A range equal to the last one is not reported again, so a first move within the pressed row
    // sends no range.
    if (range != m_lastRange) {
        m_lastRange = range;
        m_controller->tableDragSelectRowsInRange(range);
    }
}

// Leaves the pressed row, the press position and the last range as they were; the two flags alone
// decide whether tracking is active.
void QVZRItemListTableView::endTracking()
{
    m_tracking = Tracking::None;
    m_toldDragSelectionBegin = false;
}

void QVZRItemListTableView::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        beginPress(*event);
        break;
    case Qt::RightButton:
    case Qt::MiddleButton:
        pressRow(*event);
        break;
    default:
        break;
    }
    event->accept();
}

void QVZRItemListTableView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_controller || !(event->buttons() & Qt::LeftButton))
        return;
    if (m_tracking == Tracking::DragOut) {
        // Shorter movements are ignored, so a slightly unsteady click does not start a drag.
        if (QLineF(m_pressPosition, event->position()).length() > dragRadius) {
            const int row = m_pressedRow;
            const QPointF press = m_pressPosition;
            // Tracking ends before the controller starts the drag, so later moves cannot start the
            // same drag twice.
            endTracking();
            m_controller->tableBeginDragFromRow(row, press);
        }
    } else if (m_tracking == Tracking::DragSelect) {
        trackDragSelection(event->position());
    }
}

void QVZRItemListTableView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    // Both values are taken before endTracking resets the state. The controller hears of an end
    // just when it was told of a beginning.
    const bool told = m_tracking == Tracking::DragSelect && m_toldDragSelectionBegin;
    const QVRange range = m_lastRange;
    endTracking();
    if (told && m_controller)
        m_controller->tableDidEndDragSelectingRange(range);
}

// The first click of the pair has already selected the row, so no row is pressed again here. With
// tracking ended, the release that follows reports nothing.
void QVZRItemListTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    endTracking();
    if ((event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton) && m_controller)
        m_controller->doubleClick();
}

void QVZRItemListTableView::contextMenuEvent(QContextMenuEvent *event)
{
    // The table's own menu is empty until the delegate fills it.
    if (QMenu *shown = menu(); shown && !shown->isEmpty()) {
        // popup() returns at once and does not wait for a choice, so the menu has to outlive this
        // call.
        shown->popup(event->globalPos());
        event->accept();
    }
}

// MARK: Drawing

void QVZRItemListTableView::paintEvent(QPaintEvent *event)
{
    // The controller learns the visible rows before anything is drawn, and gets the whole visible
    // range even when a small part is repainted.
    if (m_controller)
        m_controller->tableWillDrawRowsInRange(rowsInVisibleRect());
    QPainter painter(viewport());
    const QRectF clip = event->rect();
    // The grid goes beneath the cells, so whatever a cell draws covers the lines.
    drawGridInClipRect(painter, clip);
    const int rows = numberOfRows();
    if (rows == 0)
        return;
    const int pitch = rowPitch();
    const int first = qBound(0, int(std::floor((clip.top() + verticalOffset()) / pitch)), rows - 1);
    const int last = qBound(0, int(std::floor((clip.bottom() + verticalOffset()) / pitch)), rows - 1);
    for (int row = first; row <= last; ++row)
        m_cell->drawWithFrame(painter, cellFrameOfRow(row), itemAtRow(row), row == selectedRow());
}

// MARK: Drops

void QVZRItemListTableView::setDragFromApplicationTest(std::function<bool(const QDropEvent &)> test)
{
    dragFromApplicationTest() = std::move(test);
}

bool QVZRItemListTableView::isDragFromApplication(const QDropEvent &event)
{
    // Qt reports a source object just for drags that began in this application; for drags from
    // elsewhere it is null.
    return dragFromApplicationTest() ? dragFromApplicationTest()(event) : event.source() != nullptr;
}

// An empty list of types switches dropping off altogether.
void QVZRItemListTableView::registerForDraggedTypes(const QStringList &types)
{
    m_draggedTypes = types;
    setAcceptDrops(!types.isEmpty());
    viewport()->setAcceptDrops(!types.isEmpty());
}

// Also makes sure that a controller and mime data exist, on which dragMoveEvent and dropEvent rely
// once this returns true. One matching registered type is enough.
bool QVZRItemListTableView::acceptsDrag(const QDropEvent &event) const
{
    // A drag from this application (its own rows) is refused.
    if (isDragFromApplication(event) || !event.mimeData() || !m_controller)
        return false;
    for (const QString &type : m_draggedTypes)
        if (event.mimeData()->hasFormat(type))
            return true;
    return false;
}

void QVZRItemListTableView::dragEnterEvent(QDragEnterEvent *event)
{
    if (acceptsDrag(*event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVZRItemListTableView::dragMoveEvent(QDragMoveEvent *event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    const int proposed = rowAtPoint(event->position());
    // Over no row, the position after the last item is proposed: 5 in a list of five. The answer
    // is not used here, and the move is accepted as a copy in either case.
    m_controller->tableValidateDrop(*event->mimeData(), proposed < 0 ? numberOfRows() : proposed);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void QVZRItemListTableView::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void QVZRItemListTableView::dropEvent(QDropEvent *event)
{
    if (!acceptsDrag(*event)) {
        event->ignore();
        return;
    }
    const int proposed = rowAtPoint(event->position());
    // Validated again at the drop, because the row the controller returns, not the one under the
    // pointer, is where the drop goes.
    const qint64 row = m_controller->tableValidateDrop(*event->mimeData(), proposed < 0 ? numberOfRows() : proposed);
    if (m_controller->tableAcceptDrop(*event->mimeData(), row)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void QVZRItemListTableView::resizeEvent(QResizeEvent *event)
{
    // The base class runs first so that scrollTo works with the new size.
    QListView::resizeEvent(event);
    // A list made shorter keeps its selected row in view.
    if (m_selectedRow >= 0 && model() && m_selectedRow < model()->rowCount())
        scrollTo(model()->index(m_selectedRow, 0));
}

} // namespace zinnor

#include "moc_QVZRItemListTableView.cpp"
