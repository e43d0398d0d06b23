/*
 * Keeps four item lists, for the source, the send-to target, text input results and a text input
 * overlay, and answers questions about rows and selection from whichever is in front. New rows
 * pass through setContent, which updates mode, abbreviation, subsearch items and browsing path,
 * hands the rows to a navigator and then opens the list or shows the window through the weakly
 * held delegate. The navigators' controllers signal back, and a signal from the focused list
 * rebuilds the selected items before it is announced. Staging, subsearch and browsing share that
 * state, so a browsing step has to be recorded on the path before setContent replaces the rows and
 * abbreviation it remembers.
 */
#include "QVZRMainItemListManager.h"

#include "QVEventModifierFlags.h"
#include "QVFile.h"
#include "QVUserDefaults.h"
#include "QVZRActionCodeSignature.h"
#include "QVZRAppLogging.h"
#include "QVZRBrowsingProxyItem.h"
#include "QVZRBrowsingRootItems.h"
#include "QVZRDisplayContext.h"
#include "QVZRHabits.h"
#include "QVZRItemFactories.h"
#include "QVZRMultipleSelectionHandler.h"
#include "QVZRMultipleSelectionItem.h"
#include "QVZRSubsearchResult.h"
#include "QVZRWindowManager.h"
#include "QVZRZinnorRootItem.h"

#include <unordered_set>

namespace zinnor {

namespace {

// Stands for "no subtitle" in the table of subtitles seen per title, where a
// null and an empty string would otherwise fall together.
const QString &noSubtitleMarker()
{
    // The leading U+0000 keeps the marker apart from ordinary subtitle text. QStringLiteral takes
    // its length from the literal, so the characters after the null are kept.
    static const QString marker = QStringLiteral("\u0000<no subtitle>");
    return marker;
}

// A preference that was never set counts as true. It is read afresh on each call, so a change
// takes effect the next time the selected items are recomputed.
bool implicitStagingOfSelectedItem()
{
    const QVariant value
        = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("ImplicitStagingOfSelectedItem"));
    return value.isValid() ? value.toBool() : true;
}

// A search's rows as the list takes them, for a bench that types into the
// running launcher and waits for its abbreviation's rows: the abbreviation,
// the count, the first row's name and the clocks (QVZRSearchResultClocks()).
void logShownResults(const QString &abbreviation, const std::optional<QVZRItemList> &items)
{
    if (abbreviation.isEmpty() || !QVZRLogsSearchResults())
        return;
    // No list and an empty list both log as 0 rows, and a null first row logs an empty name.
    const qint64 count = items ? items->size() : 0;
    const QString first = count > 0 && items->first() ? items->first()->displayName() : QString();
    qCDebug(lcAppResults, "results shown: \"%s\" %lld rows, first \"%s\" %s", qUtf8Printable(abbreviation),
            qlonglong(count), qUtf8Printable(first), QVZRSearchResultClocks().constData());
}

} // namespace

QVZRMainItemListManager::QVZRMainItemListManager(QVZRItemListManagerDelegate *delegate)
    : m_sourceList(std::make_unique<QVZRItemListNavigator>(QStringLiteral("source")))
    , m_targetList(std::make_unique<QVZRItemListNavigator>(QStringLiteral("target")))
    , m_textInputOverlayList(std::make_unique<QVZRItemListNavigator>(QStringLiteral("text input overlay")))
    , m_textInputResultList(std::make_unique<QVZRItemListNavigator>(QStringLiteral("text input result")))
    , m_delegate(delegate ? delegate->weakDelegate() : std::weak_ptr<QVZRItemListManagerDelegate>())
    , m_showZinnorWindow([] { QVZRWindowManager::windowManager().showZinnorWindow(); })
{
    // Both signals of all four controllers are connected, whichever list is in front at the time.
    // The lambdas pass the controller's address along as its identity, which
    // itemListControllerDidChange compares with the focused list's controller.
    for (QVZRItemListNavigator *navigator :
         {m_sourceList.get(), m_targetList.get(), m_textInputOverlayList.get(), m_textInputResultList.get()}) {
        const QVZRItemListController *controller = &navigator->itemListController();
        connect(controller, &QVZRItemListController::contentDidChange, this,
                [this, controller] { itemListControllerDidChange(controller, true); });
        connect(controller, &QVZRItemListController::selectionDidChange, this,
                [this, controller] { itemListControllerDidChange(controller, false); });
    }
}

QVZRMainItemListManager::~QVZRMainItemListManager()
{
}

// ----------------------------------------------------------------------
// The focused list.

QVZRItemListNavigator &QVZRMainItemListManager::focusedList() const
{
    // The order of these tests is the stacking order. The overlay and the target list come forward
    // by having items, but the result list does so by its flag, so that text input without a
    // result still covers the lists behind it. The source list is the fallback, even when empty.
    if (m_textInputOverlayList->hasItems())
        return *m_textInputOverlayList;
    if (m_textInputResultIsSet)
        return *m_textInputResultList;
    if (m_targetList->hasItems())
        return *m_targetList;
    return *m_sourceList;
}

QVZRItemListManager::ItemList QVZRMainItemListManager::items() const
{
    return focusedList().itemListController().items();
}

qsizetype QVZRMainItemListManager::numberOfItems() const
{
    return focusedList().itemListController().numberOfItems();
}

qsizetype QVZRMainItemListManager::indexOfSelectedItem() const
{
    return focusedList().itemListController().indexOfSelectedItem();
}

std::shared_ptr<QVZRItem> QVZRMainItemListManager::selectedItem() const
{
    return focusedList().selectedItem();
}

void QVZRMainItemListManager::selectItemAtIndex(qsizetype index)
{
    focusedList().itemListController().selectItemAtIndex(index);
}

void QVZRMainItemListManager::selectItemByOffset(qint64 offset)
{
    focusedList().itemListController().selectItemByOffset(offset);
}

void QVZRMainItemListManager::selectNextItem()
{
    focusedList().itemListController().selectNextItem();
}

void QVZRMainItemListManager::selectPreviousItem()
{
    focusedList().itemListController().selectPreviousItem();
}

void QVZRMainItemListManager::selectNextItemWrapAround()
{
    focusedList().itemListController().selectNextItemWrapAround();
}

void QVZRMainItemListManager::selectPreviousItemWrapAround()
{
    focusedList().itemListController().selectPreviousItemWrapAround();
}

void QVZRMainItemListManager::selectFirstItem()
{
    focusedList().itemListController().selectFirstItem();
}

void QVZRMainItemListManager::selectLastItem()
{
    focusedList().itemListController().selectLastItem();
}

