#include "QVZRFilesystemRootItem.h"

#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"

#include "QVComputerName.h"

namespace zinnor {

namespace {

QString &machineInfoPath()
{
    static QString path = QStringLiteral("/etc/machine-info");
    return path;
}

} // namespace

void QVZRFilesystemRootItem::setMachineInfoPathForTesting(const QString &path)
{
    machineInfoPath() = path.isNull() ? QStringLiteral("/etc/machine-info") : path;
}

QString QVZRFilesystemRootItem::computerName()
{
    return QVComputerName(machineInfoPath());
}

QString QVZRFilesystemRootItem::originalName() const
{
    const QString name = computerName();
    return name.isEmpty() ? localizedCategoryName() : name;
}

bool QVZRFilesystemRootItem::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                          quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    return true;
}

QVZRItemList QVZRFilesystemRootItem::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(browseOptions)
    Q_UNUSED(preferred)
    return QVZRItemFactories::volumeItemsWithParent(configuration(), true);
}

QString QVZRFilesystemRootItem::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("computer");
}

} // namespace zinnor
