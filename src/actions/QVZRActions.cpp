#include "QVZRActions.h"

#include "QVZRActionScanner.h"
#include "QVZRBuiltInActions.h"
#include "QVZRPhoneItem.h"
#include "QVZRActionsRule.h"
#include "QVZRScriptAction.h"

void QVZRActions::install()
{
    QVZRRegisterIndexScannerClass<QVZRActionScanner>();
    QVZRBuiltInActions::registerClasses();
    // A phone number's call handler is an action bundle.
    QVZRPhoneItem::setHandlerActionMaker([](const QString &path) -> std::shared_ptr<QVZRItem> {
        return QVZRScriptAction::scriptActionWithParent(nullptr, path, true);
    });
    QVZRActionsRule::setScriptActionApplicationReader([](const QVZRItem &item) {
        const auto *action = dynamic_cast<const QVZRScriptAction *>(&item);
        return action ? action->associatedApplication() : QString();
    });
}
