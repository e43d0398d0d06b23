#include "QVZRFilesystemRootItem.h"

#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"

#include <QFile>
#include <QSysInfo>

namespace {

QString &machineInfoPath()
{
    static QString path = QStringLiteral("/etc/machine-info");
    return path;
}

// The value of PRETTY_HOSTNAME in a machine-info file (shell-style
// assignments, the value possibly quoted).
QString prettyHostName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const QString prefix = QStringLiteral("PRETTY_HOSTNAME=");
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(prefix))
            continue;
        QString value = line.mid(prefix.size()).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.trimmed();
    }
    return QString();
}

} // namespace

void QVZRFilesystemRootItem::setMachineInfoPathForTesting(const QString &path)
{
    machineInfoPath() = path.isNull() ? QStringLiteral("/etc/machine-info") : path;
}

QString QVZRFilesystemRootItem::computerName()
{
    QString name = prettyHostName(machineInfoPath());
    if (name.isEmpty())
        name = QSysInfo::machineHostName();
    return name;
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
