/*
 * Finds out which key combinations the desktop uses for its own launchers. currentShortcuts()
 * picks the desktop: for GNOME the settings come as GVariant text from the gsettings program, for
 * Plasma from a KConfig file. Each key name is then turned into an xkb key symbol and searched for
 * in the keyboard layout to get a virtual key code. Throughout, "could not be read" (nullopt)
 * leads to the desktop's defaults, while "read, but empty" means that the shortcut is switched
 * off. A key code of -1 stands for a combination without a usable key.
 */
#include "QVDesktopLauncherShortcuts.h"

#include "QVEventModifierFlags.h"
#include "QVIniFile.h"
#include "QVKeyCodes.h"
#include "QVPortalKeys.h"
#include "QVSystemLogging.h"
#include "QVSystemSettings.h"
#include "QVTaskOutput.h"
#include "QVX11Keyboard.h"

#include <QHash>
#include <QKeySequence>
#include <QProcess>
#include <QStandardPaths>
#include <xkbcommon/xkbcommon-keysyms.h>
#include <xkbcommon/xkbcommon.h>

namespace zinnor {

namespace {

// How long gsettings may take to answer; it reads a local database and
// answers in milliseconds, so only a hung session bus comes near this.
constexpr int GSettingsTimeoutMs = 3000;

const QString OverviewName = QStringLiteral("overview");
const QString RunDialogName = QStringLiteral("run-dialog");
const QString KRunnerName = QStringLiteral("krunner");

// The desktops' own settings when theirs cannot be read.
const QString DefaultOverlayKey = QStringLiteral("Super_L");
// In GTK's notation, for keyOfAccelerator(); the KRunner defaults below are in Qt's portable
// notation, for keyOfPortableKeySequence(). The two parsers do not understand each other's form.
const QString DefaultRunDialogAccelerator = QStringLiteral("<Alt>F2");
const QStringList DefaultKRunnerKeys = {QStringLiteral("Alt+Space"), QStringLiteral("Alt+F2")};

} // namespace

// Runs a process and waits for it, so the caller can be held up for as long as GSettingsTimeoutMs.
// The result is still GVariant text with its quotes, to be parsed by stringsOfGVariantText().
std::optional<QString> QVGSettingsValue(const QString &schema, const QString &key)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("get"), schema, key});
    // With the null device as input the child cannot wait for typing, and its error messages stay
    // out of the application's own output.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    bool timedOut = false;
    const QString output = QVTaskOutput::standardOutputOfLaunchedTask(process, QStringConverter::Utf8, nullptr,
                                                                      GSettingsTimeoutMs, &timedOut);
    // Tested before the general failure below because only a timeout is worth a warning; a missing
    // program or key is ordinary on other desktops.
    if (timedOut) {
        qCWarning(lcSystem, "gsettings did not answer for %s %s", qUtf8Printable(schema), qUtf8Printable(key));
        return std::nullopt;
    }
    // Not started, failed, or an answer that is not UTF-8.
    if (output.isNull() || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return output.trimmed();
}

namespace {

quint64 modifierFlagOfAcceleratorName(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == u"shift")
        return QVEventModifierFlag::shift;
    if (lower == u"control" || lower == u"ctrl" || lower == u"ctl" || lower == u"primary")
        return QVEventModifierFlag::control;
    if (lower == u"alt" || lower == u"mod1")
        return QVEventModifierFlag::option;
    if (lower == u"super" || lower == u"mod4" || lower == u"meta")
        return QVEventModifierFlag::command;
    // An unknown modifier is marked and not dropped; otherwise "<Hyper>space" would come out as a
    // plain space.
    return QVDesktopLauncherShortcuts::OtherModifierFlag;
}

bool isModifierKeysym(xkb_keysym_t keysym)
{
    // The first range also holds the Super keys and Caps Lock, so Super_L, the default overlay
    // key, counts as a modifier.
    return (keysym >= XKB_KEY_Shift_L && keysym <= XKB_KEY_Hyper_R)
        || (keysym >= XKB_KEY_ISO_Lock && keysym <= XKB_KEY_ISO_Last_Group_Lock) || keysym == XKB_KEY_Mode_switch
        || keysym == XKB_KEY_Num_Lock;
}

