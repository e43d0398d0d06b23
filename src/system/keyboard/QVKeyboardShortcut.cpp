#include "QVKeyboardShortcut.h"

#include "QVBundle.h"
#include "QVCollectionExtensions.h"
#include "QVKeyCodeTranslator.h"
#include "QVKeyCodes.h"
#include "QVLocalization.h"
#include "QVPropertyList.h"
#include "QVSystemLogging.h"
#include "QVX11Keyboard.h"

#include <QKeyEvent>
#include <QSet>
#include <array>
#include <climits>
#include <optional>

namespace zinnor {

namespace {

const QString kKeyCodeTranslationTable = QStringLiteral("KeyCodeTranslation");

// F1 to F19 in order; their key equivalents are U+F704 to U+F716.
constexpr std::array<int, 19> kFunctionKeys = {
    QVKeyCode::F1,  QVKeyCode::F2,  QVKeyCode::F3,  QVKeyCode::F4,  QVKeyCode::F5,  QVKeyCode::F6,  QVKeyCode::F7,
    QVKeyCode::F8,  QVKeyCode::F9,  QVKeyCode::F10, QVKeyCode::F11, QVKeyCode::F12, QVKeyCode::F13, QVKeyCode::F14,
    QVKeyCode::F15, QVKeyCode::F16, QVKeyCode::F17, QVKeyCode::F18, QVKeyCode::F19,
};
constexpr char16_t kF1FunctionKeyCharacter = 0xF704;

// Keys that may serve as a hot key without Command, Option or Control: the
// function keys, and keys that type nothing a user would lose.
const QSet<int> kKeysValidWithoutModifiers = {
    QVKeyCode::ISOSection, 42 /* backslash */, QVKeyCode::Grave, QVKeyCode::F17, QVKeyCode::KeypadClear, QVKeyCode::F18,
    QVKeyCode::F19,        QVKeyCode::F5,      QVKeyCode::F6,    QVKeyCode::F7,  QVKeyCode::F3,          QVKeyCode::F8,
    QVKeyCode::F9,         QVKeyCode::F11,     QVKeyCode::F13,   QVKeyCode::F16, QVKeyCode::F14,         QVKeyCode::F10,
    QVKeyCode::F12,        QVKeyCode::F15,     QVKeyCode::F4,    QVKeyCode::F2,  QVKeyCode::F1,
};

// The highest stored modifier mask: the modifier bits are a 16-bit mask, so
// no keyboard produces a higher value.
constexpr qint64 kMaximumStoredModifiers = 0xffff;

// The integer at the start of a string, read as leniently as the settings
// always were: leading white space and a sign are skipped, reading stops at
// the first non-digit and no digits read as 0. Values beyond 32 bits stay
// beyond them (reading stops growing them), for the range check to refuse.
qint64 leadingInteger(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        if (value > qint64(INT_MAX) + 1)
            break;
    }
    return negative ? -value : value;
}

// A stored key code or modifier mask: -1 (the clear shortcut's "none") or a
// value from 0 to the maximum.
bool isStoredValueInRange(qint64 value, qint64 maximum)
{
    return value >= -1 && value <= maximum;
}

// The key-name resource, read once; a failed read is tried again next time.
std::optional<QVariantMap> &keyCodesDictionaryCache()
{
    static std::optional<QVariantMap> dictionary;
    return dictionary;
}

const QVariantMap *keyCodesDictionary()
{
    std::optional<QVariantMap> &cache = keyCodesDictionaryCache();
    if (cache)
        return &*cache;
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    const QString path
        = bundle ? bundle->pathForResource(QStringLiteral("KeyCodeTranslation"), QStringLiteral("plist")) : QString();
    const QVariant contents = path.isEmpty() ? QVariant() : QVPropertyList::readFile(path);
    if (contents.typeId() != QMetaType::QVariantMap) {
        qCWarning(lcSystem, "Unable to read KeyCodeTranslation.plist in Resources!");
        return nullptr;
    }
    cache = contents.toMap();
    return &*cache;
}

// Older layout: the key's name under its decimal key code, else the key code
// in hexadecimal.
QString stringForKeyCodeWithLegacyMap(qint32 keyCode, const QVariantMap &map)
{
    const QString name = stringForKey(map, QString::number(keyCode));
    return name.isEmpty() ? QString::number(keyCode, 16).toUpper() : name;
}

// Newer layout: a named key's localized name, else what the key types in the
// current layout (upper-cased), set in the keypad format for keypad keys.
QString stringForKeyCodeWithNewMap(qint32 keyCode, const QVariantMap &map)
{
    const QString code = QString::number(keyCode);
    const QString namedKey = stringForKey(dictionaryForKey(map, QStringLiteral("namedKeys")), code);
    if (!namedKey.isEmpty())
        return QVLocalizedStringFromTableInBundle(namedKey, kKeyCodeTranslationTable, QVBundle::resourceBundle());
    QString name = QVKeyCodeTranslator::currentTranslator().translationForKeyCode(quint16(keyCode));
    const QString upper = name.toUpper();
    if (upper.size() == name.size())
        name = upper;
    const QVariantList numPadKeys = arrayForKey(map, QStringLiteral("numPadKeys"));
    if (numPadKeys.contains(QVariant(code))) {
        const QString format = stringForKey(map, QStringLiteral("numPadKeyStringFormat"));
        if (!format.isEmpty())
            name = QString(format).replace(QLatin1String("%@"), name);
    }
    return name;
}

} // namespace

