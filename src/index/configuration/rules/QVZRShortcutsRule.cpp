#include "QVZRShortcutsRule.h"

QString QVZRShortcutsRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("ShortcutTemplate");
}
