#include "QVZRBuiltInActions.h"

#include "QVZRActionScanner.h"
#include "QVZRAsynchronousSpotlightSearchAction.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCopyActions.h"
#include "QVZRCurrentBrowserPageAction.h"
#include "QVZREjectActions.h"
#include "QVZRFileActions.h"
#include "QVZRListActions.h"
#include "QVZRPathItem.h"
#include "QVZRProcessActions.h"
#include "QVZRSharingServiceActions.h"
#include "QVZRStringTransformationAction.h"
#include "QVZRTagActions.h"
#include "QVZRReminderItem.h"
#include "QVZRTagGroup.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputActions.h"
#include "QVZRWebSearchActions.h"
#include "QVZRWorkflowItem.h"

namespace zinnor {

namespace {

template<class T> void registerAction()
{
    QVZRActionFactory::registerClass<T>(
        [](std::shared_ptr<QVZRObject> parent) { return QVZRAction::actionWithParent<T>(parent); });
}

} // namespace

void QVZRBuiltInActions::registerClasses()
{
    // Made by class name only: the scanner lists Search in Spotlight.
    registerAction<QVZRAsynchronousSpotlightSearchAction>();
    registerAction<QVZRBuiltInCalculatorAction>();
    registerAction<QVZRClearRecentItemsAction>();
    registerAction<QVZRClearTextInputHistoryAction>();
    registerAction<QVZRCopyAction>();
    registerAction<QVZRCopyAndPasteAction>();
    registerAction<QVZRCopyAndPasteAsPlainTextAction>();
    registerAction<QVZRCopyAndPasteNameAction>();
    registerAction<QVZRCopyAsPlainTextAction>();
    registerAction<QVZRCopyNameAction>();
    registerAction<QVZRCurrentBrowserPageAction>();
    registerAction<QVZRBuiltInEjectAction>();
    registerAction<QVZREjectAllAction>();
    registerAction<QVZREnterCharacterAction>();
    registerAction<QVZREnterColorAction>();
    registerAction<QVZREnterTextAction>();
    registerAction<QVZRForceQuitAction>();
    registerAction<QVZRHideAction>();
    registerAction<QVZRNewFolderWithSelectionAction>();
    registerAction<QVZRNewTextDocumentHereAction>();
    registerAction<QVZRHideOthersAction>();
    registerAction<QVZROpenLocationAction>();
    registerAction<QVZRQuitAction>();
    registerAction<QVZRRunningApplicationsAction>();
    registerAction<QVZRSearchDictCCAction>();
    registerAction<QVZRSearchGoogleAction>();
    registerAction<QVZRSearchInSpotlightAction>();
    registerAction<QVZRShowKindAction>();
    registerAction<QVZRSpeakTextAction>();
    registerAction<QVZRStopSpeakingAction>();
    QVZRWorkflowServiceItem::registerClass();
    // The calculator's history rows open the Calculator action.
    QVZRCalculatorAction::setActionMaker([](const std::shared_ptr<QVZRObject> &parent) {
        return std::static_pointer_cast<QVZRItem>(QVZRAction::actionWithParent<QVZRBuiltInCalculatorAction>(parent));
    });

    // A browsed reminder's new content is a reminder in its list.
    QVZRReminderItem::setAddReminderActionMaker([](const std::shared_ptr<QVZRObject> &list) {
        return std::static_pointer_cast<QVZRItem>(QVZRAddReminderAction::actionWithParent(list));
    });

    QVZRActionScanner::registerBuiltInActionList(QVZRSearchWikimediaAction::staticClassName(),
                                                 &QVZRSearchWikimediaAction::actionsWithParent);
    QVZRActionScanner::registerBuiltInActionList(QVZRStringTransformationAction::staticClassName(),
                                                 &QVZRStringTransformationAction::actionsWithParent);
    // The four generic tag actions, while the tags rule is enabled.
    QVZRActionScanner::registerBuiltInActionList(
        QVZRBuiltInTagAction::staticClassName(), [](const std::shared_ptr<QVZRObject> &parent) {
            return QVZRBuiltInTagAction::isTagsRuleEnabled(parent) ? QVZRBuiltInTagAction::genericActionsWithParent(parent)
                                                              : QVZRItemList();
        });
    QVZRBuiltInTagAction::registerMultipleSelectionHandler();
    // Tags sent files apply themselves through the tag actions.
    QVZRTagGroup::setTagActionMaker([](quint64 kind, const QStringList &tagNames) {
        return std::static_pointer_cast<QVZRItem>(
            QVZRBuiltInTagAction::tagActionWithParent(nullptr, kind, tagNames, true));
    });
    QVZRBuiltInEjectAction::registerMultipleSelectionHandler();
    // The actions rule lists the desktop's share services when it includes them.
    QVZRActionScanner::setSharingServiceProvider(&QVZRSharingServiceAction::availableActionsWithParent);
    // A folder sent files without a modifier key offers the file operations.
    QVZRPathItem::setFileOperationActionsMaker(&QVZRFileOperationAction::actionsForDestination);
    QVZRActionScanner::registerBuiltInActionList(
        QVZRRecentItemsAction::staticClassName(), [](const std::shared_ptr<QVZRObject> &parent) {
            const std::shared_ptr<QVZRRecentItemsAction> &action = QVZRRecentItemsAction::sharedInstance();
            action->setParentObject(parent);
            return QVZRItemList{action};
        });
}

} // namespace zinnor