QVKeyboardShortcut QVKeyboardShortcut::shortcutWithEvent(const QKeyEvent &event)
{
    // On X11 a key event's native scan code is its X key code.
    int keyCode = -1;
    if (QVX11Keyboard *keyboard = QVX11Keyboard::shared(); keyboard && event.nativeScanCode() <= 255)
        keyCode = keyboard->keyCodeForXKeycode(quint8(event.nativeScanCode()));
    return {keyCode, QVStoredModifiersFromQtModifiers(event.modifiers())};
}

QVKeyboardShortcut QVKeyboardShortcut::shortcutWithStringRepresentation(const QString &string)
{
    if (string.isEmpty())
        return clearShortcut();
    qint64 keyCode = 0;
    qint64 modifiers = 0;
    const QStringList parts = string.split(QLatin1Char('@'));
    if (parts.size() == 2) {
        modifiers = leadingInteger(parts.at(0));
        keyCode = leadingInteger(parts.at(1));
    } else {
        // The older form: modifier words and the key code joined by "-".
        QStringList words = string.split(QLatin1Char('-'));
        keyCode = leadingInteger(words.takeLast());
        const QSet<QString> modifierWords(words.cbegin(), words.cend());
        if (modifierWords.contains(QStringLiteral("Command")))
            modifiers += QVStoredModifier::command;
        if (modifierWords.contains(QStringLiteral("Control")))
            modifiers += QVStoredModifier::control;
        if (modifierWords.contains(QStringLiteral("Shift")))
            modifiers += QVStoredModifier::shift;
        if (modifierWords.contains(QStringLiteral("Option")))
            modifiers += QVStoredModifier::option;
    }
    // A key code or mask out of range names no key: cut to the bits that the
    // display, the grab and the translator read, it would stand for another
    // key ("256@65585" for Command-Space). It is no shortcut at all.
    if (!isStoredValueInRange(keyCode, QVKeyCode::maximum) || !isStoredValueInRange(modifiers, kMaximumStoredModifiers))
        return clearShortcut();
    return {qint32(keyCode), qint32(modifiers)};
}

QString QVKeyboardShortcut::stringRepresentation() const
{
    return QStringLiteral("%1@%2").arg(m_modifiers).arg(m_keyCode);
}

bool QVKeyboardShortcut::isValidHotKeyShortcut() const
{
    if (!isValidShortcut())
        return false;
    if (m_modifiers & (QVStoredModifier::command | QVStoredModifier::option | QVStoredModifier::control))
        return true;
    return kKeysValidWithoutModifiers.contains(m_keyCode);
}

bool QVKeyboardShortcut::isConflictingWithSystemShortcut() const
{
    if (!isValidShortcut())
        return false;
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    return keyboard && keyboard->isGrabbedByAnotherClient(m_keyCode, m_modifiers);
}

Qt::KeyboardModifiers QVKeyboardShortcut::modifierFlags() const
{
    return QVQtModifiersFromStoredModifiers(m_modifiers);
}

QString QVKeyboardShortcut::keyEquivalent() const
{
    for (size_t i = 0; i < kFunctionKeys.size(); ++i) {
        if (kFunctionKeys[i] == m_keyCode)
            return QString(QChar(char16_t(kF1FunctionKeyCharacter + i)));
    }
    if (m_keyCode < 0 || m_keyCode > 0xffff)
        return QString();
    return QVKeyCodeTranslator::currentTranslator().rawTranslationForKeyCode(quint16(m_keyCode), {});
}

QString QVKeyboardShortcut::displayName() const
{
    if (!isValidShortcut())
        return QString();
    // As the desktop's own shortcut settings write them: "Ctrl+Alt+Space".
    return displayNameParts().join(u'+');
}

QStringList QVKeyboardShortcut::displayNameParts() const
{
    if (!isValidShortcut())
        return {};
    QStringList parts = modifierNames(m_modifiers);
    parts.append(stringForKeyCode(m_keyCode));
    return parts;
}

QString QVKeyboardShortcut::description() const
{
    return QStringLiteral("<QVKeyboardShortcut: %1>").arg(displayName());
}

QStringList QVKeyboardShortcut::modifierNames(qint32 modifiers)
{
    // The desktops' order (Qt's native text of a key sequence has it too),
    // each named as the key itself is in the key-name table: Command is the
    // Super key here and Option the Alt key.
    static const std::pair<qint32, const char *> names[] = {
        {QVStoredModifier::control, "Ctrl"},
        {QVStoredModifier::option, "Alt"},
        {QVStoredModifier::shift, "Shift"},
        {QVStoredModifier::command, "Super"},
    };
    QStringList words;
    for (const auto &[bit, name] : names) {
        if (modifiers & bit)
            words.append(QVLocalizedStringFromTableInBundle(QString::fromLatin1(name), kKeyCodeTranslationTable,
                                                            QVBundle::resourceBundle()));
    }
    return words;
}

QString QVKeyboardShortcut::stringForKeyCode(qint32 keyCode)
{
    static const QVariantMap empty;
    const QVariantMap *dictionary = keyCodesDictionary();
    const QVariantMap &map = dictionary ? *dictionary : empty;
    const bool newLayout = integerForKey(map, QStringLiteral("version")) >= 1;
    const QString name
        = newLayout ? stringForKeyCodeWithNewMap(keyCode, map) : stringForKeyCodeWithLegacyMap(keyCode, map);
    return name.isEmpty() ? QStringLiteral("<%1>").arg(keyCode) : name;
}

void QVKeyboardShortcut::resetKeyCodesDictionaryForTesting()
{
    keyCodesDictionaryCache().reset();
}

} // namespace zinnor
