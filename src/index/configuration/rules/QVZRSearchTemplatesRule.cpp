#include "QVZRSearchTemplatesRule.h"

#include "QVZRCustomSearchTemplatesRule.h"
#include "QVZRManagedSearchTemplatesRule.h"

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
    const QVariantMap base = propertiesOfClass(QStringLiteral("QVZRIndexingRule"));
    for (auto it = base.cbegin(); it != base.cend(); ++it) {
        if (!own.contains(it.key()))
            own.insert(it.key(), it.value());
    }
    return own;
}

void QVZRSearchTemplatesRule::registerModelClasses()
{
    const auto factory = [](auto tag) -> QVZRModelObject::Factory {
        using Rule = typename decltype(tag)::type;
        return [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
            return std::static_pointer_cast<QVZRModelObject>(QVZRModelObject::create<Rule>(configuration, properties));
        };
    };
    const QString rule = QStringLiteral("QVZRIndexingRule");
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRSearchTemplatesRule"), rule,
                                        factory(std::type_identity<QVZRSearchTemplatesRule>()));
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRManagedSearchTemplatesRule"),
                                        QStringLiteral("QVZRSearchTemplatesRule"),
                                        factory(std::type_identity<QVZRManagedSearchTemplatesRule>()));
    QVZRModelObject::registerModelClass(QStringLiteral("QVZRCustomSearchTemplatesRule"),
                                        QStringLiteral("QVZRSearchTemplatesRule"),
                                        factory(std::type_identity<QVZRCustomSearchTemplatesRule>()));
}
