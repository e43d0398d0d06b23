// The model classes of the index configuration, by name. Every rule kind
// that the configuration file may name is registered here.
#include "QVZRCategoriesRule.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexingRule.h"
#include "QVZRModelObject.h"
#include "QVZRRuleClasses.h"
#include "QVZRSearchTemplatesRule.h"
#include "QVZRTypeCollection.h"

#include <mutex>

namespace zinnor {

void QVZRRegisterModelClasses()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        QVZRModelObject::registerModelClass<QVZRIndexingRule, QVZRModelObject>();
        QVZRModelObject::registerModelClass<QVZRTypeCollection, QVZRModelObject>();
        // A configuration has one categories rule: a stored entry of the class
        // sets that rule's properties instead of making a second one.
        QVZRModelObject::registerModelClass<QVZRCategoriesRule, QVZRIndexingRule>(
            [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
                if (std::shared_ptr<QVZRCategoriesRule> existing
                    = configuration ? configuration->categoriesRule() : nullptr) {
                    existing->setPropertyListRepresentation(properties);
                    return std::static_pointer_cast<QVZRModelObject>(existing);
                }
                return std::static_pointer_cast<QVZRModelObject>(
                    QVZRModelObject::create<QVZRCategoriesRule>(configuration, properties));
            });
        QVZRRegisterRuleClasses();
        QVZRSearchTemplatesRule::registerModelClasses();
    });
}

} // namespace zinnor
