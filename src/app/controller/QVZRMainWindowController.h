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
#include "QVZRLaunchOptions.h"
#include "QVZRWindowDelegate.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QVHotKey;
class QVPasteboard;
class QVHotKeyCenter;
class QVZRApplicationWindowController;
class QVZRMainItemListManager;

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

    // Selection from outside: scripts and the clipboard set it
    // (QVZRMainWindowControllerSelection.cpp), drops send to the selected item
    // or replace it (...DragAndDrop.cpp), and other programs send text and
    // files to Zinnor (...SendTo.cpp).
public:
    // The selected item's paths, or its text alone (empty when it has none).
    QStringList selection() const;
    // URLs become a list of URL items; anything else one item of the lines.
    void setSelection(const QStringList &strings);
    QString selectionAsText() const;
    void setSelectionAsText(const QString &text);
    QStringList selectionAsList() const { return selection(); }
    // Serialized items, else one item per string (paths, URLs, text), as a
    // subsearch list.
    void setSelectionAsList(const QStringList &strings);
    void willSetSelectionViaScripting();
    void didSetSelectionViaScripting();
    // Shows the pasteboard's item alone; whether an item could be made. With
    // instant send, text becomes an instant-send text item.
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend);
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard)
    {
        return selectFromPasteboard(pasteboard, false);
    }
    // The menu commands on the clipboard; they beep when it makes no item.
    void selectFromClipboard();
    void dropFromClipboard();

    // The types a drag must carry, in order: file URLs, text, URLs, promises.
    static QStringList draggingDestinationTypes();
    void initDraggingDestination();
    void makeItemListDraggingDestination(bool destination);
    int draggingEntered(const QVZRDraggingInfo &info) override;
    int draggingUpdated(const QVZRDraggingInfo &info) override;
    void draggingExited() override;
    void draggingEnded() override;
    bool performDragOperation(const QVZRDraggingInfo &info) override;
    void itemListValidateDrop(const QMimeData &data, qint64 row) override;
    bool itemListAcceptDrop(const QMimeData &data, qint64 row) override;
    // Sends the item to the selected item as if it had been dropped.
    void dropItem(const std::shared_ptr<QVZRItem> &item);
    std::shared_ptr<QVZRItem> droppedItem() const { return m_droppedItem; }

    // Text or files another program sends: taken as instant send takes them.
    void sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard);
    // The requestor side of services: this controller when the selected item
    // provides the send type and the return type is one Zinnor takes.
    QVZRMainWindowController *validRequestorForSendType(const QString &sendType, const QString &returnType);
    bool writeSelectionToPasteboard(QVPasteboard &pasteboard, const QStringList &types);
    bool readSelectionFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard);
    static QStringList supportedReturnTypes();
    // Whether "Send to Zinnor" is installed (its desktop entry); looked up
    // on the first call of a launch, later calls answer true. The second
    // form tells the user when it is missing.
    bool isSendToZinnorServiceAvailableWithoutNotice();
    bool isSendToZinnorServiceAvailable();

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

    // Opening, pasting and habits that drops and scripts use.
    QVZRActionResponse openItem(const std::shared_ptr<QVZRItem> &item, const std::shared_ptr<QVZRItem> &argument,
                                QVZRLaunchOptions options);
    void pasteString(const QString &string, bool isAbbreviation);
    void registerHabitsForSelectedItem(quint64 reason);
    void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason);

private:
    std::shared_ptr<QVZRItem> itemFromDraggingInfo(const QVZRDraggingInfo &info) const;
    void setDroppedItem(std::shared_ptr<QVZRItem> item) { m_droppedItem = std::move(item); }
    std::optional<QString> promisedFilesDestinationPath(const QVZRDraggingInfo &info) const;
    QString destinationContainer() const;
    Qt::KeyboardModifiers modifierFlagsForDrop(const QVZRDraggingInfo &info,
                                               const std::shared_ptr<QVZRItem> &droppedItem) const;
    int draggingUpdatedWithDroppedItem(const QVZRDraggingInfo &info, const std::shared_ptr<QVZRItem> &droppedItem);
    bool performDragOperationWithDroppedItem(const QVZRDraggingInfo &info, const std::shared_ptr<QVZRItem> &droppedItem,
                                             bool inItemList);
    void resignDraggingDestination();
    void beep() const;

    std::shared_ptr<QVZRItem> m_droppedItem;
    SelectionEnvironment m_selectionEnvironment;
    bool m_didCheckSendToZinnorServiceAvailability = false;
};
