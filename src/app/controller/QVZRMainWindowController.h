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
#include "QVZRClipboardHistory.h"
#include "QVZRWindowDelegate.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUndoStack>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;
class QVHotKey;
class QVHotKeyCenter;
class QVZRApplicationWindowController;
class QVZRMainItemListManager;
class QVZRTextInputHandler;

class QVZRMainWindowController : public QObject,
                                 public QVZRWindowDelegate,
                                 public QVHotKeyResponder,
                                 public QVZRClipboardHistoryHotKeyResponder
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

    void resetAutoActivation() { autoActivateWithModifierFlags(Qt::NoModifier); }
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

private:
    void zinnorHotKeyDown(QVHotKey &hotKey);
    void zinnorHotKeyUp();
    void prepareActivation();
    void autoActivateWithModifierFlags(Qt::KeyboardModifiers flags, bool updateIndication = true);
    void performAutoActivation();
    void updateEnforceShowSubtitlesForModifierFlags(Qt::KeyboardModifiers flags);
    void resetAwaitFlags();
    void selectNextItemWrappingAround();
    double instantSendDelay() const;
    bool isWindowKey() const;

    Targets m_targets;
    Environment m_environment;
    std::shared_ptr<QVZRMainItemListManager> m_itemListManager;
    std::shared_ptr<QVZRApplicationWindowController> m_applicationController;
    QTimer m_instantSendTimer;
    QPointer<QVHotKeyCenter> m_hotKeyCenter;
    QList<QMetaObject::Connection> m_observations;

    quint64 m_zinnorHotKeyCount = 0;
    Qt::KeyboardModifiers m_zinnorHotKeyModifierFlags;
    int m_zinnorHotKeyCode = 0;
    Qt::KeyboardModifiers m_autoActivationModifierFlags;
    bool m_additionalModifiersPressed = false;
    bool m_showsInstantSendIndication = false;
    bool m_awaitMountedVolume = false;
    bool m_zinnorHotKeyIsDown = false;
    bool m_preventShowingZinnorWindowOnHotKeyUp = false;
    bool m_preserveAutoActivation = false;
    bool m_enforceShowSubtitles = false;
    bool m_modifierKeyActionInProgress = false;
    bool m_shiftWasDown = false;

    // ------------------------------------------------------------------
    // Item commands, the action menu and the validation of menu entries.
    // Commands act on the selection of the result list; the menus are
    // built anew for every request (Menus.cpp), the commands and the
    // validation are in Commands.cpp.
public:
    // Menu actions (the menu entries' targets).
    void assignAbbreviationCommand();
    void revealInConfiguration();
    void openConfiguration();
    void openDocument();
    void toggleAutohide();
    void getFileBrowserSelection();
    void dropFileBrowserSelection();
    void selectAll();
    void deleteSelection();
    void getInfo();
    void eject();
    void duplicate();
    void removeTag();
    void moveToTrash();
    void rename();
    void newFolder();
    void newFolderWithSelection();
    void appendText();
    void prependText();
    void search();
    void quickLook() { quickLook(false); }
    void slideshow() { quickLook(true); }
    void quickLook(bool fullScreen);
    void openTerminalHere();
    void runTerminalCommandHere();
    void runTerminalCommandWith();
    void openLocationCommand();
    void searchInSpotlightCommand();
    void calculatorCommand();
    // Completion of duplicate(): the paths of the copies.
    void didDuplicatePaths(const QStringList &paths);
    // Whether the selection is tags of the file an information list shows:
    // that file's item and the tag names.
    bool getPathItemForRemovingSelectedTagNames(std::shared_ptr<QVZRItem> *pathItem, QStringList *tagNames) const;
    // The paths of every listed item, in list order; null when the list is
    // closed, a send-to runs, or a listed item has no path.
    std::optional<QStringList> visiblePaths() const;
    // The main window's undo history (moving to the trash is undone here).
    QUndoStack &undoStack() { return m_undoStack; }

    // Whether the entry is enabled; sets the titles that follow the selection.
    bool validateMenuItem(QAction &item);

    // The action menu: the selected item's entries at the top of the menu
    // (a new menu for none; the caller owns the result).
    QList<QAction *> actionMenuItems(bool pasteAllowed, QObject *parent);
    QMenu *willReturnActionMenu(QMenu *menu);
    QMenu *windowWillReturnContextMenu(QMenu *menu) override { return willReturnActionMenu(menu); }
    QMenu *itemListViewControllerWillReturnContextMenu(QMenu *menu) { return willReturnActionMenu(menu); }
    // A key the window's key handling passed on: fires the matching enabled
    // entry of a fresh action menu; whether one fired.
    bool performActionMenuKeyEquivalent(const QKeyEvent &event);
    bool performKeyEquivalent(QKeyEvent &event) override { return performActionMenuKeyEquivalent(event); }
    // The folder the folder commands act in; null when none.
    QString selectedFolder(bool packagesAreFiles, bool browsing) const;
    // The volumes ejecting the selected paths ejects; null when none.
    std::optional<QSet<QString>> ejectablePaths() const;

    // What the commands ask of other parts of the controller.
    void openSelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers);
    void copySelectedItemWithModifierFlags(Qt::KeyboardModifiers modifiers);
    void handleTabKeyEvent();
    void paste();
    void pastePaths(const QStringList &paths);
    void dropItem(const std::shared_ptr<QVZRItem> &item);
    void showChildrenOfSelectedItem(Qt::KeyboardModifiers modifiers);
    void performCreateNewContentAction();
    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler);
    bool isTextInputInProgress() const;
    bool openQuickLookForItem(const std::shared_ptr<QVZRItem> &item, bool fullScreen);
    void removeItemsFromList(const QVZRItemListManager::ItemList &items, bool andFromIndex);
    void browseMountedVolumes(const QString &path);
    void openLocation();
    void searchInSpotlight();
    void runCalculator();
    void unstageAllItems();
    void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason);
    void registerHabitsForSelectedItem(quint64 reason);
    bool canAssignAbbreviation() const;
    void assignAbbreviation();

private:
    // The item standing for the selection (the selected items as one).
    std::shared_ptr<QVZRItem> selectionItem() const;
    void performMenuCommand(const QString &command);

    QUndoStack m_undoStack;
};

