#include "QVZRHotKeyGestures.h"

#include "QVEventModifierFlags.h"
#include "QVHotKey.h"
#include "QVHotKeyCenter.h"
#include "QVKeyboardShortcut.h"
#include "QVModifierTaps.h"
#include "QVUserDefaults.h"
#include "QVX11Keyboard.h"
#include "QVZRAppLogging.h"
#include "QVZRApplicationEvents.h"
#include "QVZRControllerSettings.h"
#include "QVZRHabits.h"
#include "QVZRItemOpener.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QApplication>
#include <QGuiApplication>
#include <cstdio>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;
using QVZRControllerSettings::defaults;

const QString kZinnorHotKey = QStringLiteral("ZinnorHotKey");
const QString kInstantSend = QStringLiteral("InstantSend");
const QString kInstantSendDelay = QStringLiteral("InstantSendDelay");
const QString kDebugActivation = QStringLiteral("DebugActivation");
const QStringList kTapSettings = {QStringLiteral("ModifierTapActivation"), QStringLiteral("ModifierTapInstantSend"),
                                  QStringLiteral("ModifierTapSnippets")};

} // namespace

const QStringList &QVZRHotKeyGestures::hotKeyIdentifiers()
{
    static const QStringList identifiers
        = {kZinnorHotKey, QStringLiteral("SpotlightHotKey"), QStringLiteral("CalculatorHotKey"),
           QStringLiteral("SnippetsHotKey"), QStringLiteral("EmojiHotKey")};
    return identifiers;
}

QVZRHotKeyGestures::QVZRHotKeyGestures(QVZRMainWindowController &controller)
    : m_controller(controller)
{
    m_instantSendTimer.setSingleShot(true);
    connect(&m_instantSendTimer, &QTimer::timeout, this, [this] {
        if (m_controller.targets().performInstantSend)
            m_controller.targets().performInstantSend();
    });

    // The taps of the application's detector, whose observed modifiers
    // updateModifierTaps() sets.
    if (QCoreApplication::instance())
        connect(&QVModifierTaps::sharedInstance(), &QVModifierTaps::modifierTapped, this,
                &QVZRHotKeyGestures::modifierTap);
    // Any click or key in the application ends what the last gesture
    // waited for.
    connect(&QVZRApplicationEvents::announcements(), &QVZRUserInputAnnouncements::userInput, this,
            &QVZRHotKeyGestures::resetAwaitFlags);
    connect(&defaults(), &QVUserDefaults::valueChanged, this, [this](const QString &key) {
        if (kTapSettings.contains(key))
            updateModifierTaps();
    });
    updateModifierTaps();
    QVZRClipboardHistory::clipboardHistory().setHotKeyResponder(this);
}

QVZRHotKeyGestures::~QVZRHotKeyGestures()
{
    if (QVZRClipboardHistory::clipboardHistory().hotKeyResponder() == this)
        QVZRClipboardHistory::clipboardHistory().setHotKeyResponder(nullptr);
    if (m_hotKeyCenter)
        m_hotKeyCenter->unregisterHotKeyResponder(this);
}

QVZRMainItemListManager &QVZRHotKeyGestures::list() const
{
    return m_controller.mainItemListManager();
}

void QVZRHotKeyGestures::registerHotKeys(QVHotKeyCenter &center)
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

bool QVZRHotKeyGestures::isWindowKey() const
{
    return QVZRWindowManager::windowManager().zinnorWindowHasFocus();
}

// ----------------------------------------------------------------------
// Hot keys.

void QVZRHotKeyGestures::hotKeyDown(QVHotKey &hotKey)
{
    const QString &identifier = hotKey.identifier();
    if (identifier == kZinnorHotKey) {
        // A busy wait without the focus could never be cancelled: the
        // launcher hot key cancels it and brings up the window.
        if (QVZRWindowManager::windowManager().isShowingIndeterminateProgressIndicator()) {
            QVZRWindowManager::windowManager().cancelIndeterminateProgressIndicator();
            if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
                QVZRWindowManager::windowManager().setUserTimeForNextShow(keyboard->lastEventTime());
            QVZRWindowManager::windowManager().showZinnorWindow();
            return;
        }
        zinnorHotKeyDown(hotKey);
    } else if (identifier == QLatin1String("SpotlightHotKey")) {
        if (m_controller.targets().searchInSpotlight)
            m_controller.targets().searchInSpotlight();
    } else if (identifier == QLatin1String("CalculatorHotKey")) {
        if (m_controller.targets().runCalculator)
            m_controller.targets().runCalculator();
    } else if (identifier == QLatin1String("SnippetsHotKey")) {
        if (m_controller.targets().browseSnippets)
            m_controller.targets().browseSnippets();
    } else if (identifier == QLatin1String("EmojiHotKey")) {
        if (m_controller.targets().browseEmoji)
            m_controller.targets().browseEmoji();
    }
    if (m_controller.environment().heldModifiers() & keyEquivalentMask)
        m_modifierKeyActionInProgress = true;
    resetAwaitFlags();
}

