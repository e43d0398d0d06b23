#include "QVZRMountedVolumesRule.h"

#include "QVZRIndexObserver.h"
#include "QVZRItemSorting.h"

namespace zinnor {

QString QVZRMountedVolumesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("VolumeTemplate");
}

QList<std::shared_ptr<QVZRIndexObserver>> QVZRMountedVolumesRule::indexObservers()
{
    return {QVZRIndexObserverFactory::sharedFactory().volumeObserver(
        std::dynamic_pointer_cast<QVZRIndexingRule>(shared_from_this()))};
}

QVZRItemList QVZRMountedVolumesRule::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    return QVZRSortItemsByPrecedence(QVZRIndexingRule::children(browseOptions, preferred));
}

} // namespace zinnor
