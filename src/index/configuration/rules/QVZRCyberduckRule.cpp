/*
 * Decides whether a new configuration gets the saved-sites rule and locates the client's files.
 * The sites path is built from the settings folder, so the watched path and the inclusion test
 * follow whichever folder is in use. The client's own path comes from a process-wide replaceable
 * finder, or else from its desktop entry.
 */
#include "QVZRCyberduckRule.h"

#include "QVSystemFacts.h"
#include "QVDesktopApplications.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zinnor {

namespace {

// A client used within this many whole days joins a new configuration.
constexpr double CyberduckRecentUseDays = 90.0;

// Holds an empty function until a test sets one; empty tests as false, which sends
// cyberduckClientPath to the desktop entry.
QVZRCyberduckRule::ApplicationFinder &cyberduckClientFinder()
{
    static QVZRCyberduckRule::ApplicationFinder finder;
    return finder;
}

QString cyberduckClientPath()
{
    if (cyberduckClientFinder())
        return cyberduckClientFinder()();
    return QVDesktopApplications::applicationPathForDesktopFileId(QStringLiteral("filezilla.desktop"));
}

} // namespace

void QVZRCyberduckRule::setApplicationFinderForTesting(ApplicationFinder finder)
{
    cyberduckClientFinder() = std::move(finder);
}

QString QVZRCyberduckRule::ruleIconName(const QVariant &) const
{
    return QStringLiteral("Cyberduck");
}

QString QVZRCyberduckRule::associatedApplication() const
{
    return QStringLiteral("filezilla.desktop");
}

QString QVZRCyberduckRule::settingsFolder()
{
    const QString current
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/filezilla");
    const QString older = QDir::homePath() + QStringLiteral("/.filezilla");
    // When neither folder exists the current one is returned, so callers still get a full path to
    // test.
    if (!QFileInfo(current).isDir() && QFileInfo(older).isDir())
        return older;
    return current;
}

QString QVZRCyberduckRule::bookmarksPath()
{
    return settingsFolder() + QStringLiteral("/sitemanager.xml");
}

bool QVZRCyberduckRule::shouldBeIncludedInFactoryConfiguration() const
{
    const QString application = cyberduckClientPath();
    if (application.isEmpty() || !QFileInfo::exists(bookmarksPath()))
        return false;
    QDateTime used = QVLastUsedDateOfPath(application);
    const QDateTime written = QFileInfo(settingsFolder() + QStringLiteral("/filezilla.xml")).lastModified();
    if (written.isValid() && (!used.isValid() || written > used))
        used = written;
    // Fractions of a day count: exactly 7,776,000 seconds gives 90.0 and passes, one second more
    // fails. A date in the future gives a negative age and passes.
    return used.isValid() && double(used.secsTo(currentDate())) / 86400.0 <= CyberduckRecentUseDays;
}

} // namespace zinnor
