// The browsing commands of the main window: into and out of items, the
// special lists (recent items, running applications, the clipboard history,
// snippets, emoji, volumes), selection moves and pages, send-to, the start
// of a text input, and the upkeep of the list and of the shown selection.
// The keys, the hot keys and the menus call them.
#include "QVZRControllerSettings.h"
#include "QVZRMainWindowController.h"
#include "QVZRAbbreviationSearch.h"

#include "QVEventModifierFlags.h"
#include "QVLocalization.h"
#include "QVSingleLineTextField.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRConfiguration.h"
#include "QVZRDisplayContext.h"
#include "QVZRIndexingRule.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemOpener.h"
#include "QVZRItemStore.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowObservers.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRProcessItems.h"
#include "QVZRRecentItems.h"
#include "QVZRResultListDelegate.h"
#include "QVZRSnippetsRule.h"
#include "QVZRTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QSet>

using namespace QVZRControllerSettings;

namespace {

// Display-context options of browsing.
constexpr quint64 browseExpertOption = 64;        // Shift-Option: the path as it is
// Each option is one distinct bit, so several can be ORed into the same word on top of the compact
// modifier flags. Shift, Option and the Meta modifier together add 64 and 0x1000, which is 0x1040;
// Meta without Shift adds 0x800 instead. A new option needs a bit of its own.
constexpr quint64 browseCommandOption = 0x800;    // Command
constexpr quint64 browseCommandShiftOption = 0x1000;
constexpr quint64 browseEmojiOption = 32;
constexpr quint64 browseInformationOption = 0x100;
constexpr quint64 browseStagedItemsOption = 0x200;

// Habit reasons.
constexpr quint64 reasonBrowsing = 2;
// Unlike the options above, reasons are plain numbers and can't be combined. One browse registers
// exactly one of them, so a later assignment replaces an earlier one.
constexpr quint64 reasonBrowsingFileContents = 6;
constexpr quint64 reasonBrowsingInformation = 14;
constexpr quint64 reasonSendTo = 18;
constexpr quint64 reasonBrowsingPathAsExpert = 25;

// Milliseconds between refreshes of the running applications while they are listed.
constexpr int updateRunningAppsInterval = 500;

using Mode = QVZRMainItemListManager::Mode;

// Compares position by position, so the same items in another order count as different. Two null
// entries in the same place are equal, a null against an item is not. Items that are different
// objects still match when isEqual says so, which matters for lists that are built afresh on each
// call.
bool sameItems(const QVZRItemList &a, const QVZRItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == b.at(i))
            continue;
        if (!a.at(i) || !b.at(i) || !a.at(i)->isEqual(*b.at(i)))
            return false;
    }
    return true;
}

// Returns the first match by identity or by isEqual, and -1 for no match. A null item gives -1
// even when the list holds null entries, so callers can pass a remembered item that was never set
// and fall back to index 0.
qsizetype indexOfItem(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &item)
{
    if (!item)
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items.at(i) == item || (items.at(i) && items.at(i)->isEqual(*item)))
            return i;
    return -1;
}

// The first rule of the configuration with the class name (rules this
// program may not know as classes, such as the emoji rule).
std::shared_ptr<QVZRIndexingRule> firstRuleNamed(const QString &className)
{
    // The shared configuration is only asked for once it is initialized; before that the result is
    // null, the same as for a rule that isn't configured. Disabled rules are returned too, so the
    // caller has to check isEnabled itself.
    if (!QVZRConfiguration::isConfigurationInitialized())
        return nullptr;
    for (const std::shared_ptr<QVZRIndexingRule> &rule :
         QVZRConfiguration::sharedConfiguration().rulesOfClass<QVZRIndexingRule>())
        if (rule && rule->className() == className)
            return rule;
    return nullptr;
}

} // namespace

// ----------------------------------------------------------------------
// Into and out of items.

