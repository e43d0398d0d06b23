#include "QVZRSystemSettingsScanner.h"

#include "QVSettingsPanels.h"
#include "QVZRSystemSettingPaneItem.h"

namespace zinnor {

bool QVZRSystemSettingsScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                          std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    for (const QVSettingsPanel &panel : QVSettingsPanels::installedPanels())
        addItem(QVZRSystemSettingPaneItem::paneItem(indexingRule(), panel.identifier, panel.name, panel.iconName,
                                                    panel.path));
    return true;
}

} // namespace zinnor
