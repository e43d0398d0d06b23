#include "QVZRUserAccountsRule.h"

namespace zinnor {

QString QVZRUserAccountsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("UserAccountsTemplate");
}

} // namespace zinnor
