// The panes of the desktop's settings application, optionally with a section
// (an anchor): the keyboard shortcuts when the activation hot key collides
// with another shortcut, the privacy panes when access is missing, and any
// pane that the user opens as an indexed System Settings item. The hot-key
// field, the accessibility alert, the System Settings items and the settings
// window name panes with QVSystemSettings and open them here.
//
// A pane value is stored in two bytes, which other subsystems keep (the
// System Settings item of the index stores it as its pane): the high byte is
// 0 to 3 for the four panes with anchors (accessibility, security, keyboard,
// desktopAndDock) and 4 for every other pane; the low byte is the anchor's
// position in its enumeration (one past the last anchor when there is none)
// or, for the other panes, the pane's position counted from about (0) to wifi
// (48). Keyboard with the anchor shortcuts is 517, security with contacts 262.
//
// On this system the settings application is the desktop's own: GNOME's
// "gnome-control-center <panel>" or Plasma's "systemsettings <module>",
// chosen by XDG_CURRENT_DESKTOP. A pane or anchor without a counterpart
// there opens the nearest pane that has one, or cannot be opened; other
// desktops cannot be opened from here. Both the URL form and the script form
// of opening become the same launch of the settings application.
#pragma once

#include "QVError.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zinnor {

inline const QString QVSystemSettingsErrorDomain = QStringLiteral("QVSystemSettingsErrorDomain");

enum QVSystemSettingsErrorCode : qint64 {
    QVSystemSettingsNotAvailable = 1, // no settings application or no counterpart of the pane
};

class QVSystemSettings
{
public:
    // The panes in declaration order; the first four carry anchors.
    enum class Pane : quint8 {
        accessibility,
        security,
        keyboard,
        desktopAndDock,
        about,
        airDrop,
        appearance,
        appleID,
        battery,
        bluetooth,
        controlCenter,
        coverage,
        dateTime,
        desktop,
        displays,
        dock,
        energySaver,
        extensions,
        familySharing,
        focus,
        gameCenter,
        general,
        internetAccounts,
        localization,
        lockScreen,
        loginItems,
        missionControl,
        mouse,
        network,
        notifications,
        opticalDisks,
        passwords,
        printers,
        profiles,
        screenSaver,
        screenTime,
        sharing,
        sidecar,
        siri,
        softwareUpdate,
        sound,
        spotlight,
        startupDisk,
        storage,
        timeMachine,
        touchID,
        trackpad,
        transferReset,
        users,
        vpn,
        wallet,
        wallpaper,
        wifi,
    };
    enum class AccessibilityAnchor : quint8 {
        overview,
        voiceOver,
        zoom,
        hoverText,
        display,
        cursor,
        colorFilters,
        spokenContent,
        descriptions,
        audio,
        rtt,
        captions,
        dictation,
        voiceControl,
        keyboard,
        virtualKeyboard,
        dwell,
        pointerControl,
        mouse,
        pointerActions,
        headPointer,
        switchControl,
        liveSpeech,
        personalVoice,
        vocalShortcuts,
        siri,
        shortcut,
    };
    enum class SecurityAnchor : quint8 {
        general,
        fullDiskEncryption,
        firewall,
        privacy,
        advanced,
        locationServices,
        contacts,
        calendars,
        reminders,
        photos,
        camera,
        microphone,
        speechRecognition,
        accessibility,
        inputMonitoring,
        fullDiskAccess,
        filesAndFolders,
        screenRecording,
        automation,
        developerTools,
        advertising,
        diagnostics,
        bluetooth,
        music,
        homeKit,
        focus,
        appManagement,
        passkeys,
        security,
        systemServices,
        fileVault,
        sensitiveContent,
        lockdownMode,
    };
    enum class KeyboardAnchor : quint8 {
        dictation,
        functionKeys,
        inputSources,
        keyboard,
        modifierKeys,
        shortcuts,
        spelling,
        textReplacements,
        touchBarSettings,
        useSmartQuotes,
    };
    enum class DesktopAnchor : quint8 {
        applications,
        desktop,
        dock,
        hotCorners,
        missionControl,
        shortcuts,
        stageManager,
        widgets,
        windows,
    };

    // A pane without anchor.
    QVSystemSettings(Pane pane);
    // The four panes with an anchor.
    static QVSystemSettings accessibility(std::optional<AccessibilityAnchor> anchor = std::nullopt);
    static QVSystemSettings security(std::optional<SecurityAnchor> anchor = std::nullopt);
    static QVSystemSettings keyboard(std::optional<KeyboardAnchor> anchor = std::nullopt);
    static QVSystemSettings desktopAndDock(std::optional<DesktopAnchor> anchor = std::nullopt);

    // The stored two-byte form and back; nothing for a value no pane has.
    quint16 rawValue() const;
    static std::optional<QVSystemSettings> fromRawValue(quint16 rawValue);

    Pane pane() const { return m_pane; }
    // The anchor's position in its enumeration, or nothing.
    std::optional<quint8> anchorIndex() const { return m_anchor; }

    bool operator==(const QVSystemSettings &other) const = default;

private:
    QVSystemSettings(Pane pane, std::optional<quint8> anchor)
        : m_pane(pane)
        , m_anchor(anchor)
    { }

    Pane m_pane;
    std::optional<quint8> m_anchor;
};

// The raw names of three anchor kinds, which stored settings use ("Privacy_Contacts",
// "Shortcuts", "HotCorners"), and back (nothing for an unknown name).
QString QVSecurityAnchorName(QVSystemSettings::SecurityAnchor anchor);
QString QVKeyboardAnchorName(QVSystemSettings::KeyboardAnchor anchor);
QString QVDesktopAnchorName(QVSystemSettings::DesktopAnchor anchor);
std::optional<QVSystemSettings::SecurityAnchor> QVSecurityAnchorFromName(const QString &name);
std::optional<QVSystemSettings::KeyboardAnchor> QVKeyboardAnchorFromName(const QString &name);
std::optional<QVSystemSettings::DesktopAnchor> QVDesktopAnchorFromName(const QString &name);

// The desktops whose settings application is known.
enum class QVSettingsDesktop { unknown, gnome, kde };
// The running desktop, from XDG_CURRENT_DESKTOP.
QVSettingsDesktop QVCurrentSettingsDesktop();

// The argument vector that opens the value's pane on the desktop, or nothing
// when it cannot be opened there.
std::optional<QStringList> QVSystemSettingsCommand(const QVSystemSettings &value, QVSettingsDesktop desktop);

// Opens the pane on the running desktop; false with an error in
// QVSystemSettingsErrorDomain when it cannot be opened.
bool QVOpenSystemSettingsPane(const QVSystemSettings &value, QVError *error = nullptr);
// Opens the pane with its section later, on the main queue, without waiting.
void QVRevealSystemSettingsAnchor(const QVSystemSettings &value);

// The privacy panes, for the rest of the application.
class QVSystemSettingsBridge
{
public:
    static void openPrivacyContactsSettings();
    static void openPrivacyCalendarsSettings();
    static void openPrivacyRemindersSettings();
    static void openPrivacyAccessibilitySettings();
    static void openPrivacyFileAccessSettings();
};

} // namespace zinnor