void QVZRHotKeyGestures::zinnorHotKeyDown(QVHotKey &hotKey)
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
                if (m_controller.targets().browseRunningApps)
                    m_controller.targets().browseRunningApps(false);
            } else {
                selectNextItemWrappingAround();
            }
        } else {
            m_controller.closeItemListAndResetMode();
        }
        return;
    }
    if (boolDefault(kInstantSend, true))
        m_instantSendTimer.start(int(instantSendDelay() * 1000));
    else
        zinnorHotKeyUp();
}

double QVZRHotKeyGestures::instantSendDelay() const
{
    const double delay = defaults().doubleForKey(kInstantSendDelay);
    if (delay < 0)
        return 0.5;
    if (delay == 0)
        return m_controller.environment().keyRepeatDelay();
    return delay;
}

void QVZRHotKeyGestures::hotKeyRepeat(QVHotKey &hotKey)
{
    if (hotKey.identifier() == kZinnorHotKey && m_zinnorHotKeyCount >= 2)
        selectNextItemWrappingAround();
}

void QVZRHotKeyGestures::hotKeyUp(QVHotKey &hotKey)
{
    if (hotKey.identifier() == kZinnorHotKey && boolDefault(kInstantSend, true))
        zinnorHotKeyUp();
    // The hot key's grab held the keyboard: modifiers released before the
    // key never reached the application's windows.
    const Qt::KeyboardModifiers held = m_controller.environment().heldModifiers() & keyEquivalentMask;
    handleApplicationKeyEquivalentModifierFlagsChanged(held);
    if (isWindowKey())
        handleWindowFlagsChanged(held);
}

void QVZRHotKeyGestures::zinnorHotKeyUp()
{
    m_zinnorHotKeyIsDown = false;
    m_instantSendTimer.stop();
    if (m_preventShowingZinnorWindowOnHotKeyUp) {
        m_preventShowingZinnorWindowOnHotKeyUp = false;
        return;
    }
    const qint64 debugActivation = defaults().integerForKey(kDebugActivation);
    if (QVX11Keyboard *keyboard = QVX11Keyboard::shared())
        QVZRWindowManager::windowManager().setUserTimeForNextShow(keyboard->lastEventTime());
    if (debugActivation >= 2) {
        const auto state = [] {
            return QStringLiteral("key %1, active %2")
                .arg(QVZRWindowManager::windowManager().zinnorWindowHasFocus())
                .arg(QGuiApplication::applicationState() == Qt::ApplicationActive);
        };
        qCInfo(lcApp).noquote() << "Before showing:" << state();
        QVZRWindowManager::windowManager().showZinnorWindow();
        qCInfo(lcApp).noquote() << "After showing:" << state();
    } else {
        QVZRWindowManager::windowManager().showZinnorWindow();
    }
    if (!QVZRWindowManager::windowManager().zinnorWindowHasFocus() && !QApplication::activeModalWidget()
        && debugActivation >= 1)
        qCWarning(lcApp) << "Internal error: Failed to get keyboard focus in Zinnor window";
}

void QVZRHotKeyGestures::preventShowingZinnorWindowOnHotKeyUp()
{
    if (m_zinnorHotKeyIsDown)
        m_preventShowingZinnorWindowOnHotKeyUp = true;
}

void QVZRHotKeyGestures::prepareActivation()
{
    if (m_controller.window().textInputHandler())
        m_controller.window().detachTextInputHandler();
    list().resetAbbreviation();
    list().resetSendTo();
    list().resetSubsearch();
    QVZRHabits::defaultHabits().resetAccessCountIncrementSuspension();
    // The window is a panel of its own here: taking the key status needs no
    // activation of the application first.
}

void QVZRHotKeyGestures::selectNextItemWrappingAround()
{
    if (!m_controller.window().isItemListOpen() && m_zinnorHotKeyModifierFlags != Qt::NoModifier && !isAutoActivationInProgress())
        autoActivateWithModifierFlags(m_zinnorHotKeyModifierFlags);
    list().selectNextItemWrappingAround();
}

// ----------------------------------------------------------------------
// Modifier gestures.

void QVZRHotKeyGestures::handleApplicationKeyEquivalentModifierFlagsChanged(Qt::KeyboardModifiers modifiers)
{
    if (!(m_zinnorHotKeyModifierFlags & modifiers)) {
        m_zinnorHotKeyCount = 0;
        m_zinnorHotKeyModifierFlags = Qt::NoModifier;
    }
    if (modifiers == Qt::NoModifier)
        m_modifierKeyActionInProgress = false;
}

