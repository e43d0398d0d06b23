#include "QVZRActiveWindowProcessObserver.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <optional>

namespace zinnor {

namespace {

// A change of the key window's process: the new process and the one before.
struct ActiveWindowChange
{
    QVProcessPtr newProcess;
    QVProcessPtr oldProcess;
};

struct ObserverState
{
    QObject context; // owns the observations; lives on the main thread
    QVZRActiveWindowProcessAnnouncements announcements;
    QVProcessPtr keyWindowProcess;
    QPointer<QWindow> focusWindow;
    // The change waiting for the end of this turn of the event loop.
    std::optional<ActiveWindowChange> pending;
};

void changeActiveWindowProcess(ObserverState &state, const QVProcessPtr &from, const QVProcessPtr &to);

bool isNonActivatingPanel(const QWindow *window)
{
    return window && window->property(QVNonActivatingPanelProperty).toBool();
}

// A panel became (or stopped being) the focus window: while another
// application is in front, the keyboard belongs to this one.
void panelKeyDidChange(ObserverState &state, bool becameKey)
{
    const QVProcessPtr front = QVProcess::frontProcess();
    if (front && front->isCurrentProcess())
        return;
    const QVProcessPtr current = QVProcess::currentProcess();
    if (becameKey)
        changeActiveWindowProcess(state, front, current);
    else
        changeActiveWindowProcess(state, current, front);
}

void focusWindowDidChange(ObserverState &state, QWindow *window)
{
    const QPointer<QWindow> previous = state.focusWindow;
    state.focusWindow = window;
    if (previous == window)
        return;
    if (isNonActivatingPanel(previous))
        panelKeyDidChange(state, false);
    if (isNonActivatingPanel(window))
        panelKeyDidChange(state, true);
}

void tellPendingChange(ObserverState &state)
{
    if (!state.pending)
        return;
    const ActiveWindowChange change = *state.pending;
    state.pending.reset();
    emit state.announcements.activeWindowProcessDidChange(change.newProcess, change.oldProcess);
}

void changeActiveWindowProcess(ObserverState &state, const QVProcessPtr &from, const QVProcessPtr &to)
{
    state.keyWindowProcess = to;
    // Changes within one turn are told once: the first one stands, unless it
    // only said that no process has the key window (a moment between two
    // windows): the change that ends that moment says more.
    if (state.pending && state.pending->newProcess)
        return;
    const bool queued = state.pending.has_value();
    state.pending = to ? ActiveWindowChange{to, from} : ActiveWindowChange{};
    if (queued)
        return;
    QMetaObject::invokeMethod(
        &state.context, [&state] { tellPendingChange(state); }, Qt::QueuedConnection);
}

ObserverState &observerState()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static ObserverState *state = [] {
        auto *made = new ObserverState;
        QObject::connect(&QVProcess::announcements(), &QVProcessAnnouncements::frontProcessDidChange, &made->context,
                         [made](const QVProcessPtr &newFront, const QVProcessPtr &oldFront) {
                             changeActiveWindowProcess(*made, oldFront, newFront);
                         });
        if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            made->focusWindow = QGuiApplication::focusWindow();
            QObject::connect(application, &QGuiApplication::focusWindowChanged, &made->context,
                             [made](QWindow *window) { focusWindowDidChange(*made, window); });
        }
        made->keyWindowProcess = QVProcess::frontProcess();
        return made;
    }();
    return *state;
}

} // namespace

QVProcessPtr QVZRActiveWindowProcessObserver::keyWindowProcess()
{
    return observerState().keyWindowProcess;
}

QVZRActiveWindowProcessAnnouncements &QVZRActiveWindowProcessObserver::announcements()
{
    return observerState().announcements;
}

} // namespace zinnor

#include "moc_QVZRActiveWindowProcessObserver.cpp"
