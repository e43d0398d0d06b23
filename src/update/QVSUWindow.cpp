/*
 * Watches the events of the whole application and acts on left clicks and key presses that reach
 * widgets of its own window. Until the refusal time they are swallowed with a beep; the first one
 * after it clears the time and goes through. A left click that goes through while the window
 * floats also queues its lowering. Resizes and closes are announced as signals.
 */
#include "QVSUWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zinnor {

namespace {

std::function<void()> &beeper()
{
    static std::function<void()> beeper;
    return beeper;
}

} // namespace

void QVSUWindow::setBeeper(std::function<void()> newBeeper)
{
    beeper() = std::move(newBeeper);
}

QVSUWindow::QVSUWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    // Events of every widget inside the window pass here first.
    qApp->installEventFilter(this);
}

QVSUWindow::~QVSUWindow()
{
    qApp->removeEventFilter(this);
}

void QVSUWindow::setFloating(bool floating)
{
    if (floating == isFloating())
        return;
    // Read before the flag changes: afterwards isVisible() is false, and the window would stay
    // hidden.
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, floating);
    // Changing the flags hides the window; it stays where it was.
    if (visible)
        show();
}

bool QVSUWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool click = event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool key = event->type() == QEvent::KeyPress;
    if (!click && !key)
        return false;
    // The filter sits on the application, so it also sees other windows and objects that are not
    // widgets; their events pass untouched.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (m_refuseUntil) {
        if (QDateTime::currentDateTimeUtc() < *m_refuseUntil) {
            if (beeper())
                beeper()();
            else
                QApplication::beep();
            return true;
        }
        m_refuseUntil.reset();
    }
    if (click && isFloating()) {
        // After the click is handled: changing the flags remakes the window.
        QMetaObject::invokeMethod(this, [this] { setFloating(false); }, Qt::QueuedConnection);
    }
    return false;
}

void QVSUWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void QVSUWindow::closeEvent(QCloseEvent *event)
{
    emit closing();
    QWidget::closeEvent(event);
}

} // namespace zinnor

#include "moc_QVSUWindow.cpp"
