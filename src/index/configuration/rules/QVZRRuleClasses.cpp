#include "QVZRRuleClasses.h"

#include "QVZRApplicationsRule.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRModelObject.h"
#include "QVZRMutablePathRule.h"
#include "QVZRPathRule.h"

namespace {

template<class T> QVZRModelObject::Factory ruleFactory()
{
    return [](const std::shared_ptr<QVZRConfiguration> &configuration, const QVariantMap &properties) {
        return std::static_pointer_cast<QVZRModelObject>(QVZRModelObject::create<T>(configuration, properties));
    };
}

template<class T> void registerRule(const char *className, const QString &superclassName)
{
    QVZRModelObject::registerModelClass(QString::fromLatin1(className), superclassName, ruleFactory<T>());
}

} // namespace

void QVZRRegisterRuleClasses()
{
    const QString rule = QStringLiteral("QVZRIndexingRule");
    const QString pathRule = QStringLiteral("QVZRPathRule");
    const QString mutablePathRule = QStringLiteral("QVZRMutablePathRule");

    QVZRModelObject::registerModelClass(pathRule, rule, {});
    QVZRModelObject::registerModelClass(mutablePathRule, pathRule, {});
    registerRule<QVZRFolderContentsRule>("QVZRFolderContentsRule", mutablePathRule);
    registerRule<QVZRApplicationsRule>("QVZRApplicationsRule", rule);
}
