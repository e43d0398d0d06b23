// The scanners that read a home, alone, over the rules of a new configuration
// (HOME set to the home): the folder rules' file scanners, and the music and
// photo libraries' scanners, whose tag and metadata reads are their own
// scanning as the file scanner's listings and looks at each file are its.
// What the launcher spends on indexing beyond these is its own cost: merges,
// watches, categories, the search's characters.
#pragma once

#include "ProcessorTime.h"
#include "QVMusicLibrary.h"
#include "QVZRConfiguration.h"
#include "QVZRFileScanner.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRMusicScanner.h"
#include "QVZRPhotoScanner.h"
#include "QVZRItemStore.h"
#include "QVZRMusicRule.h"
#include "QVZRPhotoRule.h"

#include <QFile>

namespace zinnor {

namespace HomeScanners {

struct Scans
{
    double fileSeconds = 0;
    qint64 fileItems = 0;
    double librarySeconds = 0;
    qint64 libraryItems = 0;
};

inline Scans scan()
{
    Scans scans;
    const auto configuration = QVZRConfiguration::create();
    QVZRItemStore::setSharedStore(configuration);
    double before = processorSeconds();
    for (const auto &rule : configuration->indexingRules()) {
        if (!std::dynamic_pointer_cast<QVZRFolderContentsRule>(rule))
            continue;
        const auto scanner = QVZRIndexScannerBase::make<QVZRFileScanner>(rule);
        scanner->scanItems(nullptr, false, nullptr, nullptr);
        scans.fileItems += scanner->items().size();
    }
    scans.fileSeconds = processorSeconds() - before;

    // A first indexing reads every track's tags: no tag cache of an earlier
    // run.
    QFile::remove(QVMusicLibrary(QString()).tagCachePath());
    before = processorSeconds();
    for (const auto &rule : configuration->indexingRules()) {
        std::shared_ptr<QVZRIndexScannerBase> scanner;
        if (rule->className() == QVZRMusicRule::staticClassName())
            scanner = QVZRIndexScannerBase::make<QVZRMusicScanner>(rule);
        else if (rule->className() == QVZRPhotoRule::staticClassName())
            scanner = QVZRIndexScannerBase::make<QVZRPhotoScanner>(rule);
        else
            continue;
        scanner->scanItems(nullptr, false, nullptr, nullptr);
        scans.libraryItems += scanner->items().size();
    }
    scans.librarySeconds = processorSeconds() - before;
    QVZRItemStore::setSharedStore(nullptr);
    return scans;
}

} // namespace HomeScanners

} // namespace zinnor
