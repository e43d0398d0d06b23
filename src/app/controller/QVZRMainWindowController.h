// The controller of the main window as far as hot keys and modifier gestures
// go: it receives the five global hot keys ("ZinnorHotKey" brings up the
// window, "SpotlightHotKey", "CalculatorHotKey", "SnippetsHotKey" and
// "EmojiHotKey" start their lists), the clipboard history's hot keys and the
// modifier taps, and runs the main hot key's gestures: hold it for instant
// send, press it again with its modifiers held to switch between running
// applications, release the modifiers to open the selected one. It owns the
// result list's model (QVZRMainItemListManager).
//
// The window makes it through the factory that install() sets; the window
// manager shows and hides the window for it. The lists and commands that the
// gestures start (the running-applications switcher, the Spotlight and
// calculator inputs, snippets, emoji, the clipboard history, instant send,
// opening the selected item) come from later parts of the controller: they
// are Targets, inert until set. Modifier flags are Qt's (Command = Super,
// Option = Alt). Main thread only.
#pragma once

#include "QVHotKeyResponder.h"
#include "QVRange.h"
#include "QVZRClipboardHistory.h"
#include "QVZRItemListManagerDelegate.h"
#include "QVZRLaunchOptions.h"
#include "QVZRWindowDelegate.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QAction;
class QMenu;
class QVHotKey;
class QVZRAbbreviationSearch;
class QVZRActionMenu;
class QVZRBrowsingCommands;
class QVZRDropTarget;
class QVZRItemCommands;
class QVZRItemOpener;
class QVZRTextInputHandler;
class QVPasteboard;
class QVHotKeyCenter;
class QVZRItemListViewControllerDelegate;
class QVZRIndexingRule;
class QVZRApplicationWindowController;
class QVZRMainItemListManager;
class QVZRMainWindowObservers;
class QVZRResultListDelegate;
class QVZRSelectionExchange;
class QVZRMainWindowKeys;
class QKeyEvent;

