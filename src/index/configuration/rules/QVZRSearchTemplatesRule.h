// The common base of the two search template rules: the built-in templates
// (QVZRManagedSearchTemplatesRule) and the user's own
// (QVZRCustomSearchTemplatesRule). It gives both the name, icon, group and
// order of web search templates in the index window and the search.
#pragma once

#include "QVZRIndexingRule.h"

namespace zinnor {

class QVZRSearchTemplatesRule : public QVZRIndexingRule
{
public:
    static QString staticClassName() { return QStringLiteral("QVZRSearchTemplatesRule"); }
    QString className() const override { return staticClassName(); }
    QString nonLocalizedRuleName() const override { return QStringLiteral("Search Templates"); }
    // "Web".
    quint64 grouping() const override { return 2; }
    qint64 comparingPrecedence() const override { return 7; }
    qint64 indexingPriority() const override { return 3; }
    QString ruleIconName(const QVariant &variant) const override;
    QString ruleHelpAnchor() const override { return QStringLiteral("page-search-templates"); }
    // The rule base's persisted properties (rule kinds add their own).
    QVariantMap properties() const override;

    // Registers the rule kinds as model classes by their class names; the
    // model class table calls it.
    static void registerModelClasses();
};

} // namespace zinnor
