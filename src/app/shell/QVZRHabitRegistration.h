// Every use of an item in the main window ends here: registerHabitsForItem()
// turns it into learned habits (the abbreviation typed chose the item), a
// recent item and a count of the feature used, as the reason code says.
// "Assign Abbreviation" makes the selected item the top match of an
// abbreviation the user types, a custom shortcut when the item's name could
// not match it.
//
// The main window's controller owns one and calls it with its target (the
// controller's own operations) and its item list manager. Main thread only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRHabitsStore;
class QVZRItem;
class QVZRItemListManager;
class QVZRKeyHandlingTarget;
class QVZRTextInputHandler;

// How an item was used.
enum QVZRHabitReason : quint64 {
    QVZRHabitReasonTextInputCommitted = 0,
    QVZRHabitReasonAssignAbbreviation = 1,
    QVZRHabitReasonBrowsing = 2,
    QVZRHabitReasonCopy = 3,
    QVZRHabitReasonDrag = 4,
    QVZRHabitReasonDrop = 5,
    QVZRHabitReasonFileContentBrowsing = 6,
    QVZRHabitReasonSearchFileContents = 7,
    QVZRHabitReasonAppendPrepend = 8,
    QVZRHabitReasonDuplicate = 9,
    QVZRHabitReasonGetInfo = 10,
    QVZRHabitReasonNewFolder = 11,
    QVZRHabitReasonNewFolderWithSelection = 12,
    QVZRHabitReasonRename = 13,
    QVZRHabitReasonInfoBrowsing = 14,
    QVZRHabitReasonOpen = 15,
    QVZRHabitReasonOpenStaged = 16,
    QVZRHabitReasonRevealInIndex = 17,
    QVZRHabitReasonSendToSource = 18,
    QVZRHabitReasonSendToTarget = 19,
    QVZRHabitReasonServices = 20,
    QVZRHabitReasonOpenTerminalHere = 21,
    QVZRHabitReasonRunTerminalCommandHere = 22,
    QVZRHabitReasonRunTerminalCommandWith = 23,
    QVZRHabitReasonTextInputStarted = 24,
    QVZRHabitReasonExpertBrowsing = 25,
};

// The feature a use counts: the item's feature key, a fixed feature, or none (null).
QString QVZRFeatureKeyForHabitReason(quint64 reason, const QVZRItem *item);

class QVZRHabitRegistration
{
public:
    // The store is the shared one unless a test gives its own.
    QVZRHabitRegistration(QVZRKeyHandlingTarget &target, std::shared_ptr<QVZRItemListManager> itemListManager,
                          QVZRHabitsStore *habits = nullptr);

    void registerHabitsForItem(const std::shared_ptr<QVZRItem> &item, quint64 reason);
    void registerHabitsForSelectedItem(quint64 reason);

    bool canAssignAbbreviation() const;
    void assignAbbreviation();
    // The menu's Assign Abbreviation: a use with reason 1, then assignAbbreviation().
    void assignAbbreviationFromMenu();

    // The commit of an abbreviation typed for the item: stored with the top
    // rank, as a custom shortcut when it does not match the item's name.
    static void commitAbbreviation(QVZRHabitsStore &habits, const std::shared_ptr<QVZRItem> &item,
                                   const QString &typed);

private:
    QVZRHabitsStore &habits() const;

    QVZRKeyHandlingTarget &m_target;
    std::shared_ptr<QVZRItemListManager> m_itemListManager;
    QVZRHabitsStore *m_habits;
};

} // namespace zinnor
