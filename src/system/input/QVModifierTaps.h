// Detects short taps (and double taps) of a single modifier key, such as the
// Super key, in whatever application is active: the main window's controller
// shows the input window or starts instant send on a tap of the modifier its
// settings name, and the clipboard history follows the changes of the held
// modifiers. Both are signals of the detector, on the main thread.
//
// How a tap is told from a press that means something else: when exactly one
// modifier goes down with no other key held, the detector notes its key and
// the time, then polls the hardware key state, first after 0.003 s and then
// every 0.01 s. The press is a tap when the key is found released on a poll
// after at least one poll saw it still held alone, and before the maximum tap
// duration ("MaximumModifierTapDuration", default 0.15 s) has passed. A press
// released before the first poll is too short (a bounce), one held longer is
// a held modifier, and any other key seen held on a poll makes it part of a
// combination. Taps of the same modifier count up while each follows the
// previous one within 0.5 s; any other modifier combination starts the count
// again.
//
// Only the left-hand modifier keys count (holding only a right-hand one reads
// as no modifier), and the state is read from the keys themselves, never from
// events, which may be stale. Steps run for every raw press or release of a
// modifier key on the display and for every input event of the application's
// own windows. "DebugModifierTaps" 1 logs the installation and rejected events,
// 2 also every step of the detection.
#pragma once

#include "QVKeyStateSource.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace zinnor {

class QVDelayedCall;
class QVX11RawInput;

class QVModifierTaps : public QObject
{
    Q_OBJECT
public:
    // The detector of the application, made and installed on first use (main
    // thread); it lives until the application quits. Without an X11 display
    // with XInput 2 its installation fails (logged) and it reports nothing.
    static QVModifierTaps &sharedInstance();

    // A detector that reads the given key state and clock. It hears nothing
    // until install() hooks it to the display; tests drive it with
    // processEvent(). Reads "MaximumModifierTapDuration" now.
    explicit QVModifierTaps(std::unique_ptr<QVKeyStateSource> keyState, QObject *parent = nullptr);
    ~QVModifierTaps() override;

    // Hooks the detector to the raw key events of the display (null: none)
    // and to the input events of the application's windows. Failures are
    // logged; returns whether it is installed.
    bool install(QVX11RawInput *input);
    bool isInstalled() const { return m_installed; }

    // The modifiers (event modifier flags) whose taps are reported; 0, the
    // initial value, reports none.
    quint64 observedModifierFlags() const { return m_observedModifierFlags; }
    void setObservedModifierFlags(quint64 flags) { m_observedModifierFlags = flags; }

    // The longest press that still counts as a tap, in seconds.
    double maximumTapDuration() const { return m_maximumTapDuration; }
    // The virtual key code of the modifier being measured, -1 when none is.
    qint64 pollingKeyCode() const { return m_pollingKeyCode; }

    // One step of the detection for an input event of the type (QVEventType):
    // reads the held modifiers and starts, keeps or ends a measurement.
    void processEvent(int eventType);

signals:
    // A tap of one of the observed modifiers: the tapped modifier's event
    // modifier flag, and 1 for a single tap, 2 for the second in a row, ….
    void modifierTapped(quint64 modifierFlags, qint64 tapCount);
    // The held modifiers changed.
    void modifierFlagsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The keys whose raw events run a "flags changed" step.
    void rawKeyEvent(quint8 xKeycode);
    // The one held key of the scan range (0–126 without Caps Lock), -1 when
    // none is held, -2 when several are.
    qint64 singlePressedKeyCode();
    void pollKeyCode();
    void resetTapCount();
    void endMeasurement();
    int debugLevel() const;

    std::unique_ptr<QVKeyStateSource> m_keyState;
    QPointer<QVX11RawInput> m_input;
    bool m_installed = false;
    double m_maximumTapDuration = 0;

    quint64 m_lastFlags = 0;
    quint64 m_lastFlagsChanged = 0;
    quint64 m_observedModifierFlags = 0;
    quint64 m_tapDownModifierFlags = 0;
    quint64 m_tapCount = 0;
    quint64 m_tapCountModifierFlags = 0;
    double m_tapDownTimestamp = 0;
    qint64 m_pollingKeyCode = -1;
    bool m_firstPollKeyCodeCall = false;

    QVDelayedCall *m_poll = nullptr;
    QVDelayedCall *m_reset = nullptr;
};

} // namespace zinnor