void QVZRMainItemListManager::replaceSelectedItemWithItems(const ItemList &items)
{
    focusedList().itemListController().replaceSelectedItemWithItems(items);
}

QString QVZRMainItemListManager::selectedPath() const
{
    const std::shared_ptr<QVZRItem> item = selectedItem();
    return item ? item->path() : QString();
}

// Goes through multipleSelectionItem, so staged items contribute their paths too, whereas
// selectedPath reads the highlighted row alone.
QStringList QVZRMainItemListManager::selectedPaths() const
{
    const std::shared_ptr<QVZRItem> item = multipleSelectionItem();
    return item ? item->paths() : QStringList();
}

// Independent of focus: while a target is being chosen, this still answers for the source side. A
// transient source handed to setSendToTargetItems takes precedence over the source list's own
// selection.
std::shared_ptr<QVZRItem> QVZRMainItemListManager::selectedSourceItem() const
{
    return m_transientSendToSourceItem ? m_transientSendToSourceItem : m_sourceList->selectedItem();
}

std::shared_ptr<QVZRDisplayContext> QVZRMainItemListManager::displayContext() const
{
    return focusedList().lastBrowsingPathComponent();
}

// Without a browsing path there is no context, which reads as no options set.
quint64 QVZRMainItemListManager::displayContextOptions() const
{
    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    return context ? context->options() : 0;
}

bool QVZRMainItemListManager::allowsSelectionChanges() const
{
    const QVZRItemListController &controller = focusedList().itemListController();
    const qsizetype count = controller.numberOfItems();
    if (count >= 2)
        return true;
    // A single row can still be selected or deselected unless its item reports behavior 2, the
    // same value that makes setContent keep the list closed. A null row is treated as changeable,
    // and an empty list is not.
    if (count == 1) {
        const std::shared_ptr<QVZRItem> &item = controller.items().first();
        return !item || item->singleItemListBehavior() != 2;
    }
    return false;
}

// ----------------------------------------------------------------------
// Notifications.

void QVZRMainItemListManager::itemListControllerDidChange(const void *sender, bool content)
{
    // Changes in a covered list are not announced. When that list comes to the front later,
    // setContent makes up for it.
    if (sender != &focusedList().itemListController())
        return;
    // Recomputed before the announcement, so that listeners asking for the selected items or paths
    // get those of the new state.
    recomputeSelectedItems();
    if (content)
        postFocusedContentDidChange();
    else
        postFocusedSelectionDidChange();
}

void QVZRMainItemListManager::postFocusedContentDidChange()
{
    emit announcements().focusedItemListContentDidChange(notificationObject());
}

void QVZRMainItemListManager::postFocusedSelectionDidChange()
{
    emit announcements().focusedItemListSelectionDidChange(notificationObject());
}

// ----------------------------------------------------------------------
// Content.

void QVZRMainItemListManager::setContent(const Content &content)
{
    // Both flags must be set. A deferred call stores its items over those of an earlier deferred
    // call and leaves before the list, mode, abbreviation, path or delegate is touched.
    if (m_allowDeferredItemListContentChanges && m_deferItemListContentChanges) {
        m_deferredItems = content.items;
        return;
    }
    // The table describes the rows being replaced. Carried over, a title seen with one subtitle in
    // the old list and another in the new one would wrongly count as ambiguous.
    m_enforcedSubtitleDisplayInfo.clear();
    m_itemListMode = content.mode;
    m_abbreviation = content.abbreviation;
    // Taken before the rows change, because setItems below can bring the overlay forward or send
    // it away.
    const bool overlayWasInFront = isShowingTextInputOverlay();

    bool open = content.open;
    // A lone item can overrule the caller: behavior 2 keeps the list closed even when open was
    // requested, and behavior 1 opens it even when it was not. Other values, and lists of any
    // other length, leave the request as it is.
    if (content.items && content.items->size() == 1 && content.items->first()) {
        const qint64 behavior = content.items->first()->singleItemListBehavior();
        if (behavior == 2)
            open = false;
        else if (behavior == 1)
            open = true;
    }
    QVZRItemListManagerDelegate *listDelegate = delegate();
    if (!open && listDelegate)
        listDelegate->closeItemList();

    // Preserving wins over the subsearch flag. Otherwise the kept items become the new rows if
    // this is a subsearch and the overlay was not in front, and are cleared in the remaining
    // cases, which also turns the delegate's indication off.
    if (!content.preserveSubsearchItems)
        replaceSubsearchItems(content.subsearch && !overlayWasInFront ? content.items : std::nullopt);

    QVZRItemListNavigator &navigator = *content.navigator;
    // The path goes before the rows do, so that listeners reached from setItems already see the
    // display context that belongs to the new rows.
    if (content.resetBrowsingPath)
        navigator.setBrowsingPath({});

    // Remembered before the result flag can change, since that flag alone may move the focus.
    const QVZRItemListNavigator *focusedBefore = &focusedList();
    // An empty list and no list differ here. beginTextInput passes an empty list, which keeps the
    // result list in front with no rows, while endTextInput passes nullopt, which lets the lists
    // behind it show again. The flag must be right before setItems, whose signal is tested against
    // the focused list.
    if (&navigator == m_textInputResultList.get())
        m_textInputResultIsSet = content.items.has_value();
    navigator.itemListController().setItems(content.items.value_or(ItemList()), content.index);
    if (&navigator == m_sourceList.get())
        logShownResults(content.abbreviation, content.items);
    // If the changed list itself is now in front, its own signal has passed the focus check and
    // been announced. For example, emptying the target list while it is in front leaves the source
    // list focused, so the target's signal was ignored and the announcement is made here instead.
    QVZRItemListNavigator &focusedNow = focusedList();
    if (&focusedNow != focusedBefore && &focusedNow != &navigator) {
        // The list was emptied and another came to the front, whose own
        // controller signalled nothing.
        recomputeSelectedItems();
        postFocusedContentDidChange();
    }

    // Fetched again because setItems and the announcements run listeners in between, and the
    // delegate is held weakly.
    listDelegate = delegate();
    // A list that stays closed may still bring up the window so that its row can be seen, but just
    // when the changed list is in front, has rows, the window is hidden and no preventing block is
    // running.
    if (open) {
        if (listDelegate)
            listDelegate->openItemListAfterDelay(content.delay);
    } else if (&focusedList() == &navigator && content.items && !content.items->isEmpty() && listDelegate
               && !listDelegate->isZinnorWindowVisible() && m_preventShowingDepth == 0 && m_showZinnorWindow) {
        m_showZinnorWindow();
    }
}

