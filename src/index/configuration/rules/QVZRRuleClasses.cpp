#include "QVZRRuleClasses.h"

#include "QVZRActionsRule.h"
#include "QVZRApplicationsRule.h"
#include "QVZRBookmarksRule.h"
#include "QVZRContactsRule.h"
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

void QVZRRegisterRuleClasses()
{
    // The path rule bases are never made on their own: no factory.
    QVZRModelObject::registerModelClass<QVZRPathRule, QVZRIndexingRule>({});
    QVZRModelObject::registerModelClass<QVZRMutablePathRule, QVZRPathRule>({});
    QVZRModelObject::registerModelClass<QVZRFolderContentsRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRApplicationsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRActionsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRSnippetsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRListRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRPrefPanesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRThemesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRMountedVolumesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRDockRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRContactsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRWorkflowsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRBookmarksRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRHistoryRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRSafariTopSitesRule, QVZRPathRule>();
}
