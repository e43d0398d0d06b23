// Announces every release of a mouse button in any application while someone
// listens: the main window hides on a click elsewhere, and the clipboard
// history notes clicks between copies. Observers are objects with a handler,
// called by the signal mouseUp(); the monitor listens to the display's raw
// button events exactly while it has observers.
//
// Buttons 1–3 count (left, middle, right); 4–7 are the scroll wheels.
// Without an X11 display with XInput 2 adding an observer logs the failure
// and nothing is announced; the next first observer tries again.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

namespace zinnor {

class QVX11RawInput;

class QVMouseUpEventMonitor : public QObject
{
    Q_OBJECT
public:
    // The monitor of the application's display, made on first use (main
    // thread); it lives until the application quits.
    static QVMouseUpEventMonitor &defaultMonitor();

    // A monitor of the given display (null: none).
    explicit QVMouseUpEventMonitor(QVX11RawInput *input, QObject *parent = nullptr);
    ~QVMouseUpEventMonitor() override;

    // Calls the handler at each mouseUp() of this monitor while the observer
    // lives; starts listening with the first observer (when that fails, the
    // next first observer tries again). An observer already present is
    // ignored, and one that is destroyed is removed.
    void addObserver(QObject *observer, std::function<void()> handler);
    // Ends the observer's observation; stops listening without observers.
    void removeObserver(QObject *observer);

    bool isInstalled() const { return m_installed && m_input; }

signals:
    // A button 1–3 was released, in any application.
    void mouseUp();

private:
    void install();
    void uninstall();
    void buttonReleased(quint32 button);

    QPointer<QVX11RawInput> m_input;
    QHash<QObject *, QMetaObject::Connection> m_observers; // observer → its handler's connection
    bool m_installed = false;
};

} // namespace zinnor
