// The main window's result list as the text input handlers and the window
// controller's key handling, staging and habit registration see it: the
// handlers put their result rows and suggestions into it, read its selection
// and select rows; the keys stage items and ask about subsearch and send-to.
// Changes of its selection and content are told through announcements(),
// with the manager, which an attached handler follows.
//
// The application shell implements it for its window and gives it to each
// handler it attaches. The default is a plain list model that holds the
// suggestions and a selection, which is what a program without windows (and
// the tests) needs. Main thread only.
#pragma once

#include "QVZRItem.h"

#include <QList>
#include <QObject>
#include <QString>
#include <algorithm>
#include <memory>

namespace zinnor {

class QVZRDisplayContext;
class QVZRItem;
class QVZRItemListManager;

// One object for every list manager: a handler or search follows the list
// it is given, which tests (and the text input handlers' own lists) replace,
// and the window's controller is made before its manager tells anything.
class QVZRItemListAnnouncements : public QObject
{
    Q_OBJECT
signals:
    // The selection, or the content, of the manager's focused list changed.
    void focusedItemListSelectionDidChange(const QVZRItemListManager *manager);
    void focusedItemListContentDidChange(const QVZRItemListManager *manager);
};

class QVZRItemListManager
{
public:
    using ItemList = QList<std::shared_ptr<QVZRItem>>;

    // Where the changes of every manager's focused list are told.
    static QVZRItemListAnnouncements &announcements()
    {
        // Lives until the process ends, like the managers' users.
        static auto *announcements = new QVZRItemListAnnouncements;
        return *announcements;
    }

    QVZRItemListManager() = default;
    virtual ~QVZRItemListManager() = default;

    // Shows the items as the text input handler's result or suggestions,
    // nothing selected.
    virtual void setTextInputSuggestions(const ItemList &items, bool selectable)
    {
        m_items = items;
        m_selectable = selectable;
        m_showingSuggestions = true;
        m_selectedIndex = -1;
        emit announcements().focusedItemListContentDidChange(this);
    }
    // Shows the items as the text input handler's result, the first
    // selected.
    virtual void setTextInputResult(const ItemList &items)
    {
        m_items = items;
        m_showingSuggestions = false;
        m_selectedIndex = items.isEmpty() ? -1 : 0;
        emit announcements().focusedItemListContentDidChange(this);
    }
    // Shows the items as the list's content with the row selected (-1:
    // none), in the list mode; opens the result list when asked. The default
    // keeps the items and the selection.
    virtual void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList)
    {
        Q_UNUSED(mode)
        Q_UNUSED(openItemList)
        m_items = items;
        m_showingSuggestions = false;
        m_selectedIndex = index >= 0 && index < m_items.size() ? index : -1;
        emit announcements().focusedItemListContentDidChange(this);
    }

    // Ends any subsearch and clears the text input result.
    virtual void beginTextInput() { clearTextInputResult(); }
    // Removes the text input result or suggestions.
    virtual void endTextInput() { clearTextInputResult(); }

    virtual bool isShowingTextInputResult() const { return false; }
    virtual bool isShowingTextInputSuggestions() const { return m_showingSuggestions; }

    virtual ItemList items() const { return m_items; }
    virtual std::shared_ptr<QVZRItem> selectedItem() const
    {
        return m_selectedIndex >= 0 && m_selectedIndex < m_items.size() ? m_items.at(m_selectedIndex) : nullptr;
    }
    // The selected row, -1 when none.
    virtual qsizetype indexOfSelectedItem() const { return m_selectedIndex; }
    // Selects a row (-1: none) and tells of the selection change.
    virtual void selectItemAtIndex(qsizetype index)
    {
        m_selectedIndex = index >= 0 && index < m_items.size() && m_selectable ? index : -1;
        emit announcements().focusedItemListSelectionDidChange(this);
    }

    // What the result list's rows ask while they draw. The defaults show the
    // plain list (mode 0), enforce no subtitle and have no
    // item standing for several selected ones.

