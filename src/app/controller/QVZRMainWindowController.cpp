#include "QVZRMainWindowController.h"

#include "QVEventModifierFlags.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVKeyboardShortcut.h"
#include "QVKeySynthesizer.h"
#include "QVModifierTaps.h"
#include "QVNotificationCenter.h"
#include "QVProcess.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRActionMenu.h"
#include "QVZRApplicationEvents.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRAppLogging.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRControllerSettings.h"
#include "QVZRDropTarget.h"
#include "QVZRHabits.h"
#include "QVZRInstantSend.h"
#include "QVZRItemCommands.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemListViewControllerDelegate.h"
#include "QVZRItemOpener.h"
#include "QVZRKeyHandling.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowKeys.h"
#include "QVZRMainWindowObservers.h"
#include "QVZRPathItem.h"
#include "QVZRResultListDelegate.h"
#include "QVZRSelectionExchange.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QGuiApplication>
#include <cstdio>

namespace {

using QVZRControllerSettings::boolDefault;

const QString kZinnorHotKey = QStringLiteral("ZinnorHotKey");
const QString kInstantSend = QStringLiteral("InstantSend");
const QString kInstantSendDelay = QStringLiteral("InstantSendDelay");
const QString kDebugActivation = QStringLiteral("DebugActivation");
const QString kKeepItemListOpen = QStringLiteral("KeepItemListOpen");
const QString kAutohide = QStringLiteral("Autohide");
const QStringList kTapSettings = {QStringLiteral("ModifierTapActivation"), QStringLiteral("ModifierTapInstantSend"),
                                  QStringLiteral("ModifierTapSnippets")};

QVZRMainWindowController *&sharedControllerPointer()
{
    static QVZRMainWindowController *controller = nullptr;
    return controller;
}

QVUserDefaults &defaults()
{
    return QVUserDefaults::standardUserDefaults();
}

QVZRWindowManager &manager()
{
    return QVZRWindowManager::windowManager();
}

// Stored hot-key modifiers (Command = Super, Option = Alt) as Qt's.
Qt::KeyboardModifiers qtModifiersOfStoredModifiers(int modifiers)
{
    return QVKeyboardShortcut(0, modifiers).modifierFlags();
}

// The session's "the screen is locked" hint of the login manager.
bool sessionIsLocked()
{
    QDBusInterface session(QStringLiteral("org.freedesktop.login1"),
                           QStringLiteral("/org/freedesktop/login1/session/auto"),
                           QStringLiteral("org.freedesktop.DBus.Properties"), QDBusConnection::systemBus());
    if (!session.isValid())
        return false;
    const QDBusReply<QVariant> reply = session.call(
        QStringLiteral("Get"), QStringLiteral("org.freedesktop.login1.Session"), QStringLiteral("LockedHint"));
    return reply.isValid() && reply.value().toBool();
}

// The window controller as the application object sees it: the modifier
// changes of every window and the instant-send indication.
class ApplicationWindowController : public QVZRApplicationWindowController
{
public:
    explicit ApplicationWindowController(QVZRMainWindowController &controller)
        : m_controller(controller)
    { }
    void handleApplicationKeyEquivalentModifierFlagsChanged(quint64 flags) override
    {
        m_controller.handleApplicationKeyEquivalentModifierFlagsChanged(QVQtModifiersFromEventModifierFlags(flags));
    }
    void setShowsInstantSendIndication(bool shows) override { m_controller.setShowsInstantSendIndication(shows); }
    // The selection as scripts read and set it, and what other programs send.
    QVariant selection() const override { return m_controller.selectionExchange().selection(); }
    void setSelection(const QVariant &selection) override
    {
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

QVZRMainWindowController::Targets &installedTargets()
{
    static QVZRMainWindowController::Targets targets;
    return targets;
}

QVZRMainWindowController::Environment &installedEnvironment()
{
    static QVZRMainWindowController::Environment environment = QVZRMainWindowController::defaultEnvironment();
    return environment;
}

} // namespace

const QStringList &QVZRMainWindowController::hotKeyIdentifiers()
{
    static const QStringList identifiers
        = {kZinnorHotKey, QStringLiteral("SpotlightHotKey"), QStringLiteral("CalculatorHotKey"),
           QStringLiteral("SnippetsHotKey"), QStringLiteral("EmojiHotKey")};
    return identifiers;
}

QVZRMainWindowController::Environment QVZRMainWindowController::defaultEnvironment()
{
    Environment environment;
    environment.heldModifiers = [] {
        if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
            return qtModifiersOfStoredModifiers(keyboard->currentModifiers());
        return QGuiApplication::queryKeyboardModifiers() & keyEquivalentMask;
    };
    environment.keyRepeatDelay = [] {
        QVX11Keyboard *keyboard = QVX11Keyboard::shared();
        return keyboard ? keyboard->repeatDelay() : 0.5;
    };
    environment.screenLocked = sessionIsLocked;
    environment.isNonactivatingPanel = [] { return QVZRWindow::isNonactivatingPanel(); };
    return environment;
}

void QVZRMainWindowController::install(Targets targets, Environment environment)
{
    const Environment defaultValues = defaultEnvironment();
    if (!environment.heldModifiers)
        environment.heldModifiers = defaultValues.heldModifiers;
    if (!environment.keyRepeatDelay)
        environment.keyRepeatDelay = defaultValues.keyRepeatDelay;
    if (!environment.screenLocked)
        environment.screenLocked = defaultValues.screenLocked;
    if (!environment.isNonactivatingPanel)
        environment.isNonactivatingPanel = defaultValues.isNonactivatingPanel;
    installedTargets() = std::move(targets);
    installedEnvironment() = std::move(environment);
    QVZRWindowDelegate::setFactory([](QVZRWindow &window) -> std::unique_ptr<QVZRWindowDelegate> {
        return std::make_unique<QVZRMainWindowController>(window, installedTargets(), installedEnvironment());
    });
}

QVZRMainWindowController *QVZRMainWindowController::sharedController()
{
    return sharedControllerPointer();
}

QVZRMainWindowController::QVZRMainWindowController(QVZRWindow &window, Targets targets, Environment environment)
    : QVZRWindowDelegate(window)
    , m_targets(std::move(targets))
    , m_environment(std::move(environment))
    , m_itemListManager(std::make_shared<QVZRMainItemListManager>(this))
    , m_opener(std::make_unique<QVZRItemOpener>(*this))
    , m_resultList(std::make_unique<QVZRResultListDelegate>(*this))
    , m_browsing(std::make_unique<QVZRBrowsingCommands>(*this))
    , m_abbreviationSearch(std::make_unique<QVZRAbbreviationSearch>(*this))
    , m_selectionExchange(std::make_unique<QVZRSelectionExchange>(*this))
    , m_dropTarget(std::make_unique<QVZRDropTarget>(*this))
    , m_commands(std::make_unique<QVZRItemCommands>(*this))
    , m_actionMenu(std::make_unique<QVZRActionMenu>(*m_itemListManager, *m_commands))
{
    connect(m_actionMenu.get(), &QVZRActionMenu::commandTriggered, m_commands.get(),
            &QVZRItemCommands::performMenuCommand);
    m_instantSendTimer.setSingleShot(true);
    connect(&m_instantSendTimer, &QTimer::timeout, this, [this] {
        if (m_targets.performInstantSend)
            m_targets.performInstantSend();
    });

    QVNotificationCenter &center = QVNotificationCenter::defaultCenter();
    center.addObserver(QVModifierTapNotification, this, [this](const QVNotification &notification) {
        modifierTap(quint64(notification.userInfo.value(QStringLiteral("modifierFlags")).toLongLong()),
                    notification.userInfo.value(QStringLiteral("tapCount")).toLongLong());
    });
    // Any click or key in the application ends what the last gesture
    // waited for.
    center.addObserver(QVZRUserInputNotification, this, [this](const QVNotification &) { resetAwaitFlags(); });
    m_observations << connect(&defaults(), &QVUserDefaults::valueChanged, this, [this](const QString &key) {
        if (kTapSettings.contains(key))
            updateModifierTaps();
    });
    updateModifierTaps();

    // What the gestures start: the controller's own commands unless set.
    setTargetDefaults();
    m_keys = std::make_unique<QVZRMainWindowKeys>(*this);
    m_observers = std::make_unique<QVZRMainWindowObservers>(*this);

    QVZRClipboardHistory::clipboardHistory().setHotKeyResponder(this);
    m_applicationController = std::make_shared<ApplicationWindowController>(*this);
    QVZRApplicationWindowController::setSharedInstance(m_applicationController);
    sharedControllerPointer() = this;
    m_dropTarget->initDraggingDestination();
}

QVZRMainWindowController::~QVZRMainWindowController()
{
    if (sharedControllerPointer() == this)
        sharedControllerPointer() = nullptr;
    QVNotificationCenter::defaultCenter().removeObserver(this);
    // The observers stop observing before anything else goes.
    m_observers.reset();
    if (QVZRClipboardHistory::clipboardHistory().hotKeyResponder() == this)
        QVZRClipboardHistory::clipboardHistory().setHotKeyResponder(nullptr);
    if (&QVZRApplicationWindowController::sharedInstance() == m_applicationController.get())
        QVZRApplicationWindowController::setSharedInstance(nullptr);
    if (m_hotKeyCenter)
        m_hotKeyCenter->unregisterHotKeyResponder(this);
}

void QVZRMainWindowController::registerHotKeys(QVHotKeyCenter &center)
{
    m_hotKeyCenter = &center;
    for (const QString &identifier : hotKeyIdentifiers()) {
        QVError error;
        if (center.registerManagedHotKeyWithUserDefaultsKey(identifier, this, &error))
            continue;
        const QString shortcut = center.displayNameOfHotKey(identifier);
        const QString line = QStringLiteral("zinnor: the hot key %1 (%2) cannot be used: %3. Choose another "
                                            "shortcut for \"%4\" in the settings; zinnor runs on without it.\n")
                                 .arg(identifier, shortcut.isEmpty() ? QStringLiteral("?") : shortcut,
                                      error.localizedDescription(), identifier);
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
}

std::shared_ptr<QVZRItemListManager> QVZRMainWindowController::sharedItemListManager() const
{
    return m_itemListManager;
}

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
    if (!m_targets.performInstantSend)
        m_targets.performInstantSend = [this] { QVZRInstantSend(m_keys->keyTarget()).performInstantSend(); };
    if (!m_targets.openSelectedItem)
        m_targets.openSelectedItem = [this](Qt::KeyboardModifiers modifiers) {
            opener().openSelectedItemWithModifierFlags(modifiers);
        };
    if (!m_targets.performSubsearchWithinItems)
        m_targets.performSubsearchWithinItems = [this] {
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
    window().openItemListAfterDelay(delay);
    QVZRWindowManager::windowManager().showZinnorWindow();
}

void QVZRMainWindowController::closeItemList()
{
    window().closeItemList();
}

void QVZRMainWindowController::setShowsSubsearchIndication(bool shows)
{
    window().setShowsSubsearchIndication(shows);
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

void QVZRMainWindowController::windowDidBecomeKey()
{
    m_observers->windowDidBecomeKey();
}

void QVZRMainWindowController::windowDidResignKey(QWidget *newKeyWindow)
{
    m_observers->windowDidResignKey(newKeyWindow);
}

// ----------------------------------------------------------------------
// Opening.

bool QVZRMainWindowController::prepareToOpenItem(const std::shared_ptr<QVZRItem> &item)
{
    return m_opener->prepareToOpenItem(item);
}

bool QVZRMainWindowController::shouldPreserveKeyWindow()
{
    return m_opener->shouldPreserveKeyWindow();
}

QMenu *QVZRMainWindowController::windowWillReturnContextMenu(QMenu *menu)
{
    return m_actionMenu->willReturnActionMenu(menu);
}

QVZRItemListManager *QVZRMainWindowController::itemListManager()
{
    return m_itemListManager.get();
}

bool QVZRMainWindowController::isWindowKey() const
{
    return manager().zinnorWindowIsKeyWindow();
}

// ----------------------------------------------------------------------
// Hot keys.

void QVZRMainWindowController::hotKeyDown(QVHotKey &hotKey)
{
    const QString &identifier = hotKey.identifier();
    if (identifier == kZinnorHotKey) {
        // A busy wait without the focus could never be cancelled: the
        // launcher hot key cancels it and brings up the window.
        if (manager().isShowingIndeterminateProgressIndicator()) {
            manager().cancelIndeterminateProgressIndicator();
            if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
                manager().setUserTimeForNextShow(keyboard->lastEventTime());
            manager().showZinnorWindow();
            return;
        }
        zinnorHotKeyDown(hotKey);
    } else if (identifier == QLatin1String("SpotlightHotKey")) {
        if (m_targets.searchInSpotlight)
            m_targets.searchInSpotlight();
    } else if (identifier == QLatin1String("CalculatorHotKey")) {
        if (m_targets.runCalculator)
            m_targets.runCalculator();
    } else if (identifier == QLatin1String("SnippetsHotKey")) {
        if (m_targets.browseSnippets)
            m_targets.browseSnippets();
    } else if (identifier == QLatin1String("EmojiHotKey")) {
        if (m_targets.browseEmoji)
            m_targets.browseEmoji();
    }
    if (m_environment.heldModifiers() & keyEquivalentMask)
        m_modifierKeyActionInProgress = true;
    resetAwaitFlags();
}

void QVZRMainWindowController::zinnorHotKeyDown(QVHotKey &hotKey)
{
    m_zinnorHotKeyIsDown = true;
    const QVKeyboardShortcut shortcut = hotKey.shortcut();
    m_zinnorHotKeyModifierFlags = shortcut.modifierFlags() & keyEquivalentMask;
    m_zinnorHotKeyCode = shortcut.keyCode();
    ++m_zinnorHotKeyCount;
    if (m_zinnorHotKeyCount == 2)
        autoActivateWithModifierFlags(m_zinnorHotKeyModifierFlags);
    prepareActivation();
    if (isWindowKey()) {
        if (m_zinnorHotKeyModifierFlags != Qt::NoModifier && m_zinnorHotKeyCount > 1) {
            if (m_zinnorHotKeyCount == 2) {
                if (m_targets.browseRunningApps)
                    m_targets.browseRunningApps(false);
            } else {
                selectNextItemWrappingAround();
            }
        } else {
            closeItemListAndResetMode();
        }
        return;
    }
    if (boolDefault(kInstantSend, true))
        m_instantSendTimer.start(int(instantSendDelay() * 1000));
    else
        zinnorHotKeyUp();
}

double QVZRMainWindowController::instantSendDelay() const
{
    const double delay = defaults().doubleForKey(kInstantSendDelay);
    if (delay < 0)
        return 0.5;
    if (delay == 0)
        return m_environment.keyRepeatDelay();
    return delay;
}

void QVZRMainWindowController::hotKeyRepeat(QVHotKey &hotKey)
{
    if (hotKey.identifier() == kZinnorHotKey && m_zinnorHotKeyCount >= 2)
        selectNextItemWrappingAround();
}

void QVZRMainWindowController::hotKeyUp(QVHotKey &hotKey)
{
    if (hotKey.identifier() == kZinnorHotKey && boolDefault(kInstantSend, true))
        zinnorHotKeyUp();
    // The hot key's grab held the keyboard: modifiers released before the
    // key never reached the application's windows.
    const Qt::KeyboardModifiers held = m_environment.heldModifiers() & keyEquivalentMask;
    handleApplicationKeyEquivalentModifierFlagsChanged(held);
    if (isWindowKey())
        handleWindowFlagsChanged(held);
}

void QVZRMainWindowController::zinnorHotKeyUp()
{
    m_zinnorHotKeyIsDown = false;
    m_instantSendTimer.stop();
    if (m_preventShowingZinnorWindowOnHotKeyUp) {
        m_preventShowingZinnorWindowOnHotKeyUp = false;
        return;
    }
    const qint64 debugActivation = defaults().integerForKey(kDebugActivation);
    if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
        manager().setUserTimeForNextShow(keyboard->lastEventTime());
    if (debugActivation >= 2) {
        const auto state = [] {
            return QStringLiteral("key %1, active %2")
                .arg(manager().zinnorWindowIsKeyWindow())
                .arg(QGuiApplication::applicationState() == Qt::ApplicationActive);
        };
        qCInfo(lcApp).noquote() << "Before showing:" << state();
        manager().showZinnorWindow();
        qCInfo(lcApp).noquote() << "After showing:" << state();
    } else {
        manager().showZinnorWindow();
    }
    if (!manager().zinnorWindowIsKeyWindow() && !QApplication::activeModalWidget() && debugActivation >= 1)
        qCWarning(lcApp) << "Internal error: Failed to get keyboard focus in Zinnor window";
}

void QVZRMainWindowController::preventShowingZinnorWindowOnHotKeyUp()
{
    if (m_zinnorHotKeyIsDown)
        m_preventShowingZinnorWindowOnHotKeyUp = true;
}

void QVZRMainWindowController::prepareActivation()
{
    if (window().textInputHandler())
        window().detachTextInputHandler();
    m_itemListManager->resetAbbreviation();
    m_itemListManager->resetSendTo();
    m_itemListManager->resetSubsearch();
    QVZRHabits::defaultHabits().resetAccessCountIncrementSuspension();
    // The window is a panel of its own here: taking the key status needs no
    // activation of the application first.
}

void QVZRMainWindowController::selectNextItemWrappingAround()
{
    if (!window().isItemListOpen() && m_zinnorHotKeyModifierFlags != Qt::NoModifier && !isAutoActivationInProgress())
        autoActivateWithModifierFlags(m_zinnorHotKeyModifierFlags);
    m_itemListManager->selectNextItemWrappingAround();
}

// ----------------------------------------------------------------------
// Modifier gestures.

void QVZRMainWindowController::handleApplicationKeyEquivalentModifierFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    if (!(m_zinnorHotKeyModifierFlags & modifiers)) {
        m_zinnorHotKeyCount = 0;
        m_zinnorHotKeyModifierFlags = Qt::NoModifier;
    }
    if (modifiers == Qt::NoModifier)
        m_modifierKeyActionInProgress = false;
}

void QVZRMainWindowController::autoActivateWithModifierFlags(Qt::KeyboardModifiers flags, bool updateIndication)
{
    m_autoActivationModifierFlags = flags;
    if (flags != Qt::NoModifier)
        m_modifierKeyActionInProgress = true;
    if (updateIndication)
        window().setShowsAutoActivationIndication(flags != Qt::NoModifier);
}

void QVZRMainWindowController::performAutoActivation()
{
    bool hidden = false;
    if (isAutoActivationInProgress()) {
        if (m_itemListManager->itemListMode() == QVZRMainItemListManager::RunningApplicationsMode) {
            manager().hideZinnorWindow();
            m_itemListManager->setItemListMode(QVZRMainItemListManager::RunningApplicationsMode);
            hidden = true;
        }
        if (m_targets.openSelectedItem)
            m_targets.openSelectedItem(m_environment.heldModifiers() & keyEquivalentMask);
    }
    autoActivateWithModifierFlags(Qt::NoModifier, !hidden);
}

void QVZRMainWindowController::handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers flags = modifiers & keyEquivalentMask;
    updateEnforceShowSubtitlesForModifierFlags(flags);
    if (!(m_autoActivationModifierFlags & flags) && isAutoActivationInProgress()) {
        performAutoActivation();
        m_autoActivationModifierFlags = Qt::NoModifier;
    }
    const bool shiftDown = flags.testFlag(Qt::ShiftModifier);
    m_shiftWasDown = shiftDown;
    if (isAutoActivationInProgress()) {
        if (!m_preserveAutoActivation) {
            const bool additional = (flags & ~m_autoActivationModifierFlags) != Qt::NoModifier;
            if (m_additionalModifiersPressed && !additional) {
                resetAutoActivation();
                const qint64 mode = m_itemListManager->itemListMode();
                if ((mode == QVZRMainItemListManager::RecentItemsMode
                     || mode == QVZRMainItemListManager::RunningApplicationsMode)
                    && m_itemListManager->numberOfItems() >= 2 && m_targets.performSubsearchWithinItems)
                    m_targets.performSubsearchWithinItems();
            }
            m_additionalModifiersPressed = additional;
        }
        m_preserveAutoActivation = false;
    } else {
        m_additionalModifiersPressed = false;
    }
}

void QVZRMainWindowController::updateEnforceShowSubtitlesForModifierFlags(Qt::KeyboardModifiers flags)
{
    const bool enforce = (flags & keyEquivalentMask) == (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (enforce == m_enforceShowSubtitles)
        return;
    m_enforceShowSubtitles = enforce;
    window().update();
}

// ----------------------------------------------------------------------
// Modifier taps.

quint64 QVZRMainWindowController::modifierOfTapSetting(qint64 setting)
{
    switch (setting % 10) {
    case 1:
        return QVEventModifierFlag::command;
    case 2:
        return QVEventModifierFlag::option;
    case 3:
        return QVEventModifierFlag::control;
    case 4:
        return QVEventModifierFlag::shift;
    case 5:
        return QVEventModifierFlag::function;
    case 6:
        return QVEventModifierFlag::function | QVEventModifierFlag::control;
    default:
        return 0;
    }
}

void QVZRMainWindowController::updateModifierTaps()
{
    quint64 observed = 0;
    for (const QString &key : kTapSettings)
        observed |= modifierOfTapSetting(defaults().integerForKey(key));
    if (QCoreApplication::instance())
        QVModifierTaps::sharedInstance().setObservedModifierFlags(observed);
}

void QVZRMainWindowController::modifierTap(quint64 modifierFlags, qint64 tapCount)
{
    // The lock screen's keys are the user's password: never a gesture.
    if (m_environment.screenLocked())
        return;
    for (int index = 0; index < kTapSettings.size(); ++index) {
        const qint64 setting = defaults().integerForKey(kTapSettings.at(index));
        const quint64 modifier = modifierOfTapSetting(setting);
        if (!(modifierFlags & modifier) || tapCount != tapCountOfTapSetting(setting))
            continue;
        if (index == 0) {
            resetAwaitFlags();
            closeItemListAndResetMode();
            prepareActivation();
            manager().showZinnorWindow();
        } else if (index == 1) {
            if (m_targets.performInstantSend)
                m_targets.performInstantSend();
        } else if (m_targets.browseSnippets) {
            m_targets.browseSnippets();
        }
        QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("ModifierTaps"));
        return;
    }
}

// ----------------------------------------------------------------------
// The clipboard history's hot keys.

void QVZRMainWindowController::showClipboardHistory()
{
    if (m_targets.browseClipboardHistory)
        m_targets.browseClipboardHistory(Qt::NoModifier);
}

void QVZRMainWindowController::selectFromClipboardHistory()
{
    const Qt::KeyboardModifiers held = m_environment.heldModifiers() & keyEquivalentMask;
    if (held != Qt::NoModifier)
        autoActivateWithModifierFlags(held);
    if (m_targets.browseClipboardHistory)
        m_targets.browseClipboardHistory(held);
}

void QVZRMainWindowController::pasteAndRemoveFromClipboardHistory()
{
    QVZRClipboardHistory::clipboardHistory().pasteAndRemoveLastItemFromHistory();
}

// ----------------------------------------------------------------------
// Indications and list upkeep.

void QVZRMainWindowController::setShowsInstantSendIndication(bool shows)
{
    if (shows) {
        const std::shared_ptr<QVZRItem> selected = m_itemListManager->selectedItem();
        shows = !m_itemListManager->isSendToInProgress() && selected && selected->canBeSent();
    }
    window().setShowsInstantSendIndication(shows);
    m_showsInstantSendIndication = shows;
}

void QVZRMainWindowController::resetAwaitFlags()
{
    m_opener->setAwaitingMountedVolume(false);
    if (m_showsInstantSendIndication)
        setShowsInstantSendIndication(false);
}

void QVZRMainWindowController::closeItemListAndResetMode()
{
    if (!defaults().boolForKey(kKeepItemListOpen))
        window().closeItemList();
    if (m_itemListManager->itemListMode() != QVZRMainItemListManager::BrowsingMode)
        m_itemListManager->setItemListMode(QVZRMainItemListManager::DefaultMode);
}

void QVZRMainWindowController::createInitialSelection()
{
    // The first content must not bring the window up by itself.
    m_itemListManager->preventShowingZinnorOnItemListContentChangeWhileExecutingBlock([this] {
        m_itemListManager->setItemListContentToSingleItem(
            QVZRPathItem::pathItem(nullptr, QDir::homePath(), QStringLiteral("<folder>"), nullptr));
    });
    if (QGuiApplication::applicationState() != Qt::ApplicationActive && boolDefault(kAutohide, true))
        return;
    QWidget *active = QApplication::activeWindow();
    if (active && active != &window())
        window().orderFront();
    else
        window().makeKeyAndOrderFront();
}
