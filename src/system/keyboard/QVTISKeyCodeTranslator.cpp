/*
 * Translates a key code by asking the shared X11 keyboard for its map and current layout at each
 * call and passing both to the base class, so a changed layout takes effect with the next
 * translation.
 */
#include "QVTISKeyCodeTranslator.h"

#include "QVX11Keyboard.h"

namespace zinnor {

QVTISKeyCodeTranslator &QVTISKeyCodeTranslator::currentTranslator()
{
    static QVTISKeyCodeTranslator *translator = new QVTISKeyCodeTranslator;
    return *translator;
}

QString QVTISKeyCodeTranslator::rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags) const
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    if (!keyboard)
        return QString();
    return QVKeyCodeTranslator::rawTranslationForKeyCode(keyCode, modifierFlags, keyboard->keymap(),
                                                         keyboard->currentLayout());
}

} // namespace zinnor