    // Whether the item is staged (collected for a multiple selection).
    virtual bool isStagedItem(const QVZRItem &item) const
    {
        return std::any_of(m_staged.cbegin(), m_staged.cend(),
                           [&](const std::shared_ptr<QVZRItem> &staged) { return staged.get() == &item; });
    }
    // The kind of list shown; in mode 5 rows show no subtitles.
    virtual qint64 itemListMode() const { return 0; }
    // Asked for every row drawn outside mode 5, with the row's subtitle and
    // plain title; the manager records the subtitle and answers whether the
    // row must show it.
    virtual bool itemListItemShouldEnforceDisplayOfSubtitle(const QVZRItem &item, const QString &subtitle,
                                                            const QString &title)
    {
        Q_UNUSED(item)
        Q_UNUSED(subtitle)
        Q_UNUSED(title)
        return false;
    }
    // The item standing for the selected items, drawn on a drag whose rows
    // are not all visible; null for none.
    virtual std::shared_ptr<QVZRItem> multipleSelectionItem() const { return nullptr; }

    // ------------------------------------------------------------------
    // What the window controller's key handling, staging and habit
    // registration use. The default is a plain list without subsearch or
    // send-to, whose staged items are kept in a list of their own.

    // Shows the items as the list's content, the row selected (-1: none).
    virtual void setItemListContent(const ItemList &items, qsizetype selectedIndex)
    {
        m_items = items;
        m_selectable = true;
        m_showingSuggestions = false;
        m_selectedIndex = selectedIndex >= 0 && selectedIndex < items.size() ? selectedIndex : -1;
        emit announcements().focusedItemListContentDidChange(this);
    }
    // The same items in a new order; the selected item stays selected.
    virtual void refreshItemListContent(const ItemList &items)
    {
        const std::shared_ptr<QVZRItem> selected = selectedItem();
        setItemListContent(items, selected ? items.indexOf(selected) : -1);
    }
    // Shows the item alone, selected.
    virtual void setItemListContentToSingleItem(const std::shared_ptr<QVZRItem> &item)
    {
        setItemListContent(item ? ItemList{item} : ItemList{}, 0);
    }
    virtual qsizetype numberOfItems() const { return items().size(); }

    // The abbreviation the list was searched with; null when none.
    virtual QString abbreviation() const { return m_abbreviation; }
    virtual void setAbbreviation(const QString &abbreviation) { m_abbreviation = abbreviation; }
    virtual void resetAbbreviation() { m_abbreviation = QString(); }

