// One database image given to every scanner of the browsers' SQLite files:
// Firefox's places (bookmarks and history), a Chrome-format profile's
// History and Top Sites, Safari's History.db and CloudTabs.db. Whatever the
// image holds, no scanner crashes, every item hangs under its rule (through
// groups of its own), and reading changes no file and puts none beside the
// databases: each is read in a private view.
#include "FuzzSupport.h"
#include "QVZRPlainItemStore.h"
#include "QVZRBookmarkGroup.h"
#include "QVZRBookmarksRule.h"
#include "QVZRBrowserDataLocations.h"
#include "QVZRChromeTopSitesScanner.h"
#include "QVZRFirefoxBookmarkScanner.h"
#include "QVZRHistoryRule.h"
#include "QVZRHistorySQLiteScanner.h"
#include "QVZRSafariCloudTabsGroup.h"
#include "QVZRSafariCloudTabsRule.h"
#include "QVZRSafariListScanners.h"
#include "QVZRTopSitesRule.h"

#include <QDir>

namespace zinnor {

namespace {

// Runs the scanner of the class on the rule; every item must hang under the
// rule through at most the deepest folder chain the scanners read.
template<class Scanner> void scan(const std::shared_ptr<QVZRIndexingRule> &rule)
{
    const auto scanner = QVZRIndexScannerBase::make<Scanner>(rule);
    std::atomic<bool> details = false;
    std::atomic<bool> stop = false;
    scanner->scanItems(nullptr, false, &details, &stop);
    for (const std::shared_ptr<QVZRItem> &item : scanner->items()) {
        std::shared_ptr<QVZRObject> parent = item->parentObject();
        int depth = 0;
        while (const auto group = std::dynamic_pointer_cast<QVZRLazyItemGroup>(parent)) {
            parent = group->parentObject();
            if (++depth > QVZRBookmarkScanner::MaximumFolderDepth + 1)
                break;
        }
        QVFuzz::check(parent == rule, "every item hangs under its rule");
    }
}

} // namespace

int fuzzBrowserDatabase(const uint8_t *data, size_t size)
{
    // Items ask the shared store for their disabled state and alias names.
    if (!QVZRItemStore::hasSharedStore())
        QVZRItemStore::setSharedStore(std::make_shared<QVZRPlainItemStore>());
    const QByteArray input = QVFuzz::bytes(data, size);
    const QString home = QDir::homePath();
    const QString places = home + QStringLiteral("/.mozilla/firefox/f.default/places.sqlite");
    const QString chromium = QVZRChromiumDataFolderPath();
    const QStringList files{places, chromium + QStringLiteral("/Default/History"),
                            chromium + QStringLiteral("/Default/Top Sites"),
                            home + QStringLiteral("/Library/Safari/History.db"),
                            home + QStringLiteral("/Library/Safari/CloudTabs.db")};
    QStringList folders;
    for (const QString &file : files) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!folders.contains(folder))
            folders.append(folder);
    }
    for (const QString &folder : folders) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
    }
    for (const QString &file : files) {
        if (!QVFuzz::writeFile(file, input))
            return 0;
    }
    QList<QStringList> before;
    for (const QString &folder : folders)
        before.append(QVFuzz::entries(folder));

    const auto firefoxBookmarks
        = QVZRModelObject::create<QVZRBookmarksRule>(nullptr, {{QStringLiteral("abbreviatedPath"), places}});
    scan<QVZRFirefoxBookmarkScanner>(firefoxBookmarks);
    const auto firefoxHistory = QVZRModelObject::create<QVZRHistoryRule>(
        nullptr, {{QStringLiteral("abbreviatedPath"), places}, {QStringLiteral("includeQueryItems"), true}});
    scan<QVZRFirefoxHistoryScanner>(firefoxHistory);
    const auto chromeHistory = QVZRModelObject::create<QVZRHistoryRule>(
        nullptr, {{QStringLiteral("abbreviatedPath"), QStringLiteral("_chromiumHistoryPath")}});
    scan<QVZRChromeHistoryScanner>(chromeHistory);
    const auto topSites = QVZRModelObject::create<QVZRTopSitesRule>(
        nullptr, {{QStringLiteral("abbreviatedPath"), QStringLiteral("_chromiumTopSitesPath")}});
    scan<QVZRChromeTopSitesScanner>(topSites);
    const auto safariHistory = QVZRModelObject::create<QVZRHistoryRule>(
        nullptr, {{QStringLiteral("abbreviatedPath"), QStringLiteral("_safariHistoryPath")}});
    scan<QVZRSafariHistorySQLiteScanner>(safariHistory);
    scan<QVZRSafariCloudTabsScanner>(QVZRModelObject::create<QVZRSafariCloudTabsRule>(nullptr, {}));

    for (const QString &file : files)
        QVFuzz::check(QVFuzz::readFile(file) == input, "scanning leaves the database as it was");
    for (qsizetype index = 0; index < folders.size(); ++index)
        QVFuzz::check(QVFuzz::entries(folders.at(index)) == before.at(index), "scanning puts nothing beside it");
    for (const QString &folder : folders)
        QDir(folder).removeRecursively();
    return 0;
}

} // namespace zinnor
