/*
 * Forwards scripting calls to whichever part of the main window does the work: the selection
 * exchange, the abbreviation search, the item list manager, the opener or the window manager. The
 * object holds no state of its own; the controller or manager is looked up afresh on each call
 * that needs it, so a call made while it is null is dropped without an error. Arguments pass
 * through as they come, which leaves ranges and empty values to the receiver.
 */
#include "QVZRMainScriptingWindow.h"

#include "QVZRAbbreviationSearch.h"
#include "QVZRHelpManager.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowManager.h"
#include "QVZRSelectionExchange.h"

namespace zinnor {

void QVZRMainScriptingWindow::install()
{
    // Callers that know only the base class reach these overrides through its shared instance.
    QVZRScriptingWindow::setSharedInstance(std::make_shared<QVZRMainScriptingWindow>());
}

void QVZRMainScriptingWindow::willSetSelectionViaScripting()
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->selectionExchange().willSetSelectionViaScripting();
}

void QVZRMainScriptingWindow::didSetSelectionViaScripting()
{
    // Looked up again rather than remembered from willSetSelectionViaScripting(), so if the
    // controller has gone in between, this half is skipped.
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->selectionExchange().didSetSelectionViaScripting();
}

void QVZRMainScriptingWindow::performAbbreviationSearch(const QString &abbreviation)
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->abbreviationSearch().performAbbreviationSearch(abbreviation);
}

void QVZRMainScriptingWindow::pastePaths(const QStringList &paths)
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->abbreviationSearch().pastePaths(paths);
}

void QVZRMainScriptingWindow::pasteURLString(const QString &URLString, const QString &name)
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->abbreviationSearch().pasteURLString(URLString, name);
}

void QVZRMainScriptingWindow::pasteString(const QString &string)
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->abbreviationSearch().pasteString(string);
}

bool QVZRMainScriptingWindow::showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, bool subsearch)
{
    QVZRMainWindowController *controller = QVZRMainWindowController::sharedController();
    // The null test comes first and guards the call; false therefore means either no controller or
    // a list manager that returned false.
    return controller && controller->mainItemListManager().showChildrenOfItem(item, 0, subsearch);
}

void QVZRMainScriptingWindow::setItemListContent(const QVZRItemList &items, qsizetype selectedIndex, bool openItemList)
{
    // The scripting interface has no counterpart to the manager's third argument, so it is fixed
    // at 0 here.
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->mainItemListManager().setItemListContent(items, selectedIndex, 0, openItemList);
}

void QVZRMainScriptingWindow::openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument)
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->opener().openItem(item, argument, 0);
}

void QVZRMainScriptingWindow::preventHidingZinnorForCurrentAction()
{
    if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController())
        controller->opener().preventHidingZinnorForCurrentAction();
}

void QVZRMainScriptingWindow::setZinnorWindowWidth(double width)
{
    // Width and blur radius go through the window manager, so they depend on its existence and not
    // on the controller's.
    if (QVZRMainWindowManager *manager = QVZRMainWindowManager::existingWindowManager())
        manager->setZinnorWindowWidth(width);
}

void QVZRMainScriptingWindow::setZinnorWindowBackgroundBlurRadius(double radius)
{
    if (QVZRMainWindowManager *manager = QVZRMainWindowManager::existingWindowManager())
        manager->setZinnorWindowBackgroundBlurRadius(radius);
}

void QVZRMainScriptingWindow::showZinnorHelp()
{
    // Needs neither controller nor manager, so help can be asked for even without a main window.
    QVZRHelpManager::showHelpWithAnchor();
}

} // namespace zinnor
