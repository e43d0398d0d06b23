#include "QVZRUserAccountsRule.h"

QString QVZRUserAccountsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("UserAccountsTemplate");
}
