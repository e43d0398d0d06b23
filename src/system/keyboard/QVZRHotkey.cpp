/*
 * Compares the activation hot key in the user defaults with the desktop's launcher shortcuts and
 * raises an alert on a match. The check passes from the enabled switch through the comparison to
 * the alert, and it reads the stored values afresh, as nothing is cached here. One helper builds
 * the alert for both the sheet and the application-modal form, which differ in the second button
 * and in who deletes the alert.
 */
#include "QVZRHotkey.h"

#include "QVDesktopLauncherShortcuts.h"
#include "QVDispatchQueue.h"
#include "QVEventModifierFlags.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVSystemAlert.h"
#include "QVSystemLogging.h"
#include "QVSystemSettings.h"
#include "QVUserDefaults.h"
#include "QVZRSettingsController.h"

#include <QPointer>

namespace zinnor {

namespace {

const QString HotKeyDefault = QStringLiteral("ZinnorHotKey");
const QString HotKeyEnabledDefault = QStringLiteral("ZinnorHotKeyEnabled");
const QString ShortcutsTab = QStringLiteral("shortcuts");

void openKeyboardShortcutSettings()
{
    QVError error;
    if (!QVOpenSystemSettingsPane(QVSystemSettings::keyboard(QVSystemSettings::KeyboardAnchor::shortcuts), &error))
        qCWarning(lcSystem, "Could not open the keyboard shortcut settings: %s", qUtf8Printable(error.toString()));
}

// The caller owns the returned alert. Buttons are told apart by the order they are added in, so
// the settings button must stay first for the handlers below.
QVSystemAlert *makeConflictAlert(bool withWindow)
{
    auto *alert = new QVSystemAlert;
    alert->setMessageText(QVLocalizedString(QStringLiteral("_spotlightConflictAlertMessage")));
    alert->setInformativeText(
        QVStringWithFormat(QVLocalizedString(QStringLiteral("_spotlightConflictAlertInfoFormat %@")),
                           {QVZRHotkey::zinnorHotKey().displayName()}));
    alert->addButtonWithTitle(QVLocalizedString(QStringLiteral("Open @@System Settings")));
    alert->addButtonWithTitle(withWindow ? QVLocalizedString(QStringLiteral("OK"))
                                         : QVLocalizedString(QStringLiteral("Open Zinnor @@Settings")));
    return alert;
}

} // namespace

QVKeyboardShortcut QVZRHotkey::zinnorHotKey()
{
    return QVKeyboardShortcut::shortcutWithStringRepresentation(
        QVUserDefaults::standardUserDefaults().stringForKey(HotKeyDefault));
}

bool QVZRHotkey::isSpotlightHotKey(const QVKeyboardShortcut &shortcut)
{
    if (shortcut.keyCode() < 0)
        return false;
    // Launcher entries store event modifier flags, not Qt modifiers, so convert before comparing.
    // The match is exact: Alt+Space does not collide with an entry for Alt+Shift+Space.
    const quint64 modifierFlags = QVEventModifierFlagsFromQtModifiers(shortcut.modifierFlags());
    const QList<QVDesktopLauncherShortcut> launcherShortcuts = QVDesktopLauncherShortcuts::currentShortcuts();
    return std::any_of(launcherShortcuts.cbegin(), launcherShortcuts.cend(),
                       [&](const QVDesktopLauncherShortcut &entry) {
                           return entry.enabled && entry.keyCode >= 0 && entry.keyCode == shortcut.keyCode()
                               && entry.modifierFlags == modifierFlags;
                       });
}

void QVZRHotkey::checkSpotlightHotKeyConflictForWindow(QWidget *window)
{
    if (!QVUserDefaults::standardUserDefaults().boolForKey(HotKeyEnabledDefault))
        return;
    if (isSpotlightHotKey(zinnorHotKey()))
        beginSpotlightHotkeyConflictSheetForWindow(window);
}

void QVZRHotkey::beginSpotlightHotkeyConflictSheetForWindow(QWidget *window)
{
    if (window) {
        QVSystemAlert *alert = makeConflictAlert(true);
        alert->beginSheetModalForWindow(window, [alert](int response) {
            // Deferred deletion keeps the alert alive until its own callback has returned.
            alert->deleteLater();
            if (response == QVAlertFirstButtonReturn)
                openKeyboardShortcutSettings();
        });
        return;
    }
    QVDispatchQueue::performAsyncOnMainQueue([] {
        // Built inside the block, so the text names the hot key stored when the alert appears, not
        // when it was queued.
        const std::unique_ptr<QVSystemAlert> alert(makeConflictAlert(false));
        const int response = alert->runModal();
        if (response == QVAlertFirstButtonReturn) {
            openKeyboardShortcutSettings();
        } else if (response == QVAlertSecondButtonReturn) {
            // Queued again so that this block ends and destroys the alert before the settings
            // window comes forward.
            QVDispatchQueue::performAsyncOnMainQueue(
                [] { QVZRSettingsController::sharedSettingsController().showTabWithIdentifier(ShortcutsTab); });
        }
    });
}

} // namespace zinnor
