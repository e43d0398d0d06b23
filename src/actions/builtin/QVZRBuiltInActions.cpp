#include "QVZRBuiltInActions.h"

#include "QVZRActionScanner.h"
#include "QVZRCopyActions.h"
#include "QVZRListActions.h"
#include "QVZRStringTransformationAction.h"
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
    registerAction<QVZRClearRecentItemsAction>();
    registerAction<QVZRCopyAction>();
    registerAction<QVZRCopyAndPasteAction>();
    registerAction<QVZRCopyAndPasteAsPlainTextAction>();
    registerAction<QVZRCopyAndPasteNameAction>();
    registerAction<QVZRCopyAsPlainTextAction>();
    registerAction<QVZRCopyNameAction>();
    registerAction<QVZRSearchDictCCAction>();
    registerAction<QVZRSearchGoogleAction>();
    registerAction<QVZRClearTextInputHistoryAction>();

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
