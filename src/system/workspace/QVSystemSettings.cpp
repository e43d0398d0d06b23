/*
 * Turns a pane value, with or without an anchor, into a two-byte number and back, and into the
 * command that opens it in GNOME's or Plasma's settings application. To open a pane, the running
 * desktop is read from the environment, panelName looks the value up in that desktop's table, and
 * the resulting command is started detached. The stored numbers and the anchor names both rest on
 * enumerator positions, so the order of the enumerations in the header is part of the stored
 * format. The lookup tables are constant once built.
 */
#include "QVSystemSettings.h"

#include "QVDispatchQueue.h"
#include "QVLocalization.h"
#include "QVSystemLogging.h"

#include <QProcess>

#include <array>
#include <map>

namespace zinnor {

namespace {

using Pane = QVSystemSettings::Pane;
using SecurityAnchor = QVSystemSettings::SecurityAnchor;
using KeyboardAnchor = QVSystemSettings::KeyboardAnchor;
using DesktopAnchor = QVSystemSettings::DesktopAnchor;
using AccessibilityAnchor = QVSystemSettings::AccessibilityAnchor;

// Each count is taken from the last enumerator, so an anchor appended after it must be named here
// too. Appending also moves the stored code for no anchor: security has 33 anchors and stores 289
// without one, and with a 34th anchor a stored 289 would be read as that new anchor.
constexpr quint8 kAccessibilityAnchorCount = quint8(AccessibilityAnchor::shortcut) + 1;
constexpr quint8 kSecurityAnchorCount = quint8(SecurityAnchor::lockdownMode) + 1;
constexpr quint8 kKeyboardAnchorCount = quint8(KeyboardAnchor::useSmartQuotes) + 1;
constexpr quint8 kDesktopAnchorCount = quint8(DesktopAnchor::windows) + 1;
constexpr quint8 kFirstPlainPane = quint8(Pane::about);
constexpr quint8 kLastPlainPane = quint8(Pane::wifi);
constexpr quint8 kPlainPaneCode = 4;

// The count doubles as the low byte that means no anchor, one past the last valid position. It is
// 0 for panes that carry no anchors.
quint8 anchorCount(Pane pane)
{
    switch (pane) {
    case Pane::accessibility:
        return kAccessibilityAnchorCount;
    case Pane::security:
        return kSecurityAnchorCount;
    case Pane::keyboard:
        return kKeyboardAnchorCount;
    case Pane::desktopAndDock:
        return kDesktopAnchorCount;
    default:
        return 0;
    }
}

// Indexed by the enumerator's value, so the entries must keep the enumeration's order. The names
// cannot be derived from the enumerators: fullDiskAccess, at position 15, is "Privacy_AllFiles".
// An entry too many does not compile, but one too few compiles and leaves a null pointer at the
// end.
const std::array<const char *, kSecurityAnchorCount> kSecurityAnchorNames = {
    "General",
    "FDE",
    "Firewall",
    "Privacy",
    "Advanced",
    "Privacy_LocationServices",
    "Privacy_Contacts",
    "Privacy_Calendars",
    "Privacy_Reminders",
    "Privacy_Photos",
    "Privacy_Camera",
    "Privacy_Microphone",
    "Privacy_SpeechRecognition",
    "Privacy_Accessibility",
    "Privacy_ListenEvent",
    "Privacy_AllFiles",
    "Privacy_FilesAndFolders",
    "Privacy_ScreenCapture",
    "Privacy_Automation",
    "Privacy_DevTools",
    "Privacy_Advertising",
    "Privacy_Analytics",
    "Privacy_Bluetooth",
    "Privacy_Media",
    "Privacy_HomeKit",
    "Privacy_Focus",
    "Privacy_AppBundles",
    "Privacy_PasskeyAccess",
    "Security",
    "Privacy_SystemServices",
    "FileVault",
    "Privacy_NudityDetection",
    "LockdownMode",
};
const std::array<const char *, kKeyboardAnchorCount> kKeyboardAnchorNames = {
    "Dictation", "FunctionKeys", "InputSources",     "Keyboard",         "ModifierKeys",
    "Shortcuts", "Spelling",     "TextReplacements", "TouchBarSettings", "UseSmartQuotes",
};
const std::array<const char *, kDesktopAnchorCount> kDesktopAnchorNames = {
    "Applications", "Desktop",      "Dock",    "HotCorners", "MissionControl",
    "Shortcuts",    "StageManager", "Widgets", "Windows",
};

// The position of the matching name is the enumerator's value: "Privacy_Contacts" is found at 6,
// which is contacts. The comparison is exact and case-sensitive, so "hotcorners" finds nothing.
template<typename Anchor, size_t N>
std::optional<Anchor> anchorFromName(const std::array<const char *, N> &names, const QString &name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return Anchor(i);
    }
    return std::nullopt;
}

// --- The desktops' settings applications ------------------------------------
//
// GNOME's control center takes a panel name, Plasma's system settings a
// module name. A pane maps to the panel that shows the same settings; an
// anchor, where the desktop splits a pane otherwise, to a panel of its own.

struct DesktopPanes
{
    // The tables below fill these maps by position, so the order of the fields matters. There is
    // no map for desktopAndDock anchors; those open the pane itself. A pane missing here cannot be
    // opened on that desktop unless its anchor has an entry.
    std::map<Pane, QString> panes;
    std::map<SecurityAnchor, QString> securityAnchors;
    std::map<KeyboardAnchor, QString> keyboardAnchors;
    std::map<AccessibilityAnchor, QString> accessibilityAnchors;
};

// Built on the first call and shared afterwards; the language makes that first construction
// thread-safe. Several panes may share a panel, as battery, energySaver and screenSaver share
// "power".
const DesktopPanes &gnomePanes()
{
    static const DesktopPanes table = {
        {
            {Pane::accessibility, QStringLiteral("universal-access")},
            {Pane::security, QStringLiteral("privacy")},
            {Pane::keyboard, QStringLiteral("keyboard")},
            {Pane::desktopAndDock, QStringLiteral("multitasking")},
            {Pane::about, QStringLiteral("info-overview")},
            {Pane::appearance, QStringLiteral("background")},
            {Pane::battery, QStringLiteral("power")},
            {Pane::bluetooth, QStringLiteral("bluetooth")},
            {Pane::dateTime, QStringLiteral("datetime")},
            {Pane::desktop, QStringLiteral("multitasking")},
            {Pane::displays, QStringLiteral("display")},
            {Pane::dock, QStringLiteral("multitasking")},
            {Pane::energySaver, QStringLiteral("power")},
            {Pane::focus, QStringLiteral("notifications")},
            {Pane::general, QStringLiteral("info-overview")},
            {Pane::internetAccounts, QStringLiteral("online-accounts")},
            {Pane::localization, QStringLiteral("region")},
            {Pane::loginItems, QStringLiteral("applications")},
            {Pane::missionControl, QStringLiteral("multitasking")},
            {Pane::mouse, QStringLiteral("mouse")},
            {Pane::network, QStringLiteral("network")},
            {Pane::notifications, QStringLiteral("notifications")},
            {Pane::opticalDisks, QStringLiteral("removable-media")},
            {Pane::printers, QStringLiteral("printers")},
            {Pane::screenSaver, QStringLiteral("power")},
            {Pane::sharing, QStringLiteral("sharing")},
            {Pane::sound, QStringLiteral("sound")},
            {Pane::spotlight, QStringLiteral("search")},
            {Pane::storage, QStringLiteral("usage")},
            {Pane::trackpad, QStringLiteral("mouse")},
            {Pane::users, QStringLiteral("user-accounts")},
            {Pane::vpn, QStringLiteral("network")},
            {Pane::wallpaper, QStringLiteral("background")},
            {Pane::wifi, QStringLiteral("wifi")},
        },
        {
            {SecurityAnchor::locationServices, QStringLiteral("location")},
            {SecurityAnchor::camera, QStringLiteral("camera")},
            {SecurityAnchor::microphone, QStringLiteral("microphone")},
            {SecurityAnchor::diagnostics, QStringLiteral("diagnostics")},
            {SecurityAnchor::bluetooth, QStringLiteral("bluetooth")},
        },
        {},
        {},
    };
    return table;
}

// Security has no entry here, neither as a pane nor through anchors, so no security value yields a
// command on Plasma.
const DesktopPanes &kdePanes()
{
    static const DesktopPanes table = {
        {
            {Pane::accessibility, QStringLiteral("kcm_access")},
            {Pane::keyboard, QStringLiteral("kcm_keyboard")},
            {Pane::desktopAndDock, QStringLiteral("kcm_kwin_virtualdesktops")},
            {Pane::about, QStringLiteral("kcm_about-distro")},
            {Pane::appearance, QStringLiteral("kcm_lookandfeel")},
            {Pane::battery, QStringLiteral("kcm_powerdevilprofilesconfig")},
            {Pane::bluetooth, QStringLiteral("kcm_bluetooth")},
            {Pane::dateTime, QStringLiteral("kcm_clock")},
            {Pane::desktop, QStringLiteral("kcm_kwin_virtualdesktops")},
            {Pane::displays, QStringLiteral("kcm_kscreen")},
            {Pane::energySaver, QStringLiteral("kcm_powerdevilprofilesconfig")},
            {Pane::general, QStringLiteral("kcm_about-distro")},
            {Pane::internetAccounts, QStringLiteral("kcm_kaccounts")},
            {Pane::localization, QStringLiteral("kcm_regionandlang")},
            {Pane::lockScreen, QStringLiteral("kcm_screenlocker")},
            {Pane::loginItems, QStringLiteral("kcm_autostart")},
            {Pane::missionControl, QStringLiteral("kcm_kwin_virtualdesktops")},
            {Pane::mouse, QStringLiteral("kcm_mouse")},
            {Pane::network, QStringLiteral("kcm_networkmanagement")},
            {Pane::notifications, QStringLiteral("kcm_notifications")},
            {Pane::printers, QStringLiteral("kcm_printer_manager")},
            {Pane::screenSaver, QStringLiteral("kcm_screenlocker")},
            {Pane::softwareUpdate, QStringLiteral("kcm_updates")},
            {Pane::sound, QStringLiteral("kcm_pulseaudio")},
            {Pane::spotlight, QStringLiteral("kcm_plasmasearch")},
            {Pane::trackpad, QStringLiteral("kcm_touchpad")},
            {Pane::users, QStringLiteral("kcm_users")},
            {Pane::vpn, QStringLiteral("kcm_networkmanagement")},
            {Pane::wifi, QStringLiteral("kcm_networkmanagement")},
        },
        {},
        {
            {KeyboardAnchor::shortcuts, QStringLiteral("kcm_keys")},
        },
        {},
    };
    return table;
}

// An empty string means that the key has no entry, so a table must not hold an empty panel name.
template<typename Key> QString lookUp(const std::map<Key, QString> &map, Key key)
{
    const auto found = map.find(key);
    return found == map.end() ? QString() : found->second;
}

// Tries the anchor's own panel first and then the pane's. On GNOME, security with camera gives
// "camera", with general it falls back to "privacy", and with contacts it gives nothing. Keyboard
// with shortcuts gives "kcm_keys" on Plasma but falls back to "keyboard" on GNOME.
std::optional<QString> panelName(const QVSystemSettings &value, const DesktopPanes &table)
{
    const std::optional<quint8> anchor = value.anchorIndex();
    if (anchor) {
        QString panel;
        switch (value.pane()) {
        case Pane::security:
            panel = lookUp(table.securityAnchors, SecurityAnchor(*anchor));
            break;
        case Pane::keyboard:
            panel = lookUp(table.keyboardAnchors, KeyboardAnchor(*anchor));
            break;
        case Pane::accessibility:
            panel = lookUp(table.accessibilityAnchors, AccessibilityAnchor(*anchor));
            break;
        default:
            break;
        }
        if (!panel.isEmpty())
            return panel;
        // Privacy permissions that the desktop does not ask for have no
        // section to show: the pane alone would not help the user.
        if (value.pane() == Pane::security && SecurityAnchor(*anchor) != SecurityAnchor::general
            && SecurityAnchor(*anchor) != SecurityAnchor::privacy)
            return std::nullopt;
    }
    const QString panel = lookUp(table.panes, value.pane());
    if (panel.isEmpty())
        return std::nullopt;
    return panel;
}

QVError notAvailableError()
{
    return QVError(QVSystemSettingsErrorDomain, QVSystemSettingsNotAvailable,
                   QVLocalizedString(QStringLiteral("The settings of this desktop cannot be opened from here")));
}

} // namespace

