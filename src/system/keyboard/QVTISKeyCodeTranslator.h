// The key-code translator of the selected keyboard layout: the locked layout
// (XKB group) of the X11 keyboard map. Without an X11 display it has no layout
// data, so every translation is null, key names are "(#<key code>)" and key
// code searches give -1.
#pragma once

#include "QVKeyCodeTranslator.h"

namespace zinnor {

class QVTISKeyCodeTranslator : public QVKeyCodeTranslator
{
public:
    // The shared instance, made on first use (main thread), never destroyed.
    static QVTISKeyCodeTranslator &currentTranslator();

    using QVKeyCodeTranslator::rawTranslationForKeyCode;
    QString rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags) const override;
};

} // namespace zinnor
