// Stand-ins for the controller's operations that the item commands call and
// other parts of the controller provide: each does the least (nothing, or
// the target or window call it comes down to) until those parts arrive.
#include "QVZRMainWindowController.h"

#include "QVZRMainItemListManager.h"
#include "QVZRWindow.h"

void QVZRMainWindowController::handleTabKeyEvent() { }
void QVZRMainWindowController::showChildrenOfSelectedItem(Qt::KeyboardModifiers) { }
void QVZRMainWindowController::performCreateNewContentAction() { }

bool QVZRMainWindowController::isTextInputInProgress() const
{
    return window().isTextInputInProgress();
}

void QVZRMainWindowController::browseMountedVolumes(const QString &) { }
void QVZRMainWindowController::openLocation() { }

void QVZRMainWindowController::searchInSpotlight()
{
    if (m_targets.searchInSpotlight)
        m_targets.searchInSpotlight();
}

void QVZRMainWindowController::runCalculator()
{
    if (m_targets.runCalculator)
        m_targets.runCalculator();
}

bool QVZRMainWindowController::canAssignAbbreviation() const
{
    return false;
}

void QVZRMainWindowController::assignAbbreviation() { }
