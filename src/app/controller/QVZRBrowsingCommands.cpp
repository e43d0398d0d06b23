/*
 * Fills the main window's list with something other than search results: an item's children or
 * parents, recent items, running applications, clipboard history, snippets, emoji, volumes or
 * send-to targets. Most commands gather items, choose the row to select and hand both to the list
 * manager reached through the controller. Commands that open a special list first check the list's
 * mode, so repeating one steps to the next row instead of reloading. While text input is under
 * way, clipboard history, snippets and emoji are laid over it as an overlay. The class itself
 * keeps only the refresh timer for running applications and the last abbreviation shown.
 */
#include "QVZRBrowsingCommands.h"

#include "QVEventModifierFlags.h"
#include "QVLocalization.h"
#include "QVSingleLineTextField.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRCalculatorTextInputHandler.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRConfiguration.h"
#include "QVZRControllerSettings.h"
#include "QVZRDisplayContext.h"
#include "QVZREmojiRule.h"
#include "QVZRHotKeyGestures.h"
#include "QVZRIndexingRule.h"
#include "QVZRInfoItem.h"
#include "QVZRItemFactories.h"
#include "QVZRItemListViewController.h"
#include "QVZRItemOpener.h"
#include "QVZRItemStore.h"
#include "QVZRMainItemListManager.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowObservers.h"
#include "QVZRMountedVolumesRule.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRProcessItems.h"
#include "QVZRPropertyListNodeItem.h"
#include "QVZRRecentItemsRule.h"
#include "QVZRResultListDelegate.h"
#include "QVZRScriptActionResultItem.h"
#include "QVZRSnippetsRule.h"
#include "QVZRSpotlightTextInputHandler.h"
#include "QVZRTextInputHandler.h"
#include "QVZRURLTextInputHandler.h"
#include "QVZRWindow.h"
#include "QVZRWindowManager.h"

#include <QSet>

namespace zinnor {

namespace {

using QVZRControllerSettings::boolDefault;

// Display-context options of browsing.
constexpr quint64 browseExpertOption = 64;        // Shift-Option: the path as it is
constexpr quint64 browseCommandOption = 0x800;    // Command
// Command with Shift has a bit of its own, set instead of browseCommandOption and not in addition
// to it.
constexpr quint64 browseCommandShiftOption = 0x1000;
constexpr quint64 browseEmojiOption = 32;
constexpr quint64 browseInformationOption = 0x100;
constexpr quint64 browseStagedItemsOption = 0x200;

// Habit reasons.
constexpr quint64 reasonBrowsing = 2;
constexpr quint64 reasonBrowsingFileContents = 6;
constexpr quint64 reasonBrowsingInformation = 14;
constexpr quint64 reasonSendTo = 18;
constexpr quint64 reasonBrowsingPathAsExpert = 25;

// Milliseconds between refreshes of the running applications while they are listed.
constexpr int updateRunningAppsInterval = 500;

using Mode = QVZRMainItemListManager::Mode;

// Order counts: [A, B] and [B, A] differ. Two nulls in the same place are equal, a null and an
// item are not. Identity is tried first, so isEqual() runs only for distinct objects.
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

// Gives the first match by identity or isEqual(), so an item made anew for the same thing is still
// found. The answer is -1 for a null item or no match, and callers must turn that into a valid
// row.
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
    // Asked before the shared configuration is used; without a configuration there is simply no
    // rule.
    if (!QVZRConfiguration::isConfigurationInitialized())
        return nullptr;
    for (const std::shared_ptr<QVZRIndexingRule> &rule :
         QVZRConfiguration::sharedConfiguration().rulesOfClass<QVZRIndexingRule>())
        if (rule && rule->className() == className)
            return rule;
    return nullptr;
}

} // namespace

QVZRBrowsingCommands::QVZRBrowsingCommands(QVZRMainWindowController &controller)
    : m_controller(controller)
{
    // One shot at a time: updateRunningApps() starts the timer again itself, so the refreshing
    // ends by itself once the list shows something else.
    m_updateRunningAppsTimer.setSingleShot(true);
    connect(&m_updateRunningAppsTimer, &QTimer::timeout, this, [this] { updateRunningApps(); });
}

