#include "QVModifierTaps.h"

#include "QVDelayedCall.h"
#include "QVEventModifierFlags.h"
#include "QVEventType.h"
#include "QVKeyCodes.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVX11RawInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <cmath>

namespace zinnor {

namespace {

// The tunables of the detection, in seconds.
constexpr double kDefaultMaximumTapDuration = 0.15;
constexpr double kFirstPollDelay = 0.003; // a release before this is a bounce
constexpr double kPollInterval = 0.01;
constexpr double kTapCountResetDelay = 0.5; // taps further apart count afresh

// Of the modifier keys, those of the left hand (QVKeyCode::Command, Shift,
// Option, Control) and Function alone count.
constexpr int kFunctionKey = 63;
// All modifier keys of both hands, Caps Lock and Function: their presses and
// releases change the modifier flags.
constexpr int kFirstModifierKey = 54;
constexpr int kLastModifierKey = 63;
// The scan for the single held key covers the key codes below this one.
constexpr int kScanEnd = 127;

constexpr quint64 kModifierMask = QVEventModifierFlag::shift | QVEventModifierFlag::control
    | QVEventModifierFlag::option | QVEventModifierFlag::command | QVEventModifierFlag::function;

quint64 flagsOfKeys(const QVKeyStateSource::Keys &keys)
{
    quint64 flags = 0;
    if (keys.test(QVKeyCode::Command))
        flags |= QVEventModifierFlag::command;
    if (keys.test(QVKeyCode::Shift))
        flags |= QVEventModifierFlag::shift;
    if (keys.test(QVKeyCode::Option))
        flags |= QVEventModifierFlag::option;
    if (keys.test(QVKeyCode::Control))
        flags |= QVEventModifierFlag::control;
    if (keys.test(kFunctionKey))
        flags |= QVEventModifierFlag::function;
    return flags;
}

bool isSingleModifier(quint64 flags)
{
    return flags == QVEventModifierFlag::shift || flags == QVEventModifierFlag::control
        || flags == QVEventModifierFlag::option || flags == QVEventModifierFlag::command
        || flags == QVEventModifierFlag::function;
}

} // namespace

QVModifierTaps &QVModifierTaps::sharedInstance()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QVModifierTaps *taps = [] {
        auto *made = new QVModifierTaps(QVKeyStateSource::systemSource());
        made->install(QVX11RawInput::shared());
        return made;
    }();
    return *taps;
}

QVModifierTaps::QVModifierTaps(std::unique_ptr<QVKeyStateSource> keyState, QObject *parent)
    : QObject(parent)
    , m_keyState(std::move(keyState))
    , m_poll(new QVDelayedCall(this))
    , m_reset(new QVDelayedCall(this))
{
    // A duration that is not a positive number of seconds would never let a
    // press count as a tap.
    const double stored
        = QVUserDefaults::standardUserDefaults().doubleForKey(QStringLiteral("MaximumModifierTapDuration"));
    m_maximumTapDuration = stored > 0 && std::isfinite(stored) ? stored : kDefaultMaximumTapDuration;
}

QVModifierTaps::~QVModifierTaps()
{
    if (m_input)
        m_input->stopListening(this);
}

bool QVModifierTaps::install(QVX11RawInput *input)
{
    if (m_installed)
        return true;
    if (!input) {
        qCWarning(lcSystem, "Internal Error: Failed to get event monitor target for modifier taps");
        return false;
    }
    if (input->listen(this, QVX11RawInput::keyPress | QVX11RawInput::keyRelease) != 0) {
        qCWarning(lcSystem, "Internal Error: Failed to install handler for 'modifiers changed' events");
        return false;
    }
    m_input = input;
    connect(input, &QVX11RawInput::keyPressed, this, [this](quint8 xKeycode, bool) { rawKeyEvent(xKeycode); });
    connect(input, &QVX11RawInput::keyReleased, this, &QVModifierTaps::rawKeyEvent);
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
    m_installed = true;
    if (debugLevel() > 0)
        qCInfo(lcSystem, "Event monitor for modifier taps successfully installed");
    return true;
}

int QVModifierTaps::debugLevel() const
{
    const qint64 level = QVUserDefaults::standardUserDefaults().integerForKey(QStringLiteral("DebugModifierTaps"));
    return int(std::clamp<qint64>(level, 0, 2));
}

void QVModifierTaps::rawKeyEvent(quint8 xKeycode)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    const int keyCode = keyboard ? keyboard->keyCodeForXKeycode(xKeycode) : -1;
    if (keyCode >= kFirstModifierKey && keyCode <= kLastModifierKey)
        processEvent(QVEventType::flagsChanged);
}

bool QVModifierTaps::eventFilter(QObject *watched, QEvent *event)
{
    // Every input event reaches a window of the application first and is then
    // handed on to widgets; counting it at the window counts it once.
    if (m_installed && watched->isWindowType() && event->spontaneous()) {
        if (const int type = QVEventTypeOfQtEvent(*event))
            processEvent(type);
    }
    return QObject::eventFilter(watched, event);
}

