/*
 * Runs a modal warning alert with the caller's two texts and hands the opening of the settings to
 * a global queue when the second button is chosen.
 */
#include "QVAccessibilityPermission.h"

#include "QVDispatchQueue.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVSystemSettings.h"

namespace zinnor {

void QVRunAccessibilityPermissionAlert(const QString &messageText, const QString &informativeText)
{
    const int answer = QVRunModalAlert(
        {QVAlertRequest::Style::warning,
         messageText,
         informativeText,
         {QVLocalizedString(QStringLiteral("OK")), QVLocalizedString(QStringLiteral("Open @@System Settings"))}});
    // Buttons count from 0 in list order, so 1 is the settings button.
    if (answer == 1) {
        QVDispatchQueue::performOnGlobalQueueWithPriority(
            QVDispatchQueue::Priority::Default, [] { QVSystemSettingsBridge::openPrivacyAccessibilitySettings(); });
    }
}

} // namespace zinnor