    // A subsearch shows the children of an item (list mode 7 keeps it on
    // Escape); its items are all the children, the list may show fewer.
    virtual bool isSubsearchInProgress() const { return !m_subsearchItemsOfOpening.isEmpty(); }
    virtual ItemList subsearchItems() const { return m_subsearchItemsOfOpening; }
    virtual void resetSubsearch() { m_subsearchItemsOfOpening.clear(); }
    // Shows the item's children as a subsearch with the browse options;
    // false when it has none (nothing changes). The default shows them as a
    // browsed list.
    virtual bool showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, quint64 options, bool subsearch)
    {
        if (!item)
            return false;
        const ItemList children = item->children(options);
        if (children.isEmpty())
            return false;
        setItemListContent(children, 0, 1, true);
        if (subsearch)
            m_subsearchItemsOfOpening = children;
        return !children.isEmpty();
    }
    // A send-to chooses a target for the source item.
    virtual bool isSendToInProgress() const { return !m_sendToTargets.isEmpty(); }
    virtual void resetSendTo()
    {
        m_sendToTargets.clear();
        m_transientSource.reset();
        m_sendToSource.reset();
    }
    // The item whose targets are shown while sending, else the selected item.
    virtual std::shared_ptr<QVZRItem> selectedSourceItem() const
    {
        return isSendToInProgress() ? m_sendToSource : selectedItem();
    }
    // The options of the list's display context (0x200: a list of staged items).
    virtual quint64 displayContextOptions() const { return 0; }
    // A text input overlay over the list, and the text input's own rows.
    virtual bool isShowingTextInputOverlay() const { return false; }
    virtual void resetTextInputOverlayAndRestoreVisibility() { }
    virtual bool isShowingTextInputResultOrSuggestions() const
    {
        return isShowingTextInputResult() || isShowingTextInputSuggestions();
    }

    // Staging: items collected for a multiple selection.
    virtual qsizetype numberOfStagedItems() const { return m_staged.size(); }
    virtual void stageItem(const std::shared_ptr<QVZRItem> &item)
    {
        if (item && !isStagedItem(*item))
            m_staged.append(item);
    }
    virtual void unstageItem(const std::shared_ptr<QVZRItem> &item)
    {
        m_staged.removeIf([&](const std::shared_ptr<QVZRItem> &staged) { return staged == item; });
    }
    virtual void stageItems(const ItemList &items)
    {
        for (const std::shared_ptr<QVZRItem> &item : items)
            stageItem(item);
    }
    virtual void stageSelectedItem() { stageItem(selectedItem()); }
    // Stages the selected item, or unstages it when it is staged.
    virtual void toggleStagingOfSelectedItem()
    {
        const std::shared_ptr<QVZRItem> item = selectedItem();
        if (item && isStagedItem(*item))
            unstageItem(item);
        else
            stageItem(item);
    }
    // Unstage all; dismissing counts the habits of the staging as well.
    virtual void unstageAllItems() { m_staged.clear(); }
    virtual void dismissStagedItems() { unstageAllItems(); }
    virtual ItemList stagedItems() const { return m_staged; }

    // ------------------------------------------------------------------
    // What the abbreviation search uses. The defaults are those of a plain
    // list without subsearch or send-to.

    // Shows the search result (or other content) with the row selected, in
    // the list mode, with the abbreviation it was found for; the list opens
    // after the delay when asked (a negative delay: when the key that changed
    // the abbreviation is released). With subsearch the items become the
    // subsearch's items; with preserveSubsearchItems a running subsearch goes
    // on over its own items.
    virtual void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList,
                                    double afterDelay, const QString &abbreviation, bool subsearch,
                                    bool preserveSubsearchItems)
    {
        Q_UNUSED(afterDelay)
        Q_UNUSED(subsearch)
        Q_UNUSED(preserveSubsearchItems)
        setItemListContent(items, index, mode, openItemList);
        setAbbreviation(abbreviation);
    }
    // How many leading items of the subsearch items their item declared
    // preferred; the search ranks them among themselves, before the rest.
    virtual qsizetype numberOfPreferredSubsearchItems() const { return 0; }
    // Makes the items the targets of a send-to (null abbreviation: none).
    virtual void setSendToTargetItems(const ItemList &items, const QString &abbreviation)
    {
        setItemListContent(items, 0);
        setAbbreviation(abbreviation);
    }

    // Opening items: what the controller asks while an item opens and when
    // it shows what the item returned. The defaults are a plain list: the
    // deferral keeps what is set meanwhile, siblings are the item's own,
    // send-to targets and results replace the content.

    // While deferral is requested (and allowed, which a scripted selection
    // does), content set on the list is kept aside as the deferred items
    // instead of being shown. Requesting or ending it drops them.
    virtual void deferItemListContentChanges(bool defer)
    {
        m_deferRequested = defer;
        m_deferredItems.clear();
    }
    virtual void allowDeferredItemListContentChanges(bool allow) { m_deferAllowed = allow; }
    virtual ItemList deferredItems() const { return m_deferredItems; }
    // The context the list's items are shown in (the browsed item), null at
    // the top.
    virtual std::shared_ptr<QVZRDisplayContext> displayContext() const { return nullptr; }
    // An opened item's returned items as the new content.
    virtual void setActionResultItems(const ItemList &items, qsizetype index, qint64 mode, bool openItemList,
                                      bool subsearch)
    {
        if (deferContent(items) || items.isEmpty())
            return;
        m_subsearchItemsOfOpening = subsearch ? items : ItemList();
        setItemListContent(items, index, mode, openItemList);
    }
    // The items become the targets the selected item (or the transient
    // source, which is in no list) can be sent to.
    virtual void setSendToTargetItems(const ItemList &targets, const std::shared_ptr<QVZRItem> &transientSource,
                                      const QString &abbreviation, bool subsearch)
    {
        Q_UNUSED(abbreviation)
        if (deferContent(targets))
            return;
        m_sendToSource = transientSource ? transientSource : selectedSourceItem();
        m_sendToTargets = targets;
        m_transientSource = transientSource;
        m_subsearchItemsOfOpening = subsearch ? targets : ItemList();
        setItemListContent(targets, 0, transientSource ? 7 : 1, targets.size() > 1);
    }
    // The item among its siblings (the list mode is browsing).
    virtual void showSiblingsOfItem(const std::shared_ptr<QVZRItem> &item, bool openItemList, bool resetBrowsingPath);
    // The returned items become a step of the browsing path.
    virtual void appendActionResultItemsToBrowsingPath(const ItemList &items) { Q_UNUSED(items) }
    // The selected item gives way to the items, which take its row.
    virtual void replaceSelectedItemWithItems(const ItemList &replacement)
    {
        const qsizetype index = indexOfSelectedItem();
        if (index < 0)
            return;
        ItemList list = items();
        list.remove(index);
        for (qsizetype i = 0; i < replacement.size(); ++i)
            list.insert(index + i, replacement.at(i));
        setItemListContent(list, index);
    }
    // Drops the text input overlay; the list's visibility before it is
    // restored only when asked (not when the list has closed already).
    virtual void resetTextInputOverlayAndRestoreVisibility(bool restoreVisibility)
    {
        Q_UNUSED(restoreVisibility)
        resetTextInputOverlayAndRestoreVisibility();
    }
    // The rows about to be drawn decide together which must show subtitles.
    virtual void precalculateEnforcedDisplayOfSubtitlesForItemsInRange(qsizetype location, qsizetype length)
    {
        Q_UNUSED(location)
        Q_UNUSED(length)
    }
    // What the selection from outside (scripts, the clipboard, drops) uses.
    // The default keeps no deferred content and no subsearch.

    // The content with the abbreviation (null: none), as a subsearch within
    // the items or not, keeping the items of a running subsearch or not.
    virtual void setItemListContent(const ItemList &items, qsizetype index, qint64 mode, bool openItemList,
                                    const QString &abbreviation, bool subsearch, bool preserveSubsearchItems)
    {
        Q_UNUSED(subsearch)
        Q_UNUSED(preserveSubsearchItems)
        setItemListContent(items, index, mode, openItemList);
        if (abbreviation.isNull())
            resetAbbreviation();
        else
            setAbbreviation(abbreviation);
    }

    // Item commands and menus: the selection the commands act on, and the
    // staging and showing they ask for. The defaults suit the plain list.

    // The items an action acts on: the staged items, then the selected one.
    virtual ItemList selectedItems() const
    {
        ItemList items = stagedItems();
        if (const std::shared_ptr<QVZRItem> selected = selectedItem(); selected && !items.contains(selected))
            items.append(selected);
        return items;
    }
    // The selected item's path (null when none).
    virtual QString selectedPath() const
    {
        const std::shared_ptr<QVZRItem> selected = selectedItem();
        return selected ? selected->path() : QString();
    }
    // The paths of the items an action acts on.
    virtual QStringList selectedPaths() const
    {
        QStringList paths;
        const ItemList selection = selectedItems();
        for (const std::shared_ptr<QVZRItem> &item : selection)
            paths += item->paths();
        return paths;
    }
    virtual void stageAllItems() { stageItems(items()); }
    virtual void unstageSelectedItem() { unstageItem(selectedItem()); }
    virtual void unstageItems(const ItemList &items)
    {
        for (const std::shared_ptr<QVZRItem> &item : items)
            unstageItem(item);
    }