// The virtual key code of the physical key that types the key symbol in the
// current layout, without Shift or (when shifted is given) with it; -1 when
// no key types it.
qint32 keyCodeForKeysym(xkb_keysym_t keysym, bool *shifted)
{
    QVX11Keyboard *keyboard = QVX11Keyboard::shared();
    // Without an X11 keyboard the search uses the default keymap and its first layout, and finds
    // keys by their xkb names and not by X keycodes.
    xkb_keymap *keymap = keyboard ? keyboard->keymap() : QVDefaultKeymap();
    if (!keymap)
        return -1;
    const xkb_layout_index_t layout = keyboard ? keyboard->currentLayout() : 0;
    // The level is the outer loop, so every key is tried without Shift before any is tried with
    // it. On a US layout "exclam" is found only in the second pass, on the key of "1", and sets
    // shifted.
    for (const xkb_level_index_t level : {0u, 1u}) {
        for (int keyCode = 0; keyCode <= QVKeyCode::maximum; ++keyCode) {
            xkb_keycode_t xkbKeycode = XKB_KEYCODE_INVALID;
            if (keyboard) {
                xkbKeycode = keyboard->xKeycodeForKeyCode(keyCode);
            } else if (const char *name = QVKeyCode::xkbKeyName(keyCode)) {
                xkbKeycode = xkb_keymap_key_by_name(keymap, name);
            }
            // Virtual key codes that have no key on this keyboard are passed over.
            if (xkbKeycode == XKB_KEYCODE_INVALID || xkbKeycode == 0)
                continue;
            const xkb_keysym_t *symbols = nullptr;
            const int count = xkb_keymap_key_get_syms_by_level(keymap, xkbKeycode, layout, level, &symbols);
            for (int i = 0; i < count; ++i) {
                // shifted is written only on a match, so the caller has to initialise it.
                if (symbols[i] == keysym) {
                    *shifted = level == 1;
                    return keyCode;
                }
            }
        }
    }
    return -1;
}

QVDesktopLauncherShortcuts::Key keyOfKeysym(xkb_keysym_t keysym, quint64 modifierFlags)
{
    // A lone modifier is no key combination.
    if (keysym == XKB_KEY_NoSymbol || isModifierKeysym(keysym))
        return {-1, modifierFlags};
    bool shifted = false;
    // The symbol is lowered first, so "A" finds the same key as "a" and does not bring in Shift by
    // itself.
    const qint32 keyCode = keyCodeForKeysym(xkb_keysym_to_lower(keysym), &shifted);
    if (keyCode < 0)
        return {-1, modifierFlags};
    // A symbol that needs Shift adds it to the flags: on a US layout "<Alt>question" becomes the
    // slash key with option and shift.
    return {keyCode, modifierFlags | (shifted ? quint64(QVEventModifierFlag::shift) : 0)};
}

xkb_keysym_t keysymOfQtKey(int key)
{
    // Qt's codes for these keys have no arithmetic relation to the xkb symbols, so they need a
    // table; function keys and characters are computed below.
    static const QHash<int, xkb_keysym_t> namedKeys = {
        {Qt::Key_Escape, XKB_KEY_Escape},
        {Qt::Key_Tab, XKB_KEY_Tab},
        {Qt::Key_Backtab, XKB_KEY_ISO_Left_Tab},
        {Qt::Key_Backspace, XKB_KEY_BackSpace},
        {Qt::Key_Return, XKB_KEY_Return},
        {Qt::Key_Enter, XKB_KEY_KP_Enter},
        {Qt::Key_Insert, XKB_KEY_Insert},
        {Qt::Key_Delete, XKB_KEY_Delete},
        {Qt::Key_Pause, XKB_KEY_Pause},
        {Qt::Key_Print, XKB_KEY_Print},
        {Qt::Key_SysReq, XKB_KEY_Sys_Req},
        {Qt::Key_Clear, XKB_KEY_Clear},
        {Qt::Key_Home, XKB_KEY_Home},
        {Qt::Key_End, XKB_KEY_End},
        {Qt::Key_Left, XKB_KEY_Left},
        {Qt::Key_Up, XKB_KEY_Up},
        {Qt::Key_Right, XKB_KEY_Right},
        {Qt::Key_Down, XKB_KEY_Down},
        {Qt::Key_PageUp, XKB_KEY_Prior},
        {Qt::Key_PageDown, XKB_KEY_Next},
        {Qt::Key_Menu, XKB_KEY_Menu},
        {Qt::Key_Search, XKB_KEY_XF86Search},
    };
    if (const auto it = namedKeys.constFind(key); it != namedKeys.cend())
        return *it;
    // Both numberings run without gaps from F1 to F35, so the offset carries over: Qt's F2 is one
    // past F1 and gives XKB_KEY_F1 + 1.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XKB_KEY_F1 + xkb_keysym_t(key - Qt::Key_F1);
    // Keys below this are characters (Qt names letters by their capitals).
    if (key > 0 && key < 0x01000000)
        return xkb_utf32_to_keysym(uint32_t(QChar::toLower(char32_t(key))));
    return XKB_KEY_NoSymbol;
}

