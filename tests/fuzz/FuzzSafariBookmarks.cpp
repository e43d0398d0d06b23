// Safari's "Bookmarks.plist" (any property list) as the bookmark scanner, of
// all bookmarks and of the favourites bar, and the Reading List scanner read
// it: whatever it holds, the scans succeed, every item hangs under the rule
// through folders only, Reading List entries are numbered 0, 1, … in order,
// and the file stays as it was.
#include "FuzzSupport.h"
#include "QVZRPlainItemStore.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRIndexingCache.h"
#include "QVZROrderedBookmarkItem.h"
#include "QVZRSafariBookmarkScanner.h"
#include "QVZRSafariListScanners.h"
#include "QVZRSafariReadingListRule.h"

#include <QDir>

namespace zinnor {

int fuzzSafariBookmarks(const uint8_t *data, size_t size)
{
    // Items ask the shared store for their disabled state and alias names.
    if (!QVZRItemStore::hasSharedStore())
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString file = QVZRSafariBookmarksFilePath();
    QVFuzz::check(file.startsWith(QDir::homePath() + u'/'), "the bookmarks file is in the fuzz home");
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Library/Safari"));
    if (!QVFuzz::writeFile(file, input))
        return 0;
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;

    for (const int scope : {0, 1}) {
        QVZRIndexingCache::defaultCache().removeAllObjects();
        const auto rule = QVZRModelObject::create<QVZRBookmarksRule>(
            nullptr, {{QStringLiteral("abbreviatedPath"), QStringLiteral("_safariBookmarksPath")},
                      {QStringLiteral("scope"), scope}});
        const auto scanner = QVZRIndexScannerBase::make<QVZRSafariBookmarkScanner>(rule);
        QVFuzz::check(scanner->scanItems(nullptr, false, &details, &stop), "a bookmarks scan succeeds");
        for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
            std::shared_ptr<QVZRObject> parent = item->parentObject();
            int depth = 0;
            while (const auto group = std::dynamic_pointer_cast<QVZRBookmarkGroup>(parent)) {
                parent = group->parentObject();
                ++depth;
            }
            QVFuzz::check(parent == rule, "every item hangs under the rule");
            QVFuzz::check(depth <= QVZRBookmarkScanner::MaximumFolderDepth + 1, "no item lies deeper than the walk");
        }
    }

    QVZRIndexingCache::defaultCache().removeAllObjects();
    const auto readingList = QVZRModelObject::create<QVZRSafariReadingListRule>(nullptr, {});
    const auto scanner = QVZRIndexScannerBase::make<QVZRSafariReadingListScanner>(readingList);
    QVFuzz::check(scanner->scanItems(nullptr, false, &details, &stop), "a Reading List scan succeeds");
    quint64 expected = 0;
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        const auto entry = std::dynamic_pointer_cast<QVZROrderedBookmarkItem>(item);
        QVFuzz::check(entry && entry->order() == expected++ && entry->parentObject() == readingList,
                      "Reading List entries are numbered in order under the rule");
    }
    QVZRIndexingCache::defaultCache().removeAllObjects();
    QVFuzz::check(QVFuzz::readFile(file) == input, "scanning leaves the bookmarks file as it was");
    QFile::remove(file);
    return 0;
}

} // namespace zinnor
