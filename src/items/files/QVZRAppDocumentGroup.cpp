/*
 * Collects the indexed files whose type an application opens and offers them as the children of
 * one titled group. The same index walk answers two questions: whether there is any such file,
 * where it stops at the first match, and which files there are, where it runs to the end. Both
 * answers are kept in mutable members, and a list already collected also settles the first
 * question.
 */
#include "QVZRAppDocumentGroup.h"

#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRAppDocumentItem.h"
#include "QVZRAppInfoCache.h"
#include "QVZRItemSorting.h"
#include "QVZRItemStore.h"

#include <QSet>

namespace zinnor {

namespace {

// Invisible items after the visible ones.
constexpr qint64 documentEnumerationOptions = 2;

} // namespace

std::shared_ptr<QVZRAppDocumentGroup> QVZRAppDocumentGroup::appDocumentGroupForApplicationAtPath(
    const QString &applicationPath)
{
    auto group = QVZRItem::create<QVZRAppDocumentGroup>(nullptr, QStringLiteral(""));
    group->m_appPath = applicationPath;
    return group;
}

// With a null list this only tests for a match. With a list it fills it, except on the early
// return, where the caller's list stays untouched and so must start out empty.
bool QVZRAppDocumentGroup::getDocumentItems(QList<std::shared_ptr<QVZRAppDocumentItem>> *items) const
{
    const QStringList types = QVZRAppInfoCache::sharedCache().documentTypesOfApplication(m_appPath);
    if (types.isEmpty() || !QVZRItemStore::hasSharedStore())
        return false;
    const QSet<QString> typeSet(types.cbegin(), types.cend());
    std::unique_ptr<QVZRItemEnumerator> walk = configuration()->indexEnumeratorWithOptions(documentEnumerationOptions);
    QSet<QString> seen;
    QList<std::shared_ptr<QVZRAppDocumentItem>> found;
    while (std::optional<std::shared_ptr<QVZRItem>> next = walk->nextObject()) {
        const auto *pathItem = dynamic_cast<const QVZRPathItem *>(next->get());
        // Types are compared as exact strings: a file of type "h" counts only if the application
        // lists "h" itself.
        if (!pathItem || !pathItem->isSuitableForRecentDocuments() || !typeSet.contains(pathItem->itemType()))
            continue;
        if (!items)
            return true;
        const QString path = pathItem->path();
        // Several index items can share a path. The first one decides place and type, so A, B, A
        // gives A, B.
        if (seen.contains(path))
            continue;
        seen.insert(path);
        found.append(QVZRAppDocumentItem::itemWithPath(path, pathItem->itemType(), m_appPath));
    }
    // A null list here means that the walk ended without a match, so the answer below is false.
    if (items)
        *items = found;
    return !found.isEmpty();
}

const QList<std::shared_ptr<QVZRAppDocumentItem>> &QVZRAppDocumentGroup::documentItems() const
{
    // The optional tells "not collected yet" from "collected, but none found", so an empty result
    // does not start another walk.
    if (!m_documentItems) {
        QList<std::shared_ptr<QVZRAppDocumentItem>> items;
        getDocumentItems(&items);
        m_documentItems = items;
    }
    return *m_documentItems;
}

QString QVZRAppDocumentGroup::localizedAppName() const
{
    return stringByDeletingPathExtension(displayNameAtPath(m_appPath));
}

QString QVZRAppDocumentGroup::titleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return localizedAppName() + QVLocalizedString(QStringLiteral(" Documents"));
}

QString QVZRAppDocumentGroup::subtitleForDisplayContext(const QVZRDisplayContext *context) const
{
    Q_UNUSED(context)
    return QString();
}

QString QVZRAppDocumentGroup::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    return QStringLiteral("InfoBrowsing/Contents");
}

bool QVZRAppDocumentGroup::hasChildrenForDisplayContext(const QVZRDisplayContext *context,
                                                        quint64 browseOptions) const
{
    Q_UNUSED(context)
    Q_UNUSED(browseOptions)
    if (!m_hasChildren)
        m_hasChildren = m_documentItems ? !m_documentItems->isEmpty() : getDocumentItems(nullptr);
    // Asking this before documentItems() costs a walk up to the first match, and the list then
    // needs a full walk of its own. The other way round, no further walk is needed.
    return *m_hasChildren;
}

QVZRItemList QVZRAppDocumentGroup::children(quint64 browseOptions, std::shared_ptr<QVZRItem> *preferred) const
{
    Q_UNUSED(preferred)
    const auto &documents = documentItems();
    // Sorting works on a copy, so the kept list stays in index order.
    return QVZRSortChildrenForOptions(QVZRItemList(documents.cbegin(), documents.cend()), browseOptions);
}

} // namespace zinnor