// Leaves the anchor empty, also for the four panes that can carry one. The constructor is not
// explicit, so a bare Pane can be passed wherever a value is expected.
QVSystemSettings::QVSystemSettings(Pane pane)
    : m_pane(pane)
{ }

// The constructor that takes an anchor index is private, because a bare number does not tell which
// enumeration it belongs to. This function and the next three tie each pane to its own anchor
// type.
QVSystemSettings QVSystemSettings::accessibility(std::optional<AccessibilityAnchor> anchor)
{
    return QVSystemSettings(Pane::accessibility, anchor ? std::optional<quint8>(quint8(*anchor)) : std::nullopt);
}

QVSystemSettings QVSystemSettings::security(std::optional<SecurityAnchor> anchor)
{
    return QVSystemSettings(Pane::security, anchor ? std::optional<quint8>(quint8(*anchor)) : std::nullopt);
}

QVSystemSettings QVSystemSettings::keyboard(std::optional<KeyboardAnchor> anchor)
{
    return QVSystemSettings(Pane::keyboard, anchor ? std::optional<quint8>(quint8(*anchor)) : std::nullopt);
}

QVSystemSettings QVSystemSettings::desktopAndDock(std::optional<DesktopAnchor> anchor)
{
    return QVSystemSettings(Pane::desktopAndDock, anchor ? std::optional<quint8>(quint8(*anchor)) : std::nullopt);
}

