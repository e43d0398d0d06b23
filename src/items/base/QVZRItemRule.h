// The indexing rule as the items see it: the owner of the items of its scans
// and the parent of its top-level items, asked for its name, its class's
// wishes and its usage-statistics feature.
//
// QVZRIndexingRule (the index configuration's rule base) implements it.
#pragma once

#include "QVZRObject.h"

class QVZRItemRule : public virtual QVZRObject
{
public:
    // A rule is its own rule.
    std::shared_ptr<QVZRItemRule> indexingRule() const override;

    // The alias the user gave the rule, else its own name.
    virtual QString name() const = 0;
    // Whether a configuration may hold several rules of the class.
    virtual bool allowsMultipleInstances() const = 0;

    // The usage-statistics feature key of the rule's items, null when none.
    virtual QString featureKey() const { return QString(); }
    // Whether the statistics list the feature also with a count of zero.
    virtual bool shouldIncludeZeroCountInStatistics() const { return false; }

protected:
    QVZRItemRule() = default;
};