void QVModifierTaps::processEvent(int eventType)
{
    const int debug = debugLevel();
    quint64 flags = flagsOfKeys(m_keyState->keysDown());
    if (debug >= 2) {
        const quint64 eventFlags = m_keyState->eventModifierFlags() & kModifierMask;
        if (eventFlags != flags) {
            qCInfo(lcSystem, "The modifier state the desktop reports does not reflect actual key state (%08lx != %08lx)",
                   static_cast<unsigned long>(eventFlags), static_cast<unsigned long>(flags));
        }
    }

    // When the previous modifier change left Command alone held, a change to
    // another single modifier (Command let go and the next one pressed before
    // a step saw the flags empty) may still start a tap.
    bool afterCommand = false;
    if (eventType == QVEventType::flagsChanged) {
        afterCommand = flags != 0 && m_lastFlagsChanged == QVEventModifierFlag::command;
        m_lastFlagsChanged = flags;
    } else {
        flags &= ~quint64(QVEventModifierFlag::function);
    }

    if (flags != m_lastFlags)
        emit modifierFlagsChanged();

    if (flags == 0) {
        m_lastFlags = 0;
        return;
    }

    if (isSingleModifier(flags)) {
        if ((m_lastFlags == 0 || afterCommand) && (flags & m_observedModifierFlags)) {
            const qint64 keyCode = singlePressedKeyCode();
            if (keyCode >= 0) {
                m_pollingKeyCode = keyCode;
                if (debug >= 2)
                    qCInfo(lcSystem, "Modifier Taps: initial key code %ld", static_cast<long>(keyCode));
                m_tapDownTimestamp = m_keyState->now();
                m_tapDownModifierFlags = flags;
                m_firstPollKeyCodeCall = true;
                m_poll->schedule(kFirstPollDelay, [this] { pollKeyCode(); });
            } else if (debug >= 1) {
                if (keyCode == -1)
                    qCInfo(lcSystem, "Internal error: Received flags changed notification while no keys are pressed");
                else
                    qCInfo(lcSystem, "Ignoring modifier key event (multiple keys are pressed)");
            }
        }
    } else if (m_pollingKeyCode != -1) {
        // Several modifiers held: a combination, not a tap.
        endMeasurement();
    }

    if (flags != m_tapCountModifierFlags)
        m_tapCountModifierFlags = 0;
    m_lastFlags = flags;
}

qint64 QVModifierTaps::singlePressedKeyCode()
{
    const QVKeyStateSource::Keys keys = m_keyState->keysDown();
    qint64 found = -1;
    for (int keyCode = 0; keyCode < kScanEnd; ++keyCode) {
        if (keyCode == QVKeyCode::CapsLock || !keys.test(size_t(keyCode)))
            continue;
        if (found != -1)
            return -2;
        found = keyCode;
    }
    return found;
}

void QVModifierTaps::pollKeyCode()
{
    const int debug = debugLevel();
    const double elapsed = m_keyState->now() - m_tapDownTimestamp;
    if (!(elapsed < m_maximumTapDuration)) {
        if (debug >= 2) {
            qCInfo(lcSystem, "Modifier key pressed too long (%f >= %f) - ignoring modifier tap", elapsed,
                   m_maximumTapDuration);
        }
        endMeasurement();
        return;
    }

    const qint64 keyCode = singlePressedKeyCode();
    if (keyCode == m_pollingKeyCode) {
        m_firstPollKeyCodeCall = false;
        m_poll->schedule(kPollInterval, [this] { pollKeyCode(); });
        return;
    }

    if (keyCode != -1) {
        if (debug >= 2)
            qCInfo(lcSystem, "Additional keypress detected - ignoring modifier tap");
    } else if (m_firstPollKeyCodeCall) {
        if (debug >= 2)
            qCInfo(lcSystem, "Modifier key pressed too short (%f seconds) - ignoring modifier tap", elapsed);
    } else {
        if (m_tapCountModifierFlags != m_tapDownModifierFlags) {
            m_tapCountModifierFlags = m_tapDownModifierFlags;
            m_tapCount = 0;
        }
        ++m_tapCount;
        // The measurement ends before the signal: an observer may run an
        // event loop of its own, in which the next press is measured.
        endMeasurement();
        m_reset->schedule(kTapCountResetDelay, [this] { resetTapCount(); });
        const quint64 tapCount = m_tapCount;
        emit modifierTapped(m_tapDownModifierFlags, qint64(tapCount));
        if (debug >= 2) {
            qCInfo(lcSystem, "Modifier tap detected (count = %lu, duration = %f)", static_cast<unsigned long>(tapCount),
                   elapsed);
        }
        return;
    }
    endMeasurement();
}

void QVModifierTaps::resetTapCount()
{
    m_tapCount = 0;
    m_tapCountModifierFlags = 0;
}

void QVModifierTaps::endMeasurement()
{
    m_pollingKeyCode = -1;
    m_poll->cancel();
}

} // namespace zinnor

#include "moc_QVModifierTaps.cpp"
