#include "QVZRComponentEditorWindow.h"

#include <QApplication>
#include <QCloseEvent>

namespace zinnor {

QVZRComponentEditorWindow::QVZRComponentEditorWindow(QWidget *parent)
    : QMainWindow(parent)
{
    // Events of child widgets never pass through the window itself, so the
    // window watches the application's and picks out its own.
    qApp->installEventFilter(this);
}

QVZRComponentEditorWindow::~QVZRComponentEditorWindow()
{
    emit aboutToBeDestroyed();
    qApp->removeEventFilter(this);
}

bool QVZRComponentEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_delegate && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() == this)
            m_delegate->windowSendEvent(this, event);
    }
    return false; // the delegate observes; the event is handled as usual
}

void QVZRComponentEditorWindow::closeEvent(QCloseEvent *event)
{
    if (m_delegate && !m_delegate->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    if (m_delegate)
        m_delegate->windowWillClose(this);
    QMainWindow::closeEvent(event);
}

} // namespace zinnor

#include "moc_QVZRComponentEditorWindow.cpp"
