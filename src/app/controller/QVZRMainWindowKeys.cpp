/*
 * Turns the main window's Qt key events into the key handling's own events and carries its
 * decisions back to the controller's parts. An event is converted, given to QVZRKeyHandling, and
 * comes back as calls on KeyTarget, which forwards them to browsing, the opener, the commands, the
 * gestures or the window. Modifiers are converted at this border in both directions. During a key
 * press or key equivalent the original Qt event stays reachable through currentKeyEvent(), since
 * the action menu matches against that one. The abbreviation takes a separate path: the
 * collector's signals start the search directly.
 */
#include "QVZRMainWindowKeys.h"

#include "QVEventModifierFlags.h"
#include "QVQuickLookPreviewPanel.h"
#include "QVSingleLineTextField.h"
#include "QVZRAbbreviationCollector.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRActionMenu.h"
#include "QVZRBrowsingCommands.h"
#include "QVZRControllerSettings.h"
#include "QVZRHabitRegistration.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRItemCommands.h"
#include "QVZRItemOpener.h"
#include "QVZRKeyHandling.h"
#include "QVZRKeyHandlingTarget.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRResultListDelegate.h"
#include "QVZRSelectionExchange.h"
#include "QVZRShellKeyEvent.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QKeyEvent>

namespace zinnor {

namespace {

// Modifiers outside keyEquivalentMask are dropped here, so the opener and the browsing commands
// receive only those the mask admits.
Qt::KeyboardModifiers modifiersOf(quint64 eventModifierFlags)
{
    return QVQtModifiersFromEventModifierFlags(eventModifierFlags) & keyEquivalentMask;
}

// The controller as its key handling and instant send see it.
class KeyTarget : public QVZRKeyHandlingTarget
{
public:
    // Runs while QVZRMainWindowKeys is still being constructed, so it may store the reference to
    // it but must not call through it.
    KeyTarget(QVZRMainWindowKeys &keys, QVZRMainWindowController &controller)
        : k(keys)
        , c(controller)
    { }

    // Describes the text field for the key handling, or gives nullopt when there is no field or
    // the field lacks the focus. Callers therefore have to treat "no editor" as a regular state.
    std::optional<QVZRFieldEditorState> fieldEditorState() const override
    {
        QVSingleLineTextField *field = c.window().textInputTextField();
        if (!field || !field->hasFocus())
            return std::nullopt;
        QVZRFieldEditorState state;
        state.textLength = field->text().size();
        // Without a selection the cursor stands in as an empty range: a cursor at 3 gives start 3
        // and length 0, while three characters selected from 2 give start 2 and length 3.
        state.selectionStart = field->hasSelectedText() ? field->selectionStart() : field->cursorPosition();
        state.selectionLength = field->selectedText().size();
        state.hasMarkedText = field->hasMarkedText();
        return state;
    }
    std::shared_ptr<QVZRTextInputHandler> textInputHandler() const override
    {
        return c.window().sharedTextInputHandler();
    }
    quint64 zinnorHotKeyModifierFlags() const override
    {
        // The gestures keep Qt modifiers and the target interface speaks in event modifier flags,
        // hence the conversion. Unlike modifiersOf(), it applies no mask.
        return QVEventModifierFlagsFromQtModifiers(c.gestures().zinnorHotKeyModifierFlags());
    }
    int zinnorHotKeyCode() const override { return c.gestures().zinnorHotKeyCode(); }
    quint64 autoActivationModifierFlags() const override
    {
        return QVEventModifierFlagsFromQtModifiers(c.gestures().autoActivationModifierFlags());
    }
    void setPreserveAutoActivation(bool preserve) override { c.gestures().setPreserveAutoActivation(preserve); }
    void resetAutoActivation() override { c.gestures().resetAutoActivation(); }
    bool isItemListOpen() const override { return c.isItemListOpen(); }
    bool isModifierKeyActionInProgress() const override { return c.gestures().isModifierKeyActionInProgress(); }
    bool isQuickLookPanelOpen() const override { return QVQuickLookPreviewPanel::sharedPreviewPanel().isOpen(); }
    bool isNonActivatingPanel() const override { return QVZRWindow::isNonactivatingPanel(); }