// Writes to whichever list is in front at the time of the call. The browsing path survives in
// BrowsingMode and is dropped in any other mode, so a fresh search does not inherit the trail of
// an earlier browse.
void QVZRMainItemListManager::setItemListContent(const ItemList &items, qsizetype index, qint64 mode,
                                                 bool openItemList, double delay, const QString &abbreviation,
                                                 bool subsearch, bool preserveSubsearchItems)
{
    setContent({.items = items,
                .navigator = &focusedList(),
                .index = index,
                .mode = mode,
                .open = openItemList,
                .delay = delay,
                .abbreviation = abbreviation,
                .subsearch = subsearch,
                .preserveSubsearchItems = preserveSubsearchItems,
                .resetBrowsingPath = mode != BrowsingMode});
}

void QVZRMainItemListManager::setItemListContent(const ItemList &items, qsizetype index, qint64 mode,
                                                 bool openItemList, const QString &abbreviation, bool subsearch,
                                                 bool preserveSubsearchItems)
{
    setItemListContent(items, index, mode, openItemList, 0, abbreviation, subsearch, preserveSubsearchItems);
}

void QVZRMainItemListManager::setItemListContent(const ItemList &items, qsizetype index, qint64 mode,
                                                 bool openItemList)
{
    setItemListContent(items, index, mode, openItemList, 0, QString(), false, false);
}

// Swaps the rows and leaves the rest alone: mode, abbreviation, open state and kept subsearch
// items carry over. performSubsearchWithinItems relies on this to put the full list back.
void QVZRMainItemListManager::setItemListContent(const ItemList &items, qsizetype selectedIndex)
{
    QVZRItemListManagerDelegate *listDelegate = delegate();
    setItemListContent(items, selectedIndex, m_itemListMode,
                       listDelegate && listDelegate->isItemListOpen(), 0, m_abbreviation, false, true);
}

// A null item empties the list. Opening is not requested, though an item with behavior 1 still
// opens it through setContent.
void QVZRMainItemListManager::setItemListContentToSingleItem(const std::shared_ptr<QVZRItem> &item)
{
    setContent({.items = item ? ItemList{item} : ItemList(),
                .navigator = &focusedList(),
                .index = 0,
                .mode = DefaultMode,
                .open = false,
                .resetBrowsingPath = true});
}

void QVZRMainItemListManager::preventShowingZinnorOnItemListContentChangeWhileExecutingBlock(
    const std::function<void()> &block)
{
    // A counter rather than a flag, so that nested calls work: two nested blocks take it from 0 to
    // 2, and the window may show again once both have ended.
    ++m_preventShowingDepth;
    // Lowers the counter in a destructor, so it is restored even when the block throws.
    struct Restore
    {
        int &depth;
        ~Restore() { --depth; }
    } restore{m_preventShowingDepth};
    if (block)
        block();
}

void QVZRMainItemListManager::deferItemListContentChanges(bool defer)
{
    m_deferItemListContentChanges = defer;
    m_deferredItems.reset();
}

// ----------------------------------------------------------------------
// Text input.

void QVZRMainItemListManager::setTextInputResult(const ItemList &items, bool asSuggestions, bool selectable)
{
    // The flag and the selection behavior are set before setContent, because its announcements
    // reach listeners that may ask whether suggestions or a result are showing.
    m_isShowingTextInputSuggestions = asSuggestions;
    QVZRItemListController &controller = m_textInputResultList->itemListController();
    // Rows that are not selectable override the choice between the two other behaviors.
    // Suggestions start with nothing selected, matching the index of -1 below, while a result
    // starts on its first row.
    if (!selectable)
        controller.setSelectionBehavior(QVZRItemListController::NeverSelected);
    else
        controller.setSelectionBehavior(asSuggestions ? QVZRItemListController::NothingSelectedInFront
                                                      : QVZRItemListController::AlwaysSelected);
    setContent({.items = items,
                .navigator = m_textInputResultList.get(),
                .index = asSuggestions ? -1 : 0,
                .mode = DefaultMode,
                .open = !items.isEmpty(),
                .resetBrowsingPath = true});
}

void QVZRMainItemListManager::beginTextInput()
{
    resetSubsearch();
    // An empty list, not the absence of one, so the result list comes to the front at once and
    // covers the source rows while there is no result yet.
    setTextInputResult(ItemList());
}

void QVZRMainItemListManager::endTextInput()
{
    // The overlay goes first because it lies in front of the result list. Left in place, it would
    // keep the focus after the result list was given up. This also runs when no result list is
    // set, hence before the test.
    resetTextInputOverlayAndRestoreVisibility(false);
    if (!m_textInputResultIsSet)
        return;
    // Handing the front back: the result list is set to nothing.
    m_isShowingTextInputSuggestions = false;
    m_textInputResultList->itemListController().setSelectionBehavior(QVZRItemListController::AlwaysSelected);
    setContent({.items = std::nullopt,
                .navigator = m_textInputResultList.get(),
                .index = 0,
                .mode = DefaultMode,
                .open = false,
                .resetBrowsingPath = true});
}

void QVZRMainItemListManager::setTextInputResult(const ItemList &items)
{
    setTextInputResult(items, false, true);
}

void QVZRMainItemListManager::setTextInputSuggestions(const ItemList &items, bool selectable)
{
    setTextInputResult(items, true, selectable);
}

void QVZRMainItemListManager::setTextInputOverlay(const ItemList &items, qsizetype index, qint64 mode)
{
    // The state is saved when the overlay first appears. Replacing the rows of an overlay that is
    // already showing must not overwrite it, or the overlay's own mode and open list would later
    // be restored as the earlier state.
    if (!m_textInputOverlayList->hasItems()) {
        QVZRItemListManagerDelegate *listDelegate = delegate();
        m_preOverlayItemListWasOpen = listDelegate && listDelegate->isItemListOpen();
        m_preOverlayItemListMode = m_itemListMode;
    }
    setContent({.items = items,
                .navigator = m_textInputOverlayList.get(),
                .index = index,
                .mode = mode,
                .open = true,
                .resetBrowsingPath = true});
}

void QVZRMainItemListManager::resetTextInputOverlayAndRestoreVisibility(bool restore)
{
    // Without an overlay this must do nothing, since the lines below would close a list that
    // belongs to someone else and reset the mode.
    if (!m_textInputOverlayList->hasItems())
        return;
    // The list reopens if the caller wants it restored and it was open before the overlay came.
    // The mode returns to its earlier value in either case, through setContent below.
    const bool open = restore && m_preOverlayItemListWasOpen;
    if (!open)
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->closeItemList();
    setContent({.items = std::nullopt,
                .navigator = m_textInputOverlayList.get(),
                .index = -1,
                .mode = m_preOverlayItemListMode,
                .open = open,
                .resetBrowsingPath = true});
}

