// Stand-ins for the controller's operations that the item commands call and
// other parts of the controller provide: each does the least (nothing, or
// the target or window call it comes down to) until those parts arrive.
#include "QVZRMainWindowController.h"

#include "QVZRMainItemListManager.h"
#include "QVZRWindow.h"

void QVZRMainWindowController::openSelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers)
{
    if (m_targets.openSelectedItem)
        m_targets.openSelectedItem(modifiers);
}

void QVZRMainWindowController::copySelectedItemWithModifierFlags(Qt::KeyboardModifiers) { }
void QVZRMainWindowController::handleTabKeyEvent() { }
void QVZRMainWindowController::paste() { }
void QVZRMainWindowController::pastePaths(const QStringList &) { }
void QVZRMainWindowController::dropItem(const std::shared_ptr<QVZRItem> &) { }
void QVZRMainWindowController::showChildrenOfSelectedItem(Qt::KeyboardModifiers) { }
void QVZRMainWindowController::performCreateNewContentAction() { }

void QVZRMainWindowController::attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler)
{
    if (handler)
        window().attachTextInputHandler(handler);
}

bool QVZRMainWindowController::isTextInputInProgress() const
{
    return window().isTextInputInProgress();
}

bool QVZRMainWindowController::openQuickLookForItem(const std::shared_ptr<QVZRItem> &, bool)
{
    return false;
}

void QVZRMainWindowController::removeItemsFromList(const QVZRItemListManager::ItemList &, bool) { }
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

void QVZRMainWindowController::unstageAllItems()
{
    m_itemListManager->unstageAllItems();
}

void QVZRMainWindowController::registerHabitsForItem(const std::shared_ptr<QVZRItem> &, quint64) { }
void QVZRMainWindowController::registerHabitsForSelectedItem(quint64) { }

bool QVZRMainWindowController::canAssignAbbreviation() const
{
    return false;
}

void QVZRMainWindowController::assignAbbreviation() { }