class QVZRMainWindowController : public QObject,
                                 public QVZRWindowDelegate,
                                 public QVHotKeyResponder,
                                 public QVZRClipboardHistoryHotKeyResponder,
                                 public QVZRItemListManagerDelegate
{
    Q_OBJECT
public:
    // The five hot keys, in the order they are registered.
    static const QStringList &hotKeyIdentifiers();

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
    const Environment &environment() const { return m_environment; }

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

    // Sets the window factory so that the main window gets this controller;
    // the targets and environment go to every controller made from then on.
    static void install(Targets targets = {}, Environment environment = defaultEnvironment());
    // The controller of the main window, when one was made.
    static QVZRMainWindowController *sharedController();

    QVZRMainWindowController(QVZRWindow &window, Targets targets, Environment environment);
    ~QVZRMainWindowController() override;

    // Registers the five hot keys with the centre. A hot key that cannot be
    // taken (another program holds its combination) is reported on standard
    // error, with its shortcut, the error and its setting; the others work.
    void registerHotKeys(QVHotKeyCenter &center);

    // QVZRWindowDelegate
    QVZRItemListManager *itemListManager() override;
    void handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers) override;
    void createInitialSelection() override;
    void closeItemListAndResetMode() override;

    QVZRMainItemListManager &mainItemListManager() const { return *m_itemListManager; }

    // QVHotKeyResponder
    void hotKeyDown(QVHotKey &hotKey) override;
    void hotKeyRepeat(QVHotKey &hotKey) override;
    void hotKeyUp(QVHotKey &hotKey) override;

    // QVZRClipboardHistoryHotKeyResponder
    void showClipboardHistory() override;
    void selectFromClipboardHistory() override;
    void pasteAndRemoveFromClipboardHistory() override;

    // The key-equivalent modifiers (Shift, Control, Alt, Super) changed,
    // in any window of the application or, for a released hot key, on the
    // keyboard.
    void handleApplicationKeyEquivalentModifierFlagsChanged(Qt::KeyboardModifiers modifiers);
    // A modifier tap: the tapped modifier as event modifier flags, and the
    // count of taps in a row.
    void modifierTap(quint64 modifierFlags, qint64 tapCount);
    // The observed modifiers of the tap settings changed.
    void updateModifierTaps();

    void autoActivateWithModifierFlags(Qt::KeyboardModifiers flags, bool updateIndication = true);
    void resetAutoActivation() { autoActivateWithModifierFlags(Qt::NoModifier); }
    void resetZinnorHotKeyCount() { m_zinnorHotKeyCount = 0; }
    void setModifierKeyActionInProgress() { m_modifierKeyActionInProgress = true; }
    // Any click or key ends what the last gesture waited for.
    void resetAwaitFlags();
    bool isAutoActivationInProgress() const { return m_autoActivationModifierFlags != Qt::NoModifier; }
    void setShowsInstantSendIndication(bool shows);
    void preventShowingZinnorWindowOnHotKeyUp();
    void setPreserveAutoActivation(bool preserve) { m_preserveAutoActivation = preserve; }

    // The state the gestures keep (read by the key handling and tests).
    quint64 zinnorHotKeyCount() const { return m_zinnorHotKeyCount; }
    Qt::KeyboardModifiers zinnorHotKeyModifierFlags() const { return m_zinnorHotKeyModifierFlags; }
    int zinnorHotKeyCode() const { return m_zinnorHotKeyCode; }
    Qt::KeyboardModifiers autoActivationModifierFlags() const { return m_autoActivationModifierFlags; }
    bool isZinnorHotKeyDown() const { return m_zinnorHotKeyIsDown; }
    bool isModifierKeyActionInProgress() const { return m_modifierKeyActionInProgress; }
    bool enforcesShowSubtitles() const { return m_enforceShowSubtitles; }
    bool isInstantSendPending() const { return m_instantSendTimer.isActive(); }

    // A tap setting: the modifier (event modifier flags, 0 for none) and the
    // number of taps (21 is two taps of Super).
    static quint64 modifierOfTapSetting(qint64 setting);
    static qint64 tapCountOfTapSetting(qint64 setting) { return setting / 10; }

    // Opening items and their responses.
    QVZRItemOpener &opener() const { return *m_opener; }
    bool prepareToOpenItem(const std::shared_ptr<QVZRItem> &item) override;
    bool shouldPreserveKeyWindow() override;
    // The controller's own list (never one a test gives).
    std::shared_ptr<QVZRMainItemListManager> sharedMainItemListManager() const { return m_itemListManager; }

    // The result list: the services its model asks of the window, and the
    // delegate of its view.
    QVZRResultListDelegate &resultList() const { return *m_resultList; }
    QVZRItemListViewControllerDelegate *itemListViewControllerDelegate() override;
    qint64 maxVisibleItemListRows() override;
    bool isZinnorWindowVisible() const override;
    bool isItemListOpen() const override;
    void openItemListAfterDelay(double delay) override;
    void closeItemList() override;
    void setShowsSubsearchIndication(bool shows) override;
    void setSendToTargetItem(const std::shared_ptr<QVZRItem> &target,
                             const std::shared_ptr<QVZRItem> &transientSource) override;
    std::shared_ptr<QVZRItem> beginDraggingSelectedItems() override;
    void noteDragOperationDidEnd(Qt::DropAction action) override;

    // Observers and window events.
    QVZRMainWindowObservers &observers() const { return *m_observers; }
    void windowDidBecomeKey() override;
    void windowDidResignKey(QWidget *newKeyWindow) override;
    // Keys: every key of the window goes through the key handling.
    QVZRMainWindowKeys &keys() const { return *m_keys; }
    bool handleKeyDownEvent(QKeyEvent &event) override;
    bool handleKeyUpEvent(QKeyEvent &event) override;
    bool performKeyEquivalent(QKeyEvent &event) override;
    void cancelOperation(Qt::KeyboardModifiers modifiers) override;
    bool isCollectingAbbreviations() override;

    // Browsing commands and list upkeep.
    QVZRBrowsingCommands &browsing() const { return *m_browsing; }
    void windowWillDetachTextInputHandler() override;

