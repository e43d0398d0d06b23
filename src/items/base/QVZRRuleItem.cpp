#include "QVZRRuleItem.h"

#include "QVLocalization.h"
#include "QVZRItemRule.h"

QString QVZRRuleItem::originalName() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    return rule ? rule->name() : QVLocalizedString(QStringLiteral("Deleted Indexing Rule"));
}

QString QVZRRuleItem::itemIdentifierPrefix() const
{
    const std::shared_ptr<QVZRItemRule> rule = indexingRule();
    if (!rule)
        return className();
    if (rule->allowsMultipleInstances())
        return QStringLiteral("QVZRRuleItem:%1:%2").arg(rule->className(), rule->name());
    return QStringLiteral("QVZRRuleItem:%1").arg(rule->className());
}
