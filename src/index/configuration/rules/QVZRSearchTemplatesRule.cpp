#include "QVZRSearchTemplatesRule.h"

#include "QVZRCustomSearchTemplatesRule.h"
#include "QVZRManagedSearchTemplatesRule.h"

namespace zinnor {

QString QVZRSearchTemplatesRule::ruleIconName(const QVariant &variant) const
{
    Q_UNUSED(variant)
    return QStringLiteral("LoupeTemplate");
}

QVariantMap QVZRSearchTemplatesRule::properties() const
{
    QVariantMap own = QVZRIndexingRule::properties();
    // The property table of the bundle names only the rule base; a kind
    // without an entry of its own persists the base's properties.
    const QVariantMap base = propertiesOfClass(QVZRIndexingRule::staticClassName());
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        if (!own.contains(it.key()))
            own.insert(it.key(), it.value());
    }
    return own;
}

void QVZRSearchTemplatesRule::registerModelClasses()
{
    QVZRModelObject::registerModelClass<QVZRSearchTemplatesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRManagedSearchTemplatesRule, QVZRSearchTemplatesRule>();
    QVZRModelObject::registerModelClass<QVZRCustomSearchTemplatesRule, QVZRSearchTemplatesRule>();
}

} // namespace zinnor