bool QVZRMainItemListManager::isShowingTextInputOverlay() const
{
    return &focusedList() == m_textInputOverlayList.get();
}

bool QVZRMainItemListManager::isShowingTextInputResultOrSuggestions() const
{
    // The result list can be in front without rows, as after beginTextInput. That counts as
    // showing neither a result nor suggestions.
    return &focusedList() == m_textInputResultList.get() && m_textInputResultList->hasItems();
}

bool QVZRMainItemListManager::isShowingTextInputResult() const
{
    return isShowingTextInputResultOrSuggestions() && !m_isShowingTextInputSuggestions;
}

bool QVZRMainItemListManager::isShowingTextInputSuggestions() const
{
    return isShowingTextInputResultOrSuggestions() && m_isShowingTextInputSuggestions;
}

// ----------------------------------------------------------------------
// Subsearch.

void QVZRMainItemListManager::replaceSubsearchItems(const OptionalItemList &items)
{
    // An empty list still counts as a subsearch and shows the indication; just nullopt turns it
    // off. The preferred count is reset here, so callers that have one must set it after the call
    // that leads here.
    m_subsearchItems = items;
    m_numberOfPreferredSubsearchItems = 0;
    if (QVZRItemListManagerDelegate *listDelegate = delegate())
        listDelegate->setShowsSubsearchIndication(items.has_value());
}

void QVZRMainItemListManager::performSubsearchWithinItems(const OptionalItemList &items)
{
    // The list kept already (the same items in the same order) changes
    // nothing, not even the preferred count.
    if (items == m_subsearchItems)
        return;
    // Ends the subsearch by putting the full kept list back. The selected item is looked up in it
    // to keep the selection, with -1 when it is not there.
    if (!items) {
        // Dereferencing is valid: items is empty here and differs from the kept list, so the kept
        // list has a value. The copy is what gets shown, and the kept list is cleared afterwards.
        const ItemList all = *m_subsearchItems;
        const std::shared_ptr<QVZRItem> selected = selectedItem();
        QVZRItemListManagerDelegate *listDelegate = delegate();
        setItemListContent(all, selected ? all.indexOf(selected) : -1, m_itemListMode,
                           listDelegate && listDelegate->isItemListOpen());
        // Comes after the rows are back, because the short setItemListContent preserves the kept
        // items instead of clearing them.
        replaceSubsearchItems(std::nullopt);
        return;
    }
    // Starting or changing a subsearch replaces the list searched through and leaves the visible
    // rows as they are.
    replaceSubsearchItems(items);
}

// ----------------------------------------------------------------------
// Send-to.

void QVZRMainItemListManager::setSendToTargetItems(const ItemList &targets,
                                                   const std::shared_ptr<QVZRItem> &transientSourceItem,
                                                   const QString &abbreviation, bool subsearch)
{
    // Stored before setContent, so that listeners to the target list's change get the right answer
    // from selectedSourceItem. A null item clears an earlier transient source.
    m_transientSendToSourceItem = transientSourceItem;
    if (QVZRItemListManagerDelegate *listDelegate = delegate())
        listDelegate->setSendToTargetItem(targets.isEmpty() ? nullptr : targets.first(), transientSourceItem);
    // A transient source decides the mode first. Otherwise a non-null abbreviation, even an empty
    // one, marks the targets as a search result in DefaultMode, and a null one leaves
    // BrowsingMode.
    qint64 mode = BrowsingMode;
    if (transientSourceItem)
        mode = SendToTransientSourceMode;
    else if (!abbreviation.isNull())
        mode = DefaultMode;
    // With one target there is nothing to choose between, so the list opens from two upwards. An
    // empty list takes the target list out of the front and so ends the send-to.
    setContent({.items = targets,
                .navigator = m_targetList.get(),
                .index = 0,
                .mode = mode,
                .open = targets.size() >= 2,
                .abbreviation = abbreviation,
                .subsearch = subsearch,
                .resetBrowsingPath = true});
}

void QVZRMainItemListManager::setSendToTargetItems(const ItemList &targets, const QString &abbreviation)
{
    setSendToTargetItems(targets, nullptr, abbreviation, false);
}

void QVZRMainItemListManager::resetSendTo()
{
    // Guarded because setting empty targets runs the whole of setContent, which would close the
    // list and reset the mode even with no send-to under way. When it does run, the transient
    // source is dropped too.
    if (isSendToInProgress())
        setSendToTargetItems(ItemList(), QString());
}

bool QVZRMainItemListManager::isSendToInProgress() const
{
    return m_targetList->hasItems();
}

// ----------------------------------------------------------------------
// Staging.

QVZRItemListManager::ItemList QVZRMainItemListManager::unwrappedItems(const std::shared_ptr<QVZRItem> &item)
{
    // Opens up a multiple selection by one level, so that staging works on the items in it and not
    // on the wrapper. Null gives no items, and a plain item gives itself.
    if (!item)
        return {};
    if (const auto selection = std::dynamic_pointer_cast<QVZRMultipleSelectionItem>(item))
        return selection->items();
    return {item};
}

bool QVZRMainItemListManager::stagedItemsContain(const QVZRItem &item) const
{
    return std::any_of(m_stagedItems.cbegin(), m_stagedItems.cend(), [&](const std::shared_ptr<QVZRItem> &staged) {
        return staged.get() == &item || (staged && staged->isEqual(item));
    });
}

// The order matters to listeners: stagedItemsChanged goes out while the selected items are still
// the previous ones, and selectedItemsChanged follows once they are rebuilt. Both are sent even
// when the change altered nothing.
void QVZRMainItemListManager::changeStagedItems(const std::function<void()> &change)
{
    change();
    emit stagedItemsChanged();
    recomputeSelectedItems();
}

