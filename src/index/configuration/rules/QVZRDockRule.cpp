/*
 * Supplies the dock rule's settings, its availability and the files to watch. Availability depends
 * on the current desktop, GNOME or KDE, while the watched paths are built from the user's
 * configuration folder. The one option is read and written by key, and a keyed write goes through
 * the setter, so both ways of changing it reach the base class's changeValue.
 */
#include "QVZRDockRule.h"

#include "QVLocalization.h"
#include "QVSystemSettings.h"

#include <QStandardPaths>

namespace {

const QString IncludeApplicationsKey = QStringLiteral("includeApplications");

} // namespace

QString QVZRDockRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("DockTemplate");
}

bool QVZRDockRule::isAvailable() const
{
    const QVSettingsDesktop desktop = QVCurrentSettingsDesktop();
    return desktop == QVSettingsDesktop::gnome || desktop == QVSettingsDesktop::kde;
}

QStringList QVZRDockRule::observedPaths() const
{
    // Both desktops' files are listed whichever one is running, and neither is tested for
    // existence.
    return {gnomeSettingsDatabasePath(), plasmaAppletsFilePath()};
}

QVariantList QVZRDockRule::inspectorUIConfiguration() const
{
    return {QVariantMap{
        {QStringLiteral("QVZRInspector_CheckboxMatrixTitles"),
         QVariantList{QVLocalizedStringFromTable(QStringLiteral("Include applications"), localizationTable())}},
        {QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths"), QVariantList{IncludeApplicationsKey}},
    }};
}

QVariant QVZRDockRule::valueForKey(const QString &key) const
{
    if (key == IncludeApplicationsKey)
        return m_includeApplications;
    return QVZRIndexingRule::valueForKey(key);
}

// An invalid variant converts to false, so it switches applications off.
void QVZRDockRule::setValueForKey(const QVariant &value, const QString &key)
{
    if (key == IncludeApplicationsKey)
        setIncludeApplications(value.toBool());
    else
        QVZRIndexingRule::setValueForKey(value, key);
}

void QVZRDockRule::setIncludeApplications(bool include)
{
    changeValue(m_includeApplications, include, IncludeApplicationsKey);
}

QString QVZRDockRule::plasmaAppletsFilePath()
{
    // With the usual "~/.config" this gives "~/.config/plasma-org.kde.plasma.desktop-appletsrc";
    // XDG_CONFIG_HOME moves it.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
}

QString QVZRDockRule::gnomeSettingsDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/dconf/user");
}
