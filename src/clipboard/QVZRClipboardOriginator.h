// Who put content on the clipboard: the application's display name and its
// normalised identifier (desktop id). On X11 the clipboard does not say which
// process owns it, so the owner is the application that had the keyboard when
// the copy key was pressed, else the front application. Password managers and
// the desktop's password prompts are known by identifier: what they copy is
// never recorded, whatever the settings say.
#pragma once

#include "QVProcess.h"

#include <QString>
#include <QStringList>

struct QVZRClipboardOriginator
{
    QString name; // null: unknown, the change is not recorded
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
