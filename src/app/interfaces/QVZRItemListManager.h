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
