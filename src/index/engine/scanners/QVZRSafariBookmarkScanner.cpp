/*
 * Supplies the generic bookmark scanner with the nodes of a property list: first the list to start
 * from, then the content of each node as a folder or a bookmark.
 */
#include "QVZRSafariBookmarkScanner.h"

#include "QVLocalization.h"
#include "QVZRIndexingCache.h"

namespace zinnor {

namespace {

const QString ChildrenKey = QStringLiteral("Children");
const QString TitleKey = QStringLiteral("Title");
const QString FavoritesBarTitle = QStringLiteral("BookmarksBar");

} // namespace

std::optional<QVariantList> QVZRSafariBookmarkScanner::rootItems()
{
    const QVariantMap bookmarks = QVZRIndexingCache::defaultCache().cachedDictionaryWithContentsOfFile(rulePath());
    const QVariantList top = bookmarks.value(ChildrenKey).toList();
    // A missing scope converts to 0 and so means all bookmarks.
    if (ruleOptions().value(QStringLiteral("scope")).toULongLong() != 1)
        return top;
    for (const QVariant &node : top) {
        const QVariantMap map = node.toMap();
        if (map.value(TitleKey).toString() == FavoritesBarTitle)
            return map.value(ChildrenKey).toList();
    }
    // No favourites bar gives nothing at all, unlike a bar without children, which gives an empty
    // list.
    return std::nullopt;
}

void QVZRSafariBookmarkScanner::getChildren(const QVariant &node, Node &result) const
{
    const QVariantMap map = node.toMap();
    // The result is left untouched for a hidden node.
    if (map.value(QStringLiteral("ShouldOmitFromUI")).toBool())
        return;
    // The key's presence makes a folder, so an empty folder is not taken for a bookmark.
    if (map.contains(ChildrenKey)) {
        result.children = map.value(ChildrenKey).toList();
        result.groupIdentifier = map.value(QStringLiteral("WebBookmarkUUID")).toString();
        result.groupName = map.value(TitleKey).toString();
        // Only the shown name is translated; the identifier stays the one in the file.
        if (result.groupName == FavoritesBarTitle)
            result.groupName = QVLocalizedStringFromTable(QStringLiteral("Favorites Bar"), QStringLiteral("IndexingRule"));
        return;
    }
    const QVariantMap uri = map.value(QStringLiteral("URIDictionary")).toMap();
    result.name = uri.value(QStringLiteral("title")).toString();
    result.URLString = uri.value(QString()).toString();
    // Used only when the dictionary held no address.
    if (result.URLString.isEmpty())
        result.URLString = map.value(QStringLiteral("URLString")).toString();
}

} // namespace zinnor