void QVZRHotKeyGestures::autoActivateWithModifierFlags(Qt::KeyboardModifiers flags, bool updateIndication)
{
    m_autoActivationModifierFlags = flags;
    if (flags != Qt::NoModifier)
        m_modifierKeyActionInProgress = true;
    if (updateIndication)
        m_controller.window().setShowsAutoActivationIndication(flags != Qt::NoModifier);
}

void QVZRHotKeyGestures::performAutoActivation()
{
    bool hidden = false;
    if (isAutoActivationInProgress()) {
        if (list().itemListMode() == QVZRMainItemListManager::RunningApplicationsMode) {
            QVZRWindowManager::windowManager().hideZinnorWindow();
            list().setItemListMode(QVZRMainItemListManager::RunningApplicationsMode);
            hidden = true;
        }
        if (m_controller.targets().openSelectedItem)
            m_controller.targets().openSelectedItem(m_controller.environment().heldModifiers() & keyEquivalentMask);
    }
    autoActivateWithModifierFlags(Qt::NoModifier, !hidden);
}

void QVZRHotKeyGestures::handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers)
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
                const qint64 mode = list().itemListMode();
                if ((mode == QVZRMainItemListManager::RecentItemsMode
                     || mode == QVZRMainItemListManager::RunningApplicationsMode)
                    && list().numberOfItems() >= 2 && m_controller.targets().performSubsearchWithinItems)
                    m_controller.targets().performSubsearchWithinItems();
            }
            m_additionalModifiersPressed = additional;
        }
        m_preserveAutoActivation = false;
    } else {
        m_additionalModifiersPressed = false;
    }
}

void QVZRHotKeyGestures::updateEnforceShowSubtitlesForModifierFlags(Qt::KeyboardModifiers flags)
{
    const bool enforce = (flags & keyEquivalentMask) == (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (enforce == m_enforceShowSubtitles)
        return;
    m_enforceShowSubtitles = enforce;
    m_controller.window().update();
}

// ----------------------------------------------------------------------
// Modifier taps.

quint64 QVZRHotKeyGestures::modifierOfTapSetting(qint64 setting)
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

void QVZRHotKeyGestures::updateModifierTaps()
{
    quint64 observed = 0;
    for (const QString &key : kTapSettings)
        observed |= modifierOfTapSetting(defaults().integerForKey(key));
    if (QCoreApplication::instance())
        QVModifierTaps::sharedInstance().setObservedModifierFlags(observed);
}

void QVZRHotKeyGestures::modifierTap(quint64 modifierFlags, qint64 tapCount)
{
    // The lock screen's keys are the user's password: never a gesture.
    if (m_controller.environment().screenLocked())
        return;
    for (int index = 0; index < kTapSettings.size(); ++index) {
        const qint64 setting = defaults().integerForKey(kTapSettings.at(index));
        const quint64 modifier = modifierOfTapSetting(setting);
        if (!(modifierFlags & modifier) || tapCount != tapCountOfTapSetting(setting))
            continue;
        if (index == 0) {
            resetAwaitFlags();
            m_controller.closeItemListAndResetMode();
            prepareActivation();
            QVZRWindowManager::windowManager().showZinnorWindow();
        } else if (index == 1) {
            if (m_controller.targets().performInstantSend)
                m_controller.targets().performInstantSend();
        } else if (m_controller.targets().browseSnippets) {
            m_controller.targets().browseSnippets();
        }
        QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("ModifierTaps"));
        return;
    }
}

// ----------------------------------------------------------------------
// The clipboard history's hot keys.

void QVZRHotKeyGestures::showClipboardHistory()
{
    if (m_controller.targets().browseClipboardHistory)
        m_controller.targets().browseClipboardHistory(Qt::NoModifier);
}

void QVZRHotKeyGestures::selectFromClipboardHistory()
{
    const Qt::KeyboardModifiers held = m_controller.environment().heldModifiers() & keyEquivalentMask;
    if (held != Qt::NoModifier)
        autoActivateWithModifierFlags(held);
    if (m_controller.targets().browseClipboardHistory)
        m_controller.targets().browseClipboardHistory(held);
}

void QVZRHotKeyGestures::pasteAndRemoveFromClipboardHistory()
{
    QVZRClipboardHistory::clipboardHistory().pasteAndRemoveLastItemFromHistory();
}

// ----------------------------------------------------------------------
// Indications and list upkeep.

void QVZRHotKeyGestures::setShowsInstantSendIndication(bool shows)
{
    if (shows) {
        const std::shared_ptr<QVZRItem> selected = list().selectedItem();
        shows = !list().isSendToInProgress() && selected && selected->canBeSent();
    }
    m_controller.window().setShowsInstantSendIndication(shows);
    m_showsInstantSendIndication = shows;
}

void QVZRHotKeyGestures::resetAwaitFlags()
{
    m_controller.opener().setAwaitingMountedVolume(false);
    if (m_showsInstantSendIndication)
        setShowsInstantSendIndication(false);
}

} // namespace zinnor

#include "moc_QVZRHotKeyGestures.cpp"
