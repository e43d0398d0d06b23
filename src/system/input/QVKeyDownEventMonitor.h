// Announces every press of the copy key in any application while someone
// listens: the clipboard history merges successive copies with it. The copy
// key is the desktop's own, Control with the key that types "c" (no Shift,
// Alt or Super held); a press of a key that is already held counts as a
// repeat. Observers are objects with a handler, called by the signal
// copyKeyPressed(); the monitor listens to the display's raw key events exactly while it
// has observers and keys can be typed into other applications
// (QVIsAccessibilityTrusted()).
//
// "DebugLogCommandC" logs every copy key seen. Without an X11 display with
// XInput 2 installing logs the failure and nothing is announced.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>

namespace zinnor {

class QVX11RawInput;

class QVKeyDownEventMonitor : public QObject
{
    Q_OBJECT
public:
    // The monitor of the application's display, made on first use (main
    // thread); it lives until the application quits.
    static QVKeyDownEventMonitor &defaultMonitor();

    // A monitor of the given display (null: none).
    explicit QVKeyDownEventMonitor(QVX11RawInput *input, QObject *parent = nullptr);
    ~QVKeyDownEventMonitor() override;

    // Calls the handler at each copyKeyPressed() of this monitor while the
    // observer lives, and starts listening if the monitor does not yet. An
    // observer already present is ignored, and one that is destroyed is
    // removed.
    void addObserver(QObject *observer, std::function<void(bool isARepeat)> handler);
    // Ends the observer's observation; stops listening without observers.
    void removeObserver(QObject *observer);

    bool isInstalled() const { return m_installed && m_input; }

signals:
    // The copy key went down in any application; isARepeat when the key was
    // already held.
    void copyKeyPressed(bool isARepeat);

private:
    void install();
    void uninstall();
    void keyPressed(quint8 xKeycode, bool repeat);
    // Whether the held keys other than the pressed one hold Control and none
    // of Shift, Alt and Super.
    bool onlyControlHeld(quint8 pressedKey) const;

    QPointer<QVX11RawInput> m_input;
    QHash<QObject *, QMetaObject::Connection> m_observers; // observer → its handler's connection
    bool m_installed = false;
};

} // namespace zinnor
