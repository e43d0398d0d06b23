#include "QVZRItemRule.h"

#include "QVZRItem.h"

namespace zinnor {

std::shared_ptr<QVZRItemRule> QVZRItemRule::indexingRule() const
{
    return std::const_pointer_cast<QVZRItemRule>(std::dynamic_pointer_cast<const QVZRItemRule>(shared_from_this()));
}

QVImage QVZRItemRule::ruleIcon(const QVariant &variant) const
{
    const QString name = ruleIconName(variant);
    return name.isEmpty() ? QVImage() : QVZRItemIconImageNamed(name);
}

} // namespace zinnor
