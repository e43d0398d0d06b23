#include "QVZREquallyNamedPathItem.h"

#include "QVPathExtensions.h"
#include "QVZRDisplayContext.h"

#include <QHash>

namespace zinnor {

namespace {

// The components of the path, and when the list shows the item by another
// name than its file name (an installed application by the name its desktop
// entry gives) that name after them: applications of the same name are then
// told apart by their entries' file names first.
QStringList pathComponents(const QString &path)
{
    QStringList components;
    if (path.startsWith(u'/'))
        components.append(QStringLiteral("/"));
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts))
        components.append(part);
    const QString shown = displayNameAtPath(path);
    if (!components.isEmpty() && shown != components.last())
        components.append(shown);
    return components;
}

} // namespace

std::optional<QVZRItemList> QVZREquallyNamedPathItem::equallyNamedItemsWithPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return std::nullopt;
    QList<std::shared_ptr<QVZREquallyNamedPathItem>> made;
    QHash<QString, QList<std::shared_ptr<QVZREquallyNamedPathItem>>> groups;
    for (const QString &path : paths) {
        if (isTrashFolderSubPath(path))
            continue;
        auto item = pathItem<QVZREquallyNamedPathItem>(nullptr, path, QString(), nullptr);
        item->m_pathComponents = pathComponents(item->path());
        made.append(item);
        groups[item->m_pathComponents.isEmpty() ? QString() : item->m_pathComponents.last()].append(item);
    }
    for (const auto &group : std::as_const(groups)) {
        if (group.size() < 2)
            continue;
        for (const auto &item : group)
            item->adjustToEquallyNamedItems(group);
    }
    return QVZRItemList(made.cbegin(), made.cend());
}

void QVZREquallyNamedPathItem::adjustToEquallyNamedItems(const QList<std::shared_ptr<QVZREquallyNamedPathItem>> &group)
{
    const QStringList &c = m_pathComponents;
    const qsizetype n = c.size();
    qint64 folders = 1;
    for (const auto &other : group) {
        if (other.get() == this)
            continue;
        const QStringList &d = other->m_pathComponents;
        const qsizetype m = d.size();
        qint64 k = 1;
        if (m >= 2) {
            qsizetype i = n - 2;
            qsizetype j = m - 2;
            for (; i >= 0 && j >= 0; --i, --j) {
                if (c.at(i) != d.at(j))
                    break;
                ++k;
            }
            if (j < 0)
                k = m; // every folder of the other path matched
        }
        folders = std::max(folders, k);
    }
    m_folders = std::min<qint64>(folders, n - 1);
}

QString QVZREquallyNamedPathItem::itemListSubtitleForDisplayContext(const QVZRDisplayContext *context,
                                                                    QVRange *emphasizedRange) const
{
    Q_UNUSED(context)
    Q_UNUSED(emphasizedRange)
    const qsizetype n = m_pathComponents.size();
    if (m_folders < 1 || n < 2)
        return QString();
    const qsizetype first = n - 1 - m_folders;
    QString joined;
    for (qsizetype i = first; i <= n - 2; ++i) {
        const QString &component = m_pathComponents.at(i);
        if (joined.isEmpty())
            joined = component;
        else
            joined = (joined.endsWith(u'/') ? joined : joined + u'/') + component;
    }
    return first == 0 ? joined : QStringLiteral("…/") + joined;
}

bool QVZREquallyNamedPathItem::shouldShowItemListSubtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    if (m_folders >= 1 && !(context && context->isBrowsingInfo()))
        return true;
    return QVZRTemporaryPathItem::shouldShowItemListSubtitleForDisplayContext(context);
}

} // namespace zinnor
