// The result list's model as the main window's controller keeps it. Every
// list shown under the input field is set through it: the ranked items of a
// search, the children of an item being browsed, the targets of a send-to,
// the result and suggestions of a text input handler, and lists shown over a
// text input. It keeps four lists side by side (QVZRItemListNavigator):
//
//   source             the main list: search results and what was browsed
//                      from them
//   target             the send-to targets while a send-to is in progress
//   text input overlay a list shown over a running text input
//   text input result  the attached handler's result or suggestions
//
// and puts one of them in front (the focused list): the overlay when it has
// items, else the text input result while it is set (an empty result counts),
// else the targets when there are any, else the source list. Only the
// focused list's changes are announced, through
// QVZRItemListManager::announcements() (with the manager as a
// QVZRItemListManager), after selectedItems() is up to date.
//
// It also keeps the abbreviation and list mode of the content, the staged
// items, the subsearch and send-to state, the content offered while changes
// are deferred, and the subtitles seen per title for the list's cells, and
// browses (children, parents, siblings, action results).
//
// The window's controller owns one manager and is its delegate, held weakly:
// once the delegate is gone its calls are skipped. The manager draws nothing.
// Main thread only.
#pragma once

#include "QVRange.h"
#include "QVZRItemListManager.h"
#include "QVZRItemListManagerDelegate.h"
#include "QVZRItemListNavigator.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

class QVZRDisplayContext;

class QVZRMainItemListManager : public QObject, public QVZRItemListManager
{
    Q_OBJECT
public:
    enum Mode : qint64 {
        DefaultMode = 0,
        BrowsingMode = 1,
        RecentItemsMode = 2,
        RunningApplicationsMode = 3,
        ClipboardHistoryMode = 4,
        SnippetsMode = 5,
        EmojiMode = 6,
        SendToTransientSourceMode = 7,
    };

    // A list that may be absent ("nil"), which differs from an empty one for
    // the text input result, the subsearch items and the deferred items.
    using OptionalItemList = std::optional<ItemList>;

    explicit QVZRMainItemListManager(QVZRItemListManagerDelegate *delegate = nullptr);
    ~QVZRMainItemListManager() override;

    // How non-empty content brings up a hidden window; the window manager's
    // showZinnorWindow() unless replaced (tests replace it).
    void setShowZinnorWindowHook(std::function<void()> hook) { m_showZinnorWindow = std::move(hook); }

    // The manager the focused list's announcements carry.
    const QVZRItemListManager *notificationObject() const { return this; }

    // ------------------------------------------------------------------
    // The focused list and its selection.

    ItemList items() const override;
    qsizetype numberOfItems() const override;
    qsizetype indexOfSelectedItem() const override;
    std::shared_ptr<QVZRItem> selectedItem() const override;
    void selectItemAtIndex(qsizetype index) override;
    void selectItemByOffset(qint64 offset);
    void selectNextItem();
    void selectPreviousItem();
    void selectNextItemWrapAround();
    void selectPreviousItemWrapAround();
    void selectNextItemWrappingAround() { selectNextItemWrapAround(); }
    void selectFirstItem();
    void selectLastItem();
    void replaceSelectedItemWithItems(const ItemList &items);

    // The path of the selected item; the paths of multipleSelectionItem().
    QString selectedPath() const;
    QStringList selectedPaths() const;
    // The transient send-to source when there is one, else the source
    // list's selected item (also while another list is in front).
    std::shared_ptr<QVZRItem> selectedSourceItem() const override;
    // The last component of the focused list's browsing path, null when the
    // path is empty.
    std::shared_ptr<QVZRDisplayContext> displayContext() const;
    quint64 displayContextOptions() const override;
    // Two or more items, or one that is not a placeholder (single-item
    // behaviour 2); never for an empty list.
    bool allowsSelectionChanges() const;

    QString abbreviation() const override { return m_abbreviation; }
    void setAbbreviation(const QString &abbreviation) override { m_abbreviation = abbreviation; }
    void resetAbbreviation() override { m_abbreviation = QString(); }
    qint64 itemListMode() const override { return m_itemListMode; }
    // Stores the mode only.
    void setItemListMode(qint64 mode) { m_itemListMode = mode; }

