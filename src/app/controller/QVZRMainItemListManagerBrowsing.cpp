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
#include "QVZRMainItemListManager.h"

#include "QVEventModifierFlags.h"
#include "QVFile.h"
#include "QVZRActionCodeSignature.h"
#include "QVZRBrowsingProxyItem.h"
#include "QVZRBrowsingRootItems.h"
#include "QVZRDisplayContext.h"
#include "QVZRSubsearchResult.h"
#include "QVZRZinnorRootItem.h"

namespace {

// Added by showParentsOfSelectedItem() when the item to select is an invisible file, so that the
// parent's children include it.
constexpr quint64 kInvisibleFilesOption = QVZRBrowseOptionDescendants; // 0x40
constexpr quint64 kInfoItemsOption = QVZRBrowseOptionInfoItems;        // 0x100
// Takes precedence over the information option when both bits are set.
constexpr quint64 kSelectedItemsOption = QVZRBrowseOptionMultipleSelection; // 0x200

// The longest chain of parents followed; a chain that loops ends there.
constexpr qsizetype kMaximumParentChain = 512;

// A null item is no root, so callers can pass a context's parent unchecked.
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
    // Equality is asked in both directions because a proxy may know the item it stands for while
    // that item knows nothing of the proxy. Null entries are passed over, and with duplicates the
    // first match wins.
    for (qsizetype i = 0; i < items.size(); ++i) {
        const std::shared_ptr<QVZRItem> &item = items.at(i);
        if (item == wanted || (item && (wanted->isEqual(*item) || item->isEqual(*wanted))))
            return i;
    }
    return -1;
}

} // namespace

// None means the item cannot be browsed; a list that is returned has at least one row. Both
// callers that move through the list rely on this difference: none leaves the content alone or
// leads to a fallback.
QVZRMainItemListManager::OptionalItemList
QVZRMainItemListManager::childrenOrDetailsOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options,
                                                 quint64 *preferredCount)
{
    if (!item)
        return std::nullopt;
    ItemList candidates;
    // Selected items or information that turn out empty do not end the call: it goes on to the
    // ordinary children with the same options.
    if (options & kSelectedItemsOption)
        candidates = m_selectedItems;
    else if (options & kInfoItemsOption)
        candidates = item->infoItems();
    if (!candidates.isEmpty())
        return candidates;

    // This is the context of the list in front before the step is taken, and it is null while that
    // list has no browsing path.
    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    if (!item->hasChildrenForDisplayContext(context.get(), options))
        return std::nullopt;
    // An action whose code signature fails its check is not browsed.
    if (!QVZRActionCodeSignature::sharedInstance().passesCheck(*item))
        return std::nullopt;
    std::shared_ptr<QVZRItem> preferred;
    ItemList children = item->children(options, &preferred);
    // The item names the first child after its preferred ones.
    if (preferredCount && preferred) {
        // The index of the named child equals the number of children before it: at index 3, rows 0
        // to 2 are the preferred ones and the count is 3. Index 0 or not found leaves the caller's
        // variable as it was, so callers start it at 0.
        const qsizetype index = children.indexOf(preferred);
        if (index > 0)
            *preferredCount = quint64(index);
    }
    // An item that claims children but yields none still opens, with a placeholder row, instead of
    // looking as if it could not be browsed.
    if (children.isEmpty())
        children = ItemList{QVZRItem::emptyListItemWithParentItem(item)};
    return children;
}

