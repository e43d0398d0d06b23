/*
 * Derives a rule group's name and sort order from one stored code; the English name doubles as the
 * lookup key in the rules' string table, so a changed literal needs a matching table entry.
 */
#include "QVZRIndexingRuleGroup.h"

#include "QVLocalization.h"
#include "QVZRIndexingRule.h"

namespace zinnor {

std::shared_ptr<QVZRIndexingRuleGroup> QVZRIndexingRuleGroup::indexingRuleGroupWithGrouping(quint64 grouping)
{
    return std::make_shared<QVZRIndexingRuleGroup>(grouping);
}

QVZRIndexingRuleGroup::QVZRIndexingRuleGroup(quint64 grouping)
    : m_grouping(grouping)
{ }

QString QVZRIndexingRuleGroup::nonLocalizedName() const
{
    switch (m_grouping) {
    case 1:
        return QStringLiteral("General");
    case 2:
        return QStringLiteral("Web");
    case 3:
        return QStringLiteral("Files & Folders");
    case 4:
        return QStringLiteral("Third Party Apps");
    case 5:
        return QStringLiteral("Custom Lists");
    // Codes 0 and 6 both read "Ungrouped" here, yet compare() still keeps them apart.
    default:
        return QStringLiteral("Ungrouped");
    }
}

QString QVZRIndexingRuleGroup::name() const
{
    return QVLocalizedStringFromTable(nonLocalizedName(), QVZRIndexingRule::localizationTable());
}

QVComparisonResult QVZRIndexingRuleGroup::compare(const QVZRIndexingRuleGroup &group) const
{
    if (m_grouping == group.m_grouping)
        return QVComparisonResult::Same;
    // The codes are unsigned, so they are compared and not subtracted: 2 - 5 would wrap to a huge
    // number.
    return m_grouping < group.m_grouping ? QVComparisonResult::Ascending : QVComparisonResult::Descending;
}

} // namespace zinnor