    // ------------------------------------------------------------------
    // Content of the focused list. The index is brought into range by the
    // list (-1 selects the first item, past the end the last); the browsing
    // path is emptied unless the mode is 1 (browsing). Without the open flag
    // the list closes; with it the list opens after the delay (seconds;
    // negative: on key release). An item alone decides itself whether its
    // list opens (single-item behaviour 1 opens, 2 never does).

    void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList, double delay, const QString &abbreviation, bool subsearch, bool preserveSubsearchItems);
    void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList,
                            const QString &abbreviation, bool subsearch, bool preserveSubsearchItems);
    void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList) override;
    // The full list of a subsearch back in place: the current mode and
    // visibility, the subsearch kept.
    void setItemListContent(const ItemList &items, qsizetype selectedIndex) override;
    // The item alone, mode 0, the list closed and the path emptied.
    void setItemListContentToSingleItem(const std::shared_ptr<QVZRItem> &item) override;
    // Content set while the block runs never brings up a hidden window
    // (opening the list still does). Calls nest.
    void preventShowingZinnorOnItemListContentChangeWhileExecutingBlock(const std::function<void()> &block);
    bool isPreventingShowingZinnorOnItemListContentChange() const { return m_preventShowingDepth > 0; }

    // While both flags are set, content set through any operation is only
    // kept as deferredItems(); requesting deferral (or ending it) discards
    // what was kept.
    void allowDeferredItemListContentChanges(bool allow) { m_allowDeferredItemListContentChanges = allow; }
    void deferItemListContentChanges(bool defer);
    // None when nothing was deferred; deferredItems() answers it as a list.
    const OptionalItemList &optionalDeferredItems() const { return m_deferredItems; }
    ItemList deferredItems() const override { return m_deferredItems.value_or(ItemList()); }

    // ------------------------------------------------------------------
    // Text input: the handler's result (an item is always selected) or
    // suggestions (nothing selected at first; none when not selectable), and
    // a list shown over the text input.

    // Ends any subsearch and puts an empty result in front: no rows, the
    // list closed.
    void beginTextInput() override;
    // Removes the overlay and the result; the targets or the source list
    // come back to the front.
    void endTextInput() override;
    void setTextInputResult(const ItemList &items) override;
    void setTextInputSuggestions(const ItemList &items, bool selectable) override;
    void setTextInputOverlay(const ItemList &items, qsizetype index, qint64 mode);
    // Removes the overlay; with restore the list keeps the visibility it had
    // before the overlay came.
    void resetTextInputOverlayAndRestoreVisibility(bool restore);
    void resetTextInputOverlayAndRestoreVisibility() override { resetTextInputOverlayAndRestoreVisibility(true); }
    bool isShowingTextInputOverlay() const override;
    bool isShowingTextInputResult() const override;
    bool isShowingTextInputSuggestions() const override;
    bool isShowingTextInputResultOrSuggestions() const override;

    // ------------------------------------------------------------------
    // Subsearch: a search within a list of items (the children browsed
    // into); those items are kept while it runs.

    // No argument ends the subsearch and shows the full list again with the
    // selected item still selected; the list already kept changes nothing;
    // any other list is kept for the caller to search in.
    void performSubsearchWithinItems(const OptionalItemList &items);
    void performSubsearchWithinItems(const ItemList &items) { performSubsearchWithinItems(OptionalItemList(items)); }
    void resetSubsearch() override { performSubsearchWithinItems(std::nullopt); }
    ItemList subsearchItems() const override { return m_subsearchItems.value_or(ItemList()); }
    bool isSubsearchInProgress() const override { return m_subsearchItems.has_value(); }
    // How many leading subsearch items the browsed item declared preferred.
    qsizetype numberOfPreferredSubsearchItems() const override { return qsizetype(m_numberOfPreferredSubsearchItems); }

    // ------------------------------------------------------------------
    // Send-to: the targets offered for the source item (the selected item,
    // or a transient source that is in no list).

    // One target keeps the list closed, two or more open it; mode 7 with a
    // transient source, else 0 with an abbreviation and 1 without.
    void setSendToTargetItems(const ItemList &targets, const std::shared_ptr<QVZRItem> &transientSourceItem,
                              const QString &abbreviation, bool subsearch);
    void setSendToTargetItems(const ItemList &targets, const QString &abbreviation);
    void resetSendTo() override;
    bool isSendToInProgress() const override;
    std::shared_ptr<QVZRItem> transientSendToSourceItem() const { return m_transientSendToSourceItem; }

    // ------------------------------------------------------------------
    // Staging: items collected, in order and each once, for an action on
    // several items. A multiple-selection item stands for its parts. During a
    // send-to only items opened by one handler class that takes an argument
    // can be staged; while suggestions are shown nothing can.

    void stageItems(const ItemList &items) override;
    void stageItem(const std::shared_ptr<QVZRItem> &item) override;
    void stageSelectedItem() override;
    void stageAllItems();
    void unstageItems(const ItemList &items);
    void unstageItem(const std::shared_ptr<QVZRItem> &item) override;
    void unstageSelectedItem();
    // Unstages all and counts a use of staging in the habits.
    void unstageAllItems() override;
    // Unstages all without counting.
    void dismissStagedItems() override;
    void toggleStagingOfSelectedItem() override;
    // Whether every part of the item is staged (also for an empty
    // selection).
    bool isStagedItem(const QVZRItem &item) const override;
    bool isStagedItem(const std::shared_ptr<QVZRItem> &item) const;
    ItemList stagedItems() const override { return m_stagedItems; }
    // 0 when nothing is staged, else the count of selectedItems().
    qsizetype numberOfStagedItems() const override;
    // What an action acts on: the staged items, then (with nothing staged,
    // or with "ImplicitStagingOfSelectedItem" on) the selected item's parts
    // not staged already.
    ItemList selectedItems() const override { return m_selectedItems; }
    // The item standing for selectedItems(): the item itself for one, a
    // multiple selection for more; null when nothing is selected.
    std::shared_ptr<QVZRItem> multipleSelectionItem() const override;

    // ------------------------------------------------------------------
    // Subtitles: rows titled alike whose discriminator is equal show their
    // subtitles when those differ. Answers hold for the current content.

    bool itemListItemShouldEnforceDisplayOfSubtitle(const QVZRItem &item, const QString &subtitle,
                                                    const QString &title) override;
    // Asks for each item of the focused list in the range, so that the first
    // of several rows titled alike answers as the later ones do.
    void precalculateEnforcedDisplayOfSubtitlesForItemsInRange(QVRange range);
    void precalculateEnforcedDisplayOfSubtitlesForItemsInRange(qsizetype location, qsizetype length) override
    {
        precalculateEnforcedDisplayOfSubtitlesForItemsInRange(QVRange{location, length});
    }

    // ------------------------------------------------------------------
    // Browsing. Browse options: 0x40
    // invisible files as well, 0x100 the item's information, 0x200 the
    // selected items. Modifier flags are event modifier flags
    // (QVEventModifierFlag).

    // Shows the children (or information, or selected items) of the item in
    // the focused list, one level deeper; false when there are none.
    bool showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options, bool subsearch) override;
    // One level up; Command alone shows the item's chain of parents, Option
    // starts from the folder of the item's file.
    void showParentsOfSelectedItem(quint64 modifierFlags, bool subsearch, bool openItemList);
    // The item among its parent's children, selected.
    void showSiblingsOfItem(const std::shared_ptr<QVZRItem> &item, bool openItemList, bool resetBrowsingPath);
    // Makes the focused path lead from a root holding the item to the item;
    // the caller shows its content.
    void setBrowsingRoot(const std::shared_ptr<QVZRItem> &item);
    // Records that the selected item's action returned the items, so that
    // moving up returns to the item that ran.
    void appendActionResultItemsToBrowsingPath(const ItemList &items);
    // Shows what an action returned in the source list, ending a send-to.
    void setActionResultItems(const ItemList &items, qsizetype index, qint64 mode, bool openItemList,
                              bool subsearch);
    // The children of the focused list's parent again.
    void refreshItemListContent();
    // New items for the focused list, the selected item kept selected;
    // an empty list moves one level up.
    void refreshItemListContent(const ItemList &items) override;

    // The four lists (for the controller's views and for tests).
    QVZRItemListNavigator &sourceList() const { return *m_sourceList; }
    QVZRItemListNavigator &targetList() const { return *m_targetList; }
    QVZRItemListNavigator &textInputOverlayList() const { return *m_textInputOverlayList; }
    QVZRItemListNavigator &textInputResultList() const { return *m_textInputResultList; }
    // The list in front.
    QVZRItemListNavigator &focusedList() const;