    // Each direction becomes a pointer to a list manager method, and browsing().select() takes it
    // from there. A new Selection value needs its own case, as an unmatched one falls through
    // without effect.
    void select(Selection selection) override
    {
        switch (selection) {
        case Selection::Next:
            c.browsing().select(&QVZRMainItemListManager::selectNextItem);
            break;
        case Selection::Previous:
            c.browsing().select(&QVZRMainItemListManager::selectPreviousItem);
            break;
        case Selection::PreviousWrapAround:
            c.browsing().select(&QVZRMainItemListManager::selectPreviousItemWrapAround);
            break;
        case Selection::First:
            c.browsing().select(&QVZRMainItemListManager::selectFirstItem);
            break;
        case Selection::Last:
            c.browsing().select(&QVZRMainItemListManager::selectLastItem);
            break;
        }
    }
    void scrollPage(int direction) override { c.browsing().scrollPage(direction); }
    void showChildrenOfSelectedItem(quint64 flags) override
    {
        c.browsing().showChildrenOfSelectedItem(modifiersOf(flags));
    }
    void showParentsOfSelectedItem(quint64 flags) override
    {
        c.browsing().showParentsOfSelectedItem(modifiersOf(flags));
    }
    void fetchStagedItems() override { c.browsing().fetchStagedItems(); }
    void refreshAllItems() override { c.resultList().refreshAllItems(); }
    // The collector's own signal runs the search (installKeyHandling()).
    void abbreviationDidChange(const QString &abbreviation) override { Q_UNUSED(abbreviation) }
    void closeItemListAndResetMode() override { c.closeItemListAndResetMode(); }

    void openSelectedItem(const QVKeyEvent &event) override
    {
        // Only the modifiers of the event travel on; the opener does not learn which key was
        // pressed.
        c.opener().openSelectedItem(modifiersOf(event.modifierFlags()));
    }
    void openSelectedItemWithModifierFlags(quint64 flags) override
    {
        c.opener().openSelectedItemWithModifierFlags(modifiersOf(flags));
    }
    void performSelectedItemInstantOpen(const QVKeyEvent &event) override
    {
        c.opener().performSelectedItemInstantOpen(modifiersOf(event.modifierFlags()));
    }
    void performSendTo() override { c.browsing().performSendTo(); }
    void performCreateNewContentAction() override { c.browsing().performCreateNewContentAction(); }
    void copySelectedItemWithModifierFlags(quint64 flags) override
    {
        c.opener().copySelectedItemWithModifierFlags(modifiersOf(flags));
    }
    bool selectedItemIsTagGroup() const override
    {
        // The call fills in a file and tag names that are not needed here. Its boolean result
        // alone answers the question, and both locals are discarded.
        std::shared_ptr<QVZRItem> file;
        QStringList tagNames;
        return c.commands().getPathItemForRemovingSelectedTagNames(&file, &tagNames);
    }
    void removeTag() override { c.commands().removeTag(); }
    void moveToTrash() override { c.commands().moveToTrash(); }
    void deleteSelection() override { c.commands().deleteSelection(); }
    void popUpActionMenu() override { c.window().popUpActionMenu(); }
    void popUpZinnorMenu() override { c.window().popUpZinnorMenu(); }
    void resizeWindowBy(qreal width) override { c.window().resizeBy(width); }
    void toggleAutohide() override { c.commands().toggleAutohide(); }
    // Hides through the window manager, which deals with the application's other windows as well
    // as the main one.
    void hideApplication() override { QVZRWindowManager::windowManager().hideZinnorApplication(); }
    bool performContextMenuKeyEquivalent(const QVKeyEvent &event) override
    {
        // The converted event is ignored in favour of the stored Qt event, which the action menu
        // takes. With no key press or key equivalent in progress the pointer is null and the
        // answer is false without asking the menu.
        Q_UNUSED(event)
        return k.currentKeyEvent() && c.actionMenu().performActionMenuKeyEquivalent(*k.currentKeyEvent());
    }
    void closeQuickLookPanel() override { QVQuickLookPreviewPanel::sharedPreviewPanel().close(); }
    bool openQuickLookForSelectedItem() override
    {
        return c.opener().openQuickLookForItem(c.mainItemListManager().selectedItem(), false);
    }
    void beep() override { c.beep(); }
    void preserveActiveWindow(double seconds) override { c.opener().preserveActiveWindow(seconds); }
    void updateRunningApps() override { c.browsing().updateRunningApps(); }

    void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler) override
    {
        // Attaching goes through the abbreviation search, whereas detaching below goes straight to
        // the window.
        c.abbreviationSearch().attachTextInputHandler(handler);
    }
    void detachTextInputHandler() override { c.window().detachTextInputHandler(); }

    void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason) override
    {
        c.opener().registerHabitsForItem(item, reason);
    }
    bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend) override
    {
        return c.selectionExchange().selectFromPasteboard(pasteboard, instantSend);
    }
    void setShowsInstantSendIndication(bool shows) override { c.gestures().setShowsInstantSendIndication(shows); }
    void showZinnorWindow() override { QVZRWindowManager::windowManager().showZinnorWindow(); }
    void preventShowingZinnorWindowOnHotKeyUp() override { c.gestures().preventShowingZinnorWindowOnHotKeyUp(); }
    void resetZinnorHotKeyCount() override { c.gestures().resetZinnorHotKeyCount(); }

