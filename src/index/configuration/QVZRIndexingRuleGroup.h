// One group of the index window's outline of rules: rules fall into their
// group by their class's grouping code. A group has a localized name, sorts by
// its code and answers the questions the outline asks of its rows as a rule
// would.
#pragma once

#include "QVRange.h"

#include <QString>
#include <memory>

namespace zinnor {

class QVZRIndexingRuleGroup
{
public:
    static std::shared_ptr<QVZRIndexingRuleGroup> indexingRuleGroupWithGrouping(quint64 grouping);
    explicit QVZRIndexingRuleGroup(quint64 grouping);

    quint64 grouping() const { return m_grouping; }
    void setGrouping(quint64 grouping) { m_grouping = grouping; }

    // "General" (1), "Web" (2), "Files & Folders" (3), "Third Party Apps" (4),
    // "Custom Lists" (5), else "Ungrouped".
    QString nonLocalizedName() const;
    // The name in the "IndexingRule" string table.
    QString name() const;
    // By code, lower first.
    QVComparisonResult compare(const QVZRIndexingRuleGroup &group) const;

    bool subsearchOnly() const { return false; }
    QString ruleDescription() const { return QString(); }

private:
    quint64 m_grouping;
};

} // namespace zinnor
