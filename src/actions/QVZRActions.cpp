#include "QVZRActions.h"

#include "QVZRActionScanner.h"
#include "QVZRBuiltInActions.h"
#include "QVZRActionsRule.h"
#include "QVZRScriptAction.h"

void QVZRActions::install()
{
    QVZRRegisterIndexScannerClass<QVZRActionScanner>();
    QVZRBuiltInActions::registerClasses();
    QVZRActionsRule::setScriptActionApplicationReader([](const QVZRItem &item) {
        const auto *action = dynamic_cast<const QVZRScriptAction *>(&item);
        return action ? action->associatedApplication() : QString();
    });
}
