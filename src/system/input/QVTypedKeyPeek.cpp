#include "QVTypedKeyPeek.h"

#include "QVX11Keyboard.h"
#include "QVX11RawInput.h"

#include <QCoreApplication>
#include <QThread>

#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

bool isControlOrSuper(xkb_keysym_t symbol)
{
    switch (symbol) {
    case XKB_KEY_Control_L:
    case XKB_KEY_Control_R:
    case XKB_KEY_Super_L:
    case XKB_KEY_Super_R:
    case XKB_KEY_Meta_L:
    case XKB_KEY_Meta_R:
    case XKB_KEY_Hyper_L:
    case XKB_KEY_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

QVTypedKeyPeek *QVTypedKeyPeek::shared()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QVTypedKeyPeek *peek = [] () -> QVTypedKeyPeek * {
        QVX11RawInput *input = QVX11RawInput::shared();
        if (!input || !QVX11Keyboard::shared())
            return nullptr;
        auto *made = new QVTypedKeyPeek(input, QCoreApplication::instance());
        return made->isListening() ? made : nullptr;
    }();
    return peek;
}

QVTypedKeyPeek::QVTypedKeyPeek(QVX11RawInput *input, QObject *parent)
    : QObject(parent)
    , m_input(input)
{
    if (!input)
        return;
    // Releases too, so that the raw input follows the held keys.
    const QVX11RawInput::Events wanted
        = QVX11RawInput::Events(QVX11RawInput::keyPress) | QVX11RawInput::keyRelease;
    m_listening = input->listen(this, wanted) == 0;
    if (m_listening)
        connect(input, &QVX11RawInput::keyPressed, this, [this](quint8 xKeycode, bool) { keyPressed(xKeycode); });
}

bool QVTypedKeyPeek::isTypingKey(quint32 keysym, bool controlOrSuperHeld)
{
    if (controlOrSuperHeld)
        return false;
    if (keysym == XKB_KEY_BackSpace || keysym == XKB_KEY_Delete)
        return true;
    // Keypad digits and the like type characters as well; function, cursor
    // and modifier keys type none (or a control character).
    const quint32 character = xkb_keysym_to_utf32(keysym);
    return character > 0x20 && character != 0x7f && !(character >= 0x80 && character < 0xa0);
}

void QVTypedKeyPeek::begin()
{
    if (m_input && m_listening)
        m_input->readPendingEvents();
    m_typed = false;
}

bool QVTypedKeyPeek::keyTypedSinceBegin()
{
    if (!m_typed && m_input && m_listening)
        m_input->readPendingEvents();
    return m_typed;
}

void QVTypedKeyPeek::keyPressed(quint8 xKeycode)
{
    const QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard || !m_input)
        return;
    bool held = false;
    for (const quint8 key : m_input->heldKeys()) {
        if (key != xKeycode && isControlOrSuper(keyboard->firstLevelSymbol(key)))
            held = true;
    }
    if (isTypingKey(keyboard->firstLevelSymbol(xKeycode), held))
        m_typed = true;
}

} // namespace zinnor

#include "moc_QVTypedKeyPeek.cpp"
