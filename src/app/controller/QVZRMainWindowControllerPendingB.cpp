// Operations of the controller that its other parts provide; inert here.
#include "QVZRMainWindowController.h"

void QVZRMainWindowController::dropItem(const std::shared_ptr<QVZRItem> &item)
{
    Q_UNUSED(item)
}