// Relies on the four panes with anchors being declared first, with values 0 to 3. Keyboard with
// shortcuts gives 2 * 256 + 5 = 517, and without an anchor 2 * 256 + 10 = 522. Bluetooth is the
// sixth plain pane and gives 4 * 256 + 5 = 1029.
quint16 QVSystemSettings::rawValue() const
{
    const quint8 pane = quint8(m_pane);
    if (pane >= kFirstPlainPane)
        return quint16(kPlainPaneCode << 8 | (pane - kFirstPlainPane));
    return quint16(pane << 8 | (m_anchor ? *m_anchor : anchorCount(m_pane)));
}

// Accepts exactly the numbers that rawValue produces, so a stored value survives the round trip.
// For security, 262 is contacts, 289 is no anchor and 290 is refused. Among the plain panes, 1072
// is wifi, the last one, and 1073 is refused.
std::optional<QVSystemSettings> QVSystemSettings::fromRawValue(quint16 rawValue)
{
    const quint8 code = quint8(rawValue >> 8);
    const quint8 position = quint8(rawValue & 0xff);
    if (code == kPlainPaneCode) {
        if (position > kLastPlainPane - kFirstPlainPane)
            return std::nullopt;
        return QVSystemSettings(Pane(kFirstPlainPane + position));
    }
    // Code 4 has returned above, so this refuses 5 and higher and leaves only 0 to 3 for the cast
    // to Pane.
    if (code >= kPlainPaneCode)
        return std::nullopt;
    const Pane pane = Pane(code);
    const quint8 count = anchorCount(pane);
    if (position > count)
        return std::nullopt;
    return QVSystemSettings(pane, position == count ? std::nullopt : std::optional<quint8>(position));
}