void QVZRMainItemListManager::stageItems(const ItemList &items)
{
    if (isSendToInProgress()) {
        // Every staged target must be opened by one handler that takes the
        // source as its argument.
        QString handlerClass = m_stagedItems.isEmpty() || !m_stagedItems.first()
                                   ? QString()
                                   : m_stagedItems.first()->actionHandlerClassForMultipleSelection();
        // The check finishes before anything is staged, so one mismatch refuses the whole batch.
        // With an item of class A staged, adding one of class A and one of class B stages neither.
        for (const std::shared_ptr<QVZRItem> &item : items) {
            for (const std::shared_ptr<QVZRItem> &part : unwrappedItems(item)) {
                const QString partClass = part ? part->actionHandlerClassForMultipleSelection() : QString();
                if (handlerClass.isEmpty())
                    handlerClass = partClass;
                else if (partClass != handlerClass)
                    return;
            }
        }
        // No class at all is refused as well, as when the batch is empty and nothing has been
        // staged.
        if (handlerClass.isEmpty() || !QVZRMultipleSelectionHandler::handlerForClass(handlerClass).acceptsArgument)
            return;
    }
    // Suggestions cannot be staged by any route through here, whereas unstageItems has no such
    // bar.
    if (isShowingTextInputSuggestions())
        return;
    changeStagedItems([&] {
        // Looked up by hash: staging every item of a long list compares each
        // item with the few that share its hash, not with all staged so far.
        std::unordered_set<std::shared_ptr<QVZRItem>, QVZRItemHash, QVZRItemEqual> staged;
        // The set starts with what is already staged, so one insert tests both for earlier items
        // and for duplicates within the batch. It requires QVZRItemHash to give equal hashes to
        // items that QVZRItemEqual calls equal.
        staged.reserve(size_t(m_stagedItems.size() + items.size()));
        for (const std::shared_ptr<QVZRItem> &item : std::as_const(m_stagedItems))
            if (item)
                staged.insert(item);
        // Order of arrival is kept and repeats are dropped. With A and B staged, adding B, a
        // selection of C and A, and then D appends C and D, giving A, B, C, D. Null items are
        // skipped.
        for (const std::shared_ptr<QVZRItem> &item : items) {
            for (const std::shared_ptr<QVZRItem> &part : unwrappedItems(item)) {
                if (part && staged.insert(part).second)
                    m_stagedItems.append(part);
            }
        }
    });
}

void QVZRMainItemListManager::stageItem(const std::shared_ptr<QVZRItem> &item)
{
    stageItems(item ? ItemList{item} : ItemList());
}

void QVZRMainItemListManager::stageSelectedItem()
{
    stageItem(selectedItem());
}

void QVZRMainItemListManager::stageAllItems()
{
    stageItems(items());
}

// Removes by equality, so an item fetched anew still unstages the one staged earlier. A multiple
// selection unstages its parts.
void QVZRMainItemListManager::unstageItems(const ItemList &items)
{
    changeStagedItems([&] {
        std::unordered_set<std::shared_ptr<QVZRItem>, QVZRItemHash, QVZRItemEqual> unstaged;
        for (const std::shared_ptr<QVZRItem> &item : items)
            for (const std::shared_ptr<QVZRItem> &part : unwrappedItems(item))
                if (part)
                    unstaged.insert(part);
        // This leaves the lambda, not the method, so changeStagedItems still sends its signals
        // when there was nothing to unstage.
        if (unstaged.empty())
            return;
        m_stagedItems.removeIf(
            [&](const std::shared_ptr<QVZRItem> &staged) { return staged && unstaged.contains(staged); });
    });
}

void QVZRMainItemListManager::unstageItem(const std::shared_ptr<QVZRItem> &item)
{
    unstageItems(item ? ItemList{item} : ItemList());
}

void QVZRMainItemListManager::unstageSelectedItem()
{
    unstageItem(selectedItem());
}

// Besides clearing, this counts as a use of the staging feature. dismissStagedItems clears in the
// same way without counting, and neither does anything when no item is staged.
void QVZRMainItemListManager::unstageAllItems()
{
    if (m_stagedItems.isEmpty())
        return;
    changeStagedItems([this] { m_stagedItems.clear(); });
    QVZRHabits::defaultHabits().incrementAccessCountForFeature(QStringLiteral("Staging"));
}

void QVZRMainItemListManager::dismissStagedItems()
{
    if (m_stagedItems.isEmpty())
        return;
    changeStagedItems([this] { m_stagedItems.clear(); });
}

void QVZRMainItemListManager::toggleStagingOfSelectedItem()
{
    const std::shared_ptr<QVZRItem> item = selectedItem();
    // A multiple selection counts as staged when all its parts are. With A staged and A and B
    // selected, this stages, which adds just B; the next toggle removes both. No selected item
    // counts as staged and takes the unstage branch, which removes nothing.
    if (isStagedItem(item))
        unstageItem(item);
    else
        stageItem(item);
}

bool QVZRMainItemListManager::isStagedItem(const QVZRItem &item) const
{
    if (const auto *selection = dynamic_cast<const QVZRMultipleSelectionItem *>(&item)) {
        const ItemList parts = selection->items();
        // Null parts are passed over, and a selection without parts counts as staged, since all_of
        // is true for an empty range.
        return std::all_of(parts.cbegin(), parts.cend(), [this](const std::shared_ptr<QVZRItem> &part) {
            return !part || stagedItemsContain(*part);
        });
    }
    return stagedItemsContain(item);
}

bool QVZRMainItemListManager::isStagedItem(const std::shared_ptr<QVZRItem> &item) const
{
    return !item || isStagedItem(*item);
}

// Counts the item that is staged implicitly as well. With A and B staged and C highlighted the
// answer is 3 if implicit staging is on; with A highlighted it is 2. With nothing staged it is 0,
// although m_selectedItems then holds the highlighted row.
qsizetype QVZRMainItemListManager::numberOfStagedItems() const
{
    return m_stagedItems.isEmpty() ? 0 : m_selectedItems.size();
}

void QVZRMainItemListManager::recomputeSelectedItems()
{
    // Staged items come first, in staging order, and the highlighted row's parts follow unless an
    // equal item is already there. With implicit staging off, the highlighted row counts just
    // while nothing is staged.
    ItemList selected = m_stagedItems;
    if (m_stagedItems.isEmpty() || implicitStagingOfSelectedItem()) {
        for (const std::shared_ptr<QVZRItem> &part : unwrappedItems(selectedItem())) {
            const bool present = std::any_of(selected.cbegin(), selected.cend(), [&](const auto &item) {
                return item == part || (item && part && item->isEqual(*part));
            });
            if (part && !present)
                selected.append(part);
        }
    }
    m_selectedItems = selected;
    // Sent on every recomputation, whether or not the items differ from before.
    emit selectedItemsChanged();
}

std::shared_ptr<QVZRItem> QVZRMainItemListManager::multipleSelectionItem() const
{
    // Nothing selected stands for nothing, not for an empty selection.
    if (m_selectedItems.isEmpty())
        return nullptr;
    return QVZRItemFactories::multipleSelectionItemWithItems(m_selectedItems);
}

