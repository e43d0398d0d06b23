#include "QVZRBuiltInActions.h"

#include "QVZRActionScanner.h"
#include "QVZRCalculatorAction.h"
#include "QVZRCopyActions.h"
#include "QVZRListActions.h"
#include "QVZRProcessActions.h"
#include "QVZRStringTransformationAction.h"
#include "QVZRTextEntryActions.h"
#include "QVZRTextInputActions.h"
#include "QVZRWebSearchActions.h"

namespace {

template<class T> void registerAction()
{
    QVZRActionFactory::registerClass<T>(
        [](std::shared_ptr<QVZRObject> parent) { return QVZRAction::actionWithParent<T>(parent); });
}

} // namespace

void QVZRBuiltInActions::registerClasses()
{
    registerAction<QVZRBuiltInCalculatorAction>();
    registerAction<QVZRClearRecentItemsAction>();
    registerAction<QVZRClearTextInputHistoryAction>();
    registerAction<QVZRCopyAction>();
    registerAction<QVZRCopyAndPasteAction>();
    registerAction<QVZRCopyAndPasteAsPlainTextAction>();
    registerAction<QVZRCopyAndPasteNameAction>();
    registerAction<QVZRCopyAsPlainTextAction>();
    registerAction<QVZRCopyNameAction>();
    registerAction<QVZREnterCharacterAction>();
    registerAction<QVZREnterColorAction>();
    registerAction<QVZREnterTextAction>();
    registerAction<QVZRForceQuitAction>();
    registerAction<QVZRHideAction>();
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
    // The calculator's history rows open the Calculator action.
    QVZRCalculatorAction::setActionMaker([](const std::shared_ptr<QVZRObject> &parent) {
        return std::static_pointer_cast<QVZRItem>(QVZRAction::actionWithParent<QVZRBuiltInCalculatorAction>(parent));
    });

    QVZRActionScanner::registerBuiltInActionList(QVZRSearchWikimediaAction::staticClassName(),
                                                 &QVZRSearchWikimediaAction::actionsWithParent);
    QVZRActionScanner::registerBuiltInActionList(QVZRStringTransformationAction::staticClassName(),
                                                 &QVZRStringTransformationAction::actionsWithParent);
    QVZRActionScanner::registerBuiltInActionList(
        QVZRRecentItemsAction::staticClassName(), [](const std::shared_ptr<QVZRObject> &parent) {
            const std::shared_ptr<QVZRRecentItemsAction> &action = QVZRRecentItemsAction::sharedInstance();
            action->setParentObject(parent);
            return QVZRItemList{action};
        });
}
