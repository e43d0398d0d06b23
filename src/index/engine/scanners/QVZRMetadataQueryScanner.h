// The scanner of the metadata-query rules (the recent-items rule): takes the
// results of the rule's live query in the query's order, as many as the
// rule's maximumNumberOfItems() (all when 0), each as a metadata item of the
// rule keeping the attributes the rule names. Keeps no cache. The query,
// the maximum and the attributes are copied when the scanner is made (main
// thread); the results are read on the scan thread.
#pragma once

#include "QVZRIndexScannerBase.h"

namespace zinnor {

class QVZRMetadataQuery;

class QVZRMetadataQueryScanner : public QVZRIndexScannerBase
{
public:
    explicit QVZRMetadataQueryScanner(std::shared_ptr<QVZRIndexingRule> rule);

    static QString staticClassName() { return QStringLiteral("QVZRMetadataQueryScanner"); }
    QString className() const override { return staticClassName(); }

    bool scanItems(QVZREngineIndexingCenter *center, bool usingCache, std::atomic<bool> *showDetails,
                   const std::atomic<bool> *stop) override;

private:
    std::shared_ptr<QVZRMetadataQuery> m_query;
    qint64 m_maximumNumberOfItems = 0;
    QStringList m_attributes;
};

} // namespace zinnor