void QVZRMainWindowController::showChildrenOfSelectedItem(Qt::KeyboardModifiers modifiers)
{
    // The modifiers decide two things side by side: the display options handed to the list and the
    // reason stored with the habit. With Shift-Option on an item that has a path, the reason
    // starts as 2 and becomes 25; if the item then turns out to have no children, the information
    // bit is added and the reason ends as 14.
    const std::shared_ptr<QVZRItem> item = m_itemListManager->selectedItem();
    if (!item)
        return;
    // Bits outside keyEquivalentMask have to go first, because the comparisons below test for
    // exact combinations. A stray extra bit would make "Shift alone" or "Option alone" fail.
    const Qt::KeyboardModifiers keys = modifiers & keyEquivalentMask;
    const bool shift = keys & Qt::ShiftModifier;
    quint64 options = QVZRCompactModifierFlags(keys);
    quint64 reason = reasonBrowsing;
    if (shift && (keys & Qt::AltModifier)) {
        options |= browseExpertOption;
        if (!item->path().isEmpty())
            reason = reasonBrowsingPathAsExpert;
    }
    // The Shift variant replaces the plain one; the two bits are never set together.
    if (keys & Qt::MetaModifier)
        options |= shift ? browseCommandShiftOption : browseCommandOption;

    if (keys != Qt::ShiftModifier) {
        // Option alone, and Control-Option-Command, always show information.
        bool hasChildren = false;
        // The children are asked for with the options collected so far, so the answer fits the
        // view that is about to be shown. For the two information combinations the question is
        // skipped and hasChildren stays false, which leads into the information branch.
        if (keys != Qt::AltModifier && keys != (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            hasChildren = item->hasChildrenForDisplayContext(m_itemListManager->displayContext().get(), options);
        if (!hasChildren) {
            options |= browseInformationOption;
            reason = reasonBrowsingInformation;
        }
    } else if (m_itemListManager->numberOfStagedItems() > 0) {
        // Shift shows the staged items as a list, once.
        if (m_itemListManager->displayContextOptions() & browseStagedItemsOption)
            return;
        // Unless the default is switched off, the selected item joins the staged ones before the
        // list is shown. With two items staged and a third selected, the list is then asked to
        // show the staged items after the third was added.
        if (boolDefault(QStringLiteral("ImplicitStagingOfSelectedItem"), true))
            m_itemListManager->stageSelectedItem();
        options |= browseStagedItemsOption;
    } else if (!item->isScriptAction() && item->className() != QLatin1String("QVZRScriptActionResultItem")) {
        // Shift alone with nothing staged shows information, except for script actions and their
        // results, which keep the plain browsing options and reason 2.
        options |= browseInformationOption;
        reason = reasonBrowsingInformation;
    }

    // These two checks come last on purpose: for text contents, and for a property list node
    // without a parent, reason 6 overrides whatever the modifiers chose above. The options are
    // left as they are.
    if (const auto *info = dynamic_cast<const QVZRInfoItem *>(item.get());
        info && info->infoItemType() == QVZRInfoItemTypeTextContents)
        reason = reasonBrowsingFileContents;
    if (item->className() == QLatin1String("QVZRPropertyListNodeItem") && !item->parentObject())
        reason = reasonBrowsingFileContents;

    // The habit is registered while the item is still the selected one; the next call replaces the
    // list. The local shared pointer keeps the item alive across that change.
    opener().registerHabitsForItem(item, reason);
    m_itemListManager->showChildrenOfItem(item, options, true);
}

void QVZRMainWindowController::showParentsOfSelectedItem(Qt::KeyboardModifiers modifiers)
{
    // This works on the current selection, so it has to run before the list moves to the parents.
    // Afterwards the selection would be another item and the habit would go to the wrong one.
    opener().registerHabitsForSelectedItem(reasonBrowsing);
    m_itemListManager->showParentsOfSelectedItem(QVEventModifierFlagsFromQtModifiers(modifiers), true, true);
}

// ----------------------------------------------------------------------
// Selection moves.

void QVZRMainWindowController::select(ListSelector selector)
{
    // Down while the hot key's modifiers are still held from showing the
    // window: the recent items, released modifiers open the selected one.
    if (selector == &QVZRMainItemListManager::selectNextItem && m_zinnorHotKeyModifierFlags != Qt::NoModifier
        && !isItemListOpen()) {
        // Activation is armed with the modifiers of the hot key that are still held, and the
        // recent items open without a subsearch. No selection move follows here, since
        // browseRecentItems picks the starting row itself.
        autoActivateWithModifierFlags(m_zinnorHotKeyModifierFlags);
        browseRecentItems(false);
        return;
    }
    // A list that refuses selection changes is neither moved nor opened. The selector is a pointer
    // to a member of the list manager, so one method serves all the simple moves.
    if (!m_itemListManager->allowsSelectionChanges())
        return;
    (m_itemListManager.get()->*selector)();
    openItemListAfterDelay(0);
}

// The sign of pages gives the direction: with 8 visible rows, -1 moves the selection by -8 and 2
// moves it by 16. Without a list view the configured maximum of rows stands in for the visible
// ones. The lower bound of 1 keeps the keys working while no row is visible, where the offset
// would otherwise be 0.
void QVZRMainWindowController::scrollPage(qint64 pages)
{
    QVZRItemListViewController *view = window().itemListViewController();
    const qint64 rows = view ? view->numberOfVisibleRows() : maxVisibleItemListRows();
    m_itemListManager->selectItemByOffset(pages * qMax<qint64>(rows, 1));
    openItemListAfterDelay(0);
}

// ----------------------------------------------------------------------
// The special lists.

void QVZRMainWindowController::browseRecentItems(bool subsearch)
{
    // Calling the command again while its list is shown steps through that list and wraps at the
    // end. The other special lists below follow the same pattern, so one hot key both opens a list
    // and walks it.
    if (m_itemListManager->itemListMode() == Mode::RecentItemsMode) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    // The recent-items rule needs the desktop's search index, which is not
    // available here: the items used during this run are the recent items.
    const QVZRItemList items = QVZRRecentItems::sharedInstance().items();
    if (items.isEmpty())
        return;
    // A fresh list starts at index 1, the second item, while a subsearch starts at the first.
    m_itemListManager->setItemListContent(items, subsearch ? 0 : 1, Mode::RecentItemsMode, true, QString(), subsearch,
                                          false);
}

// A new list starts at index 1, the application after the first in activation order, which makes
// one key press offer a switch. With keep set, an unchanged list is left alone, and otherwise the
// new one is set with the old selected index: row 3 stays selected as row 3, whatever application
// is there now.
void QVZRMainWindowController::showRunningAppsKeepSelection(bool keep, bool subsearch)
{
    const QVZRItemList items = QVZRProcessItems::userProcessItemsSortedByActivation(true);
    qsizetype index = 1;
    if (keep) {
        // Without this return, each periodic refresh would set the list content again even though
        // nothing had changed.
        if (sameItems(items, m_itemListManager->items()))
            return;
        index = m_itemListManager->indexOfSelectedItem();
    }
    m_itemListManager->setItemListContent(items, index, Mode::RunningApplicationsMode, true, QString(), subsearch,
                                          false);
}

void QVZRMainWindowController::browseRunningApps(bool subsearch)
{
    if (m_itemListManager->itemListMode() == Mode::RunningApplicationsMode) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    showRunningAppsKeepSelection(false, subsearch);
}

void QVZRMainWindowController::updateRunningApps()
{
    // The timer is stopped first and started again only at the end, so the refreshes cease by
    // themselves as soon as another list is shown. Calling this from elsewhere in between only
    // shifts the next refresh to 500 ms from then.
    m_updateRunningAppsTimer.stop();
    if (m_itemListManager->itemListMode() != Mode::RunningApplicationsMode)
        return;
    showRunningAppsKeepSelection(true, false);
    // Quits that follow soon after are seen too while the list is shown.
    m_updateRunningAppsTimer.start(updateRunningAppsInterval);
}

void QVZRMainWindowController::browseClipboardHistory(Qt::KeyboardModifiers hotKeyModifiers)
{
    resetAwaitFlags();
    // This looks at the keys held right now, not at hotKeyModifiers, because the command can also
    // be called with no hot key while a modifier is down.
    if (m_environment.heldModifiers() & keyEquivalentMask)
        m_modifierKeyActionInProgress = true;
    // The return comes before the automatic activation is armed, so repeated presses only move the
    // selection; what the first press armed is not set up again.
    if (m_itemListManager->itemListMode() == Mode::ClipboardHistoryMode) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    const QVZRItemList entries = QVZRClipboardHistory::clipboardHistory().items();
    if (entries.isEmpty()) {
        // With no entries, the history's action is shown as the single item, and a beep is the
        // answer only when that action is missing too.
        if (const std::shared_ptr<QVZRItem> action = QVZRClipboardHistoryAction::sharedInstance())
            m_itemListManager->setItemListContentToSingleItem(action);
        else
            beep();
        return;
    }
    const Qt::KeyboardModifiers modifiers = hotKeyModifiers & keyEquivalentMask;
    // The entry used last is selected if it is still in the history. When it is gone, or none was
    // used yet, indexOfItem gives -1 and the first entry is taken.
    const qsizetype recent = indexOfItem(entries, observers().recentClipboardHistoryItem());
    const qsizetype index = recent >= 0 ? recent : 0;
    // During a text input the entries are laid over it as an overlay, so the input goes on
    // beneath. Otherwise they replace the list, as a subsearch only when no hot key modifiers came
    // along.
    if (isTextInputInProgress())
        m_itemListManager->setTextInputOverlay(entries, index, Mode::ClipboardHistoryMode);
    else
        m_itemListManager->setItemListContent(entries, index, Mode::ClipboardHistoryMode, true, QString(),
                                              modifiers == Qt::NoModifier, false);
    // Releasing the hot key's modifiers pastes the selected entry.
    if (modifiers != Qt::NoModifier)
        autoActivateWithModifierFlags(modifiers);
}

void QVZRMainWindowController::browseSnippets()
{
    if (m_itemListManager->itemListMode() == Mode::SnippetsMode) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    // A missing configuration, a missing rule and a rule without an item all end as a null
    // ruleItem, so the one check below covers them with a beep.
    const std::shared_ptr<QVZRSnippetsRule> rule = QVZRConfiguration::isConfigurationInitialized()
        ? QVZRIndexingRule::firstExistingRule<QVZRSnippetsRule>()
        : nullptr;
    const std::shared_ptr<QVZRItem> ruleItem = rule ? rule->ruleItem() : nullptr;
    if (!ruleItem) {
        beep();
        return;
    }
    const QVZRItemList children = ruleItem->children();
    if (children.isEmpty()) {
        // A rule with no snippets is shown itself, so the user gets an item to work with rather
        // than an empty list.
        m_itemListManager->setItemListContentToSingleItem(ruleItem);
        return;
    }
    const qsizetype recent = indexOfItem(children, observers().recentSnippetItem());
    const qsizetype index = recent >= 0 ? recent : 0;
    if (isTextInputInProgress())
        m_itemListManager->setTextInputOverlay(children, index, Mode::SnippetsMode);
    else
        m_itemListManager->setItemListContent(children, index, Mode::SnippetsMode, true, QString(), true, false);
}

void QVZRMainWindowController::browseEmoji()
{
    if (m_itemListManager->itemListMode() == Mode::EmojiMode) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    const std::shared_ptr<QVZRIndexingRule> rule = firstRuleNamed(QStringLiteral("QVZREmojiRule"));
    // firstRuleNamed also finds disabled rules, so the enabled state is checked here. A disabled
    // rule is treated like a missing one and only beeps.
    const std::shared_ptr<QVZRItem> ruleItem = rule && rule->isEnabled() ? rule->ruleItem() : nullptr;
    if (!ruleItem) {
        beep();
        return;
    }
    if (isTextInputInProgress())
        m_itemListManager->setTextInputOverlay(ruleItem->children(browseEmojiOption), 0, Mode::EmojiMode);
    else
        m_itemListManager->showChildrenOfItem(ruleItem, browseEmojiOption, true);
}

void QVZRMainWindowController::browseMountedVolumes(const QString &path)
{
    const QVZRItemList volumes = QVZRItemFactories::volumeItemsWithParent(QVZRItemStore::sharedStore(), true);
    // The path must equal a volume's path exactly; a folder inside a volume doesn't match. With an
    // empty path or no match, index 0 remains and the first volume is selected.
    qsizetype index = 0;
    if (!path.isEmpty()) {
        for (qsizetype i = 0; i < volumes.size(); ++i) {
            if (volumes.at(i) && volumes.at(i)->path() == path) {
                index = i;
                break;
            }
        }
    }
    m_itemListManager->setItemListContent(volumes, index, Mode::DefaultMode, true);
}

void QVZRMainWindowController::showMountedVolumes()
{
    std::shared_ptr<QVZRItem> item;
    if (QVZRConfiguration::isConfigurationInitialized()) {
        const QList<std::shared_ptr<QVZRMountedVolumesRule>> rules
            = QVZRConfiguration::sharedConfiguration().rulesOfClass<QVZRMountedVolumesRule>();
        if (!rules.isEmpty())
            item = rules.last()->ruleItem();
    }
    // Falls back to the root of the file system in three cases: the configuration isn't
    // initialized, it has no such rule, or the last such rule has no item.
    if (!item)
        item = QVZRItemFactories::filesystemRootItemWithParent(QVZRItemStore::sharedStore());
    m_itemListManager->setItemListContentToSingleItem(item);
}

// ----------------------------------------------------------------------
// Staged items and send-to.

void QVZRMainWindowController::fetchStagedItems()
{
    // The staged items are folded into one multiple selection item, which becomes the whole list.
    // Unstaging has to follow, since it empties the very list that is read here. With nothing
    // staged the current list stays.
    if (m_itemListManager->numberOfStagedItems() > 0)
        m_itemListManager->setItemListContentToSingleItem(
            QVZRItemFactories::multipleSelectionItemWithItems(m_itemListManager->stagedItems()));
    unstageAllItems();
}

void QVZRMainWindowController::performSendTo()
{
    if (m_itemListManager->isSendToInProgress()) {
        m_itemListManager->selectNextItemWrapAround();
        return;
    }
    // This can replace the selected item, so it must run before the selection is read. Two staged
    // files are then sent as one item, not just the one that was selected.
    fetchStagedItems();
    const std::shared_ptr<QVZRItem> item = m_itemListManager->selectedItem();
    if (!item || !item->canBeSent()) {
        beep();
        return;
    }
    opener().registerHabitsForItem(item, reasonSendTo);
    // The item's own preferences come first; the running applications, sorted by activation, are
    // offered only when it names no target.
    QVZRItemList targets = item->preferredSendToTargetItems();
    if (targets.isEmpty())
        targets = QVZRProcessItems::userProcessItemsSortedByActivation(true);
    m_itemListManager->setSendToTargetItems(targets, QString());
    window().makeKeyAndOrderFront();
}

void QVZRMainWindowController::performCreateNewContentAction()
{
    const std::shared_ptr<QVZRItem> item = m_itemListManager->selectedItem();
    // Without a selected item, or when the item offers no such action, nothing happens and no beep
    // is given.
    const std::shared_ptr<QVZRItem> action = item ? item->createNewContentAction() : nullptr;
    if (action)
        opener().openItem(action, nullptr, 0);
}

// ----------------------------------------------------------------------
// Text input.

bool QVZRMainWindowController::reattachTextInputHandlerOfClass(const QString &className)
{
    m_itemListManager->resetSendTo();
    QVZRTextInputHandler *handler = window().textInputHandler();
    if (!handler)
        return false;
    if (handler->className() == className) {
        if (QVSingleLineTextField *field = window().textInputTextField())
            field->selectAll();
        window().makeKeyAndOrderFront();
        return true;
    }
    window().detachTextInputHandler();
    return false;
}

void QVZRMainWindowController::openLocation()
{
    if (!reattachTextInputHandlerOfClass(QStringLiteral("QVZRURLTextInputHandler")))
        abbreviationSearch().attachTextInputHandler(
            QVZRTextInputHandlerFactory::sharedFactory().urlHandlerWithURLFragment(QString()));
}

void QVZRMainWindowController::runCalculator()
{
    if (!reattachTextInputHandlerOfClass(QStringLiteral("QVZRCalculatorTextInputHandler")))
        abbreviationSearch().attachTextInputHandler(
            QVZRTextInputHandlerFactory::sharedFactory().calculatorHandlerWithString(QString(), true));
}

void QVZRMainWindowController::searchInSpotlight()
{
    if (!reattachTextInputHandlerOfClass(QStringLiteral("QVZRSpotlightTextInputHandler")))
        abbreviationSearch().attachTextInputHandler(QVZRTextInputHandlerFactory::sharedFactory().spotlightHandler());
}

bool QVZRMainWindowController::isTextInputInProgress() const
{
    return window().isTextInputInProgress();
}

void QVZRMainWindowController::windowWillDetachTextInputHandler()
{
    m_itemListManager->endTextInput();
}

// ----------------------------------------------------------------------
// List upkeep.

void QVZRMainWindowController::reloadItemList()
{
    // The height is updated even when there is no list view, so the window also adapts to a list
    // that isn't shown.
    if (QVZRItemListViewController *view = window().itemListViewController())
        view->reloadItemsInDisplayContext(m_itemListManager->displayContext(),
                                          m_itemListManager->indexOfSelectedItem());
    window().updateWindowHeightAndDisplay(true);
}

void QVZRMainWindowController::noteSelectedItemDidChange()
{
    const QString abbreviation = m_itemListManager->abbreviation();
    QString supplement;
    // QString treats a null and an empty string as equal, so the null state is compared
    // separately. Otherwise the change from no abbreviation to an empty one would not be noticed.
    if (abbreviation != m_lastAbbreviation || abbreviation.isNull() != m_lastAbbreviation.isNull()) {
        m_lastAbbreviation = abbreviation;
        if (!abbreviation.isEmpty() && m_itemListManager->isSubsearchInProgress()) {
            // The count is shown only on the first call after the abbreviation changed. Typing a
            // letter that leaves 3 items shows "3 subsearch matches in total"; moving the
            // selection afterwards leaves the supplement empty, which clears it.
            const qsizetype count = m_itemListManager->numberOfItems();
            supplement = count == 1 ? QVLocalizedString(QStringLiteral("one subsearch match in total"))
                                    : QVLocalizedString(QStringLiteral("%lu subsearch matches in total"))
                                          .replace(QLatin1String("%lu"), QString::number(count));
        }
    }
    // Hiding the abbreviation by the default affects only what the window receives; the change
    // detection above still works on the real one.
    window().setItem(m_itemListManager->selectedItem(), m_itemListManager->displayContext(),
                     boolDefault(QStringLiteral("ShowAbbreviation"), true) ? abbreviation : QString(), supplement);
}

void QVZRMainWindowController::removeItemsFromList(const QVZRItemList &items, bool fromIndex)
{
    // A multiple selection stands for its members.
    QVZRItemList removed;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        if (!item)
            continue;
        if (const auto *selection = dynamic_cast<const QVZRMultipleSelectionItem *>(item.get()))
            removed.append(selection->items());
        else
            removed.append(item);
    }
    if (fromIndex) {
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(removed)) {
            const std::shared_ptr<QVZRIndexingRule> rule
                = std::dynamic_pointer_cast<QVZRIndexingRule>(item->indexingRule());
            if (rule && !rule->indexIsMutable())
                rule->deleteItems({item});
        }
    }
    // The filtering works on a local copy, and the manager gets the finished list in one call.
    QVZRItemList remaining = m_itemListManager->items();
    // Items made anew of the same files are the listed ones.
    remaining.removeIf([&](const std::shared_ptr<QVZRItem> &listed) {
        return std::any_of(removed.cbegin(), removed.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
            return item == listed || (listed && item->isEqual(*listed));
        });
    });
    m_itemListManager->refreshItemListContent(remaining);
}

void QVZRMainWindowController::unstageAllItems()
{
    // The manager is changed first, so the rows refresh with nothing staged any more.
    m_itemListManager->unstageAllItems();
    resultList().refreshAllItems();
}
