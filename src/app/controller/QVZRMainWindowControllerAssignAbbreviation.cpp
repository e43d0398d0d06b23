// Assigning an abbreviation to the selected item needs the abbreviation
// editor, which does not exist yet: the command stays disabled.
#include "QVZRMainWindowController.h"

bool QVZRMainWindowController::canAssignAbbreviation() const
{
    return false;
}

void QVZRMainWindowController::assignAbbreviation() { }
