/*
 * Builds the controller behind the main window and routes the window's callbacks to the parts it
 * owns. install() stores the targets and environment and sets a window factory; a window made
 * through it gets a controller with its own copies of both. The constructor wires up the parts,
 * fills in missing targets and registers the controller as the shared one, with an adapter for
 * application-wide calls; the destructor undoes both registrations. Most methods then pass a call
 * straight on, while those that open, close or first fill the list also weigh user defaults, the
 * list's mode and the window's state.
 */
#include "QVZRMainWindowController.h"

#include "QVEventModifierFlags.h"
#include "QVKeyboardShortcut.h"
#include "QVKeySynthesizer.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRActionMenu.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRControllerSettings.h"
#include "QVZRDropTarget.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRInstantSend.h"
#include "QVZRItemCommands.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemListViewControllerDelegate.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowKeys.h"
#include "QVZRMainWindowObservers.h"
#include "QVZRPathItem.h"
#include "QVZRResultListDelegate.h"
#include "QVZRSelectionExchange.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QGuiApplication>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;
using QVZRControllerSettings::defaults;

const QString kKeepItemListOpen = QStringLiteral("KeepItemListOpen");
// Read with true as the fallback, so a window that hides itself is the starting assumption.
const QString kAutohide = QStringLiteral("Autohide");

// Returns a reference to the pointer, so the constructor and destructor can assign through it. It
// is null until a controller is constructed.
QVZRMainWindowController *&sharedControllerPointer()
{
    static QVZRMainWindowController *controller = nullptr;
    return controller;
}

// Stored hot-key modifiers (Command = Super, Option = Alt) as Qt's.
Qt::KeyboardModifiers qtModifiersOfStoredModifiers(int modifiers)
{
    // The key code 0 is a filler: the shortcut object is made just to convert the modifier half.
    return QVKeyboardShortcut(0, modifiers).modifierFlags();
}

// The session's "the screen is locked" hint of the login manager.
bool sessionIsLocked()
{
    // On the system bus, "session/auto" stands for the caller's own session, so no session id has
    // to be looked up first.
    QDBusInterface session(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1/session/auto"),
                           QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::systemBus());
    // Without a reachable login manager the screen counts as unlocked, so desktops lacking the
    // service keep working.
    if (!session.isValid())
        return false;
    // This is a blocking call: the main thread waits for the reply. Properties.Get answers with a
    // wrapped variant, which QDBusReply<QVariant> unwraps, so toBool() below sees the plain value.
    const QDBusReply<QVariant> reply = session.call(
        QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint"));
    // An error reply also reads as unlocked; value() is looked at only after isValid().
    return reply.isValid() && reply.value().toBool();
}

// The window controller as the application object sees it: the modifier
// changes of every window and the instant-send indication.
class ApplicationWindowController : public QVZRApplicationWindowController
{
public:
    // Keeps a bare reference, so this object may be called only while the controller lives. It is
    // held by shared_ptr and could outlast the controller, which is why the controller's
    // destructor takes it out of the shared slot.
    explicit ApplicationWindowController(QVZRMainWindowController &controller)
        : m_controller(controller)
    { }
    void handleApplicationKeyEquivalentModifierFlagsChanged(quint64 flags) override
    {
        // The flags arrive in the 64-bit event form and must become Qt's before the gestures can
        // compare them.
        m_controller.gestures().handleApplicationKeyEquivalentModifierFlagsChanged(
            QVQtModifiersFromEventModifierFlags(flags));
    }
    void setShowsInstantSendIndication(bool shows) override
    {
        m_controller.gestures().setShowsInstantSendIndication(shows);
    }
    // True means that resume was taken and will be run by the text input handler once its pending
    // commit is done. False means that nothing is pending: resume is dropped uncalled and the
    // caller carries on by itself.
    bool keysMustWait(std::function<void()> resume) override
    {
        // The local shared_ptr keeps the handler alive until this method returns, even if the
        // window lets go of it meanwhile.
        const std::shared_ptr<QVZRTextInputHandler> handler = m_controller.window().sharedTextInputHandler();
        if (!handler || !handler->isWaitingToCommit())
            return false;
        handler->whenCommitDone(std::move(resume));
        return true;
    }
    // The selection as scripts read and set it, and what other programs send.
    QVariant selection() const override { return m_controller.selectionExchange().selection(); }
    void setSelection(const QVariant &selection) override
    {
        // A variant holding a single string becomes a list of one entry; one that cannot be turned
        // into strings becomes an empty list.
        m_controller.selectionExchange().setSelection(selection.toStringList());
    }
    QString selectionAsText() const override { return m_controller.selectionExchange().selectionAsText(); }
    void setSelectionAsText(const QString &text) override { m_controller.selectionExchange().setSelectionAsText(text); }
    QVariantList selectionAsList() const override
    {
        return QVariant(m_controller.selectionExchange().selectionAsList()).toList();
    }
    void setSelectionAsList(const QVariantList &list) override
    {
        // Each entry is converted to a string on its own: a list of "a" and 5 arrives as "a" and
        // "5".
        m_controller.selectionExchange().setSelectionAsList(QVariant(list).toStringList());
    }
    bool sendToZinnor(const std::shared_ptr<QVPasteboard> &pasteboard) override
    {
        m_controller.selectionExchange().sendToZinnor(pasteboard);
        return true;
    }

private:
    QVZRMainWindowController &m_controller;
};

// What install() was last given. The factory function captures nothing and reads this at the
// moment a window asks for its delegate.
QVZRMainWindowController::Targets &installedTargets()
{
    static QVZRMainWindowController::Targets targets;
    return targets;
}

// Starts out as the default environment, so it is complete even before install() has stored one.
QVZRMainWindowController::Environment &installedEnvironment()
{
    static QVZRMainWindowController::Environment environment = QVZRMainWindowController::defaultEnvironment();
    return environment;
}

} // namespace