// The fields of a KConfig list value ("a,b\,c" → "a", "b,c"), with its
// escapes resolved ("\t" is a tab).
QStringList kconfigListFields(const QString &value)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == u',') {
            fields << field;
            field.clear();
        } else if (c == u'\\' && i + 1 < value.size()) {
            // An escape without a meaning of its own yields the character itself, which covers
            // "\," and a doubled backslash. A lone backslash at the end of the value is kept as it
            // is.
            const QChar escaped = value.at(++i);
            field += escaped == u't' ? QChar(u'\t')
                : escaped == u'n'    ? QChar(u'\n')
                : escaped == u'r'    ? QChar(u'\r')
                : escaped == u's'    ? QChar(u' ')
                                     : escaped;
        } else {
            field += c;
        }
    }
    // The last field has no comma after it. It is added even when empty, so the result has at
    // least one field.
    fields << field;
    return fields;
}

// Reads a quoted GVariant string at i (at its opening quote); moves i past it.
std::optional<QString> readGVariantString(QStringView text, qsizetype &i)
{
    // The caller must have checked that i is inside the text and at a quote. The string ends only
    // at the same kind of quote, so "it's" in double quotes keeps its apostrophe.
    const QChar quote = text.at(i);
    QString result;
    for (++i; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == quote) {
            ++i;
            return result;
        }
        if (c != u'\\') {
            result += c;
            continue;
        }
        // A backslash as the last character leaves the escape unfinished, and the text is
        // rejected.
        if (++i >= text.size())
            return std::nullopt;
        const QChar escaped = text.at(i);
        if (escaped == u'u' || escaped == u'U') {
            const qsizetype digits = escaped == u'u' ? 4 : 8;
            bool ok = false;
            const uint code = text.mid(i + 1, digits).toUInt(&ok, 16);
            // i is at the "u", so the last digit is at i + digits and must lie inside the text;
            // mid() would otherwise hand over fewer digits and they might still parse. Values past
            // the last Unicode code point are refused too.
            if (!ok || i + digits >= text.size() || code > 0x10ffff)
                return std::nullopt;
            const char32_t character = char32_t(code);
            result += QString::fromUcs4(&character, 1);
            i += digits;
            continue;
        }
        switch (escaped.unicode()) {
        case u'n':
            result += u'\n';
            break;
        case u't':
            result += u'\t';
            break;
        case u'r':
            result += u'\r';
            break;
        case u'f':
            result += u'\f';
            break;
        case u'v':
            result += u'\v';
            break;
        case u'b':
            result += u'\b';
            break;
        case u'a':
            result += u'\a';
            break;
        default:
            // Covers an escaped quote or backslash, which stand for themselves.
            result += escaped;
            break;
        }
    }
    // The text ended before the closing quote.
    return std::nullopt;
}

void skipSpaces(QStringView text, qsizetype &i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
}

} // namespace

