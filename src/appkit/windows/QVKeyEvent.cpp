#include "QVKeyEvent.h"

#include "QVEventExtensions.h"

#include <QKeyEvent>

namespace {

// Keys that only change the held modifiers.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

} // namespace

QVKeyEvent QVKeyEvent::keyDown(const QString &characters, quint64 modifierFlags, bool isARepeat,
                               const QString &charactersIgnoringModifiers)
{
    return QVKeyEvent(Type::KeyDown, characters,
                      charactersIgnoringModifiers.isNull() ? characters : charactersIgnoringModifiers, modifierFlags,
                      isARepeat);
}

QVKeyEvent QVKeyEvent::fromQKeyEvent(const QKeyEvent &event)
{
    const quint64 flags = QVEventModifierFlagsFromQtModifiers(event.modifiers());
    if (isModifierKey(event.key()))
        return QVKeyEvent(Type::FlagsChanged, QString(), QString(), flags, false);
    const Type type = event.type() == QEvent::KeyRelease ? Type::KeyUp : Type::KeyDown;
    return QVKeyEvent(type, ::charactersOfKey(event), ::charactersIgnoringModifiers(event), flags,
                      event.isAutoRepeat());
}