private:
    void zinnorHotKeyDown(QVHotKey &hotKey);
    void zinnorHotKeyUp();
    void prepareActivation();
    void performAutoActivation();
    void updateEnforceShowSubtitlesForModifierFlags(Qt::KeyboardModifiers flags);
    void selectNextItemWrappingAround();
    double instantSendDelay() const;
    bool isWindowKey() const;

    Targets m_targets;
    Environment m_environment;
    std::shared_ptr<QVZRMainItemListManager> m_itemListManager;
    std::shared_ptr<QVZRApplicationWindowController> m_applicationController;
    std::unique_ptr<QVZRItemOpener> m_opener;
    std::unique_ptr<QVZRResultListDelegate> m_resultList;
    std::unique_ptr<QVZRMainWindowObservers> m_observers;
    std::unique_ptr<QVZRBrowsingCommands> m_browsing;
    std::unique_ptr<QVZRMainWindowKeys> m_keys;
    QTimer m_instantSendTimer;
    QPointer<QVHotKeyCenter> m_hotKeyCenter;
    QList<QMetaObject::Connection> m_observations;

    quint64 m_zinnorHotKeyCount = 0;
    Qt::KeyboardModifiers m_zinnorHotKeyModifierFlags;
    int m_zinnorHotKeyCode = 0;
    Qt::KeyboardModifiers m_autoActivationModifierFlags;
    bool m_additionalModifiersPressed = false;
    bool m_showsInstantSendIndication = false;
    bool m_zinnorHotKeyIsDown = false;
    bool m_preventShowingZinnorWindowOnHotKeyUp = false;
    bool m_preserveAutoActivation = false;
    bool m_enforceShowSubtitles = false;
    bool m_modifierKeyActionInProgress = false;
    bool m_shiftWasDown = false;

    // What the gestures start: the controller's own commands unless set.
    void setTargetDefaults();

    // The abbreviation search and the paste commands.
public:
    QVZRAbbreviationSearch &abbreviationSearch() const { return *m_abbreviationSearch; }
    // Whether the instant-send indication is shown: the next result becomes
    // the send-to targets.
    bool showsInstantSendIndication() const { return m_showsInstantSendIndication; }
    // The list the search and the paste commands fill (tests give their own
    // through itemListManager() and this).
    virtual std::shared_ptr<QVZRItemListManager> sharedItemListManager() const;

private:
    std::unique_ptr<QVZRAbbreviationSearch> m_abbreviationSearch;

private:
    // Opening items and their responses; the result list; observers.
    // The selection that scripts, the clipboard and other programs exchange,
    // and drops.
public:
    QVZRSelectionExchange &selectionExchange() const { return *m_selectionExchange; }
    QVZRDropTarget &dropTarget() const { return *m_dropTarget; }
    int draggingEntered(const QVZRDraggingInfo &info) override;
    int draggingUpdated(const QVZRDraggingInfo &info) override;
    void draggingExited() override;
    void draggingEnded() override;
    bool performDragOperation(const QVZRDraggingInfo &info) override;
    void itemListValidateDrop(const QMimeData &data, qint64 row) override;
    bool itemListAcceptDrop(const QMimeData &data, qint64 row) override;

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
    void setSelectionEnvironment(SelectionEnvironment environment);
    const SelectionEnvironment &selectionEnvironment() const { return m_selectionEnvironment; }
    // The beep of the selection environment, else the desktop's.
    void beep() const;

private:
    std::unique_ptr<QVZRSelectionExchange> m_selectionExchange;
    std::unique_ptr<QVZRDropTarget> m_dropTarget;
    SelectionEnvironment m_selectionEnvironment;
    // The commands on the selected items and the action menu.
public:
    QVZRItemCommands &commands() const { return *m_commands; }
    QVZRActionMenu &actionMenu() const { return *m_actionMenu; }
    QMenu *windowWillReturnContextMenu(QMenu *menu) override;

private:
    std::unique_ptr<QVZRItemCommands> m_commands;
    std::unique_ptr<QVZRActionMenu> m_actionMenu;
};