// Accepts one quoted string or a list of them. "@as []" gives an empty list, which callers take as
// "no shortcut", whereas nullopt means that the text was not understood and makes them use a
// default.
std::optional<QStringList> QVDesktopLauncherShortcuts::stringsOfGVariantText(const QString &text)
{
    QStringView view = QStringView(text).trimmed();
    // A type annotation ("@as []") comes before the value.
    if (view.startsWith(u'@')) {
        qsizetype end = 0;
        while (end < view.size() && !view.at(end).isSpace())
            ++end;
        view = view.mid(end).trimmed();
    }
    if (view.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    QStringList strings;
    const bool isList = view.at(0) == u'[';
    if (isList) {
        ++i;
        skipSpaces(view, i);
        // An empty list is handled apart because the loop below insists on a string first. For the
        // same reason a comma before the closing bracket is refused.
        if (i < view.size() && view.at(i) == u']') {
            ++i;
        } else {
            for (;;) {
                skipSpaces(view, i);
                if (i >= view.size() || (view.at(i) != u'\'' && view.at(i) != u'"'))
                    return std::nullopt;
                const std::optional<QString> string = readGVariantString(view, i);
                if (!string)
                    return std::nullopt;
                strings << *string;
                skipSpaces(view, i);
                if (i < view.size() && view.at(i) == u',') {
                    ++i;
                    continue;
                }
                if (i < view.size() && view.at(i) == u']') {
                    ++i;
                    break;
                }
                return std::nullopt;
            }
        }
    } else {
        if (view.at(0) != u'\'' && view.at(0) != u'"')
            return std::nullopt;
        const std::optional<QString> string = readGVariantString(view, i);
        if (!string)
            return std::nullopt;
        strings << *string;
    }
    skipSpaces(view, i);
    // Anything left after the value makes the whole text invalid, so "'a' 'b'" is not read as just
    // "a".
    if (i != view.size())
        return std::nullopt;
    return strings;
}

QVDesktopLauncherShortcuts::Key QVDesktopLauncherShortcuts::keyOfKeysymName(const QString &name)
{
    const QByteArray bytes = name.trimmed().toUtf8();
    if (bytes.isEmpty())
        return {};
    // The exact name is tried first, since xkb has names that differ only in case, such as "a" and
    // "A". Only when that fails does a loose match accept spellings like "super_l".
    xkb_keysym_t keysym = xkb_keysym_from_name(bytes.constData(), XKB_KEYSYM_NO_FLAGS);
    if (keysym == XKB_KEY_NoSymbol)
        keysym = xkb_keysym_from_name(bytes.constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    return keyOfKeysym(keysym, 0);
}

// Strips the leading "<...>" groups and takes the rest as a key name: "<Primary><Alt>t" gives
// control, then option, then the key of "t". A group without its ">" yields a default Key.
QVDesktopLauncherShortcuts::Key QVDesktopLauncherShortcuts::keyOfAccelerator(const QString &accelerator)
{
    quint64 modifierFlags = 0;
    qsizetype i = 0;
    while (i < accelerator.size() && accelerator.at(i) == u'<') {
        const qsizetype end = accelerator.indexOf(u'>', i);
        if (end < 0)
            return {};
        modifierFlags |= modifierFlagOfAcceleratorName(accelerator.mid(i + 1, end - i - 1));
        i = end + 1;
    }
    Key key = keyOfKeysymName(accelerator.mid(i));
    // Combined and not assigned, because the key lookup may already have set shift for a symbol
    // that needs it.
    key.modifierFlags |= modifierFlags;
    return key;
}

QVDesktopLauncherShortcuts::Key QVDesktopLauncherShortcuts::keyOfPortableKeySequence(const QString &text)
{
    const QKeySequence sequence = QKeySequence::fromString(text.trimmed(), QKeySequence::PortableText);
    // Only a single combination can be a hot key, so a sequence such as "Ctrl+K, Ctrl+B" is
    // refused. The count is tested first, which also keeps an empty sequence from being indexed.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown)
        return {};
    const QKeyCombination combination = sequence[0];
    // The keypad bit tells where a key sits and not that a modifier is held, so it is removed
    // before the conversion.
    const quint64 modifierFlags
        = QVEventModifierFlagsFromQtModifiers(combination.keyboardModifiers() & ~Qt::KeypadModifier);
    return keyOfKeysym(keysymOfQtKey(combination.key()), modifierFlags);
}

// Returns nullopt when the file cannot be read or has none of the entries, and an empty list when
// the shortcut is there but switched off; plasmaShortcuts() depends on the difference.
std::optional<QStringList> QVDesktopLauncherShortcuts::plasmaLauncherKeys(const QString &configFile)
{
    const std::optional<QVariantMap> groups = dictionaryWithContentsOfIniFile(configFile);
    if (!groups)
        return std::nullopt;
    const std::pair<const char *, const char *> entries[] = {
        {"org.kde.krunner.desktop", "_launch"},
        {"krunner.desktop", "_launch"},
        {"krunner", "run command"},
    };
    // The first entry present decides, even if it is switched off; later ones are then not looked
    // at. A missing group becomes an empty map, whose value is invalid.
    for (const auto &[group, key] : entries) {
        const QVariant value = groups->value(QLatin1String(group)).toMap().value(QLatin1String(key));
        if (!value.isValid())
            continue;
        // "<current keys>,<default keys>,<name>"; the keys are separated by tabs.
        const QString current = kconfigListFields(value.toString()).value(0).trimmed();
        if (current.isEmpty() || current == u"none")
            return QStringList();
        QStringList keys;
        // For the fields "Alt+Space<tab>Alt+F2", "Alt+Space" and a name, only the first is used,
        // and it splits into the two keys "Alt+Space" and "Alt+F2". The list escapes must already
        // be resolved, or the tab would still be a backslash and a "t".
        for (const QString &part : current.split(u'\t', Qt::SkipEmptyParts)) {
            if (!part.trimmed().isEmpty())
                keys << part.trimmed();
        }
        return keys;
    }
    return std::nullopt;
}

// Runs gsettings twice, one call after the other, so a hung session bus can cost two timeouts.
QList<QVDesktopLauncherShortcut> QVDesktopLauncherShortcuts::gnomeShortcuts()
{
    QList<QVDesktopLauncherShortcut> shortcuts;

    const std::optional<QString> overlayText
        = QVGSettingsValue(QStringLiteral("org.gnome.mutter"), QStringLiteral("overlay-key"));
    std::optional<QStringList> overlay = overlayText ? stringsOfGVariantText(*overlayText) : std::nullopt;
    // The overlay key is a single string; any other count is treated like an unreadable setting.
    if (!overlay || overlay->size() != 1)
        overlay = QStringList{DefaultOverlayKey};
    const QString overlayKey = overlay->first().trimmed();
    // An empty string is a real answer and means switched off, so it must not fall back to the
    // default.
    if (overlayKey.isEmpty() || overlayKey == u"disabled") {
        shortcuts.append({OverviewName, false});
    } else {
        // With the default Super_L the key code is -1, as a lone modifier has none, yet the entry
        // is still listed as active.
        const Key key = keyOfKeysymName(overlayKey);
        shortcuts.append({OverviewName, true, key.keyCode, key.modifierFlags});
    }

    const std::optional<QString> runText
        = QVGSettingsValue(QStringLiteral("org.gnome.desktop.wm.keybindings"), QStringLiteral("panel-run-dialog"));
    // Only a missing or unreadable setting brings in the default. An empty list that was read
    // stays empty and ends in the inactive entry below.
    const QStringList accelerators
        = (runText ? stringsOfGVariantText(*runText) : std::nullopt).value_or(QStringList{DefaultRunDialogAccelerator});
    bool anyAccelerator = false;
    for (const QString &accelerator : accelerators) {
        if (accelerator.trimmed().isEmpty() || accelerator.trimmed() == u"disabled")
            continue;
        const Key key = keyOfAccelerator(accelerator.trimmed());
        shortcuts.append({RunDialogName, true, key.keyCode, key.modifierFlags});
        anyAccelerator = true;
    }
    // One inactive entry is added when no accelerator remains, so the run dialog appears in the
    // result in every case.
    if (!anyAccelerator)
        shortcuts.append({RunDialogName, false});
    return shortcuts;
}

QList<QVDesktopLauncherShortcut> QVDesktopLauncherShortcuts::plasmaShortcuts(const QString &configFile)
{
    // The defaults apply only to nullopt. An empty list passes through and leads to the single
    // inactive entry after the loop.
    const QStringList keys = plasmaLauncherKeys(configFile).value_or(DefaultKRunnerKeys);
    QList<QVDesktopLauncherShortcut> shortcuts;
    for (const QString &text : keys) {
        const Key key = keyOfPortableKeySequence(text);
        shortcuts.append({KRunnerName, true, key.keyCode, key.modifierFlags});
    }
    if (shortcuts.isEmpty())
        shortcuts.append({KRunnerName, false});
    return shortcuts;
}

// Nothing is cached here: each call reads the settings anew, so it sees changes but may block on
// GNOME. An unknown desktop gives an empty list, not inactive entries.
QList<QVDesktopLauncherShortcut> QVDesktopLauncherShortcuts::currentShortcuts()
{
    switch (QVCurrentSettingsDesktop()) {
    case QVSettingsDesktop::gnome:
        return gnomeShortcuts();
    case QVSettingsDesktop::kde:
        return plasmaShortcuts(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + QStringLiteral("/kglobalshortcutsrc"));
    case QVSettingsDesktop::unknown:
        break;
    }
    return {};
}

} // namespace zinnor