signals:
    // The staged items changed (also when a change left them as they were).
    void stagedItemsChanged();
    // selectedItems() was computed again.
    void selectedItemsChanged();

private:
    // The one step every content change goes through.
    struct Content
    {
        OptionalItemList items;
        QVZRItemListNavigator *navigator = nullptr;
        qsizetype index = 0;
        qint64 mode = DefaultMode;
        bool open = false;
        double delay = 0;
        QString abbreviation;
        bool subsearch = false;
        bool preserveSubsearchItems = false;
        bool resetBrowsingPath = false;
    };
    void setContent(const Content &content);

    void itemListControllerDidChange(const void *sender, bool content);
    void postFocusedContentDidChange();
    void postFocusedSelectionDidChange();
    void replaceSubsearchItems(const OptionalItemList &items);
    void setTextInputResult(const ItemList &items, bool asSuggestions, bool selectable);
    // A staged-items change: the edit, the signal, then selectedItems().
    void changeStagedItems(const std::function<void()> &change);
    void recomputeSelectedItems();
    static ItemList unwrappedItems(const std::shared_ptr<QVZRItem> &item);
    bool stagedItemsContain(const QVZRItem &item) const;
    QVZRItemListManagerDelegate *delegate() const { return m_delegate.lock().get(); }

    // Browsing steps.
    OptionalItemList childrenOrDetailsOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options,
                                             quint64 *preferredCount);
    void appendItemToBrowsingPath(const std::shared_ptr<QVZRItem> &item, QVZRItemListNavigator &navigator,
                                  quint64 options);
    void showParentHierarchyForItem(const std::shared_ptr<QVZRItem> &item);

    std::unique_ptr<QVZRItemListNavigator> m_sourceList;
    std::unique_ptr<QVZRItemListNavigator> m_targetList;
    std::unique_ptr<QVZRItemListNavigator> m_textInputOverlayList;
    std::unique_ptr<QVZRItemListNavigator> m_textInputResultList;
    // The text input result list's items are set (possibly empty).
    bool m_textInputResultIsSet = false;
    QString m_abbreviation;
    OptionalItemList m_deferredItems;
    OptionalItemList m_subsearchItems;
    ItemList m_stagedItems;
    quint64 m_numberOfPreferredSubsearchItems = 0;
    qint64 m_itemListMode = DefaultMode;
    qint64 m_browsingRootItemListMode = DefaultMode;
    qint64 m_preOverlayItemListMode = DefaultMode;
    bool m_preOverlayItemListWasOpen = false;
    bool m_isShowingTextInputSuggestions = false;
    bool m_allowDeferredItemListContentChanges = false;
    bool m_deferItemListContentChanges = false;
    // Nested blocks that keep the window from showing; a counter, so that
    // an inner block's end does not lift the outer block's prevention.
    int m_preventShowingDepth = 0;
    std::weak_ptr<QVZRItemListManagerDelegate> m_delegate;
    // Title key → the subtitles seen for it.
    QHash<QString, QSet<QString>> m_enforcedSubtitleDisplayInfo;
    std::shared_ptr<QVZRItem> m_transientSendToSourceItem;
    ItemList m_selectedItems;
    std::function<void()> m_showZinnorWindow;
};

} // namespace zinnor
