#include "QVZRSettingsPanelsRule.h"

#include "QVDesktopApplications.h"
#include "QVZRIndexObserver.h"
#include "QVZRItemSorting.h"
#include "QVZRSystemSettingPaneItem.h"

namespace zinnor {

QString QVZRSettingsPanelsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("SettingPaneTemplate");
}

QString QVZRSettingsPanelsRule::associatedApplication() const
{
    // The settings application of the running desktop.
    for (const char *identifier :
         {"org.gnome.Settings", "gnome-control-center", "systemsettings", "org.kde.systemsettings"}) {
        const QString bundleIdentifier = QString::fromLatin1(identifier);
        if (!QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier).isEmpty())
            return bundleIdentifier;
    }
    return QString();
}

QStringList QVZRSettingsPanelsRule::settingsPanelFolders()
{
    return QVDesktopApplications::applicationFolders();
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRSettingsPanelsRule::indexObservers()
{
    // Panel entries are hidden from menus, so the applications rule takes no
    // new item when one is installed: the folders themselves are watched too,
    // an edited entry (a new name) included.
    const auto self = std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this());
    QVZRIndexObserverFactory &factory = QVZRIndexObserverFactory::sharedFactory();
    return {factory.pathObserver(self, observedPaths(), true), factory.installedApplicationsObserver(self)};
}

QVZRItemList QVZRSettingsPanelsRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    // The subsearch option: a search inside the rule sees every item.
    if (browseOptions & 0x20)
        return QVZRIndexingRule::children(browseOptions, preferred);
    QVZRItemList panels;
    for (const std::shared_ptr<QVZRItem> &item : QVZRIndexingRule::children(browseOptions, nullptr)) {
        if (std::dynamic_pointer_cast<QVZRSystemSettingPaneItem>(item))
            panels.append(item);
    }
    return QVZRSortItemsByName(panels);
}

} // namespace zinnor