// Each function asks the system when it is called, not when the environment is made, so one
// environment can be kept for a controller's whole life.
QVZRMainWindowController::Environment QVZRMainWindowController::defaultEnvironment()
{
    Environment environment;
    environment.heldModifiers = [] {
        // With an X11 keyboard the stored-style modifiers are converted. Otherwise Qt asks the
        // platform for the current state, and the mask drops flags that do not belong to key
        // equivalents.
        if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
            return qtModifiersOfStoredModifiers(keyboard->currentModifiers());
        return QGuiApplication::queryKeyboardModifiers() & keyEquivalentMask;
    };
    environment.keyRepeatDelay = [] {
        QVX11Keyboard *keyboard = QVX11Keyboard::shared();
        // Half a second stands in where there is no X11 keyboard to ask.
        return keyboard ? keyboard->repeatDelay() : 0.5;
    };
    environment.screenLocked = sessionIsLocked;
    environment.isNonactivatingPanel = [] { return QVZRWindow::isNonactivatingPanel(); };
    return environment;
}

// Call this before the main window is made: a controller copies the targets and environment when
// it is constructed, so a later call does not reach existing ones.
void QVZRMainWindowController::install(Targets targets, Environment environment)
{
    // Fills gaps one function at a time, so callers can test for none of them being empty. An
    // environment that sets just screenLocked keeps it and gets the other three from the defaults.
    const Environment defaultValues = defaultEnvironment();
    if (!environment.heldModifiers)
        environment.heldModifiers = defaultValues.heldModifiers;
    if (!environment.keyRepeatDelay)
        environment.keyRepeatDelay = defaultValues.keyRepeatDelay;
    if (!environment.screenLocked)
        environment.screenLocked = defaultValues.screenLocked;
    if (!environment.isNonactivatingPanel)
        environment.isNonactivatingPanel = defaultValues.isNonactivatingPanel;
    // Targets are stored with their gaps, because the default ones need a controller to act on;
    // setTargetDefaults() fills them for each controller.
    installedTargets() = std::move(targets);
    installedEnvironment() = std::move(environment);
    QVZRWindowDelegate::setFactory([](QVZRWindow &window) -> std::unique_ptr<QVZRWindowDelegate> {
        // The constructor takes both by value, so these are copies and the installed ones remain
        // for the next window.
        return std::make_unique<QVZRMainWindowController>(window, installedTargets(), installedEnvironment());
    });
}

QVZRMainWindowController *QVZRMainWindowController::sharedController()
{
    return sharedControllerPointer();
}