// ----------------------------------------------------------------------
// Subtitles.

bool QVZRMainItemListManager::itemListItemShouldEnforceDisplayOfSubtitle(const QVZRItem &item,
                                                                        const QString &subtitle,
                                                                        const QString &title)
{
    // Rows are grouped by title and by the item's own discriminator, so equal titles with
    // different discriminators do not affect each other.
    const QString key = title + QLatin1Char('/') + item.itemListSubtitleVisibilityDiscriminator();
    const QString value = subtitle.isNull() ? noSubtitleMarker() : subtitle;
    auto found = m_enforcedSubtitleDisplayInfo.find(key);
    if (found == m_enforcedSubtitleDisplayInfo.end()) {
        m_enforcedSubtitleDisplayInfo.insert(key, QSet<QString>{value});
        return false;
    }
    // Two different subtitles under one key make the title ambiguous. For the title "Notes", a
    // first row with "Home" returns false, a second "Home" leaves the set at one entry and returns
    // false, and a row with "Work" makes it two and returns true.
    found->insert(value);
    return found->size() >= 2;
}

// The first row of an ambiguous pair gets false if asked before the second is known. Running
// through the range beforehand fills the table, so that later calls for the same rows answer alike
// for both.
void QVZRMainItemListManager::precalculateEnforcedDisplayOfSubtitlesForItemsInRange(QVRange range)
{
    const ItemList list = items();
    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    // The range is clipped to the list at both ends: asked for 5 up to but not including 15 in a
    // list of 8, the loop visits 5, 6 and 7.
    const qsizetype end = std::min(range.end(), list.size());
    for (qsizetype i = std::max<qsizetype>(range.location, 0); i < end; ++i) {
        const std::shared_ptr<QVZRItem> &item = list.at(i);
        if (!item)
            continue;
        const QString title = item->itemListTitleForDisplayContext(context.get(), 0);
        const QString subtitle = item->itemListSubtitleForDisplayContext(context.get(), nullptr);
        // Called for its entry in the table; the answer is of no use until the whole range has
        // been seen.
        itemListItemShouldEnforceDisplayOfSubtitle(*item, subtitle, title);
    }
}

// ----------------------------------------------------------------------
// Browsing through the result list model: into an item's children or
// information, up to its parents, sideways to its siblings, and into the
// items an action returned, and back to the list the user started from.
//
// Each list's browsing path is a stack of display contexts. The first step
// into an item of a list without a path pushes a root context whose parent
// (QVZRBrowsingRootItems) holds the list browsed from, so that moving back up
// finds that list again; every step in pushes a context for the item with a
// subsearch result that remembers the abbreviation and items of the list the
// user came from. Moving up pops a context and shows, when it carries one,
// exactly that remembered list again, with its abbreviation, while the
// parent's full children become the subsearch items.

namespace {

constexpr quint64 kInvisibleFilesOption = QVZRBrowseOptionDescendants; // 0x40
constexpr quint64 kInfoItemsOption = QVZRBrowseOptionInfoItems;        // 0x100
constexpr quint64 kSelectedItemsOption = QVZRBrowseOptionMultipleSelection; // 0x200

// The longest chain of parents followed; a chain that loops ends there.
constexpr qsizetype kMaximumParentChain = 512;

bool isBrowsingRoot(const std::shared_ptr<QVZRItem> &item)
{
    return item && std::dynamic_pointer_cast<QVZRBrowsingRootItems>(item) != nullptr;
}

// The position of an item equal to the wanted one (a proxy finds the item it
// stands for); -1 when there is none.
qsizetype indexOfEqualItem(const QVZRItemList &items, const std::shared_ptr<QVZRItem> &wanted)
{
    if (!wanted)
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::shared_ptr<QVZRItem> &item = items.at(i);
        // Equality is asked in both directions, so it is enough for either of the two to recognize
        // the other.
        if (item == wanted || (item && (wanted->isEqual(*item) || item->isEqual(*wanted))))
            return i;
    }
    return -1;
}

} // namespace

QVZRMainItemListManager::OptionalItemList
QVZRMainItemListManager::childrenOrDetailsOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options,
                                                 quint64 *preferredCount)
{
    // The result is either no list, meaning the item cannot be browsed, or a list with at least
    // one row.
    if (!item)
        return std::nullopt;
    ItemList candidates;
    // With both options set, the selected items win and the information items are not asked for.
    // If the chosen source is empty, the method falls through to the ordinary children.
    if (options & kSelectedItemsOption)
        candidates = m_selectedItems;
    else if (options & kInfoItemsOption)
        candidates = item->infoItems();
    if (!candidates.isEmpty())
        return candidates;

    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    if (!item->hasChildrenForDisplayContext(context.get(), options))
        return std::nullopt;
    // An action whose code signature fails its check is not browsed.
    if (!QVZRActionCodeSignature::sharedInstance().passesCheck(*item))
        return std::nullopt;
    // Reached after the signature check has passed, so an item that fails it is not asked to
    // produce its children here.
    std::shared_ptr<QVZRItem> preferred;
    ItemList children = item->children(options, &preferred);
    // The item names the first child after its preferred ones.
    if (preferredCount && preferred) {
        // The index of that child is the number of preferred ones before it: for children A, B, C,
        // D with C named, the count is 2. If the named child comes first or is not in the list,
        // the caller's value stays untouched.
        const qsizetype index = children.indexOf(preferred);
        if (index > 0)
            *preferredCount = quint64(index);
    }
    // A placeholder row keeps an empty container browsable; otherwise showChildrenOfItem would
    // refuse the step.
    if (children.isEmpty())
        children = ItemList{QVZRItem::emptyListItemWithParentItem(item)};
    return children;
}

void QVZRMainItemListManager::appendItemToBrowsingPath(const std::shared_ptr<QVZRItem> &item,
                                                       QVZRItemListNavigator &navigator, quint64 options)
{
    // Must run before setContent, as the rows and m_abbreviation read here are those of the list
    // being left.
    const ItemList current = navigator.itemListController().items();
    // For example, with "do" typed and rows A and B, stepping into A makes a path of two contexts:
    // a root holding A and B, then A with "do" and both rows. A further step into a child adds one
    // context.
    if (navigator.browsingPath().isEmpty()) {
        navigator.appendBrowsingPathComponent(QVZRDisplayContext::displayContextWithParentItem(
            QVZRBrowsingRootItems::browsingRootWithItems(current), 0));
        // Saved for the return to the root, where showParentsOfSelectedItem uses it instead of
        // BrowsingMode.
        m_browsingRootItemListMode = m_itemListMode;
    }
    navigator.appendBrowsingPathComponent(QVZRDisplayContext::displayContextWithParentItem(
        item, options, std::make_shared<QVZRSubsearchResult>(m_abbreviation, current)));
}

