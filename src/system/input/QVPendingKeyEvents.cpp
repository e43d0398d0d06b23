/*
 * Looks for a waiting typing key by running a short pass of the event loop with itself installed
 * as the application's event filter. During the pass the filter keeps copies of input events and
 * stops the originals, noting whether one of them types. The destructor posts the copies again, so
 * input is held back for as long as the object lives.
 */
#include "QVPendingKeyEvents.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QThread>

namespace zinnor {

namespace {

std::chrono::milliseconds &interval()
{
    static std::chrono::milliseconds value = QVPendingKeyEvents::passInterval;
    return value;
}

bool isHeld(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

} // namespace

void QVPendingKeyEvents::setPassIntervalForTesting(std::chrono::milliseconds value)
{
    interval() = value;
}

QVPendingKeyEvents::QVPendingKeyEvents()
{
    m_sinceLastPass.start();
}

QVPendingKeyEvents::~QVPendingKeyEvents()
{
    // postEvent() takes ownership, hence the release(). An event whose receiver has died meanwhile
    // is freed with the vector.
    for (auto &[receiver, event] : m_held) {
        if (receiver)
            QCoreApplication::postEvent(receiver, event.release());
    }
}

bool QVPendingKeyEvents::isTypingKey(const QKeyEvent &event)
{
    if (event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    // Only the first UTF-16 unit is tested: "a" (0x61) types, while space (0x20) and control
    // characters such as 0x1b or 0x85 don't.
    const char32_t character = text.at(0).unicode();
    return character > 0x20 && character != 0x7f && !(character >= 0x80 && character < 0xa0);
}

bool QVPendingKeyEvents::keyTyped()
{
    QCoreApplication *application = QCoreApplication::instance();
    // Code run by the pass may ask again, and m_passing keeps that from starting a nested pass.
    // Once a key was found, no further pass is made.
    if (m_typed || m_passing || !application || QThread::currentThread() != application->thread())
        return m_typed;
    // With the default interval, a question after 14 ms returns at once and one after 15 ms looks.
    if (m_sinceLastPass.elapsed() < interval().count())
        return false;
    m_passing = true;
    application->installEventFilter(this);
    // The posted events first, all of them: the event loop would skip those
    // posted before the pass that delivers the current one began (keys
    // handed back by an earlier peek are such).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
    application->removeEventFilter(this);
    m_passing = false;
    // Restarted after the pass, so its own duration doesn't count towards the next interval.
    m_sinceLastPass.restart();
    return m_typed;
}

bool QVPendingKeyEvents::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_passing || !isHeld(event->type()))
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && isTypingKey(*static_cast<QKeyEvent *>(event)))
        m_typed = true;
    // The original belongs to its sender and doesn't outlive the delivery, so a clone is kept;
    // appending preserves the order of arrival.
    m_held.emplace_back(watched, std::unique_ptr<QEvent>(event->clone()));
    return true;
}

} // namespace zinnor

#include "moc_QVPendingKeyEvents.cpp"
