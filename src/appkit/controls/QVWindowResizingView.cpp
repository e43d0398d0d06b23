/*
 * Fits a window around this view instead of the view into the window. Both the swap of the main
 * view and the folding of a subview compute a new content rectangle and pass it to one setter,
 * which applies it at once or animates it. While the window resizes, an event filter on it copies
 * each new size to the view, so an animation needs no code of its own for the view.
 */
#include "QVWindowResizingView.h"

#include <QEvent>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <algorithm>

namespace zinnor {

QVWindowResizingView::QVWindowResizingView(QWidget *parent)
    : QWidget(parent)
{ }

void QVWindowResizingView::setMinSize(const QSize &size)
{
    m_minSize = size;
    if (width() < size.width() || height() < size.height())
        resize(std::max(width(), size.width()), std::max(height(), size.height()));
}

void QVWindowResizingView::setWindowGeometry(QWidget *window, const QRect &geometry, bool animate)
{
    // The old animation would go on writing its own geometry over the new one; stopping it also
    // has it deleted, and the QPointer then clears.
    if (m_animation)
        m_animation->stop();
    if (!animate || !window->isVisible()) {
        window->setGeometry(geometry);
        // A hidden window hears of its new size only when it shows.
        if (parentWidget() == window)
            resize(geometry.size());
        return;
    }
    auto *animation = new QPropertyAnimation(window, "geometry", this);
    animation->setDuration(animationDuration);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setEndValue(geometry);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void QVWindowResizingView::makeMainViewOfWindow(QWidget *window, bool animate)
{
    if (!window)
        return;
    window = window->window();
    // The window's frame keeps its decorations around the content.
    const QRect content = window->geometry();
    const QRect frame = window->frameGeometry();
    const QMargins decoration(content.left() - frame.left(), content.top() - frame.top(),
                              frame.right() - content.right(), frame.bottom() - content.bottom());
    const QSize newFrameSize = size().grownBy(decoration);
    // Top edge and horizontal centre stay.
    const int x = frame.x() + (frame.width() - newFrameSize.width()) / 2;
    // A frame at x 100, 400 wide, replaced by one 300 wide, gives x = 100 + 50 = 150.
    const QRect newContent(QPoint(x + decoration.left(), content.top()), size());

    // The limits go first, because Qt clamps a window's geometry to its minimum and maximum size.
    window->setMinimumSize(m_minSize);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    // The window's controller keeps the views it swaps: they leave the
    // window, and whatever owns them decides their fate.
    const auto children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child == this || child->isWindow())
            continue;
        child->hide();
        child->setParent(nullptr);
    }
    if (m_window && m_window != window)
        m_window->removeEventFilter(this);
    m_window = window;
    window->installEventFilter(this);

    // The view may not be a child of the window yet, so the setter doesn't size it; the resize
    // below does, and during an animation the filter takes over.
    setWindowGeometry(window, newContent, animate);
    setParent(window);
    move(0, 0);
    resize(window->size());
    show();
}

void QVWindowResizingView::makeSubviewCollapsed(QWidget *subview, bool collapse)
{
    if (!subview || subview->isHidden() == collapse)
        return;
    QWidget *window = isWindow() ? nullptr : this->window();
    const int change = collapse ? -subview->height() : subview->height();
    m_minSize.setHeight(m_minSize.height() + change);
    if (collapse)
        subview->hide();
    if (window) {
        // A maximum of QWIDGETSIZE_MAX means no limit and must stay so; folding 120 away turns a
        // minimum of 300 into 180 and one of 100 into 0.
        const auto grow
            = [change](int value) { return value >= QWIDGETSIZE_MAX ? value : std::max(0, value + change); };
        window->setMinimumHeight(grow(window->minimumHeight()));
        window->setMaximumHeight(grow(window->maximumHeight()));
        QRect geometry = window->geometry();
        geometry.setHeight(geometry.height() + change);
        setWindowGeometry(window, geometry, true);
    } else {
        setGeometry(x(), 0, width(), height() + change);
    }
    if (!collapse)
        subview->show();
}

bool QVWindowResizingView::eventFilter(QObject *watched, QEvent *event)
{
    // The view fills its window, as a view sized with its window does.
    if (watched == m_window && event->type() == QEvent::Resize && parentWidget() == m_window)
        resize(static_cast<QResizeEvent *>(event)->size());
    return QWidget::eventFilter(watched, event);
}

} // namespace zinnor

#include "moc_QVWindowResizingView.cpp"
