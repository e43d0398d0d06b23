/*
 * Turns raw button releases of the display into one signal and ties the raw listening to the set
 * of observers. The first observer added starts the listening, and the last one removed or
 * destroyed ends it. Both paths meet in uninstall(), which does nothing unless an install
 * succeeded, so the destructor can call it in any state.
 */
#include "QVMouseUpEventMonitor.h"

#include "QVSystemLogging.h"
#include "QVX11RawInput.h"

#include <QCoreApplication>
#include <QThread>

namespace zinnor {

namespace {

// Buttons above this one are the scroll wheels' steps.
constexpr quint32 kLastClickButton = 3;

} // namespace

QVMouseUpEventMonitor &QVMouseUpEventMonitor::defaultMonitor()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QVMouseUpEventMonitor *monitor = new QVMouseUpEventMonitor(QVX11RawInput::shared());
    return *monitor;
}

QVMouseUpEventMonitor::QVMouseUpEventMonitor(QVX11RawInput *input, QObject *parent)
    : QObject(parent)
    , m_input(input)
{ }

QVMouseUpEventMonitor::~QVMouseUpEventMonitor()
{
    uninstall();
}

void QVMouseUpEventMonitor::addObserver(QObject *observer, std::function<void()> handler)
{
    Q_ASSERT(observer);
    // A second registration would hand the observer every click twice.
    if (m_observers.contains(observer))
        return;
    const bool first = m_observers.isEmpty();
    m_observers.insert(observer, connect(this, &QVMouseUpEventMonitor::mouseUp, observer, std::move(handler)));
    // Qt drops the handler's connection along with the observer, but the hash entry would stay
    // behind as a dangling key and keep the monitor listening.
    connect(observer, &QObject::destroyed, this, [this, observer] {
        if (m_observers.remove(observer) && m_observers.isEmpty())
            uninstall();
    });
    if (first)
        install();
}

void QVMouseUpEventMonitor::removeObserver(QObject *observer)
{
    const auto it = m_observers.constFind(observer);
    if (it == m_observers.cend())
        return;
    // Without this, an observer removed and added again would collect one more destroyed
    // connection each time.
    disconnect(observer, &QObject::destroyed, this, nullptr);
    disconnect(it.value());
    m_observers.erase(it);
    if (m_observers.isEmpty())
        uninstall();
}

void QVMouseUpEventMonitor::install()
{
    const int error = m_input ? m_input->listen(this, QVX11RawInput::buttonRelease) : QVX11RawInput::unavailableError;
    if (error != 0) {
        qCWarning(lcSystem, "Internal Error: Unable to install mouse-up event monitor (error code %d)", error);
        return;
    }
    // Reached only once listening has succeeded; after a failure m_installed stays false and there
    // is nothing to undo.
    connect(m_input, &QVX11RawInput::buttonReleased, this, &QVMouseUpEventMonitor::buttonReleased);
    m_installed = true;
}

void QVMouseUpEventMonitor::uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    // The display's input object may be gone already, which clears the QPointer; the flag is reset
    // either way.
    if (!m_input)
        return;
    disconnect(m_input, &QVX11RawInput::buttonReleased, this, nullptr);
    m_input->stopListening(this);
}

void QVMouseUpEventMonitor::buttonReleased(quint32 button)
{
    // Button 3 is announced, while 4, a wheel step, is dropped.
    if (button >= 1 && button <= kLastClickButton)
        emit mouseUp();
}

} // namespace zinnor

#include "moc_QVMouseUpEventMonitor.cpp"