// Members are initialised in the order the class declares them. The action menu dereferences the
// item list manager and the commands, so both must stay declared before it. The parts receive a
// controller that is still being built: in their constructors they must not reach for a part that
// comes later, since its accessor would dereference a null pointer.
QVZRMainWindowController::QVZRMainWindowController(QVZRWindow &window, Targets targets, Environment environment)
    : QVZRWindowDelegate(window)
    , m_targets(std::move(targets))
    , m_environment(std::move(environment))
    , m_itemListManager(std::make_shared<QVZRMainItemListManager>(this))
    , m_opener(std::make_unique<QVZRItemOpener>(*this))
    , m_resultList(std::make_unique<QVZRResultListDelegate>(*this))
    , m_browsing(std::make_unique<QVZRBrowsingCommands>(*this))
    , m_abbreviationSearch(std::make_unique<QVZRAbbreviationSearch>(*this))
    , m_commands(std::make_unique<QVZRItemCommands>(*this))
    , m_actionMenu(std::make_unique<QVZRActionMenu>(*m_itemListManager, *m_commands))
    , m_selectionExchange(std::make_unique<QVZRSelectionExchange>(*this))
    , m_dropTarget(std::make_unique<QVZRDropTarget>(*this))
{
    connect(m_actionMenu.get(), &QVZRActionMenu::commandTriggered, m_commands.get(),
            &QVZRItemCommands::performMenuCommand);
    // The gestures, keys and observers are made in the body, once the parts above exist.
    m_gestures = std::make_unique<QVZRHotKeyGestures>(*this);
    // What the gestures start: the controller's own commands unless set.
    setTargetDefaults();
    m_keys = std::make_unique<QVZRMainWindowKeys>(*this);
    m_observers = std::make_unique<QVZRMainWindowObservers>(*this);

    // Kept in a member as well as in the shared slot, so that the destructor can tell whether the
    // slot still holds this controller's adapter.
    m_applicationController = std::make_shared<ApplicationWindowController>(*this);
    QVZRApplicationWindowController::setSharedInstance(m_applicationController);
    // The controller made last is the shared one; an earlier one is replaced here.
    sharedControllerPointer() = this;
    m_dropTarget->initDraggingDestination();
}

QVZRMainWindowController::~QVZRMainWindowController()
{
    // Clears the pointer only if it is still this controller's. If A was made, then B, destroying
    // A leaves B as the shared controller.
    if (sharedControllerPointer() == this)
        sharedControllerPointer() = nullptr;
    // The observers and the gestures stop observing before anything else
    // goes.
    m_observers.reset();
    m_gestures.reset();
    // The same check for the adapter: one that somebody else has installed since then stays in
    // place.
    if (&QVZRApplicationWindowController::sharedInstance() == m_applicationController.get())
        QVZRApplicationWindowController::setSharedInstance(nullptr);
}

void QVZRMainWindowController::registerHotKeys(QVHotKeyCenter &center)
{
    m_gestures->registerHotKeys(center);
}

void QVZRMainWindowController::handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    m_gestures->handleWindowFlagsChanged(modifiers);
}

std::shared_ptr<QVZRItemListManager> QVZRMainWindowController::sharedItemListManager() const
{
    return m_itemListManager;
}

// Replaces the whole set, so a function left empty in the new one is empty from then on. beep()
// checks for that at each call.
void QVZRMainWindowController::setSelectionEnvironment(SelectionEnvironment environment)
{
    m_selectionEnvironment = std::move(environment);
}

void QVZRMainWindowController::beep() const
{
    if (m_selectionEnvironment.beep)
        m_selectionEnvironment.beep();
    else
        QVBeep();
}

// ----------------------------------------------------------------------
// Drops go to the drop target.

int QVZRMainWindowController::draggingEntered(const QVZRDraggingInfo &info)
{
    return m_dropTarget->draggingEntered(info);
}

int QVZRMainWindowController::draggingUpdated(const QVZRDraggingInfo &info)
{
    return m_dropTarget->draggingUpdated(info);
}

void QVZRMainWindowController::draggingExited()
{
    m_dropTarget->draggingExited();
}

void QVZRMainWindowController::draggingEnded()
{
    m_dropTarget->draggingEnded();
}

bool QVZRMainWindowController::performDragOperation(const QVZRDraggingInfo &info)
{
    return m_dropTarget->performDragOperation(info);
}

