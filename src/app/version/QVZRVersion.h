// The running and the previously run build of the application: whether this
// is the first run on this account and whether the build changed since the
// last launch. The build numbers come from the bundle's "CFBundleVersion"
// ("<major>.<minor>.v<build>") and the user default "InstalledVersion", where
// the record stores the running build when it is newer, so every later launch
// of the same build sees no change. The index cache folder asks it for the
// previous build at start-up to migrate or discard old index caches.
// Any thread; the shared record is made once.
#pragma once

#include <QString>
#include <QtGlobal>

namespace zinnor {

class QVZRVersion
{
public:
    // The shared record, made on first use from the resource bundle and the
    // standard user defaults.
    static const QVZRVersion &sharedInstance();

    // A record made from the values given; stores bundleVersion under
    // "InstalledVersion" of the standard user defaults when it is newer than
    // installedVersion (what the shared record does once per launch).
    QVZRVersion(const QString &bundleVersion, const QString &shortVersionString, const QString &installedVersion);

    // The build number of a version string: -1 for a null string; else the
    // part after the last "." (the whole string without one), without a
    // leading "v", read as an integer (0 when it does not begin with digits,
    // and 0 for a negative value).
    static qint64 buildNumber(const QString &versionString);

    const QString &shortVersionString() const { return m_shortVersionString; }
    qint64 currentVersion() const { return m_currentVersion; }
    // -1 when no build was stored before this launch.
    qint64 previousVersion() const { return m_previousVersion; }
    bool isRunningForTheFirstTime() const { return m_previousVersion < 0; }
    // Also true on a first run.
    bool versionDidChange() const { return m_currentVersion > m_previousVersion; }

private:
    QString m_shortVersionString;
    qint64 m_currentVersion;
    qint64 m_previousVersion;
};

} // namespace zinnor
