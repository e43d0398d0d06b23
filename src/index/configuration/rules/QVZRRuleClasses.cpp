/*
 * Fills the model class table with the rule kinds and the class each derives from, then hooks some
 * of those kinds into helpers used elsewhere. The first template argument of a registration is the
 * class, the second its superclass. A superclass that is itself registered here comes before its
 * subclasses; QVZRIndexingRule, the root of these chains, is only named as a parent. Beside the
 * table, the function installs two cloud folder callbacks and the finder of emoji items.
 */
#include "QVZRRuleClasses.h"

#include "QVZRActionsRule.h"
#include "QVZRApplicationsRule.h"
#include "QVZRBookmarksRule.h"
#include "QVZRCloudDocumentsRule.h"
#include "QVZRCloudFolderDescriptions.h"
#include "QVZRContactsRule.h"
#include "QVZRCyberduckRule.h"
#include "QVZRDevelopmentResourcesRule.h"
#include "QVZREmojiRule.h"
#include "QVZREventStoreRule.h"
#include "QVZRFolderContentsRule.h"
#include "QVZRHistoryRule.h"
#include "QVZRListRule.h"
#include "QVZRModelObject.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRMusicRule.h"
#include "QVZRMutablePathRule.h"
#include "QVZRNetworkLocationsRule.h"
#include "QVZROnePasswordRule.h"
#include "QVZRPathRule.h"
#include "QVZRPhotoRule.h"
#include "QVZRPinnedApplicationsRule.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRSafariCloudTabsRule.h"
#include "QVZRSafariReadingListRule.h"
#include "QVZRSafariTopSitesRule.h"
#include "QVZRServicesRule.h"
#include "QVZRSettingsPanelsRule.h"
#include "QVZRShortcutsRule.h"
#include "QVZRSnippetsRule.h"
#include "QVZRTagsRule.h"
#include "QVZRThemesRule.h"
#include "QVZRTopSitesRule.h"
#include "QVZRTowerRule.h"
#include "QVZRTransmitRule.h"
#include "QVZRUserAccountsRule.h"
#include "QVZRWorkflowsRule.h"

namespace zinnor {

// Has no result and checks none, so nothing here reports a registration that did not take. When
// adding a kind, include its header, name its direct C++ base as the second argument, and put it
// after that base.
void QVZRRegisterRuleClasses()
{
    // The path rule bases are never made on their own: no factory.
    QVZRModelObject::registerModelClass<QVZRPathRule, QVZRIndexingRule>({});
    // A middle layer: it makes the chain of the next entry run from folder contents to mutable
    // path, to path, to indexing rule.
    QVZRModelObject::registerModelClass<QVZRMutablePathRule, QVZRPathRule>({});
    // Without arguments the factory is the default one, so this kind can be made from its stored
    // name, unlike the two bases above, which pass an empty one.
    QVZRModelObject::registerModelClass<QVZRFolderContentsRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRApplicationsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRActionsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRSnippetsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRListRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRSettingsPanelsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRThemesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRMountedVolumesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRPinnedApplicationsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRDevelopmentResourcesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRCloudDocumentsRule, QVZRIndexingRule>();
    // Path items describe a file in a synced folder by its cloud.
    QVZRCloudFolderDescriptions::setDescriber(&QVZRCloudDocumentsRule::cloudParentFolderDescriptionForPath);
    // A synced folder shown outside the index goes by its client's name.
    QVZRCloudFolderDescriptions::setNamer(&QVZRCloudDocumentsRule::synchronizedFolderName);
    QVZRModelObject::registerModelClass<QVZRContactsRule, QVZRIndexingRule>();
    // This kind and the next have no include under their own names; their declarations arrive
    // through another header in the list above.
    QVZRModelObject::registerModelClass<QVZRCalendarsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRReminderListsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRWorkflowsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRCyberduckRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRTowerRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZROnePasswordRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRTransmitRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRTagsRule, QVZRIndexingRule>();
    // The metadata-query base is never made on its own: no factory.
    QVZRModelObject::registerModelClass<QVZRMetadataQueryRule, QVZRIndexingRule>({});
    // Derives from the base registered just before it, so the two entries must stay in this order.
    QVZRModelObject::registerModelClass<QVZRRecentItemsRule, QVZRMetadataQueryRule>();
    // The browser kinds split by parent: those under the mutable path rule sit beside the folder
    // contents rule, while the Safari kinds derive straight from the path rule and override path()
    // with a computed location.
    QVZRModelObject::registerModelClass<QVZRBookmarksRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRHistoryRule, QVZRMutablePathRule>();
    QVZRModelObject::registerModelClass<QVZRSafariTopSitesRule, QVZRPathRule>();
    QVZRModelObject::registerModelClass<QVZRTopSitesRule, QVZRMutablePathRule>();
    // Registered with a factory although its isAvailable() answers false, as does that of the
    // cloud tabs rule below. Availability plays no part in whether a kind is listed here.
    QVZRModelObject::registerModelClass<QVZRSafariReadingListRule, QVZRPathRule>();
    QVZRModelObject::registerModelClass<QVZRSafariCloudTabsRule, QVZRPathRule>();
    // The migration function is the argument after the factory, so the factory must be spelled out
    // here. Passing {} in its place would register the kind as one that cannot be made.
    QVZRModelObject::registerModelClass<QVZRMusicRule, QVZRIndexingRule>(
        QVZRModelObject::factoryOf<QVZRMusicRule>(), QVZRMusicRule::migrateProperties);
    QVZRModelObject::registerModelClass<QVZRPhotoRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRServicesRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRUserAccountsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRNetworkLocationsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZRShortcutsRule, QVZRIndexingRule>();
    QVZRModelObject::registerModelClass<QVZREmojiRule, QVZRIndexingRule>();
    // Texts split into words and characters ask the enabled emoji rule.
    QVZREmojiRule::installEmojiItemsFinder();
}

} // namespace zinnor
