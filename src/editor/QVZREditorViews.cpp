/*
 * Turns drag, mouse and paint events into the behaviour of the editor window's small views. The
 * dragging view asks its delegate what to accept when a drag enters, keeps that answer for later
 * moves and the drop, and clears its highlight on leave or drop. The gradient view asks for a
 * repaint when its gradient, angle, colours or border widths change, and moves its window by
 * following the pointer after a press. The outline view and the header each carry one value
 * between events: a click edit to swallow, and the section held down.
 */
#include "QVZREditorViews.h"

#include "QVTextTruncation.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QtMath>

// ---------------------------------------------------------------------------
// Dragging view

namespace zinnor {

QVZRDraggingDelegatingView::QVZRDraggingDelegatingView(QWidget *parent)
    : QWidget(parent)
{
    // Drops reach the view; whether one is taken is the delegate's choice.
    setAcceptDrops(true);
}

namespace {

// Takes the drag with an action the view allows: the proposed one when it
// may, else the first allowed one the source offers (a view that copies never
// answers a proposed move, which would have the source remove its files).
void acceptDrag(QDropEvent *event, Qt::DropActions allowed)
{
    // IgnoreAction has no bits set, so a drag that proposes nothing also falls through to the
    // loop. With Copy (1) allowed, Move (2) proposed and both offered, 1 & 2 is 0 and the loop
    // settles on Copy.
    if (allowed & event->proposedAction()) {
        event->acceptProposedAction();
        return;
    }
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction}) {
        if ((allowed & action) && (event->possibleActions() & action)) {
            event->setDropAction(action);
            event->accept();
            return;
        }
    }
    // Reached when the allowed and the offered actions have nothing in common.
    event->ignore();
}

} // namespace

void QVZRDraggingDelegatingView::dragEnterEvent(QDragEnterEvent *event)
{
    // A missing delegate and a delegate without an opinion both refuse the drag here, whereas in
    // dropEvent() both count as taking it.
    const Qt::DropActions actions = m_delegate ? m_delegate->viewDraggingEntered(this, event).value_or(Qt::IgnoreAction)
                                               : Qt::DropActions(Qt::IgnoreAction);
    if (actions == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Kept before the event is answered, because moves without a fresh answer and the drop itself
    // reuse these actions.
    m_acceptedActions = actions;
    acceptDrag(event, actions);
    // Must follow acceptDrag(), which can still ignore the event: a delegate that allows only Copy
    // gets no highlight for a source that offers only Link.
    m_highlight = m_showsHighlight && event->isAccepted();
    update();
}

void QVZRDraggingDelegatingView::dragMoveEvent(QDragMoveEvent *event)
{
    const std::optional<Qt::DropActions> actions
        = m_delegate ? m_delegate->viewDraggingUpdated(this, event) : std::nullopt;
    if (actions && *actions == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    // Without an answer the entry's answer stands.
    if (actions)
        m_acceptedActions = *actions;
    // The action is settled again on each move, since the proposed one can change during a drag,
    // for instance with the modifier keys.
    acceptDrag(event, m_acceptedActions);
}

void QVZRDraggingDelegatingView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_highlight = false;
    update();
    if (m_delegate)
        m_delegate->viewDraggingExited(this);
}

void QVZRDraggingDelegatingView::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here as well as
    // in dragLeaveEvent().
    m_highlight = false;
    update();
    // The delegate does its work before the action is set on the event, so a refusal can still
    // turn into ignore().
    m_lastDropTaken = m_delegate ? m_delegate->viewPerformDragOperation(this, event).value_or(true) : true;
    if (m_lastDropTaken)
        acceptDrag(event, m_acceptedActions);
    else
        event->ignore();
}

void QVZRDraggingDelegatingView::paintEvent(QPaintEvent *)
{
    if (!m_highlight)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(52, 144, 250, int(0.4 * 255)), 3));
    // The pen is 3 wide and centred on the outline; moving the outline in by half of that keeps
    // the whole stroke inside the widget.
    painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

// ---------------------------------------------------------------------------
// Gradient background

QVGradientBackgroundView::QVGradientBackgroundView(QWidget *parent)
    : QWidget(parent)
{ }

