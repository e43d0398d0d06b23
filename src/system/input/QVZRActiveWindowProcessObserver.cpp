#include "QVZRActiveWindowProcessObserver.h"

#include "QVNotificationCenter.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWindow>

namespace {

struct ObserverState
{
    QObject context; // owns the observations; lives on the main thread
    QVProcessPtr keyWindowProcess;
    QPointer<QWindow> focusWindow;
    // The notification waiting for the end of this turn of the event loop.
    std::optional<QVariantMap> pendingUserInfo;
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

void postPending(ObserverState &state)
{
    if (!state.pendingUserInfo)
        return;
    const QVariantMap userInfo = *state.pendingUserInfo;
    state.pendingUserInfo.reset();
    QVNotificationCenter::defaultCenter().post(QVZRActiveWindowProcessDidChangeNotification,
                                               QVZRActiveWindowProcessObserver::classObject(), userInfo);
}

void changeActiveWindowProcess(ObserverState &state, const QVProcessPtr &from, const QVProcessPtr &to)
{
    state.keyWindowProcess = to;
    // Changes within one turn make one notification: the first one stands,
    // unless it only said that no process has the key window (a moment
    // between two windows): the change that ends that moment says more.
    if (state.pendingUserInfo && !state.pendingUserInfo->isEmpty())
        return;
    const bool queued = state.pendingUserInfo.has_value();
    QVariantMap userInfo;
    if (to) {
        userInfo.insert(QStringLiteral("newKeyWindowProcess"), QVariant::fromValue(to));
        if (from)
            userInfo.insert(QStringLiteral("oldKeyWindowProcess"), QVariant::fromValue(from));
    }
    state.pendingUserInfo = userInfo;
    if (queued)
        return;
    QMetaObject::invokeMethod(
        &state.context, [&state] { postPending(state); }, Qt::QueuedConnection);
}

ObserverState &observerState()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static ObserverState *state = [] {
        auto *made = new ObserverState;
        QVNotificationCenter::defaultCenter().addObserver(
            QVFrontProcessDidChangeNotification, &made->context,
            [made](const QVNotification &notification) {
                changeActiveWindowProcess(
                    *made, notification.userInfo.value(QStringLiteral("oldFrontProcess")).value<QVProcessPtr>(),
                    notification.userInfo.value(QStringLiteral("newFrontProcess")).value<QVProcessPtr>());
            },
            QVProcess::classObject());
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

const void *QVZRActiveWindowProcessObserver::classObject()
{
    static const char tag = 0;
    observerState();
    return &tag;
}
