#include "QVZRApplicationsRule.h"

#include "QVDesktopApplications.h"
#include "QVFileEnumerator.h"
#include "QVFileType.h"
#include "QVPathExtensions.h"
#include "QVZRMutablePathRule.h"
#include "QVZRPathItem.h"

#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>

namespace zinnor {

namespace {

const QString ApplicationsScopeKey = QStringLiteral("scope");
const QString UseSpotlightIndexKey = QStringLiteral("useSpotlightIndex");
const QString UseLaunchServicesDatabaseKey = QStringLiteral("useLaunchServicesDatabase");
const QString IncludeLibraryAppsKey = QStringLiteral("includeLibraryApps");
const QString AbbreviatedSpecificPlacesKey = QStringLiteral("abbreviatedSpecificPlaces");

// Where removable media are mounted: a place there may be on a medium that
// is not mounted just now.
bool isOnRemovableMedia(const QString &path)
{
    return path.startsWith(QLatin1String("/media/")) || path.startsWith(QLatin1String("/run/media/"));
}

} // namespace

QString QVZRApplicationsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ApplicationTemplate");
}

QStringList QVZRApplicationsRule::defaultApplicationFolders()
{
    static const QStringList folders = QVDesktopApplications::applicationFolders();
    return folders;
}

std::shared_ptr<QVZRItem> QVZRApplicationsRule::ruleItem()
{
    // The system's applications folder: the last XDG folder that exists.
    const QStringList folders = defaultApplicationFolders();
    QString folder = folders.isEmpty() ? QStringLiteral("/usr/share/applications") : folders.last();
    for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
        if (QFileInfo(*it).isDir()) {
            folder = *it;
            break;
        }
    }
    return QVZRMutablePathRule::pathRuleItem(shared_from_this(), folder, QVFileTypeFolder);
}

QStringList QVZRApplicationsRule::observedPaths() const
{
    if (m_scope == 0)
        return m_appFolderPaths ? *m_appFolderPaths : defaultApplicationFolders();
    if (m_scope == 1)
        return effectiveSpecificPlaces();
    return {};
}

void QVZRApplicationsRule::takeItemsFromScanner(const QVZRIndexScanner *scanner)
{
    QVZRIndexingRule::takeItemsFromScanner(scanner);
    if (m_scope != 0)
        return;
    QSet<QString> folderSet;
    for (const std::shared_ptr<QVZRItem> &item : items()) {
        const QString itemPath = item->path();
        if (!itemPath.isEmpty())
            folderSet.insert(stringByDeletingLastPathComponent(itemPath));
    }
    QStringList folders(folderSet.cbegin(), folderSet.cend());
    // The file manager's order; under the C locale (none set) the English one.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(folders.begin(), folders.end(),
              [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    if (m_appFolderPaths && *m_appFolderPaths == folders)
        return;
    m_appFolderPaths = folders;
    updateIndexObservers();
}

QVariant QVZRApplicationsRule::valueForKey(const QString &key) const
{
    if (key == ApplicationsScopeKey)
        return m_scope;
    if (key == UseSpotlightIndexKey)
        return m_useSpotlightIndex;
    if (key == UseLaunchServicesDatabaseKey)
        return m_useLaunchServicesDatabase;
    if (key == IncludeLibraryAppsKey)
        return m_includeLibraryApps;
    if (key == AbbreviatedSpecificPlacesKey)
        return QVariant(QVariantList(m_abbreviatedSpecificPlaces.cbegin(), m_abbreviatedSpecificPlaces.cend()));
    if (key == QLatin1String("launchServicesOptionEnabled"))
        return isLaunchServicesOptionEnabled();
    if (key == QLatin1String("launchServicesOptionChecked"))
        return isLaunchServicesOptionChecked();
    if (key == QLatin1String("scopeTabViewIdentifier"))
        return scopeTabViewIdentifier();
    if (key == QLatin1String("specificPlaces"))
        return specificPlaces();
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRApplicationsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == ApplicationsScopeKey)
        setScope(value.toULongLong());
    else if (key == UseSpotlightIndexKey)
        setUseSpotlightIndex(value.toBool());
    else if (key == UseLaunchServicesDatabaseKey)
        setUseLaunchServicesDatabase(value.toBool());
    else if (key == IncludeLibraryAppsKey)
        setIncludeLibraryApps(value.toBool());
    else if (key == AbbreviatedSpecificPlacesKey)
        setAbbreviatedSpecificPlaces(value.toStringList());
    else if (key == QLatin1String("launchServicesOptionChecked"))
        setLaunchServicesOptionChecked(value.toBool());
    else if (key == QLatin1String("specificPlaces"))
        setSpecificPlaces(value.toStringList());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRApplicationsRule::setUseSpotlightIndex(bool use)
{
    changeValue(m_useSpotlightIndex, use, UseSpotlightIndexKey);
}

void QVZRApplicationsRule::setIncludeLibraryApps(bool include)
{
    changeValue(m_includeLibraryApps, include, IncludeLibraryAppsKey);
}

void QVZRApplicationsRule::setScope(quint64 scope)
{
    changeValue(m_scope, scope, ApplicationsScopeKey);
}

bool QVZRApplicationsRule::useLaunchServicesDatabase() const
{
    return m_useLaunchServicesDatabase || (m_scope == 0 && !m_useSpotlightIndex);
}

void QVZRApplicationsRule::setUseLaunchServicesDatabase(bool use)
{
    changeValue(m_useLaunchServicesDatabase, use, UseLaunchServicesDatabaseKey);
}

bool QVZRApplicationsRule::isLaunchServicesOptionEnabled() const
{
    return m_scope == 1 || m_useSpotlightIndex;
}

bool QVZRApplicationsRule::isLaunchServicesOptionChecked() const
{
    return m_useLaunchServicesDatabase || !isLaunchServicesOptionEnabled();
}

QString QVZRApplicationsRule::scopeTabViewIdentifier() const
{
    return m_scope != 0 ? QStringLiteral("specific") : QStringLiteral("everywhere");
}

void QVZRApplicationsRule::setAbbreviatedSpecificPlaces(const QStringList &places)
{
    QStringList kept;
    for (const QString &place : places) {
        const QString expanded = QVZRStringByExpandingTildeInPath(place);
        if (isOnRemovableMedia(expanded) || QFileInfo::exists(expanded))
            kept.append(stringByAbbreviatingWithTildeInPath(expanded));
    }
    std::sort(kept.begin(), kept.end());
    changeValue(m_abbreviatedSpecificPlaces, kept, AbbreviatedSpecificPlacesKey);
}

QStringList QVZRApplicationsRule::specificPlaces() const
{
    QStringList places;
    for (const QString &place : m_abbreviatedSpecificPlaces)
        places.append(QVZRStringByExpandingTildeInPath(place));
    return places;
}

QStringList QVZRApplicationsRule::effectiveSpecificPlaces() const
{
    QStringList places;
    const QString systemApplications = QVFileEnumerator::systemApplicationsFolder();
    for (const QString &place : m_abbreviatedSpecificPlaces) {
        places.append(QVZRStringByExpandingTildeInPath(place));
        if (place == QLatin1String("/Applications") && !systemApplications.isEmpty()
            && QFileInfo::exists(systemApplications))
            places.append(systemApplications);
    }
    return places;
}

} // namespace zinnor
