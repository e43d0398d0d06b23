// The controller of the main window: the window's delegate and the delegate
// of the result list's model (QVZRMainItemListManager, which it owns). It
// answers what the window asks and hands the work to the parts it owns, each
// a class of its own:
//
//   QVZRHotKeyGestures      the hot keys, modifier taps and gestures
//   QVZRItemOpener          opening items and acting on their responses
//   QVZRResultListDelegate  the result list's rows, clicks and drags
//   QVZRMainWindowObservers keeping the window in step with the system
//   QVZRMainWindowKeys      the window's keys and their key handling
//   QVZRBrowsingCommands    browsing and the special lists
//   QVZRAbbreviationSearch  the search of typed and pasted text
//   QVZRSelectionExchange   the selection scripts and other programs set
//   QVZRDropTarget          drops on the window and on the list's rows
//   QVZRItemCommands        the commands on the selection
//   QVZRActionMenu          the action menu, which runs those commands
//
// The parts reach each other through the controller. The window makes it
// through the factory that install() sets; the window manager shows and
// hides the window for it. What the gestures start are Targets, the
// controller's own commands unless set; the desktop is asked through the
// Environment, which tests replace. Modifier flags are Qt's (Command =
// Super, Option = Alt). Main thread only.
#pragma once

#include "QVZRItemListManagerDelegate.h"
#include "QVZRLaunchOptions.h"
#include "QVZRWindowDelegate.h"

#include <QObject>
#include <functional>
#include <memory>

class QMenu;
class QMimeData;
class QKeyEvent;

namespace zinnor {

class QVHotKeyCenter;
class QVZRAbbreviationSearch;
class QVZRActionMenu;
class QVZRApplicationWindowController;
class QVZRBrowsingCommands;
class QVZRDropTarget;
class QVZRInstantSend;
class QVZRHotKeyGestures;
class QVZRItemCommands;
class QVZRItemListViewControllerDelegate;
class QVZRItemOpener;
class QVZRMainItemListManager;
class QVZRMainWindowKeys;
class QVZRMainWindowObservers;
class QVZRResultListDelegate;
class QVZRSelectionExchange;

class QVZRMainWindowController : public QObject, public QVZRWindowDelegate, public QVZRItemListManagerDelegate
{
    Q_OBJECT
public:
    // What the controller asks of the desktop; tests replace it.
    struct Environment
    {
        // The modifier keys (Shift, Control, Alt, Super) held at this moment.
        std::function<Qt::KeyboardModifiers()> heldModifiers;
        // The keyboard's key-repeat delay in seconds.
        std::function<double()> keyRepeatDelay;
        // The screen is locked (the login session's LockedHint).
        std::function<bool()> screenLocked;
        // The main window is a non-activating panel (QVZRWindow's setting).
        std::function<bool()> isNonactivatingPanel;
    };
    static Environment defaultEnvironment();

    // What the gestures start; each is inert until set.
    struct Targets
    {
        std::function<void(bool subsearch)> browseRunningApps;
        std::function<void()> searchInSpotlight;
        std::function<void()> runCalculator;
        std::function<void()> browseSnippets;
        std::function<void()> browseEmoji;
        // With the hot key's modifiers (none for the menu command).
        std::function<void(Qt::KeyboardModifiers hotKeyModifiers)> browseClipboardHistory;
        std::function<void()> performInstantSend;
        std::function<void(Qt::KeyboardModifiers modifiers)> openSelectedItem;
        // A subsearch within the items of the list.
        std::function<void()> performSubsearchWithinItems;
    };

    // What the selection, drop and send-to code asks of the desktop; tests
    // replace it.
    struct SelectionEnvironment
    {
        std::function<void()> beep;
        // The path of the installed send-to desktop entry, empty when none.
        std::function<QString()> sendToDesktopEntryPath;
        // Tells the user that the send-to entry is missing.
        std::function<void()> showSendToInstallationAlert;
    };

    // Sets the window factory so that the main window gets this controller;
    // the targets and environment go to every controller made from then on.
    static void install(Targets targets = {}, Environment environment = defaultEnvironment());
    // The controller of the main window, when one was made.
    static QVZRMainWindowController *sharedController();

    QVZRMainWindowController(QVZRWindow &window, Targets targets, Environment environment);
    ~QVZRMainWindowController() override;

    const Environment &environment() const { return m_environment; }
    const Targets &targets() const { return m_targets; }
    void setSelectionEnvironment(SelectionEnvironment environment);
    const SelectionEnvironment &selectionEnvironment() const { return m_selectionEnvironment; }
    // The beep of the selection environment, else the desktop's.
    void beep() const;

