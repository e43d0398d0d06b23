#include "QVZRFirefoxBookmarkScanner.h"

#include "QVPathExtensions.h"
#include "QVSQLiteLegacyDatabase.h"
#include "QVUserDefaults.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRIndexEngineLogging.h"

#include <QSet>

namespace zinnor {

namespace {

bool debugLogging()
{
    return QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("DebugLogFirefoxIndexing"));
}

// The first column of every row; empty when the statement fails.
QSet<QString> firstColumn(QVSQLiteLegacyDatabase &database, const QString &sql, bool *failed = nullptr)
{
    QSet<QString> values;
    const auto result = database.executeSQLCommand(sql);
    if (failed)
        *failed = !result;
    if (!result)
        return values;
    auto rows = result->rowEnumerator();
    while (const auto row = rows.nextObject())
        values.insert(row->stringForColumnAtIndex(0));
    return values;
}

} // namespace

QVZRFirefoxBookmarkScanner::Groups QVZRFirefoxBookmarkScanner::bookmarkGroupsInDatabase(QVSQLiteLegacyDatabase &database)
{
    Groups made;
    QHash<QString, std::shared_ptr<QVZRBookmarkGroup>> &groups = made.byIdentifier;
    // The folders directly under the places root, and those of them whose
    // contents are the user's bookmarks (not the tags). Today's databases
    // have no table of roots; their roots are known by fixed identifiers.
    const QSet<QString> top = firstColumn(database, QStringLiteral("select id from moz_bookmarks where type=2 and parent=1"));
    bool noRootsTable = false;
    QSet<QString> roots = firstColumn(database,
                                      QStringLiteral("select folder_id from moz_bookmarks_roots where root_name='menu' "
                                                     "or root_name='toolbar' or root_name='unfiled'"),
                                      &noRootsTable);
    if (noRootsTable)
        roots = firstColumn(database, QStringLiteral("select id from moz_bookmarks where guid in "
                                                     "('menu________', 'toolbar_____', 'unfiled_____')"));

    const auto result = database.executeSQLCommand(QStringLiteral("select id, parent, title from moz_bookmarks where type = 2"));
    if (!result)
        return made;
    QList<std::pair<std::shared_ptr<QVZRBookmarkGroup>, QString>> parents;
    auto rows = result->rowEnumerator();
    while (const auto row = rows.nextObject()) {
        const QString identifier = row->stringForColumnAtIndex(0);
        const QString parent = row->stringForColumnAtIndex(1);
        if (parent == QLatin1String("0") || identifier.isNull() || groups.contains(identifier))
            continue;
        if (top.contains(identifier)) {
            if (!roots.contains(identifier))
                continue;
        } else if (top.contains(parent) && !roots.contains(parent)) {
            continue;
        }
        const auto group = QVZRItem::create<QVZRBookmarkGroup>(indexingRule(), identifier, row->stringForColumnAtIndex(2));
        groups.insert(identifier, group);
        made.inOrder.append(group);
        parents.append({group, parent});
    }

    // Nest the groups. A group whose parent chain would lead back to itself
    // or deeper than the deepest folder read stays under the rule.
    const auto reaches = [](const std::shared_ptr<QVZRItem> &from, const std::shared_ptr<QVZRItem> &target) {
        std::shared_ptr<QVZRItem> current = from;
        for (int depth = 0; current; ++depth) {
            if (current == target || depth >= MaximumFolderDepth)
                return true;
            current = std::dynamic_pointer_cast<QVZRBookmarkGroup>(current->parentObject());
        }
        return false;
    };
    for (const auto &[group, parent] : parents) {
        bool isNumber = false;
        if (parent.toLongLong(&isNumber) == 0 || !isNumber)
            continue;
        const std::shared_ptr<QVZRBookmarkGroup> parentGroup = groups.value(parent);
        if (!parentGroup || reaches(parentGroup, group))
            continue;
        group->setParentObject(parentGroup);
        parentGroup->incrementNumberOfItems();
    }
    return made;
}

bool QVZRFirefoxBookmarkScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                           std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    const bool logging = debugLogging();
    // The running browser holds its database: it is read from a private copy.
    const auto database = QVSQLiteLegacyDatabase::databaseWithFile(rulePath(), {.privateCopy = true});
    if (logging) {
        qCInfo(lcIndexEngineScanners, database ? "Indexing Firefox database at %s (original: %s)"
                                               : "Failed to open Firefox database at %s (original: %s)",
               qUtf8Printable(stringByAbbreviatingWithTildeInPath(rulePath())),
               qUtf8Printable(stringByAbbreviatingWithTildeInPath(rulePath())));
    }
    if (!database) {
        addAlertItemForUnreadableFile(rulePath());
        return false;
    }

    const Groups groups = bookmarkGroupsInDatabase(*database);
    const auto result = database->executeSQLCommand(
        QStringLiteral("select moz_bookmarks.title, moz_places.url, moz_bookmarks.parent from moz_places, "
                       "moz_bookmarks where moz_places.id = moz_bookmarks.fk and moz_places.hidden = 0"));
    if (!result) {
        if (logging)
            qCInfo(lcIndexEngineScanners, "Failed to read Firefox bookmarks from database");
        addAlertItemForUnreadableFile(rulePath());
        return false;
    }
    if (logging)
        qCInfo(lcIndexEngineScanners, "Fetched %lld Firefox bookmark records from database",
               static_cast<long long>(result->numberOfRows()));

    qsizetype added = 0;
    auto rows = result->rowEnumerator();
    while (!(stop && stop->load())) {
        const auto row = rows.nextObject();
        if (!row)
            break;
        const QString title = row->stringForColumnAtIndex(0);
        const QString url = row->stringForColumnAtIndex(1);
        // A smart bookmark is a query of the browser's own, no page.
        if (title.isNull() || url.isNull() || url.startsWith(QLatin1String("place:")))
            continue;
        addBookmarkItemWithName(title, url, groups.byIdentifier.value(row->stringForColumnAtIndex(2)));
        ++added;
    }
    if (logging)
        qCInfo(lcIndexEngineScanners, "Added %lld Firefox bookmarks and %lld bookmark groups to index",
               static_cast<long long>(added), static_cast<long long>(groups.inOrder.size()));
    for (const std::shared_ptr<QVZRBookmarkGroup> &group : groups.inOrder)
        addItem(group);
    return true;
}

} // namespace zinnor
