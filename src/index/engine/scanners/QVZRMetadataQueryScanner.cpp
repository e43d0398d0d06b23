/*
 * Turns the results of a rule's metadata query into items parented to that rule. The constructor
 * picks the query, limit and attributes out of the rule, and scanItems uses them up in one run.
 */
#include "QVZRMetadataQueryScanner.h"

#include "QVZRIndexEngineLogging.h"
#include "QVZRMetadataItem.h"
#include "QVZRMetadataQuery.h"
#include "QVZRMetadataQueryRule.h"

namespace zinnor {

QVZRMetadataQueryScanner::QVZRMetadataQueryScanner(std::shared_ptr<QVZRIndexingRule> rule)
    : QVZRIndexScannerBase(rule)
{
    const auto queryRule = std::dynamic_pointer_cast<QVZRMetadataQueryRule>(rule);
    // Any other kind of rule leaves the query null, and the scan then succeeds with no items.
    if (!queryRule)
        return;
    m_query = queryRule->metadataQuery();
    // A rule scanned before it is observed has no query yet: a configured
    // one answers the same.
    if (!m_query)
        m_query = queryRule->configuredMetadataQuery();
    m_maximumNumberOfItems = queryRule->maximumNumberOfItems();
    m_attributes = queryRule->metadataItemAttributes();
}

// Good for one scan: the query is let go below, so a second call returns true and adds nothing.
bool QVZRMetadataQueryScanner::scanItems(QVZREngineIndexingCenter *center, bool usingCache,
                                         std::atomic<bool> *showDetails, const std::atomic<bool> *stop)
{
    Q_UNUSED(center)
    Q_UNUSED(usingCache)
    Q_UNUSED(showDetails)
    if (!m_query)
        return true;
    const QList<QVariantMap> results = m_query->results();
    // The query is the rule's, watching on the main thread: no longer held here.
    m_query.reset();
    qsizetype count = results.size();
    // With 30 results, a maximum of 10 keeps the first 10 and a maximum of 0 or less keeps all 30.
    if (m_maximumNumberOfItems > 0 && count >= m_maximumNumberOfItems)
        count = qsizetype(m_maximumNumberOfItems);
    const std::shared_ptr<QVZRIndexingRule> &rule = indexingRule();
    for (qsizetype index = 0; index < count; ++index) {
        // A stop still returns true, with the items added so far.
        if (stop && stop->load())
            break;
        if (auto item = QVZRMetadataItem::itemWithParent(rule, results.at(index), m_attributes))
            addItem(std::move(item));
        else
            qCWarning(lcIndexEngineScanners,
                      "The metadata query has a result item without a path at index %lld, but a QVZRMetadataItem was "
                      "expected",
                      qlonglong(index));
    }
    return true;
}

} // namespace zinnor
