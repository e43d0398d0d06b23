/*
 * Drags the boundary between two neighbouring subviews within one blocking call.
 * resizeSubviewAtIndex() turns live resizing on, installs an application-wide event filter and
 * runs a nested loop; the filter passes window positions to a lambda that limits and applies the
 * width, and the release of the left button ends the loop. Each move restarts a single-shot timer,
 * whose timeout signals the end and a new start of live resizing.
 */
#include "QVSplitView.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace zinnor {

namespace {

// Takes the left-button moves and the release while a divider is dragged.
class DividerDrag : public QObject
{
public:
    DividerDrag(QEventLoop &loop, std::function<void(qreal)> moved)
        : m_loop(loop)
        , m_moved(std::move(moved))
    { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application sees the events of all its objects, not only widgets; the
        // cast to QWidget below relies on this test.
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (!move->buttons().testFlag(Qt::LeftButton))
                return false;
            auto *receiver = static_cast<QWidget *>(watched);
            m_moved(receiver->mapTo(receiver->window(), move->position()).x());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_loop.quit();
            return true;
        }
        return false;
    }

private:
    QEventLoop &m_loop;
    std::function<void(qreal)> m_moved;
};

} // namespace

QVSplitView::QVSplitView(QWidget *parent)
    : QSplitter(Qt::Horizontal, parent)
{
    m_flush.setSingleShot(true);
    m_flush.setInterval(restInterval);
    // At rest: end live resizing and start it again.
    connect(&m_flush, &QTimer::timeout, this, [this] {
        setLiveResize(false);
        setLiveResize(true);
    });
}

void QVSplitView::setLiveResize(bool on)
{
    if (m_liveResize == on)
        return;
    m_liveResize = on;
    emit liveResizeChanged(on);
}

void QVSplitView::setSubviewWidth(int index, int width)
{
    QList<int> sizes = this->sizes();
    if (index + 1 >= sizes.size())
        return;
    // With sizes 200 and 100, a width of 250 leaves the neighbour 50; a width of 350 would leave
    // it -50, which becomes 0.
    const int gained = width - sizes[index];
    sizes[index] = width;
    sizes[index + 1] = std::max(0, sizes[index + 1] - gained);
    setSizes(sizes);
}

void QVSplitView::resizeSubviewAtIndex(int index, const QMouseEvent &mouseDown)
{
    if (index < 0 || index + 1 >= count())
        return;
    // The offset keeps the edge from jumping to the pointer: with a width of 200 and a press at x
    // 203 it is -3, so a move to 253 asks for 250.
    const qreal width = sizes().at(index);
    // Positions count in the window (the events' scene), whichever widget
    // the press went to.
    const qreal offset = width - mouseDown.scenePosition().x();
    const qreal minimum = m_delegate ? m_delegate->constrainMinCoordinate(this, 0, index) : 0;
    qreal maximum = width + sizes().at(index + 1);
    if (m_delegate)
        maximum = m_delegate->constrainMaxCoordinate(this, maximum, index);

    setLiveResize(true);
    QEventLoop loop;
    DividerDrag drag(loop, [&](qreal x) {
        // The maximum is applied last and wins if the limits cross. The delegate's snapped width
        // comes after both and is not limited again.
        qreal newWidth = std::min(std::max(x + offset, minimum), maximum);
        if (m_delegate)
            newWidth = m_delegate->constrainSplitPosition(this, newWidth, index);
        setSubviewWidth(index, int(std::lround(newWidth)));
        repaint();
        m_flush.start();
    });
    qApp->installEventFilter(&drag);
    loop.exec();
    qApp->removeEventFilter(&drag);
    // A timeout still pending would turn live resizing on again after the drag, so the timer stops
    // first.
    m_flush.stop();
    setLiveResize(false);
}

} // namespace zinnor

#include "moc_QVSplitView.cpp"