    // Registers the hot keys with the centre (QVZRHotKeyGestures).
    void registerHotKeys(QVHotKeyCenter &center);

    // The parts.
    QVZRHotKeyGestures &gestures() const { return *m_gestures; }
    QVZRItemOpener &opener() const { return *m_opener; }
    QVZRResultListDelegate &resultList() const { return *m_resultList; }
    QVZRMainWindowObservers &observers() const { return *m_observers; }
    QVZRMainWindowKeys &keys() const { return *m_keys; }
    QVZRBrowsingCommands &browsing() const { return *m_browsing; }
    QVZRAbbreviationSearch &abbreviationSearch() const { return *m_abbreviationSearch; }
    QVZRSelectionExchange &selectionExchange() const { return *m_selectionExchange; }
    QVZRDropTarget &dropTarget() const { return *m_dropTarget; }
    QVZRItemCommands &commands() const { return *m_commands; }
    QVZRActionMenu &actionMenu() const { return *m_actionMenu; }

    QVZRMainItemListManager &mainItemListManager() const { return *m_itemListManager; }
    // The controller's own list (never one a test gives).
    std::shared_ptr<QVZRMainItemListManager> sharedMainItemListManager() const { return m_itemListManager; }
    // The list the search and the paste commands fill (tests give their own
    // through itemListManager() and this).
    virtual std::shared_ptr<QVZRItemListManager> sharedItemListManager() const;

    // QVZRWindowDelegate
    QVZRItemListManager *itemListManager() override;
    QVZRItemListViewControllerDelegate *itemListViewControllerDelegate() override;
    qint64 maxVisibleItemListRows() override;
    void handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers) override;
    bool handleKeyDownEvent(QKeyEvent &event) override;
    bool handleKeyUpEvent(QKeyEvent &event) override;
    bool performKeyEquivalent(QKeyEvent &event) override;
    void cancelOperation(Qt::KeyboardModifiers modifiers) override;
    bool shouldPreserveActiveWindow() override;
    void windowWillDetachTextInputHandler() override;
    void createInitialSelection() override;
    void closeItemListAndResetMode() override;
    bool isCollectingAbbreviations() override;
    void windowDidGainFocus() override;
    void windowDidLoseFocus(QWidget *newActiveWindow) override;
    int draggingEntered(const QVZRDraggingInfo &info) override;
    int draggingUpdated(const QVZRDraggingInfo &info) override;
    void draggingExited() override;
    void draggingEnded() override;
    bool performDragOperation(const QVZRDraggingInfo &info) override;
    void itemListValidateDrop(const QMimeData &data, qint64 row) override;
    bool itemListAcceptDrop(const QMimeData &data, qint64 row) override;
    QMenu *windowWillReturnContextMenu(QMenu *menu) override;
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems() override;
    void noteDragOperationDidEnd(Qt::DropAction action) override;

    // QVZRItemListManagerDelegate
    bool prepareToOpenItem(const std::shared_ptr<QVZRItem> &item) override;
    bool isItemListOpen() const override;
    void closeItemList() override;
    void openItemListAfterDelay(double delay) override;
    bool isZinnorWindowVisible() const override;
    void setShowsSubsearchIndication(bool shows) override;
    void setSendToTargetItem(const std::shared_ptr<QVZRItem> &target,
                             const std::shared_ptr<QVZRItem> &transientSource) override;

private:
    // What the gestures start: the controller's own commands unless set.
    void setTargetDefaults();

    Targets m_targets;
    Environment m_environment;
    SelectionEnvironment m_selectionEnvironment;
    std::shared_ptr<QVZRMainItemListManager> m_itemListManager;
    std::shared_ptr<QVZRApplicationWindowController> m_applicationController;
    std::unique_ptr<QVZRItemOpener> m_opener;
    std::unique_ptr<QVZRResultListDelegate> m_resultList;
    std::unique_ptr<QVZRBrowsingCommands> m_browsing;
    std::unique_ptr<QVZRAbbreviationSearch> m_abbreviationSearch;
    std::unique_ptr<QVZRItemCommands> m_commands;
    std::unique_ptr<QVZRActionMenu> m_actionMenu;
    std::unique_ptr<QVZRSelectionExchange> m_selectionExchange;
    std::unique_ptr<QVZRDropTarget> m_dropTarget;
    // Lives on while the front application's copy is awaited.
    std::unique_ptr<QVZRInstantSend> m_instantSend;
    // Made in the constructor's body, in this order.
    std::unique_ptr<QVZRHotKeyGestures> m_gestures;
    std::unique_ptr<QVZRMainWindowKeys> m_keys;
    std::unique_ptr<QVZRMainWindowObservers> m_observers;
};

} // namespace zinnor
