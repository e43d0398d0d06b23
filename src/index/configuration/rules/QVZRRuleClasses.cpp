#include "QVZRRuleClasses.h"

#include "QVZRActionsRule.h"
#include "QVZRApplicationsRule.h"
#include "QVZRBookmarksRule.h"
#include "QVZRDockRule.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRHistoryRule.h"
#include "QVZRListRule.h"
#include "QVZRModelObject.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRMutablePathRule.h"
#include "QVZRPathRule.h"
#include "QVZRPrefPanesRule.h"
#include "QVZRSafariTopSitesRule.h"
#include "QVZRSnippetsRule.h"
#include "QVZRThemesRule.h"
#include "QVZRWorkflowsRule.h"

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
    registerRule<QVZRActionsRule>("QVZRActionsRule", rule);
    registerRule<QVZRSnippetsRule>("QVZRSnippetsRule", rule);
    registerRule<QVZRListRule>("QVZRListRule", rule);
    registerRule<QVZRPrefPanesRule>("QVZRPrefPanesRule", rule);
    registerRule<QVZRThemesRule>("QVZRThemesRule", rule);
    registerRule<QVZRMountedVolumesRule>("QVZRMountedVolumesRule", rule);
    registerRule<QVZRDockRule>("QVZRDockRule", rule);
    registerRule<QVZRWorkflowsRule>("QVZRWorkflowsRule", rule);
    registerRule<QVZRBookmarksRule>("QVZRBookmarksRule", mutablePathRule);
    registerRule<QVZRHistoryRule>("QVZRHistoryRule", mutablePathRule);
    registerRule<QVZRSafariTopSitesRule>("QVZRSafariTopSitesRule", pathRule);
}
