#include "QVPortalKeys.h"

#include "QVKeyCodes.h"
#include "QVKeyboardShortcut.h"

#include <QGuiApplication>
#include <QStringList>

#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

xkb_keycode_t xkbKeycode(int keyCode)
{
    const char *name = QVKeyCode::xkbKeyName(keyCode);
    xkb_keymap *keymap = QVDefaultKeymap();
    if (!name || !keymap)
        return XKB_KEYCODE_INVALID;
    return xkb_keymap_key_by_name(keymap, name);
}

// The evdev rules number keys 8 above the kernel's input key codes.
constexpr int kEvdevOffset = 8;

} // namespace

xkb_keymap *QVDefaultKeymap()
{
    static xkb_keymap *const keymap = [] {
        xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        if (!context)
            return static_cast<xkb_keymap *>(nullptr);
        xkb_keymap *made = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
        return made;
    }();
    return keymap;
}

QString QVPortalTriggerForShortcut(const QVKeyboardShortcut &shortcut)
{
    if (!shortcut.isValidShortcut())
        return QString();
    const xkb_keycode_t key = xkbKeycode(shortcut.keyCode());
    if (key == XKB_KEYCODE_INVALID)
        return QString();
    const xkb_keysym_t *symbols = nullptr;
    if (xkb_keymap_key_get_syms_by_level(QVDefaultKeymap(), key, 0, 0, &symbols) < 1)
        return QString();
    char name[64];
    if (xkb_keysym_get_name(symbols[0], name, sizeof name) <= 0)
        return QString();

    QStringList parts;
    const int modifiers = shortcut.modifiers();
    if (modifiers & QVStoredModifier::control)
        parts << QStringLiteral("CTRL");
    if (modifiers & QVStoredModifier::option)
        parts << QStringLiteral("ALT");
    if (modifiers & QVStoredModifier::shift)
        parts << QStringLiteral("SHIFT");
    if (modifiers & QVStoredModifier::command)
        parts << QStringLiteral("LOGO");
    parts << QString::fromLatin1(name);
    return parts.join(u'+');
}

int QVEvdevKeyCodeForKeyCode(int keyCode)
{
    const xkb_keycode_t key = xkbKeycode(keyCode);
    return key == XKB_KEYCODE_INVALID || key < kEvdevOffset ? -1 : int(key) - kEvdevOffset;
}

bool QVIsWaylandSession()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    return qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace zinnor