// The anchor indexes the array unchecked, so it must be a declared enumerator; the same holds for
// the two functions below.
QString QVSecurityAnchorName(QVSystemSettings::SecurityAnchor anchor)
{
    return QLatin1String(kSecurityAnchorNames[size_t(anchor)]);
}

QString QVKeyboardAnchorName(QVSystemSettings::KeyboardAnchor anchor)
{
    return QLatin1String(kKeyboardAnchorNames[size_t(anchor)]);
}

QString QVDesktopAnchorName(QVSystemSettings::DesktopAnchor anchor)
{
    return QLatin1String(kDesktopAnchorNames[size_t(anchor)]);
}

std::optional<QVSystemSettings::SecurityAnchor> QVSecurityAnchorFromName(const QString &name)
{
    return anchorFromName<SecurityAnchor>(kSecurityAnchorNames, name);
}

std::optional<QVSystemSettings::KeyboardAnchor> QVKeyboardAnchorFromName(const QString &name)
{
    return anchorFromName<KeyboardAnchor>(kKeyboardAnchorNames, name);
}

std::optional<QVSystemSettings::DesktopAnchor> QVDesktopAnchorFromName(const QString &name)
{
    return anchorFromName<DesktopAnchor>(kDesktopAnchorNames, name);
}

// The variable may hold several names separated by colons, and the first known one decides:
// "ubuntu:GNOME" gives gnome. An unset variable splits into one empty name, which matches nothing
// and gives unknown.
QVSettingsDesktop QVCurrentSettingsDesktop()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    for (const QString &desktop : desktops) {
        if (desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            return QVSettingsDesktop::gnome;
        if (desktop.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            return QVSettingsDesktop::kde;
    }
    return QVSettingsDesktop::unknown;
}

// The program comes first and the panel is its single argument, for example "gnome-control-center"
// and "sound". Nothing is started and the program's presence is not checked, so a command can
// still fail to launch.
std::optional<QStringList> QVSystemSettingsCommand(const QVSystemSettings &value, QVSettingsDesktop desktop)
{
    switch (desktop) {
    case QVSettingsDesktop::gnome:
        if (const std::optional<QString> panel = panelName(value, gnomePanes()))
            return QStringList{QStringLiteral("gnome-control-center"), *panel};
        return std::nullopt;
    case QVSettingsDesktop::kde:
        if (const std::optional<QString> module = panelName(value, kdePanes()))
            return QStringList{QStringLiteral("systemsettings"), *module};
        return std::nullopt;
    case QVSettingsDesktop::unknown:
        break;
    }
    return std::nullopt;
}

// True means that the settings application was started, not that it showed the panel, because the
// detached process is not watched. A missing counterpart and a failed start give the caller the
// same error; only the failed start is logged.
bool QVOpenSystemSettingsPane(const QVSystemSettings &value, QVError *error)
{
    const std::optional<QStringList> command = QVSystemSettingsCommand(value, QVCurrentSettingsDesktop());
    if (!command) {
        QVSetError(error, notAvailableError());
        return false;
    }
    if (!QProcess::startDetached(command->first(), command->mid(1))) {
        qCWarning(lcSystem, "Could not start %s", qUtf8Printable(command->first()));
        QVSetError(error, notAvailableError());
        return false;
    }
    return true;
}

void QVRevealSystemSettingsAnchor(const QVSystemSettings &value)
{
    // The value is captured by copy, because the caller's reference may no longer be valid when
    // the main queue runs the block. The result of opening is dropped.
    QVDispatchQueue::performAsyncOnMainQueue([value] { QVOpenSystemSettingsPane(value); });
}

// Like the other functions of this class, it passes no error and drops the result, so the caller
// does not learn whether the pane could be opened.
void QVSystemSettingsBridge::openPrivacyContactsSettings()
{
    QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::contacts));
}

void QVSystemSettingsBridge::openPrivacyCalendarsSettings()
{
    QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::calendars));
}

void QVSystemSettingsBridge::openPrivacyRemindersSettings()
{
    QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::reminders));
}

void QVSystemSettingsBridge::openPrivacyAccessibilitySettings()
{
    QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::accessibility));
}

void QVSystemSettingsBridge::openPrivacyFileAccessSettings()
{
    QVOpenSystemSettingsPane(QVSystemSettings::security(QVSystemSettings::SecurityAnchor::fullDiskAccess));
}

} // namespace zinnor
