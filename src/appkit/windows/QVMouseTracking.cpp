/*
 * Waits in a nested event loop until a left press turns into a release or a drag, or time runs
 * out. trackMouse() installs a MouseTracker as event filter on the application; the tracker stores
 * its result and quits the loop. The deadline only quits it, leaving the initial timedOut. Other
 * events are still delivered meanwhile.
 */
#include "QVMouseTracking.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineF>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

namespace zinnor {

namespace {

class MouseTracker : public QObject
{
public:
    MouseTracker(QPointF start, qreal radius, QEventLoop &loop)
        : m_start(start)
        , m_radius(radius)
        , m_loop(loop)
    { }

    QVMouseTrackingResult result = QVMouseTrackingResult::timedOut;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Events that arrive between quit() and the loop's return pass through and cannot replace
        // the result.
        if (m_done)
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
                return false;
            finish(QVMouseTrackingResult::released);
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (!move->buttons().testFlag(Qt::LeftButton))
                return false;
            // Measured from the press, not the last move: with radius 3, an offset of (3, 0)
            // continues and (3, 1), about 3.16, ends it.
            if (QLineF(m_start, move->globalPosition()).length() > m_radius)
                finish(QVMouseTrackingResult::dragged);
            return true;
        }
        return false;
    }

private:
    void finish(QVMouseTrackingResult value)
    {
        result = value;
        m_done = true;
        m_loop.quit();
    }

    QPointF m_start;
    qreal m_radius;
    QEventLoop &m_loop;
    bool m_done = false;
};

} // namespace

QVMouseTrackingResult trackMouse(const QMouseEvent &mouseDown, double timeout, qreal radius)
{
    QEventLoop loop;
    MouseTracker tracker(mouseDown.globalPosition(), radius, loop);
    QCoreApplication::instance()->installEventFilter(&tracker);
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Zero or less means no deadline. Rounding up turns 0.0004 seconds into 1 ms, not 0.
    if (timeout > 0)
        deadline.start(int(std::ceil(timeout * 1000)));
    loop.exec();
    QCoreApplication::instance()->removeEventFilter(&tracker);
    return tracker.result;
}

} // namespace zinnor