bool QVZRMainItemListManager::showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options,
                                                 bool subsearch)
{
    if (!item)
        return false;
    if (!(options & kInfoItemsOption))
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->prepareToOpenItem(item);
    quint64 preferredCount = 0;
    const OptionalItemList children = childrenOrDetailsOfItem(item, options, &preferredCount);
    // The path and the rows are still untouched here, so a refused step leaves the list as it was.
    if (!children || children->isEmpty())
        return false;
    QVZRItemListNavigator &navigator = focusedList();
    appendItemToBrowsingPath(item, navigator, options);
    setContent({.items = children,
                .navigator = &navigator,
                .index = 0,
                .mode = item->itemListMode(),
                .open = true,
                .subsearch = subsearch});
    // Set last, because setContent can reset the count by replacing the subsearch items.
    m_numberOfPreferredSubsearchItems = preferredCount;
    return true;
}

void QVZRMainItemListManager::setBrowsingRoot(const std::shared_ptr<QVZRItem> &item)
{
    m_browsingRootItemListMode = BrowsingMode;
    // Builds the two contexts that stepping into the item would have left, without changing the
    // rows. Moving up from there finds a path of two, takes the root as parent and looks for the
    // item among the root's children.
    focusedList().setBrowsingPath({
        QVZRDisplayContext::displayContextWithParentItem(
            QVZRBrowsingRootItems::browsingRootWithItems(item ? ItemList{item} : ItemList()), 0),
        QVZRDisplayContext::displayContextWithParentItem(item, 0),
    });
}

void QVZRMainItemListManager::showSiblingsOfItem(const std::shared_ptr<QVZRItem> &item, bool openItemList,
                                                 bool resetBrowsingPath)
{
    if (!item)
        return;
    ItemList siblings = item->siblings(0);
    // An item that lists no siblings is shown alone rather than lost.
    if (siblings.isEmpty())
        siblings = {item};
    // Matched by equality, since the siblings can be other objects than the one passed in.
    const qsizetype found = indexOfEqualItem(siblings, item);
    // Not found: past the end, which selects the last item.
    const qsizetype index = found >= 0 ? found : siblings.size();
    setContent({.items = siblings,
                .navigator = &focusedList(),
                .index = index,
                .mode = BrowsingMode,
                .open = openItemList,
                .resetBrowsingPath = resetBrowsingPath});
}

void QVZRMainItemListManager::showParentHierarchyForItem(const std::shared_ptr<QVZRItem> &item)
{
    ItemList chain;
    // The chain begins with the item and goes outwards. It ends before a QVZRZinnorRootItem, at an
    // item equal to one already in it, or at the maximum length.
    for (std::shared_ptr<QVZRItem> step = item; step && chain.size() < kMaximumParentChain;
         step = step->parentItem()) {
        if (std::dynamic_pointer_cast<QVZRZinnorRootItem>(step) || indexOfEqualItem(chain, step) >= 0)
            break;
        chain.append(step);
    }
    // An item without a parent to show leaves the list and its path unchanged.
    if (chain.size() < 2)
        return;
    // Cleared by hand because the BrowsingMode used on the next line would keep the old path.
    focusedList().setBrowsingPath({});
    setItemListContent(chain, 0, BrowsingMode, true, QString(), true, false);
}

