#include "QVKeyCodeTranslator.h"

#include "QVKeyCodes.h"
#include "QVTISKeyCodeTranslator.h"
#include "QVX11Keyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

// The key of the cache: the character with one prefix for each modifier, each
// put in front of the previous result: Shift "$", Command "@", Control "^",
// Option "~". Command with Shift and "v" gives "@$v".
QString lookUpKey(const QString &character, Qt::KeyboardModifiers modifiers)
{
    QString key = character;
    if (modifiers & Qt::ShiftModifier)
        key.prepend(QLatin1Char('$'));
    if (modifiers & Qt::MetaModifier)
        key.prepend(QLatin1Char('@'));
    if (modifiers & Qt::ControlModifier)
        key.prepend(QLatin1Char('^'));
    if (modifiers & Qt::AltModifier)
        key.prepend(QLatin1Char('~'));
    return key;
}

constexpr qsizetype kMaximumTranslationLength = 4; // UTF-16 units

} // namespace

QVKeyCodeTranslator &QVKeyCodeTranslator::currentTranslator()
{
    return QVTISKeyCodeTranslator::currentTranslator();
}

QVKeyCodeTranslator::QVKeyCodeTranslator()
{
    m_observation = QObject::connect(&QVX11Keyboard::announcements(),
                                     &QVKeyboardAnnouncements::selectedInputSourceDidChange,
                                     [this] { selectedKeyboardInputSourceDidChange(); });
}

QVKeyCodeTranslator::~QVKeyCodeTranslator()
{
    QObject::disconnect(m_observation);
}

QString QVKeyCodeTranslator::rawTranslationForKeyCode(quint16, Qt::KeyboardModifiers) const
{
    return QString();
}

QString QVKeyCodeTranslator::translationForKeyCode(quint16 keyCode) const
{
    const QString translation = rawTranslationForKeyCode(keyCode, {});
    if (translation.isEmpty() || translation.at(0).category() == QChar::Other_Control)
        return QStringLiteral("(#%1)").arg(keyCode);
    return translation;
}

int QVKeyCodeTranslator::keyCodeForCharacter(const QString &character, Qt::KeyboardModifiers modifierFlags)
{
    if (!m_keyCodeCache)
        m_keyCodeCache.emplace();
    const QString key = lookUpKey(character, modifierFlags);
    const auto cached = m_keyCodeCache->constFind(key);
    if (cached != m_keyCodeCache->cend())
        return *cached;
    int found = -1;
    for (int keyCode = 0; keyCode <= QVKeyCode::maximum; ++keyCode) {
        if (rawTranslationForKeyCode(quint16(keyCode), modifierFlags) == character) {
            found = keyCode;
            break;
        }
    }
    m_keyCodeCache->insert(key, found);
    return found;
}

void QVKeyCodeTranslator::selectedKeyboardInputSourceDidChange()
{
    if (m_keyCodeCache)
        m_keyCodeCache->clear();
}

QString QVKeyCodeTranslator::rawTranslationForKeyCode(quint16 keyCode, Qt::KeyboardModifiers modifierFlags,
                                                      xkb_keymap *keymap, quint32 layout)
{
    const char *name = QVKeyCode::xkbKeyName(keyCode);
    if (!keymap || !name)
        return QString();
    const xkb_keycode_t key = xkb_keymap_key_by_name(keymap, name);
    if (key == XKB_KEYCODE_INVALID)
        return QString();

    // The keys held: Shift, Control, Alt (Option) and Super (Command), as real
    // modifiers; Caps Lock and everything else are left out.
    xkb_mod_mask_t modifiers = 0;
    auto hold = [&](const char *modifierName) {
        const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, modifierName);
        if (index != XKB_MOD_INVALID)
            modifiers |= xkb_mod_mask_t(1) << index;
    };
    if (modifierFlags & Qt::ShiftModifier)
        hold(XKB_MOD_NAME_SHIFT);
    if (modifierFlags & Qt::ControlModifier)
        hold(XKB_MOD_NAME_CTRL);
    if (modifierFlags & Qt::AltModifier)
        hold(XKB_MOD_NAME_ALT);
    if (modifierFlags & Qt::MetaModifier)
        hold(XKB_MOD_NAME_LOGO);

    // Num Lock counts as on: keypad keys name their digits, as on keyboards
    // whose keypads always type them.
    xkb_mod_mask_t locked = 0;
    xkb_mod_index_t numLock = xkb_keymap_mod_get_index(keymap, "NumLock");
    if (numLock == XKB_MOD_INVALID)
        numLock = xkb_keymap_mod_get_index(keymap, "Mod2");
    if (numLock != XKB_MOD_INVALID)
        locked = xkb_mod_mask_t(1) << numLock;

    xkb_state *state = xkb_state_new(keymap);
    if (!state)
        return QString();
    xkb_state_update_mask(state, modifiers, 0, locked, 0, 0, layout);
    char buffer[64];
    const int length = xkb_state_key_get_utf8(state, key, buffer, sizeof buffer);
    xkb_state_unref(state);
    // A dead key or a key without a character gives nothing.
    if (length <= 0 || length >= int(sizeof buffer))
        return QString();
    return QString::fromUtf8(buffer, length).left(kMaximumTranslationLength);
}

} // namespace zinnor
