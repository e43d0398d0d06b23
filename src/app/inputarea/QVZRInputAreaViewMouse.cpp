// The input area's mouse handling: which of its two hover areas holds the
// pointer (showing the action-menu button or the application-menu button),
// the action menu opened by a click on the item (on release, only when the
// window was already active), by holding the button on the item for half a
// second, or at once on the action-menu area; and dragging the selected
// items out of the window once the pointer moved 8 points (at once with
// Shift held).
#include "QVZRInputAreaView.h"

#include "QVImage.h"
#include "QVZRItem.h"
#include "QVZRItemMimeData.h"
#include "QVZRTheme.h"
#include "QVZRWindow.h"
#include "QVZRWindowDelegate.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace {

// The pointer moves this far (points) before a press on the item drags.
constexpr double kDragDistance = 8.0;
// Holding the button on the item this long opens the action menu.
constexpr int kHoldDelayMilliseconds = 500;

QVZRInputAreaView::MenuPresenter &menuPresenter()
{
    static QVZRInputAreaView::MenuPresenter presenter;
    return presenter;
}

QVZRInputAreaView::DragStarter &dragStarter()
{
    static QVZRInputAreaView::DragStarter starter;
    return starter;
}

std::function<Qt::MouseButtons()> &pressedMouseButtons()
{
    static std::function<Qt::MouseButtons()> function;
    return function;
}

Qt::MouseButtons currentPressedMouseButtons()
{
    return pressedMouseButtons() ? pressedMouseButtons()() : QGuiApplication::mouseButtons();
}

// Whether the point lies in the rectangle, its minimum edges inside and its
// maximum edges outside, after rounding the point down to whole points.
bool pointIsInsideRect(const QPointF &point, const QRectF &rect)
{
    const double x = std::floor(point.x() - 0.0001);
    const double y = std::floor(point.y() - 0.0001);
    return x >= rect.left() && x < rect.right() && y >= rect.top() && y < rect.bottom();
}

} // namespace

void QVZRInputAreaView::setMenuPresenter(MenuPresenter presenter)
{
    menuPresenter() = std::move(presenter);
}

void QVZRInputAreaView::setDragStarter(DragStarter starter)
{
    dragStarter() = std::move(starter);
}

void QVZRInputAreaView::setPressedMouseButtonsFunction(std::function<Qt::MouseButtons()> function)
{
    pressedMouseButtons() = std::move(function);
}

QVZRWindowDelegate *QVZRInputAreaView::zinnorWindowDelegate() const
{
    auto *zinnorWindow = qobject_cast<QVZRWindow *>(window());
    return zinnorWindow ? zinnorWindow->delegate() : nullptr;
}

// ----------------------------------------------------------------------
// Hover areas.

void QVZRInputAreaView::updateActiveTrackingRectIDBecauseMouseMoved(bool moved)
{
    const QPointF mouse = mapFromGlobal(QCursor::pos());
    const quint64 id = pointIsInsideRect(mouse, m_zinnorMenuButtonTrackingRect)   ? 2
        : pointIsInsideRect(mouse, m_actionMenuButtonTrackingRect)               ? 1
                                                                                 : 0;
    const quint64 old = m_activeTrackingRectID;
    m_activeTrackingRectID = id;
    if (id == old)
        return;
    if (old != 0)
        mouseExitedTrackingRect(old);
    // A button held (a menu being chosen from, a drag) shows no button.
    if (moved && id != 0 && currentPressedMouseButtons() == Qt::NoButton)
        mouseEnteredTrackingRect(id);
}

void QVZRInputAreaView::mouseEnteredTrackingRect(quint64 id)
{
    if (id == 2)
        updateZinnorMenuButtonVisibility();
    else if (id == 1)
        setActionMenuButtonVisible(true);
}

void QVZRInputAreaView::mouseExitedTrackingRect(quint64 id)
{
    if (id == 2)
        updateZinnorMenuButtonVisibility();
    else if (id == 1)
        setActionMenuButtonVisible(false);
}

