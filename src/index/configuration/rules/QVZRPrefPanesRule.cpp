/*
 * Finds the installed settings application for the rule and lists no pane folders.
 */
#include "QVZRPrefPanesRule.h"

#include "QVDesktopApplications.h"

QString QVZRPrefPanesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("SettingPaneTemplate");
}

QString QVZRPrefPanesRule::associatedApplication() const
{
    // The settings application of the running desktop.
    for (const char *identifier :
         {"org.gnome.Settings", "gnome-control-center", "systemsettings", "org.kde.systemsettings"}) {
        const QString bundleIdentifier = QString::fromLatin1(identifier);
        // The first identifier with an application path wins, so the order of the list decides
        // when several are installed; null is returned when none is.
        if (!QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier).isEmpty())
            return bundleIdentifier;
    }
    return QString();
}

QStringList QVZRPrefPanesRule::prefPaneFolders()
{
    return {};
}
