// The alert that explains why keys cannot be typed into other applications
// and offers the settings: the paste, copy and Send-to keys of the
// inter-application services and the clipboard merging show it when
// QVIsAccessibilityTrusted() (QVKeySynthesizer.h) is false.
#pragma once

#include <QString>

namespace zinnor {

// Shows the alert with the buttons "OK" and "Open @@System Settings"; the
// second opens the accessibility privacy pane (where the desktop has one)
// from a background queue. Main thread.
void QVRunAccessibilityPermissionAlert(const QString &messageText, const QString &informativeText);

} // namespace zinnor
