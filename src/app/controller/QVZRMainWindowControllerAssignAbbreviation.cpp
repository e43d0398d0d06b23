// Assign Abbreviation: the selected item becomes the top match of the
// abbreviation typed, through the habit registration the keys use too.
#include "QVZRMainWindowController.h"

#include "QVZRHabitRegistration.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMainItemListManager.h"

bool QVZRMainWindowController::canAssignAbbreviation() const
{
    return QVZRHabitRegistration(*m_keyTarget, m_itemListManager).canAssignAbbreviation();
}

void QVZRMainWindowController::assignAbbreviation()
{
    QVZRHabitRegistration(*m_keyTarget, m_itemListManager).assignAbbreviation();
}