void QVZRMainWindowController::itemListValidateDrop(const QMimeData &data, qint64 row)
{
    m_dropTarget->itemListValidateDrop(data, row);
}

bool QVZRMainWindowController::itemListAcceptDrop(const QMimeData &data, qint64 row)
{
    return m_dropTarget->itemListAcceptDrop(data, row);
}

// Fills only the empty targets: if install() was given runCalculator alone, that one stays and the
// other eight get the controller's commands. The functions capture this controller, so a copy
// taken from targets() must not be called after the controller is gone. They look up their part
// when run, so it need not exist yet.
void QVZRMainWindowController::setTargetDefaults()
{
    if (!m_targets.browseRunningApps)
        m_targets.browseRunningApps = [this](bool subsearch) { browsing().browseRunningApps(subsearch); };
    if (!m_targets.searchInSpotlight)
        m_targets.searchInSpotlight = [this] { browsing().searchInSpotlight(); };
    if (!m_targets.runCalculator)
        m_targets.runCalculator = [this] { browsing().runCalculator(); };
    if (!m_targets.browseSnippets)
        m_targets.browseSnippets = [this] { browsing().browseSnippets(); };
    if (!m_targets.browseEmoji)
        m_targets.browseEmoji = [this] { browsing().browseEmoji(); };
    if (!m_targets.browseClipboardHistory)
        m_targets.browseClipboardHistory = [this](Qt::KeyboardModifiers modifiers) {
            browsing().browseClipboardHistory(modifiers);
        };
    // The constructor gets here before m_keys is made, which works because keyTarget() is asked
    // for at the first send. Later sends reuse the same sender and therefore the same key target.
    if (!m_targets.performInstantSend)
        m_targets.performInstantSend = [this] {
            // The copy arrives after this returns: the sender must outlive it.
            if (!m_instantSend)
                m_instantSend = std::make_unique<QVZRInstantSend>(m_keys->keyTarget());
            m_instantSend->performInstantSend();
        };
    if (!m_targets.openSelectedItem)
        m_targets.openSelectedItem = [this](Qt::KeyboardModifiers modifiers) {
            opener().openSelectedItemWithModifierFlags(modifiers);
        };
    if (!m_targets.performSubsearchWithinItems)
        m_targets.performSubsearchWithinItems = [this] {
            // Searches within the items listed at the moment of the call, not those present when
            // the target was set.
            m_itemListManager->performSubsearchWithinItems(m_itemListManager->items());
        };
}

// ----------------------------------------------------------------------
// Keys go to the key handling.

bool QVZRMainWindowController::handleKeyDownEvent(QKeyEvent &event)
{
    return m_keys->handleKeyDownEvent(event);
}

bool QVZRMainWindowController::handleKeyUpEvent(QKeyEvent &event)
{
    return m_keys->handleKeyUpEvent(event);
}

bool QVZRMainWindowController::performKeyEquivalent(QKeyEvent &event)
{
    return m_keys->performKeyEquivalent(event);
}

void QVZRMainWindowController::cancelOperation(Qt::KeyboardModifiers modifiers)
{
    m_keys->cancelOperation(modifiers);
}

bool QVZRMainWindowController::isCollectingAbbreviations()
{
    return m_keys->isCollectingAbbreviations();
}

// ----------------------------------------------------------------------
// The result list.

QVZRItemListViewControllerDelegate *QVZRMainWindowController::itemListViewControllerDelegate()
{
    return m_resultList->viewDelegate();
}

qint64 QVZRMainWindowController::maxVisibleItemListRows()
{
    return m_resultList->maxVisibleItemListRows();
}

bool QVZRMainWindowController::isZinnorWindowVisible() const
{
    return QVZRWindowManager::windowManager().isZinnorWindowVisible();
}

bool QVZRMainWindowController::isItemListOpen() const
{
    return window().isItemListOpen();
}

void QVZRMainWindowController::openItemListAfterDelay(double delay)
{
    // Files dropped on the running applications open with the one dropped on.
    if (m_itemListManager->itemListMode() == QVZRMainItemListManager::RunningApplicationsMode)
        window().becomeDraggingDestination();
    // The list is requested before the window is shown, and whether the window is already up is
    // checked afterwards.
    window().openItemListAfterDelay(delay);
    // Every keystroke into the shown window opens the list again: it is shown
    // only when it is not already.
    if (!window().isShownSteadily())
        QVZRWindowManager::windowManager().showZinnorWindow();
}

