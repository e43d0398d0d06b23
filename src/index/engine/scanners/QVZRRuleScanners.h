// The scanners that rules of the index configuration bring along, made known
// to the indexing engine: the categories rule's count of categories and
// domains, and the built-in search templates. Each is the rule's own scanner
// under the engine's scanner base, so that the engine runs its scan on the
// scan thread and the rule takes the finished scan as it takes its own (the
// categories rule recognises its scanner in the result). Made on the main
// thread by the scanner class registry, as every scanner is.
#pragma once

#include "QVZRCategoryScanner.h"
#include "QVZRIndexScannerBase.h"
#include "QVZRSearchTemplatesScanner.h"

namespace zinnor {

class QVZREngineCategoryScanner : public QVZRIndexScannerBase, public QVZRCategoryScanner
{
public:
    explicit QVZREngineCategoryScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QVZRCategoryScanner::staticClassName(); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    // The counts are applied by the rule; the scan delivers no items.
    QVZRItemList items() const override { return {}; }
    QVTimestamp indexingStartTimestamp() const override { return QVZRCategoryScanner::indexingStartTimestamp(); }
};

class QVZREngineSearchTemplatesScanner : public QVZRIndexScannerBase, public QVZRSearchTemplatesScanner
{
public:
    explicit QVZREngineSearchTemplatesScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QVZRSearchTemplatesScanner::staticClassName(); }
    QString className() const override { return staticClassName(); }
    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;
    QVZRItemList items() const override { return QVZRSearchTemplatesScanner::items(); }
    QVTimestamp indexingStartTimestamp() const override { return QVZRSearchTemplatesScanner::indexingStartTimestamp(); }
};

} // namespace zinnor
