// The older Opera's bookmarks text file ("bookmarks.adr") as its scanner
// reads it: whatever it holds, the scan succeeds, every bookmark has a name
// and hangs under the rule, there are no more bookmarks than "URL=" lines,
// and the file stays as it was.
#include "FuzzSupport.h"
#include "QVZRPlainItemStore.h"
#include "QVZRBookmarksRule.h"
#include "QVZROperaBookmarkScanner.h"

#include <QDir>

namespace zinnor {

int fuzzOperaBookmarks(const uint8_t *data, size_t size)
{
    // Items ask the shared store for their disabled state and alias names.
    if (!QVZRItemStore::hasSharedStore())
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString file = QVFuzz::scratchPath(QStringLiteral("bookmarks.adr"));
    if (!QVFuzz::writeFile(file, input))
        return 0;
    const auto rule
        = QVZRModelObject::create<QVZRBookmarksRule>(nullptr, {{QStringLiteral("abbreviatedPath"), file}});
    QVFuzz::check(rule->indexScannerClass() == QVZROperaBookmarkScanner::staticClassName(),
                  "a bookmarks.adr file is read by the Opera scanner");
    const auto scanner = QVZRIndexScannerBase::make<QVZROperaBookmarkScanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    QVFuzz::check(scanner->scanItems(nullptr, false, &details, &stop), "an Opera scan succeeds");
    QVFuzz::check(scanner->items().size() <= input.count("URL="), "no more bookmarks than URL lines");
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        QVFuzz::check(item->parentObject() == rule, "every bookmark hangs under the rule");
        QVFuzz::check(!item->displayName().isEmpty(), "every bookmark has a name");
    }
    QVFuzz::check(QVFuzz::readFile(file) == input, "scanning leaves the file as it was");
    return 0;
}

} // namespace zinnor
