// The base of the rules whose items are the results of a live metadata query
// (QVZRMetadataQuery): a kind supplies its configured query, the rule keeps
// it, the rule's index observer rescans when the query announces new results,
// and the metadata-query scanner of the indexing engine turns each result
// into a metadata item (QVZRMetadataItem) carrying the attributes the kind
// names, up to maximumNumberOfItems(). The recent-items rule is the one kind
// here.
#pragma once

#include "QVZRIndexingRule.h"

#include <QStringList>

namespace zinnor {

class QVZRMetadataQuery;

class QVZRMetadataQueryRule : public QVZRIndexingRule
{
public:
    ~QVZRMetadataQueryRule() override;

    static QString staticClassName() { return QStringLiteral("QVZRMetadataQueryRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Metadata Query"); }
    qint64 comparingPrecedence() const override { return 19; }
    QString ruleIconName(const QVariant &variant) const override;
    QString associatedApplication() const override { return QString(); }
    QString indexScannerClass() const override;
    bool shouldBeIncludedInFactoryConfiguration() const override { return true; }

    // The most results the scanner takes; 0: all.
    virtual qint64 maximumNumberOfItems() const { return 0; }
    // The attributes the items keep; none here.
    virtual QStringList metadataItemAttributes() const { return {}; }
    // A new query, configured and not started; null here.
    virtual std::shared_ptr<QVZRMetadataQuery> configuredMetadataQuery() const;
    // The current query (null before the first observation).
    const std::shared_ptr<QVZRMetadataQuery> &metadataQuery() const { return m_metadataQuery; }

    // Configures a new query, starts it and returns its observer.
    QList<std::shared_ptr<QVZRIndexObserver>> indexObservers() override;
    // Stopping also stops the query.
    void performIndexObservation(bool observe) override;

protected:
    // Replaces the query with a newly configured one (announced as a change
    // of "metadataQuery").
    void configureMetadataQuery();

private:
    std::shared_ptr<QVZRMetadataQuery> m_metadataQuery;
};

} // namespace zinnor
