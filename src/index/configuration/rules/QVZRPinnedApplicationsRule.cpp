/*
 * Tells whether the running desktop has pinned items that can be read, which files to watch for
 * changes to them, and holds the one option of whether applications are included. The two static
 * path functions build those file paths.
 */
#include "QVZRPinnedApplicationsRule.h"

#include "QVLocalization.h"
#include "QVSystemSettings.h"

#include <QStandardPaths>

namespace zinnor {

namespace {

const QString IncludeApplicationsKey = QStringLiteral("includeApplications");

} // namespace

QString QVZRPinnedApplicationsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("DockTemplate");
}

bool QVZRPinnedApplicationsRule::isAvailable() const
{
    const QVSettingsDesktop desktop = QVCurrentSettingsDesktop();
    return desktop == QVSettingsDesktop::gnome || desktop == QVSettingsDesktop::kde;
}

QStringList QVZRPinnedApplicationsRule::observedPaths() const
{
    // Both files are listed whichever desktop is running, so the answer does not depend on the
    // session.
    return {gnomeSettingsDatabasePath(), plasmaAppletsFilePath()};
}

QVariantList QVZRPinnedApplicationsRule::inspectorUIConfiguration() const
{
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{QVLocalizedStringFromTable(QStringLiteral("Include applications"), localizationTable())}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), QVariantList{IncludeApplicationsKey}},
    }};
}

QVariant QVZRPinnedApplicationsRule::valueForKey(const QString &key) const
{
    if (key == IncludeApplicationsKey)
        return m_includeApplications;
    // Keys other than the rule's own go to the base, which keeps inherited properties reachable.
    return QVZRIndexingRule::valueForKey(key);
}

void QVZRPinnedApplicationsRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IncludeApplicationsKey)
        setIncludeApplications(value.toBool());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRPinnedApplicationsRule::setIncludeApplications(bool include)
{
    // Starts out false, so applications are left out until the option is switched on here or
    // through setValueForKey().
    changeValue(m_includeApplications, include, IncludeApplicationsKey);
}

QString QVZRPinnedApplicationsRule::plasmaAppletsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
}

QString QVZRPinnedApplicationsRule::gnomeSettingsDatabasePath()
{
    // dconf keeps the user's settings together in this one file, so a change to an unrelated
    // setting touches it as well.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/dconf/user");
}

} // namespace zinnor
