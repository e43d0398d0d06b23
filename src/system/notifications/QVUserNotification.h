// One notification for the desktop's notification server: what the actions
// and the scripting commands show when they tell the user something outside
// Zinnor's window ("Added one To-Do to your Inbox", a script's message). They
// fill it in and hand it to QVZRUserNotificationCenter, which shows it and
// gives it back to them when the user clicks it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace zinnor {

struct QVUserNotification
{
    // The headline; the subtitle follows it on the same line.
    QString title;
    QString subtitle;
    // The text below, shown as plain text.
    QString informativeText;
    // The caller's own name for the notification (Zinnor does not read it).
    QString identifier;
    // Anything the caller wants back on a click ("urlString", …), and the
    // centre's "activationHandlerClassName".
    QVariantMap userInfo;
    // When a scheduled notification is shown; null or past: at once.
    QDateTime deliveryDate;
    // A sound of the desktop's sound theme ("message-new-instant"); null: none.
    QString soundName;
};

} // namespace zinnor
