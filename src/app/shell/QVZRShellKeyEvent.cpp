/*
 * Converts the event through Qt first, then overrides the key code when the X keyboard table knows
 * the physical key.
 */
#include "QVZRShellKeyEvent.h"

#include "QVX11Keyboard.h"

#include <QKeyEvent>

namespace zinnor {

QVKeyEvent QVZRKeyEventFromQKeyEvent(const QKeyEvent &event)
{
    QVKeyEvent value = QVKeyEvent::fromQKeyEvent(event);
    const quint32 scanCode = event.nativeScanCode();
    // Zero is no scan code, and 256 would wrap to 0 in the quint8 cast.
    if (scanCode > 0 && scanCode < 256) {
        if (QVX11Keyboard *keyboard = QVX11Keyboard::shared()) {
            const int keyCode = keyboard->keyCodeForXKeycode(quint8(scanCode));
            if (keyCode >= 0)
                value.setKeyCode(keyCode);
        }
    }
    return value;
}

} // namespace zinnor