void QVZRInputAreaView::enterEvent(QEnterEvent *event)
{
    updateActiveTrackingRectIDBecauseMouseMoved(true);
    QWidget::enterEvent(event);
}

void QVZRInputAreaView::leaveEvent(QEvent *event)
{
    updateActiveTrackingRectIDBecauseMouseMoved(true);
    QWidget::leaveEvent(event);
}

bool QVZRInputAreaView::didClickOnItem(const QPointF &position) const
{
    return pointIsInsideRect(position, iconAndPrefixFrame());
}

bool QVZRInputAreaView::didClickOnActionMenuButton(const QPointF &position) const
{
    return pointIsInsideRect(position, m_actionMenuButtonTrackingRect);
}

// ----------------------------------------------------------------------
// Pop-up menus.

void QVZRInputAreaView::popUpActionMenu()
{
    setActionMenuButtonVisible(true);
    const QRectF title = titleFrame();
    double offsetX = 0;
    double insetBottom = 0;
    if (m_theme) {
        offsetX = m_theme->numberForKey(QStringLiteral("inputAreaActionMenuAreaHighlightOffsetX"));
        insetBottom = m_theme->edgeInsetsForKey(QStringLiteral("inputAreaActionMenuAreaEdgeInsets")).bottom();
    }
    // View coordinates run downward: the menu's top edge goes below the
    // title by the bottom inset, less the 4 points it overlaps.
    const QPoint position
        = mapToGlobal(QPointF(title.x() - offsetX - 1, title.bottom() + insetBottom - 4).toPoint());
    emit actionMenuRequested(position);
    QVZRWindowDelegate *delegate = zinnorWindowDelegate();
    QMenu *menu = delegate ? delegate->windowWillReturnContextMenu(nullptr) : nullptr;
    if (!menu)
        return;
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Once the menu is gone the button stays until the pointer moves.
    connect(menu, &QMenu::aboutToHide, this, [this] { updateActiveTrackingRectIDBecauseMouseMoved(false); });
    if (menuPresenter())
        menuPresenter()(menu, position);
    else
        menu->popup(position);
}

// ----------------------------------------------------------------------
// Clicks.

void QVZRInputAreaView::mousePressEvent(QMouseEvent *event)
{
    const QPointF position = event->position();
    if (event->button() == Qt::RightButton) {
        if (didClickOnItem(position)) {
            popUpActionMenu();
            event->accept();
        } else {
            event->ignore();
        }
        return;
    }
    // Anything else belongs to the window (moving it, activation).
    if (event->button() != Qt::LeftButton || isTextInputInProgress() || isSendToInProgress()) {
        event->ignore();
        return;
    }
    m_clickMenuTimer.stop();
    auto *zinnorWindow = qobject_cast<QVZRWindow *>(window());
    MouseDown down;
    down.screenLocation = event->globalPosition();
    down.modifiers = event->modifiers();
    down.windowWasKey = zinnorWindow ? zinnorWindow->isKeyWindow() : isActiveWindow();
    down.shift = event->modifiers() & Qt::ShiftModifier;
    down.draggable = didClickOnItem(position) || down.shift;
    int delay = kHoldDelayMilliseconds;
    if (!down.draggable) {
        if (!didClickOnActionMenuButton(position)) {
            event->ignore();
            return;
        }
        delay = 0;
    }
    m_mouseDown = down;
    m_mouseHoldTimer.setSingleShot(true);
    m_mouseHoldTimer.disconnect(this);
    connect(&m_mouseHoldTimer, &QTimer::timeout, this, [this] {
        endMouseDown();
        popUpActionMenu();
    });
    m_mouseHoldTimer.start(delay);
    event->accept();
}

void QVZRInputAreaView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseDown) {
        updateActiveTrackingRectIDBecauseMouseMoved(true);
        event->ignore();
        return;
    }
    event->accept();
    if (!(event->buttons() & Qt::LeftButton) || !m_mouseDown->draggable)
        return;
    const QPointF moved = event->globalPosition() - m_mouseDown->screenLocation;
    if (m_mouseDown->shift || std::hypot(moved.x(), moved.y()) >= kDragDistance) {
        endMouseDown();
        performDragging();
    }
}

