/*
 * Gives the shortcuts rule one fixed icon name for every variant.
 */
#include "QVZRShortcutsRule.h"

namespace zinnor {

QString QVZRShortcutsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ShortcutTemplate");
}

} // namespace zinnor
