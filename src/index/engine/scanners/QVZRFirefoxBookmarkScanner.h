// The bookmarks of Firefox's "places.sqlite", read from a private copy (the
// running browser holds it). Folders under the bookmarks menu, the toolbar
// and the other bookmarks become bookmark groups, nested as in the browser;
// the tags' folders and the places root do not. Smart bookmarks ("place:"
// queries) give no item.
//
// With the user default "DebugLogFirefoxIndexing" on, each step is logged.
#pragma once

#include "QVZRBookmarkScanner.h"

#include <QHash>

namespace zinnor {

class QVSQLiteLegacyDatabase;

class QVZRFirefoxBookmarkScanner : public QVZRBookmarkScanner
{
public:
    using QVZRBookmarkScanner::QVZRBookmarkScanner;
    static QString staticClassName() { return QStringLiteral("QVZRFirefoxBookmarkScanner"); }
    QString className() const override { return staticClassName(); }
    static bool scansSQLiteDatabase() { return true; }

    // Fails when the database cannot be opened or its bookmarks not read;
    // a stop keeps every group made and succeeds.
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

    // The folders that become groups, by their identifier and in the
    // database's order.
    struct Groups
    {
        QHash<QString, std::shared_ptr<QVZRBookmarkGroup>> byIdentifier;
        QList<std::shared_ptr<QVZRBookmarkGroup>> inOrder;
    };
    Groups bookmarkGroupsInDatabase(QVSQLiteLegacyDatabase &database);
};

} // namespace zinnor
