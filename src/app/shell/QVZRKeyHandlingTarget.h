// The main window's controller as its key handling, instant send and habit
// registration (src/app/shell) see it: the window, its input field, the
// result list's selection and the operations that keys start. The
// controller owns those three objects and hands itself to them as their
// target; each operation here has an inert default (nothing happens, nothing
// is shown), so that tests fake only what they look at. Main thread only.
#pragma once

#include "QVKeyEvent.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace zinnor {

class QVPasteboard;
class QVZRItem;
class QVZRTextInputHandler;

// The input field's editor while it has the keyboard focus.
struct QVZRFieldEditorState
{
    qsizetype textLength = 0;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;
    // Uncommitted input-method text (the preedit).
    bool hasMarkedText = false;
};

class QVZRKeyHandlingTarget
{
public:
    // Moves of the result list's selection.
    enum class Selection { Next, Previous, PreviousWrapAround, First, Last };
    // What the hot-key modifier with H, Q or Option-F does to the selected
    // application in the application-switching list.
    enum class ApplicationOperation { Hide, Terminate, Kill };

    virtual ~QVZRKeyHandlingTarget() = default;

    // ------------------------------------------------------------------
    // State.

    // The field editor when the input field is the window's first responder.
    virtual std::optional<QVZRFieldEditorState> fieldEditorState() const { return std::nullopt; }
    // The attached text input handler, null when none.
    virtual std::shared_ptr<QVZRTextInputHandler> textInputHandler() const { return nullptr; }
    // The main hot key: its modifiers (event modifier flags) and virtual key code.
    virtual quint64 zinnorHotKeyModifierFlags() const { return 0; }
    virtual int zinnorHotKeyCode() const { return -1; }
    // The modifiers that activated the window automatically; 0 when none.
    virtual quint64 autoActivationModifierFlags() const { return 0; }
    virtual void setPreserveAutoActivation(bool preserve) { Q_UNUSED(preserve) }
    virtual void resetAutoActivation() { }
    virtual bool isItemListOpen() const { return false; }
    virtual bool isModifierKeyActionInProgress() const { return false; }
    virtual bool isQuickLookPanelOpen() const { return false; }
    // The window is a non-activating panel.
    virtual bool isNonActivatingPanel() const { return false; }

    // ------------------------------------------------------------------
    // Selection and browsing.

    virtual void select(Selection selection) { Q_UNUSED(selection) }
    // Moves the selection by the number of visible rows (-1 up, 1 down).
    virtual void scrollPage(int direction) { Q_UNUSED(direction) }
    virtual void showChildrenOfSelectedItem(quint64 modifierFlags) { Q_UNUSED(modifierFlags) }
    virtual void showParentsOfSelectedItem(quint64 modifierFlags) { Q_UNUSED(modifierFlags) }
    // Shows the staged items as one multiple-selection item and unstages them.
    virtual void fetchStagedItems() { }
    // Redraws every row (the staging marks changed).
    virtual void refreshAllItems() { }
    // The abbreviation being typed changed (null: none).
    virtual void abbreviationDidChange(const QString &abbreviation) { Q_UNUSED(abbreviation) }
    virtual void closeItemListAndResetMode() { }

    // ------------------------------------------------------------------
    // Operations that keys start.

    virtual void openSelectedItem(const QVKeyEvent &event) { Q_UNUSED(event) }
    virtual void openSelectedItemWithModifierFlags(quint64 modifierFlags) { Q_UNUSED(modifierFlags) }
    // A held abbreviation key opens the selected item at once.
    virtual void performSelectedItemInstantOpen(const QVKeyEvent &event) { Q_UNUSED(event) }
    virtual void performSendTo() { }
    virtual void performCreateNewContentAction() { }
    virtual void copySelectedItemWithModifierFlags(quint64 modifierFlags) { Q_UNUSED(modifierFlags) }
    virtual bool selectedItemIsTagGroup() const { return false; }
    virtual void removeTag() { }
    virtual void moveToTrash() { }
    // Delete without modifiers: the selected item's delete operation.
    virtual void deleteSelection() { }
    virtual void popUpActionMenu() { }
    virtual void popUpZinnorMenu() { }
    // Grows (positive) or shrinks the window's width by the points.
    virtual void resizeWindowBy(qreal width) { Q_UNUSED(width) }
    // Flips the user default "Autohide" and hides the application when it turns on.
    virtual void toggleAutohide() { }
    virtual void hideApplication() { }
    // The context menu's key equivalents; whether one answered.
    virtual bool performContextMenuKeyEquivalent(const QVKeyEvent &event)
    {
        Q_UNUSED(event)
        return false;
    }
    virtual void closeQuickLookPanel() { }
    // Opens Quick Look for the selected item (not full screen); false when it cannot.
    virtual bool openQuickLookForSelectedItem() { return false; }
    virtual void beep() { }

    // The operation on the selected item of the application-switching list;
    // whether the item answered it.
    virtual bool performApplicationOperation(ApplicationOperation operation)
    {
        Q_UNUSED(operation)
        return false;
    }
    // Whether the selected application is the one in front (its path).
    virtual bool selectedItemIsFrontApplication() const { return false; }
    // Keeps the key status of the window for the seconds.
    virtual void preserveActiveWindow(double seconds) { Q_UNUSED(seconds) }
    // Lists the running applications again.
    virtual void updateRunningApps() { }

    // ------------------------------------------------------------------
    // Text input.

    virtual void attachTextInputHandler(const std::shared_ptr<QVZRTextInputHandler> &handler) { Q_UNUSED(handler) }
    virtual void detachTextInputHandler() { }
    // Performs a command URL of the program (x-zinnor:select?...).
    virtual void performCommandURLString(const QString &string, bool local)
    {
        Q_UNUSED(string)
        Q_UNUSED(local)
    }

    // ------------------------------------------------------------------
    // Habits and showing (instant send, habit registration).

    virtual void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason)
    {
        Q_UNUSED(item)
        Q_UNUSED(reason)
    }
    // Makes the pasteboard's content the selected item; whether an item was made.
    virtual bool selectFromPasteboard(const std::shared_ptr<QVPasteboard> &pasteboard, bool instantSend)
    {
        Q_UNUSED(pasteboard)
        Q_UNUSED(instantSend)
        return false;
    }
    virtual void setShowsInstantSendIndication(bool shows) { Q_UNUSED(shows) }
    virtual void showZinnorWindow() { }
    // The main window stays hidden when the hot key is released.
    virtual void preventShowingZinnorWindowOnHotKeyUp() { }
    // Resets the count of main hot-key presses.
    virtual void resetZinnorHotKeyCount() { }
};

} // namespace zinnor