// Must run before the new content is set: it reads the rows, the abbreviation and the mode of the
// list being left. Browsing from a fresh list into A gives the path [root, A]; going on into B
// gives [root, A, B].
void QVZRMainItemListManager::appendItemToBrowsingPath(const std::shared_ptr<QVZRItem> &item,
                                                       QVZRItemListNavigator &navigator, quint64 options)
{
    const ItemList current = navigator.itemListController().items();
    if (navigator.browsingPath().isEmpty()) {
        navigator.appendBrowsingPathComponent(QVZRDisplayContext::displayContextWithParentItem(
            QVZRBrowsingRootItems::browsingRootWithItems(current), 0));
        // Kept for the way back: showParentsOfSelectedItem() shows the root's list in this mode
        // again, so a list of recent items (2) returns as mode 2 and not as browsing (1).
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
    // The delegate hears of the step before the children are fetched. Showing information does not
    // count as opening the item.
    if (!(options & kInfoItemsOption))
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->prepareToOpenItem(item);
    quint64 preferredCount = 0;
    const OptionalItemList children = childrenOrDetailsOfItem(item, options, &preferredCount);
    // Leaving here, before the path is touched, keeps path and content matched when there is
    // nothing to show.
    if (!children || children->isEmpty())
        return false;
    QVZRItemListNavigator &navigator = focusedList();
    appendItemToBrowsingPath(item, navigator, options);
    // The abbreviation stays empty, as the user starts afresh among the children, and no path
    // reset is requested, which keeps the component just appended.
    setContent({.items = children,
                .navigator = &navigator,
                .index = 0,
                .mode = item->itemListMode(),
                .open = true,
                .subsearch = subsearch});
    // Stored also when it is 0, so that the count of the list left behind does not apply to the
    // new rows.
    m_numberOfPreferredSubsearchItems = preferredCount;
    return true;
}

// Two components are needed so that one step up finds the root below the item. Neither carries a
// subsearch result, so that step asks the root for its children instead of restoring a remembered
// list.
void QVZRMainItemListManager::setBrowsingRoot(const std::shared_ptr<QVZRItem> &item)
{
    m_browsingRootItemListMode = BrowsingMode;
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

// The chain starts with the item itself and goes outwards: a file in folder B in folder A gives
// file, B, A. It stops before the application's root item or at an item already in it, so parents
// that loop from A to B to A give A, B.
void QVZRMainItemListManager::showParentHierarchyForItem(const std::shared_ptr<QVZRItem> &item)
{
    ItemList chain;
    for (std::shared_ptr<QVZRItem> step = item; step && chain.size() < kMaximumParentChain;
         step = step->parentItem()) {
        if (std::dynamic_pointer_cast<QVZRZinnorRootItem>(step) || indexOfEqualItem(chain, step) >= 0)
            break;
        chain.append(step);
    }
    // The item alone has no parents to show, and a null item gives an empty chain; both leave the
    // list as it is.
    if (chain.size() < 2)
        return;
    // Browsing mode does not empty the path, so the old one is removed by hand; it would not lead
    // to this chain.
    focusedList().setBrowsingPath({});
    setItemListContent(chain, 0, BrowsingMode, true, QString(), true, false);
}

// Works out either a ready list or a parent whose children to show, along with the item to select
// there, then sets the content once at the end. The browsing path is adjusted on the way.
void QVZRMainItemListManager::showParentsOfSelectedItem(quint64 modifierFlags, bool subsearch, bool openItemList)
{
    namespace Flag = QVEventModifierFlag;
    std::shared_ptr<QVZRItem> item = selectedItem();
    // Other modifier bits are masked out, so that they do not stop Command from counting as held
    // alone. Option is tested below by its own bit and also works combined with others.
    const quint64 held = modifierFlags & (Flag::shift | Flag::control | Flag::option | Flag::command);
    if (held == Flag::command) {
        showParentHierarchyForItem(item);
        return;
    }

    QVZRItemListNavigator &navigator = focusedList();
    const QVZRItemListController &controller = navigator.itemListController();

    if ((modifierFlags & Flag::option) && item) {
        const QString path = item->path();
        if (!path.isEmpty()) {
            // Start afresh from the file itself, wherever it was listed.
            if (const std::shared_ptr<QVZRItem> fileItem = QVZRItem::itemWithPath(path, QString()))
                item = fileItem;
            // With the path empty, the code below takes the parent from the item itself.
            navigator.setBrowsingPath({});
        } else if (const std::shared_ptr<QVZRItem> parent = item->parentItem()) {
            const std::shared_ptr<QVZRDisplayContext> last = navigator.lastBrowsingPathComponent();
            const std::shared_ptr<QVZRItem> lastParent = last ? last->parentItem() : nullptr;
            // The path survives if its last component already leads to the item's parent;
            // otherwise it describes another place and moving up along it would end there.
            if (!lastParent || !(lastParent == parent || parent->isEqual(*lastParent)))
                navigator.setBrowsingPath({});
        }
    }

    QVZRItemListManagerDelegate *listDelegate = delegate();
    // A closed list with two or more rows is first shown at its present level; going up a level
    // takes an open list or one with fewer than two rows.
    const bool movingUp = (listDelegate && listDelegate->isItemListOpen()) || controller.numberOfItems() < 2;

    OptionalItemList readyList;
    std::shared_ptr<QVZRItem> parent;
    quint64 options = 0;
    std::shared_ptr<QVZRItem> itemToSelect = item;
    std::shared_ptr<QVZRDisplayContext> removed;
    // A copy, because components are removed from the navigator below while the count and the old
    // last component are still read from here.
    const QVZRItemListNavigator::BrowsingPath path = navigator.browsingPath();
    const qsizetype n = path.size();
    if (n == 0) {
        if (movingUp)
            parent = item ? item->parentItem() : nullptr;
        else
            readyList = controller.items();
    } else if (!movingUp) {
        parent = path.last()->parentItem();
        options = path.last()->options();
    } else if (n >= 2) {
        // With the path [root, A, B] the rows are B's children: A becomes the parent, B the item
        // to select, and [root, A] remains.
        parent = path.at(n - 2)->parentItem();
        options = path.at(n - 2)->options();
        itemToSelect = path.last()->parentItem();
        removed = path.last();
        navigator.removeLastBrowsingPathComponent();
    } else {
        const std::shared_ptr<QVZRItem> lastParent = path.last()->parentItem();
        removed = path.last();
        navigator.removeLastBrowsingPathComponent();
        // The list browsed from is already showing, so the next level up is the parent of the
        // selected item.
        if (isBrowsingRoot(lastParent)) {
            parent = item ? item->parentItem() : nullptr;
        } else {
            const ItemList parents = lastParent ? lastParent->parentItems() : ItemList();
            itemToSelect = lastParent;
            if (parents.size() < 2) {
                parent = parents.isEmpty() ? nullptr : parents.last();
            } else {
                // Several parents become the rows themselves, as no single one can be picked. The
                // item they belong to goes back on the path below, as the parent of this list.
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
            usedSubsearchResult = true;
        }
        // With no rows to show, the parent stands alone and is selected. Without a parent there is
        // no list, and the content stays unchanged.
        if (!list || list->isEmpty()) {
            list = parent ? OptionalItemList(ItemList{parent}) : std::nullopt;
            itemToSelect = parent;
        }
    }

    // An emptied path gets the parent of the new rows, so that refreshing and the next step up
    // know where they come from. The options go along, including the one for invisible files.
    if (navigator.browsingPath().isEmpty() && parent)
        navigator.appendBrowsingPathComponent(QVZRDisplayContext::displayContextWithParentItem(parent, options));

    if (!list)
        return;
    const qsizetype found = indexOfEqualItem(*list, itemToSelect);
    const qint64 mode = isBrowsingRoot(parent) ? m_browsingRootItemListMode : qint64(BrowsingMode);
    // The last argument keeps the parent's children just stored as subsearch items when a
    // remembered list is shown.
    setItemListContent(*list, found >= 0 ? found : 0, mode, openItemList, abbreviation, subsearch,
                       usedSubsearchResult);
    m_numberOfPreferredSubsearchItems = preferredCount;
}

void QVZRMainItemListManager::appendActionResultItemsToBrowsingPath(const ItemList &items)
{
    // The proxy pairs the item that ran with what it returned. The component goes on the source
    // list's path, whichever list is in front.
    appendItemToBrowsingPath(QVZRBrowsingProxyItem::proxyWithParentItem(selectedItem(), items), *m_sourceList, 0);
}

void QVZRMainItemListManager::setActionResultItems(const ItemList &items, qsizetype index, qint64 mode,
                                                   bool openItemList, bool subsearch)
{
    // Read before the send-to state is cleared below.
    const bool sendTo = isSendToInProgress();
    const qsizetype count = items.size();
    if (!openItemList && count == 0)
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->closeItemList();
    if (sendTo) {
        m_transientSendToSourceItem.reset();
        if (QVZRItemListManagerDelegate *listDelegate = delegate())
            listDelegate->setSendToTargetItem(nullptr, nullptr);
        // Emptying the targets takes them out of the front before the path is extended, so the
        // proxy is not made from the selected target.
        m_targetList->itemListController().setItems(ItemList(), 0);
        if (count == 0) {
            // No content is set in this case, so the selection is computed and the change
            // announced by hand, in that order, because listeners expect selectedItems() to be up
            // to date.
            recomputeSelectedItems();
            postFocusedContentDidChange();
            replaceSubsearchItems(std::nullopt);
            return;
        }
    } else if (count == 0) {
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

void QVZRMainItemListManager::refreshItemListContent()
{
    const std::shared_ptr<QVZRDisplayContext> context = displayContext();
    if (!context || !context->parentItem())
        return;
    // An item that no longer has children gives an empty list, which the other overload answers by
    // turning to the parents.
    refreshItemListContent(childrenOrDetailsOfItem(context->parentItem(), context->options(), nullptr)
                               .value_or(ItemList()));
}

void QVZRMainItemListManager::refreshItemListContent(const ItemList &items)
{
    preventShowingZinnorOnItemListContentChangeWhileExecutingBlock([&] {
        if (items.isEmpty()) {
            showParentsOfSelectedItem(0, false, false);
            return;
        }
        const qsizetype found = indexOfEqualItem(items, selectedItem());
        // When the selected item is gone its position is kept: with row 3 selected and its item
        // removed, row 3 of the new list is selected.
        const qsizetype index = found >= 0 ? found : indexOfSelectedItem();
        QVZRItemListManagerDelegate *listDelegate = delegate();
        // Mode, visibility and subsearch state carry over from the current list; a missing
        // delegate counts as a closed list.
        setItemListContent(items, index, m_itemListMode,
                           listDelegate && listDelegate->isItemListOpen(), QString(), isSubsearchInProgress(),
                           false);
    });
}