void QVZRMainWindowController::closeItemList()
{
    window().closeItemList();
}

void QVZRMainWindowController::setShowsSubsearchIndication(bool shows)
{
    window().setShowsSubsearchIndication(shows);
    // The window may have no list view, so the view is told only when there is one.
    if (QVZRItemListViewController *view = window().itemListViewController())
        view->setShowsSubsearchIndication(shows);
}

void QVZRMainWindowController::setSendToTargetItem(const std::shared_ptr<QVZRItem> &target,
                                                   const std::shared_ptr<QVZRItem> &transientSource)
{
    window().setSendToTargetItem(target, transientSource);
}


std::shared_ptr<QVZRItem> QVZRMainWindowController::beginDraggingSelectedItems()
{
    return m_resultList->beginDraggingSelectedItems();
}

void QVZRMainWindowController::noteDragOperationDidEnd(Qt::DropAction action)
{
    m_resultList->noteDragOperationDidEnd(action);
}

void QVZRMainWindowController::windowWillDetachTextInputHandler()
{
    m_browsing->windowWillDetachTextInputHandler();
}

// ----------------------------------------------------------------------
// The window's key status.

void QVZRMainWindowController::windowDidGainFocus()
{
    m_observers->windowDidGainFocus();
}

void QVZRMainWindowController::windowDidLoseFocus(QWidget *newActiveWindow)
{
    m_observers->windowDidLoseFocus(newActiveWindow);
}

// ----------------------------------------------------------------------
// Opening.

bool QVZRMainWindowController::prepareToOpenItem(const std::shared_ptr<QVZRItem> &item)
{
    return m_opener->prepareToOpenItem(item);
}

bool QVZRMainWindowController::shouldPreserveActiveWindow()
{
    return m_opener->shouldPreserveActiveWindow();
}

QMenu *QVZRMainWindowController::windowWillReturnContextMenu(QMenu *menu)
{
    return m_actionMenu->willReturnActionMenu(menu);
}

// A bare pointer that stays owned by the controller. A caller that must keep the list alive takes
// sharedItemListManager() instead.
QVZRItemListManager *QVZRMainWindowController::itemListManager()
{
    return m_itemListManager.get();
}

void QVZRMainWindowController::closeItemListAndResetMode()
{
    // The setting keeps the list open but does not stop the mode from being reset below.
    if (!defaults().boolForKey(kKeepItemListOpen))
        window().closeItemList();
    // Browsing survives the closing of the list, while other modes end with it:
    // RunningApplicationsMode goes back to DefaultMode, BrowsingMode stays.
    if (m_itemListManager->itemListMode() != QVZRMainItemListManager::BrowsingMode)
        m_itemListManager->setItemListMode(QVZRMainItemListManager::DefaultMode);
}

// Puts the user's home folder into the list as its single item, then decides whether the window
// may appear. The content is set first, so it is there even when one of the early returns leaves
// the window hidden.
void QVZRMainWindowController::createInitialSelection()
{
    // The first content must not bring the window up by itself.
    m_itemListManager->preventShowingZinnorOnItemListContentChangeWhileExecutingBlock([this] {
        m_itemListManager->setItemListContentToSingleItem(
            QVZRPathItem::pathItem(nullptr, QDir::homePath(), QStringLiteral("<folder>"), nullptr));
    });
    // Both conditions are needed to stay hidden: an application in the background with Autohide on
    // returns here, while with Autohide off it goes on to show the window.
    if (QGuiApplication::applicationState() != Qt::ApplicationActive && boolDefault(kAutohide, true))
        return;
    // Beside another of Zinnor's windows that has the keyboard (the welcome
    // and its tour after the first start) the window would stand there
    // without it, and what the user types or Escape would go to the other
    // window. It waits for the hot key then, which brings it up focused.
    QWidget *active = QApplication::activeWindow();
    // No active window at all, as when the application is in the background, does not hold the
    // window back, and neither does the main window being active already.
    if (active && active != &window())
        return;
    window().showAndActivate();
}

} // namespace zinnor

#include "moc_QVZRMainWindowController.cpp"
