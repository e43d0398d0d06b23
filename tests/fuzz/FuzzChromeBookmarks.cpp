// A Chrome-format browser's "Bookmarks" file (JSON) as the bookmark scanner
// reads it, in a data folder of two profiles: whatever it holds, the scan
// succeeds, every item hangs under the rule through at most as many folders
// as the scanner reads, each folder counts its direct members, and the
// browser's files stay as they were.
#include "FuzzSupport.h"
#include "QVZRPlainItemStore.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRChromeBookmarkScanner.h"

#include <QDir>
#include <QHash>

namespace zinnor {

int fuzzChromeBookmarks(const uint8_t *data, size_t size)
{
    // Items ask the shared store for their disabled state and alias names.
    if (!QVZRItemStore::hasSharedStore())
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString chromium = QVZRChromiumDataFolderPath();
    QVFuzz::check(chromium.startsWith(QDir::homePath() + u'/'), "the data folder is in the fuzz home");
    QDir(chromium).removeRecursively();
    const QStringList files{chromium + QStringLiteral("/Default/Bookmarks"),
                            chromium + QStringLiteral("/Profile 1/Bookmarks")};
    QDir().mkpath(chromium + QStringLiteral("/Default"));
    QDir().mkpath(chromium + QStringLiteral("/Profile 1"));
    if (!QVFuzz::writeFile(chromium + QStringLiteral("/Local State"),
                           R"({"profile":{"info_cache":{"Default":{"name":"A"},"Profile 1":{"name":"B"}}}})"))
        return 0;
    for (const QString &file : files) {
        if (!QVFuzz::writeFile(file, input))
            return 0;
    }

    const auto rule = QVZRModelObject::create<QVZRBookmarksRule>(
        nullptr, {{QStringLiteral("abbreviatedPath"), QStringLiteral("_chromiumBookmarksPath")},
                  {QStringLiteral("detectSearchTemplates"), true}});
    const auto scanner = QVZRIndexScannerBase::make<QVZRChromeBookmarkScanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    QVFuzz::check(scanner->scanItems(nullptr, false, &details, &stop), "a bookmarks scan succeeds");

    QHash<const QVZRItem *, quint64> members;
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        std::shared_ptr<QVZRObject> parent = item->parentObject();
        if (const auto group = std::dynamic_pointer_cast<QVZRBookmarkGroup>(parent))
            ++members[group.get()];
        int depth = 0;
        while (const auto group = std::dynamic_pointer_cast<QVZRBookmarkGroup>(parent)) {
            parent = group->parentObject();
            ++depth;
        }
        QVFuzz::check(parent == rule, "every item hangs under the rule");
        QVFuzz::check(depth <= QVZRBookmarkScanner::MaximumFolderDepth + 1, "no item lies deeper than the walk");
    }
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        if (const auto group = std::dynamic_pointer_cast<QVZRBookmarkGroup>(item))
            QVFuzz::check(group->numberOfItems() == members.value(group.get()), "a folder counts its members");
    }
    for (const QString &file : files)
        QVFuzz::check(QVFuzz::readFile(file) == input, "scanning leaves the browser's files as they were");
    QDir(chromium).removeRecursively();
    return 0;
}

} // namespace zinnor
