// The browsing commands of the main window: into and out of items, the
// special lists (recent items, running applications, the clipboard history,
// snippets, emoji, volumes), selection moves and pages, send-to, the start
// of a text input, and the upkeep of the list and of the shown selection.
// Modifiers are those of the event that asked.
//
// The main window's controller owns it; the keys, the hot keys and the menus
// call it. Main thread only.
#pragma once

#include "QVZRItem.h"

#include <QObject>
#include <QTimer>

namespace zinnor {

class QVZRMainItemListManager;
class QVZRMainWindowController;

class QVZRBrowsingCommands : public QObject
{
    Q_OBJECT
public:
    explicit QVZRBrowsingCommands(QVZRMainWindowController &controller);

    void showChildrenOfSelectedItem(Qt::KeyboardModifiers modifiers);
    void showParentsOfSelectedItem(Qt::KeyboardModifiers modifiers);
    // A selection move of the list model (selectNextItem, selectFirstItem…).
    using ListSelector = void (QVZRMainItemListManager::*)();
    void select(ListSelector selector);
    // Moves the selection by pages of visible rows (negative: up).
    void scrollPage(qint64 pages);
    void browseRecentItems(bool subsearch = true);
    void browseRunningApps(bool subsearch = true);
    void showRunningAppsKeepSelection(bool keep, bool subsearch);
    void updateRunningApps();
    // The modifiers of the hot key that asked (none for the menu command).
    void browseClipboardHistory(Qt::KeyboardModifiers hotKeyModifiers);
    void browseSnippets();
    void browseEmoji();
    // The mounted volumes, the one at the path selected.
    void browseMountedVolumes(const QString &path);
    void showMountedVolumes();
    void fetchStagedItems();
    void performSendTo();
    void performCreateNewContentAction();
    // Selects the field's text when the attached handler is of the class;
    // otherwise detaches it. Whether it was of the class.
    bool reattachTextInputHandlerOfClass(const QString &className);
    void openLocation();
    void searchInSpotlight();
    void runCalculator();
    bool isTextInputInProgress() const;
    void windowWillDetachTextInputHandler();
    void reloadItemList();
    void noteSelectedItemDidChange();
    void removeItemsFromList(const QVZRItemList &items, bool fromIndex);
    void unstageAllItems();

private:
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    QTimer m_updateRunningAppsTimer;
    QString m_lastAbbreviation;
};

} // namespace zinnor