private:
    // Plain references, not owned. The key object owns this target, so it outlives it.
    QVZRMainWindowKeys &k;
    QVZRMainWindowController &c;
};

} // namespace

// The order of the members matters: m_keyTarget is declared before m_keyHandling, so the target
// exists when the key handling is given a reference to it, and it is destroyed after the key
// handling.
QVZRMainWindowKeys::QVZRMainWindowKeys(QVZRMainWindowController &controller)
    : m_controller(controller)
    , m_keyTarget(std::make_unique<KeyTarget>(*this, controller))
    , m_keyHandling(std::make_unique<QVZRKeyHandling>(*m_keyTarget, controller.sharedMainItemListManager()))
{
    // The collector belongs to the key handling; the abbreviation search receives a bare pointer
    // to it.
    QVZRAbbreviationCollector *collector = &m_keyHandling->abbreviationCollector();
    controller.abbreviationSearch().setAbbreviationCollector(collector);
    // Every change of the typed abbreviation searches; the input area shows
    // whether one is being typed.
    connect(collector, &QVZRAbbreviationCollector::abbreviationChanged, this,
            [this](const QString &abbreviation) { m_controller.abbreviationSearch().pasteAbbreviation(abbreviation); });
    // Passing this as the context ends the connection when this object is destroyed, so the lambda
    // cannot run with a dangling pointer.
    connect(collector, &QVZRAbbreviationCollector::isCollectingChanged, this,
            [this] { m_controller.window().updateAbbreviationSearchState(); });
}

// Defined here because the header only forward-declares the types behind the two unique_ptr
// members, and deleting them needs the complete types.
QVZRMainWindowKeys::~QVZRMainWindowKeys() = default;

// Returns whether the key was used up. If shouldSendKeyDownEvent() says no, the result is true and
// handleKeyDownEvent() is not called; otherwise that method's answer is the result.
bool QVZRMainWindowKeys::handleKeyDownEvent(QKeyEvent &event)
{
    const QVKeyEvent key = QVZRKeyEventFromQKeyEvent(event);
    // The earlier pointer is kept because handling a key can lead to another one being handled
    // before this call returns, for instance from a nested event loop.
    QKeyEvent *previous = std::exchange(m_currentKeyEvent, &event);
    // A key the key handling consumes before dispatch is handled.
    const bool handled = !m_keyHandling->shouldSendKeyDownEvent(key) || m_keyHandling->handleKeyDownEvent(key);
    // Puts back the outer event, or null at the outermost level. The pointer refers to the
    // caller's event and must not outlast this call.
    m_currentKeyEvent = previous;
    return handled;
}

bool QVZRMainWindowKeys::handleKeyUpEvent(QKeyEvent &event)
{
    // A release is not recorded as the current event, so currentKeyEvent() stays as it was.
    return m_keyHandling->handleKeyUpEvent(QVZRKeyEventFromQKeyEvent(event));
}

bool QVZRMainWindowKeys::performKeyEquivalent(QKeyEvent &event)
{
    const QVKeyEvent key = QVZRKeyEventFromQKeyEvent(event);
    QKeyEvent *previous = std::exchange(m_currentKeyEvent, &event);
    // Goes directly to the key handling, without the shouldSendKeyDownEvent() test that a key
    // press passes first.
    const bool handled = m_keyHandling->performKeyEquivalent(key);
    m_currentKeyEvent = previous;
    return handled;
}

void QVZRMainWindowKeys::cancelOperation(Qt::KeyboardModifiers modifiers)
{
    // There is no key event behind a cancel, so just the modifiers are handed over, in the key
    // handling's form.
    m_keyHandling->cancelOperation(QVEventModifierFlagsFromQtModifiers(modifiers));
}

bool QVZRMainWindowKeys::isCollectingAbbreviations()
{
    return m_keyHandling->isCollectingAbbreviations();
}

void QVZRMainWindowKeys::handleTabKeyEvent()
{
    m_keyHandling->handleTabKey();
}

// ----------------------------------------------------------------------
// Assign Abbreviation: the selected item becomes the top match of the
// abbreviation typed, through the habit registration the keys use too.

bool QVZRMainWindowKeys::canAssignAbbreviation() const
{
    // The registration object lives for this one call and works on the shared target and list
    // manager. A const method can pass the target on because constness does not extend through a
    // unique_ptr.
    return QVZRHabitRegistration(*m_keyTarget, m_controller.sharedMainItemListManager()).canAssignAbbreviation();
}

void QVZRMainWindowKeys::assignAbbreviation()
{
    // Built from the same two objects as in canAssignAbbreviation(), so the check and the action
    // look at the same selection and abbreviation state.
    QVZRHabitRegistration(*m_keyTarget, m_controller.sharedMainItemListManager()).assignAbbreviation();
}

} // namespace zinnor

#include "moc_QVZRMainWindowKeys.cpp"
