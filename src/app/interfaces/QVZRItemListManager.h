// The main window's result list as the text input handlers see it: they put
// their result rows and suggestions into it, read its selection, and select
// rows. Changes of its selection and content are posted as notifications
// (object: the manager), which an attached handler observes.
//
// The application shell implements it for its window and gives it to each
// handler it attaches. The default is a plain list model that holds the
// suggestions and a selection, which is what a program without windows (and
// the tests) needs. Main thread only.
#pragma once

#include "QVNotificationCenter.h"

#include <QList>
#include <QString>
#include <memory>

class QVZRItem;

class QVZRItemListManager
{
public:
    using ItemList = QList<std::shared_ptr<QVZRItem>>;

    static QString focusedItemListSelectionDidChangeNotification()
    {
        return QStringLiteral("QVZRFocusedItemListSelectionDidChangeNotification");
    }
    static QString focusedItemListContentDidChangeNotification()
    {
        return QStringLiteral("QVZRFocusedItemListContentDidChangeNotification");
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
        QVNotificationCenter::defaultCenter().post(focusedItemListContentDidChangeNotification(), this);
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
        QVNotificationCenter::defaultCenter().post(focusedItemListContentDidChangeNotification(), this);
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
    // Selects a row (-1: none) and posts the selection change.
    virtual void selectItemAtIndex(qsizetype index)
    {
        m_selectedIndex = index >= 0 && index < m_items.size() && m_selectable ? index : -1;
        QVNotificationCenter::defaultCenter().post(focusedItemListSelectionDidChangeNotification(), this);
    }

    // What the result list's rows ask while they draw. The defaults stage
    // nothing, show the plain list (mode 0), enforce no subtitle and have no
    // item standing for several selected ones.

    // Whether the item is staged (collected for a multiple selection).
    virtual bool isStagedItem(const QVZRItem &item) const
    {
        Q_UNUSED(item)
        return false;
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
};
