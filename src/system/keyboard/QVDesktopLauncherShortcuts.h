// The desktop's own launcher shortcuts: the keys with which the desktop opens
// its search or its run-a-command dialog. Zinnor's activation hot key is
// compared with them (QVZRHotkey), because a key that the desktop's launcher
// holds never reaches Zinnor.
//
// Every call reads them afresh, for the running desktop (XDG_CURRENT_DESKTOP):
// - GNOME: two shortcuts, read by running "gsettings get" (found on PATH):
//     "overview"   org.gnome.mutter overlay-key (one key name; default
//                  "Super_L") — the overview with its search, the desktop's
//                  main launcher;
//     "run-dialog" org.gnome.desktop.wm.keybindings panel-run-dialog (a list
//                  of accelerators such as "<Alt>F2"; default Alt+F2) — the
//                  secondary launcher.
// - Plasma: KRunner's keys, the current ones of "_launch" in the group
//   [org.kde.krunner.desktop] or [krunner.desktop] of
//   "$XDG_CONFIG_HOME/kglobalshortcutsrc" (also "run command" of [krunner],
//   the older name): "Alt+Space\tAlt+F2,<defaults>,<name>"; default Alt+Space
//   and Alt+F2. All of them are named "krunner".
// - Other desktops: none.
// A shortcut that cannot be read (no gsettings, a missing schema, key or
// file, text that does not parse) takes its default; one that is switched
// off ("", "disabled", an empty list, "none") is there but disabled.
//
// Keys are given by name (X key symbols for GNOME, Qt's portable key names
// for Plasma); each is found on the physical keys of the current keyboard
// layout (the X11 keyboard's, else xkbcommon's default layout), a shifted
// symbol on its key with Shift. A lone modifier (GNOME's default Super_L) and
// a name that no key types have no key code: they match no combination.
//
// Main thread only (it may run gsettings and read the X11 keyboard).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

// The value of a GNOME setting as "gsettings get" prints it (found on PATH);
// nothing when gsettings is missing, fails or does not answer within three
// seconds. Any thread: it waits for the process without an event loop.
std::optional<QString> QVGSettingsValue(const QString &schema, const QString &key);

// One desktop shortcut.
struct QVDesktopLauncherShortcut
{
    QString name; // "overview", "run-dialog" or "krunner"
    bool enabled = true;
    qint32 keyCode = -1; // virtual key code; -1 when it is no key combination
    quint64 modifierFlags = 0; // event modifier flags (QVEventModifierFlags.h)

    bool operator==(const QVDesktopLauncherShortcut &other) const = default;
};

class QVDesktopLauncherShortcuts
{
public:
    // The modifier bit of a modifier that Zinnor never records (Hyper, Mod3,
    // …): a shortcut with it matches no recorded combination.
    static constexpr quint64 OtherModifierFlag = 1ull << 31;

    // The running desktop's launcher shortcuts.
    static QList<QVDesktopLauncherShortcut> currentShortcuts();
    static QList<QVDesktopLauncherShortcut> gnomeShortcuts();
    // From the given kglobalshortcutsrc.
    static QList<QVDesktopLauncherShortcut> plasmaShortcuts(const QString &configFile);

    // A key and its modifiers, as the desktop names it.
    struct Key
    {
        qint32 keyCode = -1;
        quint64 modifierFlags = 0;
        bool operator==(const Key &other) const = default;
    };
    // "<Alt>F2", "<Primary><Shift>x"
    static Key keyOfAccelerator(const QString &accelerator);
    // "F2", "space", "Super_L"
    static Key keyOfKeysymName(const QString &name);
    // "Alt+Space", "Meta+Shift+A"
    static Key keyOfPortableKeySequence(const QString &text);

    // The strings of gsettings' text of a string or a list of strings
    // ("'Super_L'", "['<Alt>F2']", "@as []"); nothing when it does not parse.
    static std::optional<QStringList> stringsOfGVariantText(const QString &text);
    // KRunner's current keys from the kglobalshortcutsrc at the path; nothing
    // when it has no entry for them (or cannot be read), an empty list when
    // they are switched off.
    static std::optional<QStringList> plasmaLauncherKeys(const QString &configFile);
};

} // namespace zinnor
