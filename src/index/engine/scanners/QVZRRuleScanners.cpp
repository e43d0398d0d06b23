/*
 * Bridges two rule scanners to the engine: each class derives from the engine's scanner base and
 * from the rule's scanner, and its scan just forwards to the latter.
 */
#include "QVZRRuleScanners.h"

#include "QVZRCategoriesRule.h"
#include "QVZRManagedSearchTemplatesRule.h"

namespace zinnor {

// Both bases get the same rule, the second one cast to its own type; the cast gives null for a
// rule of another type.
QVZREngineCategoryScanner::QVZREngineCategoryScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , QVZRCategoryScanner(std::dynamic_pointer_cast<QVZRCategoriesRule>(rule))
{ }

bool QVZREngineCategoryScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                          std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    return scan(stop);
}

QVZREngineSearchTemplatesScanner::QVZREngineSearchTemplatesScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
    , QVZRSearchTemplatesScanner(std::dynamic_pointer_cast<QVZRManagedSearchTemplatesRule>(rule))
{ }

bool QVZREngineSearchTemplatesScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                                 std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    // The scan takes no stop flag, so once begun it runs to its end.
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    Q_UNUSED(stop)
    return scan();
}

} // namespace zinnor
