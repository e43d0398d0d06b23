// The preference files of earlier generations of Zinnor, brought into the
// form this one reads. main() runs it first of all, before the application
// object exists and before any user default is read or registered:
//
// - "org.zinnor.Zinnor.plist" (the current file) that reads as a dictionary
//   gets the software updater's three old keys moved to their present names
//   (the check interval mapped to seconds) and is written back only when one
//   of them was there;
// - a current dictionary without "UserDefaultsVersion" was written by hand
//   (no generation of Zinnor on this system wrote one without it, and the
//   manual tells users to write just that): it stays the settings file, its
//   values as written, and gains the present layout's version, with a log
//   line;
// - a current file whose bytes are no property-list dictionary is moved
//   aside as "org.zinnor.Zinnor3.plist", with a log line naming it; taken
//   names are never replaced. One that cannot be read at all (no access, a
//   folder) stays where it is, for the settings reader to report;
// - without a current file, or after moving a damaged one aside, the
//   previous generation's "org.zinnor.Zinnor4.plist" is copied in; that file
//   itself is never changed. A copied file is migrated on the next start,
//   and the registered defaults' own migration takes care of the rest of its
//   values.
//
// Every file is put in place by a temporary file renamed to its name, never
// written through a link: a migrated current file that was a link (to the
// previous generation's file, say) becomes a file of its own, and a copy
// replaces nothing at the current name, not even a link that points nowhere.
// Only regular files are read.
//
// Failures are ignored: the program starts in every case.
#pragma once

#include <QString>
#include <QVariant>

namespace zinnor {

// The folder of the preference files: $XDG_CONFIG_HOME, else ~/.config.
// Read from the environment, without the application object.
QString QVZRPreferencesFolder();

// Migrates the preference files in the folder.
void QVZRMigratePreferenceFiles(const QString &folder);

// "SUCheckInterval" as seconds: 1 → one week, 2 → thirty days, anything else
// one day. The old value is cut to an integer first: a real toward zero (1.7
// is 1), text at its first character after the leading sign and digits ("2.5"
// is 2).
qint64 QVZRSoftwareUpdateCheckIntervalFromOldValue(const QVariant &value);

} // namespace zinnor