void QVGradientBackgroundView::redisplay()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paint event.
    ++m_redisplays;
    update();
}

void QVGradientBackgroundView::setGradient(const QGradientStops &gradient)
{
    if (gradient == m_gradient)
        return;
    m_gradient = gradient;
    redisplay();
}

void QVGradientBackgroundView::setGradientAngle(double angle)
{
    if (angle == m_angle)
        return;
    // Values are clamped, not wrapped: 360 becomes 359, not 0, and -90 becomes 0.
    m_angle = std::clamp(angle, 0.0, 359.0);
    redisplay();
}

void QVGradientBackgroundView::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    redisplay();
}

void QVGradientBackgroundView::setBorderShadowColor(const QColor &color)
{
    if (color == m_borderShadowColor)
        return;
    m_borderShadowColor = color;
    redisplay();
}

void QVGradientBackgroundView::setTopBorderWidth(double width)
{
    if (width == m_topBorderWidth)
        return;
    m_topBorderWidth = width;
    redisplay();
}

void QVGradientBackgroundView::setBottomBorderWidth(double width)
{
    if (width == m_bottomBorderWidth)
        return;
    m_bottomBorderWidth = width;
    redisplay();
}

void QVGradientBackgroundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    if (!m_gradient.isEmpty()) {
        // The angle counts counter-clockwise from the left-to-right direction.
        const double radians = qDegreesToRadians(m_angle);
        const QPointF centre = bounds.center();
        // Half the gradient line, scaled to the view's sides. At 0 degrees it is (width / 2, 0),
        // so the line runs from left to right; at 90 it is (0, -height / 2), from bottom to top.
        // The sine is negated because y grows downwards.
        const QPointF half(std::cos(radians) * bounds.width() / 2, -std::sin(radians) * bounds.height() / 2);
        QLinearGradient gradient(centre - half, centre + half);
        gradient.setStops(m_gradient);
        painter.setCompositionMode(m_composition);
        painter.fillRect(bounds, gradient);
        // Back to the default, so that the rules drawn next are not blended with the gradient's
        // mode.
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    const auto rule = [&](const QRectF &area) {
        // The shadow goes first and one pixel further in, so the border covers their overlap. For
        // a top border 1 high, the border fills row 0 and the shadow stays visible in row 1.
        if (m_borderShadowColor.isValid())
            painter.fillRect(area.translated(0, area.top() == 0 ? 1 : -1), m_borderShadowColor);
        painter.fillRect(area, m_borderColor);
    };
    if (m_topBorderWidth > 0 && m_borderColor.isValid())
        rule(QRectF(bounds.x(), bounds.y(), bounds.width(), m_topBorderWidth));
    if (m_bottomBorderWidth > 0 && m_borderColor.isValid())
        rule(QRectF(bounds.x(), bounds.bottom() + 1 - m_bottomBorderWidth, bounds.width(), m_bottomBorderWidth));
}

void QVGradientBackgroundView::mousePressEvent(QMouseEvent *event)
{
    if (!m_mouseCanMoveWindow) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Global coordinates are needed because positions relative to the view shift as the window
    // moves under the pointer.
    m_pressLocation = event->globalPosition().toPoint();
    m_windowOrigin = window()->pos();
}

void QVGradientBackgroundView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseCanMoveWindow || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint location = event->globalPosition().toPoint();
    const QPoint origin = m_windowOrigin + (location - m_pressLocation);
    window()->move(origin);
    // Both reference points advance together, so each move adds only the latest step. From origin
    // (100, 100) and press (150, 120), a pointer at (160, 125) puts the window at (110, 105), and
    // the next step counts from there.
    m_windowOrigin = origin;
    m_pressLocation = location;
}

// ---------------------------------------------------------------------------
// Box