void QVZRInputAreaView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_mouseDown || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const MouseDown down = *m_mouseDown;
    endMouseDown();
    event->accept();
    // A click while another application was active only activates. The
    // menu waits out the double-click interval: a popped-up menu would take
    // the second click of a double click, which belongs to the window.
    if (!down.shift && down.windowWasKey) {
        m_clickMenuTimer.setSingleShot(true);
        m_clickMenuTimer.disconnect(this);
        connect(&m_clickMenuTimer, &QTimer::timeout, this, [this] { popUpActionMenu(); });
        m_clickMenuTimer.start(QApplication::doubleClickInterval());
    }
}

void QVZRInputAreaView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double and further clicks belong to the window.
    endMouseDown();
    m_clickMenuTimer.stop();
    event->ignore();
}

void QVZRInputAreaView::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button's press has shown the action menu already.
    event->setAccepted(event->reason() == QContextMenuEvent::Mouse && didClickOnItem(event->pos()));
}

void QVZRInputAreaView::endMouseDown()
{
    m_mouseHoldTimer.stop();
    m_mouseDown.reset();
}

// ----------------------------------------------------------------------
// Dragging the selected items out.

void QVZRInputAreaView::performDragging()
{
    QVZRWindowDelegate *delegate = zinnorWindowDelegate();
    const std::shared_ptr<QVZRItem> dragged = delegate ? delegate->beginDraggingSelectedItems() : nullptr;
    if (!dragged)
        return;
    const QVZRItemList writers = dragged->pasteboardWriterItems();
    std::shared_ptr<QVZRItem> leader = writers.isEmpty() ? dragged : writers.first();
    for (const std::shared_ptr<QVZRItem> &writer : writers)
        if (writer == m_sourceItem)
            leader = writer;

    // The image: the leader's icon with its title beside it, as the input
    // area shows them.
    const QRectF frame = iconFrame();
    const QString title = leader->titleForDisplayContext(nullptr);
    const QFont font = m_titlePrefix ? m_titlePrefix->font() : this->font();
    const QFontMetricsF metrics(font);
    const QSizeF labelSize(std::ceil(metrics.horizontalAdvance(title)), std::ceil(metrics.height()));
    const QPointF labelOrigin
        = m_titlePrefix ? m_titlePrefix->componentFrame().topLeft() - frame.topLeft() : QPointF(frame.width(), 0);
    const QRectF bounds = QRectF(QPointF(0, 0), frame.size()).united(QRectF(labelOrigin, labelSize));
    const qreal scale = devicePixelRatioF();
    QImage image((bounds.size() * scale).toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.translate(-bounds.topLeft());
        QVImage icon = leader->iconWithSize(frame.size(), false);
        if (icon.isNull())
            icon = QVZRItem::placeholderIconWithSize(frame.size());
        icon.draw(painter, QRectF(QPointF(0, 0), frame.size()));
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(labelOrigin, labelSize), Qt::AlignLeft | Qt::AlignVCenter, title);
    }
    const QPoint hotSpot = (mapFromGlobal(QCursor::pos()) - frame.topLeft() - bounds.topLeft()).toPoint();

    auto *data = new QVZRItemMimeData(dragged, true);
    // The window hides for the drag.
    QVZRWindowManager::windowManager().hideZinnorWindowForDraggingSession();
    Qt::DropAction action = Qt::IgnoreAction;
    if (dragStarter()) {
        action = dragStarter()(*this, data, QPixmap::fromImage(image), hotSpot);
        delete data;
    } else {
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(hotSpot);
        action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }
    if (QVZRWindowDelegate *current = zinnorWindowDelegate())
        current->noteDragOperationDidEnd(action);
    updateActiveTrackingRectIDBecauseMouseMoved(false);
}