private:
    void clearTextInputResult()
    {
        m_items.clear();
        m_showingSuggestions = false;
        m_selectedIndex = -1;
    }

    ItemList m_items;
    bool m_selectable = true;
    bool m_showingSuggestions = false;
    qsizetype m_selectedIndex = -1;
    QString m_abbreviation;
    ItemList m_staged;

    // Opening items (the default list).
    bool deferContent(const ItemList &items)
    {
        if (!(m_deferRequested && m_deferAllowed))
            return false;
        m_deferredItems = items;
        return true;
    }
    bool m_deferRequested = false;
    bool m_deferAllowed = false;
    ItemList m_deferredItems;
    ItemList m_sendToTargets;
    std::shared_ptr<QVZRItem> m_transientSource;
    std::shared_ptr<QVZRItem> m_sendToSource;
    ItemList m_subsearchItemsOfOpening;
};

inline void QVZRItemListManager::showSiblingsOfItem(const std::shared_ptr<QVZRItem> &item, bool openItemList,
                                                    bool resetBrowsingPath)
{
    Q_UNUSED(resetBrowsingPath)
    if (!item)
        return;
    ItemList siblings = item->siblings(0);
    if (siblings.isEmpty())
        siblings = {item};
    qsizetype index = siblings.indexOf(item);
    if (index < 0)
        index = std::find_if(siblings.cbegin(), siblings.cend(),
                             [&](const std::shared_ptr<QVZRItem> &sibling) { return sibling->isEqual(*item); })
            - siblings.cbegin();
    setItemListContent(siblings, index < siblings.size() ? index : 0, 1, openItemList);
}

} // namespace zinnor