QVZRComponentEditorBox::QVZRComponentEditorBox(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{ }

void QVZRComponentEditorBox::setTitle(const QString &title)
{
    m_title = title;
    update();
}

void QVZRComponentEditorBox::paintEvent(QPaintEvent *)
{
    if (m_title.isEmpty())
        return;
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect titleRect(0, 0, metrics.horizontalAdvance(m_title) + 1, metrics.height());
    painter.setPen(QColor::fromRgbF(0.5, 0.5, 0.5));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter, m_title);
    // QRect::bottom() is the last row inside the rectangle: for a title 16 high it is 15, so row
    // 16 stays empty and the line lands on row 17.
    painter.fillRect(QRect(0, titleRect.bottom() + 2, width(), 1), QColor(238, 238, 238));
}

// ---------------------------------------------------------------------------
// Scroll view, table, outline and header

void QVZREventForwardingScrollView::wheelEvent(QWheelEvent *event)
{
    // Never scrolls itself: the view around it takes the wheel.
    event->ignore();
}

void QVZRComponentEditorOutlineView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // Any selection change sets this, also one made by keyboard or code; it lasts until the next
    // SelectedClicked request reaches edit().
    m_ignoreNextClickEdit = true;
    QTreeView::selectionChanged(selected, deselected);
}

bool QVZRComponentEditorOutlineView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The click that selected the row does not also edit inside it; a double
    // click or a rename asked for by a command does.
    const bool byClick = trigger == SelectedClicked;
    // Swallows one click only. The flag is cleared here, so a further click on the still selected
    // row reaches QTreeView and may open the editor.
    if (byClick && m_ignoreNextClickEdit) {
        m_ignoreNextClickEdit = false;
        return false;
    }
    if (byClick)
        m_ignoreNextClickEdit = false;
    return QTreeView::edit(index, trigger, event);
}

QVLightThemedHeaderView::QVLightThemedHeaderView(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    // The section is remembered here because paintSection() is const and learns only which section
    // it draws, not which one is held down.
    connect(this, &QHeaderView::sectionPressed, this, [this](int section) {
        m_pressedSection = section;
        viewport()->update();
    });
}

void QVLightThemedHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // -1 matches no logical index, so nothing is shaded. It is reset before the base class handles
    // the release, so slots the base triggers find the press already ended.
    m_pressedSection = -1;
    viewport()->update();
    QHeaderView::mouseReleaseEvent(event);
}

void QVLightThemedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // The painter is shared with the sections drawn after this one; restore() undoes the font, pen
    // and opacity set below.
    painter->save();
    const bool sorted = isSortIndicatorShown() && sortIndicatorSection() == logicalIndex;
    // A section being pressed is shaded.
    const bool pressed = sectionsClickable() && logicalIndex == m_pressedSection;
    painter->fillRect(rect, pressed ? QColor(245, 245, 245) : QColor(Qt::white));
    const QColor rule(236, 236, 236);
    painter->fillRect(QRect(rect.x(), rect.bottom(), rect.width(), 1), rule);
    const QString title = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    // The section at the left edge and sections without a title get no separator; the others get
    // one on their right edge, 4 pixels short at top and bottom.
    if (rect.x() > 0 && !title.isEmpty())
        painter->fillRect(QRect(rect.right(), rect.y() + 4, 1, rect.height() - 8), rule);
    QFont font = painter->font();
    // Set before the text is measured, since bold text is wider and must be elided by its own
    // width.
    font.setBold(sorted || pressed);
    painter->setFont(font);
    painter->setPen(QColor(151, 151, 151));
    const QFontMetrics metrics(font);
    // Centres one text line: in a section 24 high with a font 16 high the text starts at 12 - 8 =
    // 4 below the top.
    const QRect textRect(rect.x() + 6, rect.y() + rect.height() / 2 - metrics.height() / 2, rect.width() - 10,
                         metrics.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      truncatedString(title, Qt::ElideRight, textRect.width(), font));
    if (sorted) {
        // The indicator is always half transparent.
        painter->setOpacity(0.5);
        QStyleOptionHeader option;
        option.initFrom(this);
        // initFrom() sets the rectangle to the whole header, so the arrow's own area has to be
        // assigned after it.
        option.rect = QRect(rect.right() - 16, rect.y(), 14, rect.height());
        option.sortIndicator
            = sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &option, painter, this);
    }
    painter->restore();
}

} // namespace zinnor

#include "moc_QVZREditorViews.cpp"
