#include "QVKeyDownEventMonitor.h"

#include "QVKeySynthesizer.h"
#include "QVSystemLogging.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVX11RawInput.h"

#include <QCoreApplication>
#include <QThread>
#include <QTime>

#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

} // namespace

QVKeyDownEventMonitor &QVKeyDownEventMonitor::defaultMonitor()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QVKeyDownEventMonitor *monitor = new QVKeyDownEventMonitor(QVX11RawInput::shared());
    return *monitor;
}

QVKeyDownEventMonitor::QVKeyDownEventMonitor(QVX11RawInput *input, QObject *parent)
    : QObject(parent)
    , m_input(input)
{ }

QVKeyDownEventMonitor::~QVKeyDownEventMonitor()
{
    uninstall();
}

void QVKeyDownEventMonitor::addObserver(QObject *observer, std::function<void(bool isARepeat)> handler)
{
    Q_ASSERT(observer);
    // A second registration would hand the observer every press twice.
    if (m_observers.contains(observer))
        return;
    m_observers.insert(observer, connect(this, &QVKeyDownEventMonitor::copyKeyPressed, observer, std::move(handler)));
    connect(observer, &QObject::destroyed, this, [this, observer] {
        if (m_observers.remove(observer) && m_observers.isEmpty())
            uninstall();
    });
    if (!m_installed)
        install();
}

void QVKeyDownEventMonitor::removeObserver(QObject *observer)
{
    const auto it = m_observers.constFind(observer);
    if (it == m_observers.cend())
        return;
    disconnect(observer, &QObject::destroyed, this, nullptr);
    disconnect(it.value());
    m_observers.erase(it);
    if (m_observers.isEmpty())
        uninstall();
}

void QVKeyDownEventMonitor::install()
{
    // Watching other applications' keys needs the same permission as typing
    // into them.
    if (!QVIsAccessibilityTrusted())
        return;
    if (!m_input || m_input->listen(this, QVX11RawInput::keyPress | QVX11RawInput::keyRelease) != 0) {
        qCWarning(lcSystem, "Internal Error: Could not create event tap");
        return;
    }
    connect(m_input, &QVX11RawInput::keyPressed, this, &QVKeyDownEventMonitor::keyPressed);
    m_installed = true;
}

void QVKeyDownEventMonitor::uninstall()
{
    if (!m_installed)
        return;
    m_installed = false;
    if (!m_input)
        return;
    disconnect(m_input, &QVX11RawInput::keyPressed, this, nullptr);
    m_input->stopListening(this);
}

void QVKeyDownEventMonitor::keyPressed(quint8 xKeycode, bool repeat)
{
    const QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard || keyboard->firstLevelSymbol(xKeycode) != XKB_KEY_c || !onlyControlHeld(xKeycode))
        return;
    emit copyKeyPressed(repeat);
    if (QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogCommandC"))) {
        qCInfo(lcSystem, "Command-C (repeat: %d, timestamp: %s)", int(repeat),
               qUtf8Printable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))));
    }
}

bool QVKeyDownEventMonitor::onlyControlHeld(quint8 pressedKey) const
{
    const QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    bool control = false;
    for (const quint8 key : m_input->heldKeys()) {
        if (key == pressedKey)
            continue;
        switch (keyboard->firstLevelSymbol(key)) {
        case XKB_KEY_Control_L:
        case XKB_KEY_Control_R:
            control = true;
            break;
        case XKB_KEY_Shift_L:
        case XKB_KEY_Shift_R:
        case XKB_KEY_Alt_L:
        case XKB_KEY_Alt_R:
        case XKB_KEY_Meta_L:
        case XKB_KEY_Meta_R:
        case XKB_KEY_Super_L:
        case XKB_KEY_Super_R:
        case XKB_KEY_Hyper_L:
        case XKB_KEY_Hyper_R:
            return false;
        default:
            break;
        }
    }
    return control;
}

} // namespace zinnor

#include "moc_QVKeyDownEventMonitor.cpp"