void QVZRMainItemListManager::showParentsOfSelectedItem(quint64 modifierFlags, bool subsearch, bool openItemList)
{
    namespace Flag = QVEventModifierFlag;
    std::shared_ptr<QVZRItem> item = selectedItem();
    // Other modifier bits are masked out first. Command must be held alone to show the whole
    // hierarchy; together with option it goes on to the option handling below.
    const quint64 held = modifierFlags & (Flag::shift | Flag::control | Flag::option | Flag::command);
    if (held == Flag::command) {
        showParentHierarchyForItem(item);
        return;
    }

    QVZRItemListNavigator &navigator = focusedList();
    const QVZRItemListController &controller = navigator.itemListController();

    // Option leaves the trail. An item with a path is looked up anew and the browsing path
    // cleared, so the steps below work from the item's own parent.
    if ((modifierFlags & Flag::option) && item) {
        const QString path = item->path();
        if (!path.isEmpty()) {
            // Start afresh from the file itself, wherever it was listed.
            if (const std::shared_ptr<QVZRItem> fileItem = QVZRItem::itemWithPath(path, QString()))
                item = fileItem;
            navigator.setBrowsingPath({});
        } else if (const std::shared_ptr<QVZRItem> parent = item->parentItem()) {
            // An item without a path keeps the trail if the last context already stands for its
            // parent, since both then lead to the same place.
            const std::shared_ptr<QVZRDisplayContext> last = navigator.lastBrowsingPathComponent();
            const std::shared_ptr<QVZRItem> lastParent = last ? last->parentItem() : nullptr;
            if (!lastParent || !(lastParent == parent || parent->isEqual(*lastParent)))
                navigator.setBrowsingPath({});
        }
    }

    QVZRItemListManagerDelegate *listDelegate = delegate();
    // With the list closed and two or more rows, the call lays out the current level instead of
    // leaving it. With the list open, or fewer than two rows, it goes up.
    const bool movingUp = (listDelegate && listDelegate->isItemListOpen()) || controller.numberOfItems() < 2;

    OptionalItemList readyList;
    std::shared_ptr<QVZRItem> parent;
    quint64 options = 0;
    std::shared_ptr<QVZRItem> itemToSelect = item;
    std::shared_ptr<QVZRDisplayContext> removed;
    // A copy, so path.last() and path.at() still refer to the old path after the navigator has
    // removed its last component.
    const QVZRItemListNavigator::BrowsingPath path = navigator.browsingPath();
    const qsizetype n = path.size();
    // Without a path, moving up relies on the item's own parent, and staying reuses the rows
    // already there.
    if (n == 0) {
        if (movingUp)
            parent = item ? item->parentItem() : nullptr;
        else
            readyList = controller.items();
    } else if (!movingUp) {
        parent = path.last()->parentItem();
        options = path.last()->options();
    } else if (n >= 2) {
        // With a path of root, A, B the rows are B's children. B is removed, A becomes the parent
        // whose children are listed, and B is the row to select.
        parent = path.at(n - 2)->parentItem();
        options = path.at(n - 2)->options();
        itemToSelect = path.last()->parentItem();
        removed = path.last();
        navigator.removeLastBrowsingPathComponent();
    } else {
        // A single context is the outermost level. If it is a browsing root there is nothing
        // recorded above it, so the selected item's own parent is used.
        const std::shared_ptr<QVZRItem> lastParent = path.last()->parentItem();
        removed = path.last();
        navigator.removeLastBrowsingPathComponent();
        if (isBrowsingRoot(lastParent)) {
            parent = item ? item->parentItem() : nullptr;
        } else {
            // Above the outermost item, one parent is entered directly. Two or more are offered as
            // rows themselves, and lastParent then stands as the parent in the new context.
            const ItemList parents = lastParent ? lastParent->parentItems() : ItemList();
            itemToSelect = lastParent;
            if (parents.size() < 2) {
                parent = parents.isEmpty() ? nullptr : parents.last();
            } else {
                readyList = parents;
                parent = lastParent;
            }
        }
    }

    OptionalItemList list = readyList;
    quint64 preferredCount = 0;
    QString abbreviation;
    bool usedSubsearchResult = false;
    if (!readyList) {
        // An invisible file would be missing from its parent's ordinary children, so the option is
        // added to let the row be found and selected again. It also goes into the context appended
        // below.
        if (itemToSelect) {
            const QString selectPath = itemToSelect->path();
            if (!selectPath.isEmpty())
                if (const std::shared_ptr<QVFile> file = QVFile::fileWithPath(selectPath); file && file->isInvisible())
                    options |= kInvisibleFilesOption;
        }
        list = parent ? childrenOrDetailsOfItem(parent, options, &preferredCount) : std::nullopt;
        if (movingUp && removed && removed->subsearchResult()) {
            // The list exactly as it was when the user browsed in; the
            // parent's children are what a further search looks through.
            replaceSubsearchItems(list);
            list = removed->subsearchResult()->items();
            abbreviation = removed->subsearchResult()->abbreviation();
            // Passed on as the request to preserve the subsearch items. Without it, setContent
            // would overwrite the parent's children stored a few lines above.
            usedSubsearchResult = true;
        }
        // When the parent yields no rows, the parent itself is shown as the one row. Without a
        // parent there is no list, and the method ends without changing the rows.
        if (!list || list->isEmpty()) {
            list = parent ? OptionalItemList(ItemList{parent}) : std::nullopt;
            itemToSelect = parent;
        }
    }

    // Gives the new rows a context to move up from. Moving up from an item without a path leaves a
    // path of one, which the next call handles in the single-context branch.
    if (navigator.browsingPath().isEmpty() && parent)
        navigator.appendBrowsingPathComponent(QVZRDisplayContext::displayContextWithParentItem(parent, options));

    if (!list)
        return;
    const qsizetype found = indexOfEqualItem(*list, itemToSelect);
    // Back at the root, the list regains the mode it had before browsing. If that is not
    // BrowsingMode, setItemListContent clears the path, and the next step in records a new root.
    const qint64 mode = isBrowsingRoot(parent) ? m_browsingRootItemListMode : qint64(BrowsingMode);
    setItemListContent(*list, found >= 0 ? found : 0, mode, openItemList, abbreviation, subsearch,
                       usedSubsearchResult);
    // Set after the rows, because replacing the subsearch items above or within setItemListContent
    // has reset the count to 0.
    m_numberOfPreferredSubsearchItems = preferredCount;
}

void QVZRMainItemListManager::appendActionResultItemsToBrowsingPath(const ItemList &items)
{
    // The proxy stands on the path as the parent of the returned items, with the selected item as
    // its own parent, so that moving up leads back to the rows the action was run from.
    appendItemToBrowsingPath(QVZRBrowsingProxyItem::proxyWithParentItem(selectedItem(), items), *m_sourceList, 0);
}

void QVZRMainItemListManager::setActionResultItems(const ItemList &items, qsizetype index, qint64 mode,
                                                   bool openItemList, bool subsearch)
{
    const bool sendTo = isSendToInProgress();
    const qsizetype count = items.size();
    if (!openItemList && count == 0)
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->closeItemList();
    if (sendTo) {
        m_transientSendToSourceItem.reset();
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->setSendToTargetItem(nullptr, nullptr);
        // The target list must be empty before the proxy is made below, so that selectedItem() is
        // not answered by the chosen target.
        m_targetList->itemListController().setItems(ItemList(), 0);
        if (count == 0) {
            // With no items to show, setContent is not called, so the move of focus away from the
            // target list has to be recomputed and announced here.
            recomputeSelectedItems();
            postFocusedContentDidChange();
            replaceSubsearchItems(std::nullopt);
            return;
        }
    } else if (count == 0) {
        // An action that returned nothing outside a send-to leaves the rows and the path as they
        // are.
        return;
    }
    appendActionResultItemsToBrowsingPath(items);
    setContent({.items = items,
                .navigator = m_sourceList.get(),
                .index = index,
                .mode = mode,
                .open = openItemList,
                .subsearch = subsearch});
}

// Asks the item at the end of the browsing path for its children again, with the options it was
// opened with. Without such an item there is nothing to reload, and the rows stay.
void QVZRMainItemListManager::refreshItemListContent()
{
    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    if (!context || !context->parentItem())
        return;
    // An item that can no longer be browsed turns into an empty list, which the other overload
    // takes as the cue to fall back to the parents.
    refreshItemListContent(childrenOrDetailsOfItem(context->parentItem(), context->options(), nullptr)
                               .value_or(ItemList()));
}

void QVZRMainItemListManager::refreshItemListContent(const ItemList &items)
{
    // Reloading rows in the background must not bring up a hidden window, which setContent would
    // otherwise do for a closed, non-empty list.
    preventShowingZinnorOnItemListContentChangeWhileExecutingBlock([&] {
        if (items.isEmpty()) {
            showParentsOfSelectedItem(0, false, false);
            return;
        }
        const qsizetype found = indexOfEqualItem(items, selectedItem());
        // If the selected item is gone, the position is kept: with row 3 selected and removed, the
        // row that moved into position 3 is selected.
        const qsizetype index = found >= 0 ? found : indexOfSelectedItem();
        QVZRItemListManagerDelegate *listDelegate = delegate();
        // During a subsearch the new rows also replace the kept ones, so that further searching
        // does not run over stale items. Otherwise any kept items are cleared.
        setItemListContent(items, index, m_itemListMode,
                           listDelegate && listDelegate->isItemListOpen(), QString(), isSubsearchInProgress(),
                           false);
    });
}

} // namespace zinnor

#include "moc_QVZRMainItemListManager.cpp"
