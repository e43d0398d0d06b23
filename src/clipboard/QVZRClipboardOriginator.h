// Who put content on the clipboard: the application's display name and its
// normalised identifier (desktop id). A copy counts as made in the
// application that had the keyboard when the copy key was pressed, else in
// the front application, so that a program run inside another (xclip in a
// terminal) counts as that application and its ignore-list entry holds. The
// X11 clipboard's owner stands in when no application is known to be in
// front (no window manager), and whenever it is a password manager. Password
// managers and the desktop's password prompts are known by identifier: what
// they copy is never recorded, whatever the settings say.
#pragma once

#include "QVProcess.h"

#include <QString>
#include <QStringList>

namespace zinnor {

struct QVZRClipboardOriginator
{
    // Null: the change is not recorded; empty: no program can be named (the
    // change is recorded all the same).
    QString name;
    QString bundleIdentifier; // normalised; null when the application has none
};

// The normalised identifier: every 1Password identifier becomes
// "com.agilebits.onepassword", the password prompts' "com.apple.SecurityAgent"
// becomes "com.apple.keychainaccess"; anything else stays.
QString QVZRNormalizeAppBundleIdentifier(const QString &bundleIdentifier);
// The display name of a normalised identifier; null when no application is found.
QString QVZRAppNameFromNormalizedIdentifier(const QString &bundleIdentifier);

// The normalised identifiers of password managers and password prompts.
const QStringList &QVZRPasswordManagerIdentifiers();
bool QVZRIsPasswordManager(const QString &normalizedIdentifier);
// The identifiers of the installed password managers: the default ignore list.
QStringList QVZRInstalledPasswordManagerIdentifiers();

// The originator of a process (see QVProcess); the security prompts, which
// have no desktop entry, count as "com.apple.SecurityAgent".
QVZRClipboardOriginator QVZROriginatorOfProcess(const QVProcessPtr &process);

// The originator of a clipboard change, given the application it counts as
// made in (see above; null when none is known) and the process that owns the
// clipboard (null when none is known): the owner when it is a password
// manager or a password prompt, else that application, else the owner. When
// neither is known, an empty name: the X11 clipboard does not always tell who
// wrote it (xclip forks away from the process that took the clipboard), and
// an ordinary program's copy is recorded.
QVZRClipboardOriginator QVZRClipboardChangeOriginator(const QVProcessPtr &application, const QVProcessPtr &owner);

} // namespace zinnor