QVZRMainItemListManager &QVZRBrowsingCommands::list() const
{
    return m_controller.mainItemListManager();
}

// ----------------------------------------------------------------------
// Into and out of items.

void QVZRBrowsingCommands::showChildrenOfSelectedItem(Qt::KeyboardModifiers modifiers)
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item)
        return;
    // Reduced to the modifiers that matter here, because the tests below compare the whole set for
    // equality.
    const Qt::KeyboardModifiers keys = modifiers & keyEquivalentMask;
    const bool shift = keys & Qt::ShiftModifier;
    quint64 options = QVZRCompactModifierFlags(keys);
    quint64 reason = reasonBrowsing;
    // The option is set for any item, but the habit is counted as expert browsing only if the item
    // has a path. The reason is still provisional: the cases below may replace it, and the last
    // one that applies is registered.
    if (shift && (keys & Qt::AltModifier)) {
        options |= browseExpertOption;
        if (!item->path().isEmpty())
            reason = reasonBrowsingPathAsExpert;
    }
    if (keys & Qt::MetaModifier)
        options |= shift ? browseCommandShiftOption : browseCommandOption;

    // True for everything but Shift alone, including no modifier at all and Shift with other keys.
    if (keys != Qt::ShiftModifier) {
        // Option alone, and Control-Option-Command, always show information.
        bool hasChildren = false;
        if (keys != Qt::AltModifier && keys != (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            hasChildren = item->hasChildrenForDisplayContext(list().displayContext().get(), options);
        // An item without children shows its information instead, even when no modifier asked for
        // it, and the habit is then registered as browsing information.
        if (!hasChildren) {
            options |= browseInformationOption;
            reason = reasonBrowsingInformation;
        }
    } else if (list().numberOfStagedItems() > 0) {
        // Shift shows the staged items as a list, once.
        if (list().displayContextOptions() & browseStagedItemsOption)
            return;
        // With the setting on, which is the default, the selected item joins the staged ones
        // before they are listed, so the list includes it.
        if (boolDefault(QStringLiteral("ImplicitStagingOfSelectedItem"), true))
            list().stageSelectedItem();
        options |= browseStagedItemsOption;
    } else if (!item->isScriptAction() && item->className() != QVZRScriptActionResultItem::staticClassName()) {
        options |= browseInformationOption;
        reason = reasonBrowsingInformation;
    }

    if (const auto *info = dynamic_cast<const QVZRInfoItem *>(item.get());
        info && info->infoItemType() == QVZRInfoItemTypeTextContents)
        reason = reasonBrowsingFileContents;
    // A property list node without a parent is the top of its tree, so browsing it counts as
    // opening the file's contents; nodes further down keep the reason found above.
    if (item->className() == QVZRPropertyListNodeItem::staticClassName() && !item->parentObject())
        reason = reasonBrowsingFileContents;

    m_controller.opener().registerHabitsForItem(item, reason);
    list().showChildrenOfItem(item, options, true);
}

void QVZRBrowsingCommands::showParentsOfSelectedItem(Qt::KeyboardModifiers modifiers)
{
    // Registered before the move, because the habit is taken from the current selection and the
    // next call can change that.
    m_controller.opener().registerHabitsForSelectedItem(reasonBrowsing);
    list().showParentsOfSelectedItem(QVEventModifierFlagsFromQtModifiers(modifiers), true, true);
}

// ----------------------------------------------------------------------
// Selection moves.

void QVZRBrowsingCommands::select(ListSelector selector)
{
    // Down while the hot key's modifiers are still held from showing the
    // window: the recent items, released modifiers open the selected one.
    if (selector == &QVZRMainItemListManager::selectNextItem
        && m_controller.gestures().zinnorHotKeyModifierFlags() != Qt::NoModifier && !m_controller.isItemListOpen()) {
        // The gesture is armed with the modifiers still held, and the recent items then replace
        // the ordinary move. Once the list is open this branch no longer applies and Down moves
        // the selection as usual.
        m_controller.gestures().autoActivateWithModifierFlags(m_controller.gestures().zinnorHotKeyModifierFlags());
        browseRecentItems(false);
        return;
    }
    if (!list().allowsSelectionChanges())
        return;
    (list().*selector)();
    m_controller.openItemListAfterDelay(0);
}

void QVZRBrowsingCommands::scrollPage(qint64 pages)
{
    QVZRItemListViewController *view = m_controller.window().itemListViewController();
    const qint64 rows = view ? view->numberOfVisibleRows() : m_controller.maxVisibleItemListRows();
    // A page is the number of visible rows, or the configured maximum when there is no list view.
    // It counts as at least one row, so a page key always asks for a move: -1 page with 8 rows is
    // an offset of -8, with 0 rows it is -1.
    list().selectItemByOffset(pages * qMax<qint64>(rows, 1));
    m_controller.openItemListAfterDelay(0);
}

// ----------------------------------------------------------------------
// The special lists.

void QVZRBrowsingCommands::browseRecentItems(bool subsearch)
{
    // Repeating the command while its list is up walks through the rows and starts again at the
    // top after the last.
    if (list().itemListMode() == Mode::RecentItemsMode) {
        list().selectNextItemWrapAround();
        return;
    }
    // The recent-items rule's list: the desktop's recent documents and what
    // was opened here. Without such a rule there is nothing to browse.
    const auto rule = QVZRConfiguration::isConfigurationInitialized()
        ? QVZRIndexingRule::firstExistingRule<QVZRRecentItemsRule>()
        : nullptr;
    if (!rule) {
        m_controller.beep();
        return;
    }
    const QVZRItemList items = rule->sortedItems();
    // A rule without items leaves the current list as it is, without a beep.
    if (items.isEmpty())
        return;
    // Outside a subsearch the second row (index 1) is selected from the start; in a subsearch it
    // is the first.
    list().setItemListContent(items, subsearch ? 0 : 1, Mode::RecentItemsMode, true, QString(), subsearch,
                                          false);
}

void QVZRBrowsingCommands::showRunningAppsKeepSelection(bool keep, bool subsearch)
{
    const QVZRItemList items = QVZRProcessItems::userProcessItemsSortedByActivation(true);
    qsizetype index = 1;
    if (keep) {
        // An unchanged list is not set again, so the periodic refresh does not disturb what is
        // shown.
        if (sameItems(items, list().items()))
            return;
        // The row number is carried over, not the item: with row 3 selected, row 3 is asked for
        // again in the new list.
        index = list().indexOfSelectedItem();
    }
    list().setItemListContent(items, index, Mode::RunningApplicationsMode, true, QString(), subsearch,
                                          false);
}

void QVZRBrowsingCommands::browseRunningApps(bool subsearch)
{
    if (list().itemListMode() == Mode::RunningApplicationsMode) {
        list().selectNextItemWrapAround();
        return;
    }
    showRunningAppsKeepSelection(false, subsearch);
}

void QVZRBrowsingCommands::updateRunningApps()
{
    // Drops a refresh still pending, so a call from elsewhere and the timer share a single cycle.
    // Leaving the mode returns before the timer is started again, which ends the cycle.
    m_updateRunningAppsTimer.stop();
    if (list().itemListMode() != Mode::RunningApplicationsMode)
        return;
    showRunningAppsKeepSelection(true, false);
    // Quits that follow soon after are seen too while the list is shown.
    m_updateRunningAppsTimer.start(updateRunningAppsInterval);
}

void QVZRBrowsingCommands::browseClipboardHistory(Qt::KeyboardModifiers hotKeyModifiers)
{
    // Done before the mode is looked at, so each repeated press resets the gesture state too, and
    // modifiers still held are noted as being in use.
    m_controller.gestures().resetAwaitFlags();
    if (m_controller.environment().heldModifiers() & keyEquivalentMask)
        m_controller.gestures().setModifierKeyActionInProgress();
    if (list().itemListMode() == Mode::ClipboardHistoryMode) {
        list().selectNextItemWrapAround();
        return;
    }
    const QVZRItemList entries = QVZRClipboardHistory::clipboardHistory().items();
    // With no history the clipboard history action is shown as the single item, so there is still
    // something to act on; the beep is left for when that is missing too.
    if (entries.isEmpty()) {
        if (const std::shared_ptr<QVZRItem> action = QVZRClipboardHistoryAction::sharedInstance())
            list().setItemListContentToSingleItem(action);
        else
            m_controller.beep();
        return;
    }
    const Qt::KeyboardModifiers modifiers = hotKeyModifiers & keyEquivalentMask;
    // Starts at the entry remembered by the window's observers. If nothing is remembered, or the
    // entry has since left the history, indexOfItem() gives -1 and the first row is used.
    const qsizetype recent = indexOfItem(entries, m_controller.observers().recentClipboardHistoryItem());
    const qsizetype index = recent >= 0 ? recent : 0;
    // During text input the entries go over it as an overlay, so the input is not replaced.
    // Otherwise they become the list, with subsearch on only when no hot key modifiers are held.
    if (isTextInputInProgress())
        list().setTextInputOverlay(entries, index, Mode::ClipboardHistoryMode);
    else
        list().setItemListContent(entries, index, Mode::ClipboardHistoryMode, true, QString(),
                                              modifiers == Qt::NoModifier, false);
    // Releasing the hot key's modifiers pastes the selected entry.
    if (modifiers != Qt::NoModifier)
        m_controller.gestures().autoActivateWithModifierFlags(modifiers);
}

void QVZRBrowsingCommands::browseSnippets()
{
    if (list().itemListMode() == Mode::SnippetsMode) {
        list().selectNextItemWrapAround();
        return;
    }
    const std::shared_ptr<QVZRSnippetsRule> rule = QVZRConfiguration::isConfigurationInitialized()
        ? QVZRIndexingRule::firstExistingRule<QVZRSnippetsRule>()
        : nullptr;
    const std::shared_ptr<QVZRItem> ruleItem = rule ? rule->ruleItem() : nullptr;
    if (!ruleItem) {
        m_controller.beep();
        return;
    }
    const QVZRItemList children = ruleItem->children();
    // A rule without snippets shows its own item instead of an empty list.
    if (children.isEmpty()) {
        list().setItemListContentToSingleItem(ruleItem);
        return;
    }
    const qsizetype recent = indexOfItem(children, m_controller.observers().recentSnippetItem());
    const qsizetype index = recent >= 0 ? recent : 0;
    if (isTextInputInProgress())
        list().setTextInputOverlay(children, index, Mode::SnippetsMode);
    else
        list().setItemListContent(children, index, Mode::SnippetsMode, true, QString(), true, false);
}

void QVZRBrowsingCommands::browseEmoji()
{
    if (list().itemListMode() == Mode::EmojiMode) {
        list().selectNextItemWrapAround();
        return;
    }
    const std::shared_ptr<QVZRIndexingRule> rule = firstRuleNamed(QVZREmojiRule::staticClassName());
    // A disabled emoji rule counts as no rule, and the command only beeps.
    const std::shared_ptr<QVZRItem> ruleItem = rule && rule->isEnabled() ? rule->ruleItem() : nullptr;
    if (!ruleItem) {
        m_controller.beep();
        return;
    }
    // The same option goes to both calls, so the overlay and the ordinary list ask the rule's item
    // for the same children.
    if (isTextInputInProgress())
        list().setTextInputOverlay(ruleItem->children(browseEmojiOption), 0, Mode::EmojiMode);
    else
        list().showChildrenOfItem(ruleItem, browseEmojiOption, true);
}

void QVZRBrowsingCommands::browseMountedVolumes(const QString &path)
{
    const QVZRItemList volumes = QVZRItemFactories::volumeItemsWithParent(QVZRItemStore::sharedStore(), true);
    qsizetype index = 0;
    // A path selects the volume mounted exactly there, compared as text. With no path or no match
    // the first row stays selected.
    if (!path.isEmpty()) {
        for (qsizetype i = 0; i < volumes.size(); ++i) {
            if (volumes.at(i) && volumes.at(i)->path() == path) {
                index = i;
                break;
            }
        }
    }
    list().setItemListContent(volumes, index, Mode::DefaultMode, true);
}

void QVZRBrowsingCommands::showMountedVolumes()
{
    std::shared_ptr<QVZRItem> item;
    if (QVZRConfiguration::isConfigurationInitialized()) {
        const QList<std::shared_ptr<QVZRMountedVolumesRule>> rules
            = QVZRConfiguration::sharedConfiguration().rulesOfClass<QVZRMountedVolumesRule>();
        // With several such rules the last one in the configuration is used. If there is none, or
        // its item is null, the file system's root item takes its place.
        if (!rules.isEmpty())
            item = rules.last()->ruleItem();
    }
    if (!item)
        item = QVZRItemFactories::filesystemRootItemWithParent(QVZRItemStore::sharedStore());
    list().setItemListContentToSingleItem(item);
}

// ----------------------------------------------------------------------
// Staged items and send-to.

void QVZRBrowsingCommands::fetchStagedItems()
{
    // Folds the staged items into one multiple-selection item, which becomes the whole list. The
    // staged items must be read before unstaging below empties them, and unstaging runs even when
    // there were none.
    if (list().numberOfStagedItems() > 0)
        list().setItemListContentToSingleItem(
            QVZRItemFactories::multipleSelectionItemWithItems(list().stagedItems()));
    unstageAllItems();
}

void QVZRBrowsingCommands::performSendTo()
{
    // While a send-to is running, the same command moves through its targets.
    if (list().isSendToInProgress()) {
        list().selectNextItemWrapAround();
        return;
    }
    // Has to come before the selection is read: with staged items the selected item is then the
    // combined one, so all of them are sent together.
    fetchStagedItems();
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    if (!item || !item->canBeSent()) {
        m_controller.beep();
        return;
    }
    m_controller.opener().registerHabitsForItem(item, reasonSendTo);
    QVZRItemList targets = item->preferredSendToTargetItems();
    // The targets are tried in order: the item's own preferences, then the running applications,
    // then the category below. Each later source is used only when the earlier ones gave nothing.
    if (targets.isEmpty())
        targets = QVZRProcessItems::userProcessItemsSortedByActivation(true);
    // A send-to lasts while it has targets: without any, the window would
    // show the item ready to send while the letters typed next searched the
    // main list, and the action they found would run without the item. The
    // actions are always somewhere to send it.
    if (targets.isEmpty()) {
        const std::shared_ptr<QVZRItemStore> store = item->configuration();
        if (std::shared_ptr<QVZRItem> actions = store ? store->categoryWithName(QStringLiteral("Action")) : nullptr)
            targets.append(std::move(actions));
    }
    if (targets.isEmpty()) {
        m_controller.beep();
        return;
    }
    list().setSendToTargetItems(targets, QString());
    m_controller.window().showAndActivate();
}

void QVZRBrowsingCommands::performCreateNewContentAction()
{
    const std::shared_ptr<QVZRItem> item = list().selectedItem();
    const std::shared_ptr<QVZRItem> action = item ? item->createNewContentAction() : nullptr;
    if (action)
        m_controller.opener().openItem(action, nullptr, 0);
}

// ----------------------------------------------------------------------
// Text input.

bool QVZRBrowsingCommands::reattachTextInputHandlerOfClass(const QString &className)
{
    // Answers true when a handler of this class already has the field, in which case the caller is
    // done. A handler of another class is detached and the answer is false, so the caller can
    // attach a new one. A send-to is ended in all cases, even with no handler attached.
    list().resetSendTo();
    QVZRTextInputHandler *handler = m_controller.window().textInputHandler();
    if (!handler)
        return false;
    if (handler->className() == className) {
        // Selecting the whole text lets the next key typed replace what was entered before.
        if (QVSingleLineTextField *field = m_controller.window().textInputTextField())
            field->selectAll();
        m_controller.window().showAndActivate();
        return true;
    }
    m_controller.window().detachTextInputHandler();
    return false;
}

void QVZRBrowsingCommands::openLocation()
{
    // A new handler is made only if none of this class is attached, so repeating the command keeps
    // the text already in the field. The calculator and Spotlight commands work the same way.
    if (!reattachTextInputHandlerOfClass(QVZRURLTextInputHandler::staticClassName()))
        m_controller.abbreviationSearch().attachTextInputHandler(
            QVZRTextInputHandlerFactory::sharedFactory().urlHandlerWithURLFragment(QString()));
}

void QVZRBrowsingCommands::runCalculator()
{
    if (!reattachTextInputHandlerOfClass(QVZRCalculatorTextInputHandler::staticClassName()))
        m_controller.abbreviationSearch().attachTextInputHandler(
            QVZRTextInputHandlerFactory::sharedFactory().calculatorHandlerWithString(QString(), true));
}

void QVZRBrowsingCommands::searchInSpotlight()
{
    if (!reattachTextInputHandlerOfClass(QVZRSpotlightTextInputHandler::staticClassName()))
        m_controller.abbreviationSearch().attachTextInputHandler(
            QVZRTextInputHandlerFactory::sharedFactory().spotlightHandler());
}

bool QVZRBrowsingCommands::isTextInputInProgress() const
{
    return m_controller.window().isTextInputInProgress();
}

void QVZRBrowsingCommands::windowWillDetachTextInputHandler()
{
    list().endTextInput();
}

// ----------------------------------------------------------------------
// List upkeep.

void QVZRBrowsingCommands::reloadItemList()
{
    if (QVZRItemListViewController *view = m_controller.window().itemListViewController())
        view->reloadItemsInDisplayContext(list().displayContext(),
                                          list().indexOfSelectedItem());
    // The height is updated even when there is no list view to reload.
    m_controller.window().updateWindowHeightAndDisplay(true);
}

void QVZRBrowsingCommands::noteSelectedItemDidChange()
{
    const QString abbreviation = list().abbreviation();
    QString supplement;
    // QString compares null and empty as equal, so the null test is needed to notice a change
    // between no abbreviation and an empty one.
    if (abbreviation != m_lastAbbreviation || abbreviation.isNull() != m_lastAbbreviation.isNull()) {
        m_lastAbbreviation = abbreviation;
        // The match count is given only on the first call after the abbreviation changed. Moving
        // the selection under the same abbreviation passes a null supplement. With 7 matches the
        // localized text gets "7" in place of "%lu"; a single match has its own wording.
        if (!abbreviation.isEmpty() && list().isSubsearchInProgress()) {
            const qsizetype count = list().numberOfItems();
            supplement = count == 1 ? QVLocalizedString(QStringLiteral("one subsearch match in total"))
                                    : QVLocalizedString(QStringLiteral("%lu subsearch matches in total"))
                                          .replace(QLatin1String("%lu"), QString::number(count));
        }
    }
    // The setting hides the abbreviation from the window only; the comparison above still works
    // with the real one.
    m_controller.window().setItem(list().selectedItem(), list().displayContext(),
                     boolDefault(QStringLiteral("ShowAbbreviation"), true) ? abbreviation : QString(), supplement);
}

void QVZRBrowsingCommands::removeItemsFromList(const QVZRItemList &items, bool fromIndex)
{
    // A multiple selection stands for its members.
    QVZRItemList removed;
    for (const std::shared_ptr<QVZRItem> &item : items) {
        if (!item)
            continue;
        // Without this the selection item itself would be looked for in the list, and its members
        // would stay there.
        if (const auto *selection = dynamic_cast<const QVZRMultipleSelectionItem *>(item.get()))
            removed.append(selection->items());
        else
            removed.append(item);
    }
    if (fromIndex) {
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(removed)) {
            // The rule is looked up for each item, since the members of one selection may come
            // from different rules. An item without an indexing rule is only taken off the list.
            const std::shared_ptr<QVZRIndexingRule> rule
                = std::dynamic_pointer_cast<QVZRIndexingRule>(item->indexingRule());
            if (rule && !rule->indexIsMutable())
                rule->deleteItems({item});
        }
    }
    // The list is filtered as a copy and handed back in one call, so it is refreshed once however
    // many items go.
    QVZRItemList remaining = list().items();
    // Items made anew of the same files are the listed ones.
    remaining.removeIf([&](const std::shared_ptr<QVZRItem> &listed) {
        return std::any_of(removed.cbegin(), removed.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
            return item == listed || (listed && item->isEqual(*listed));
        });
    });
    list().refreshItemListContent(remaining);
}

void QVZRBrowsingCommands::unstageAllItems()
{
    list().unstageAllItems();
    // Unstaging can concern any row, so the result list refreshes all of them and not just the
    // selected one.
    m_controller.resultList().refreshAllItems();
}

} // namespace zinnor

#include "moc_QVZRBrowsingCommands.cpp"
