// The main window's controller as the window and its input area call it: the
// window hands it every key, modifier change and double click, asks it how
// many result rows to show, whether to stay up after losing the focus, and
// tells it when text input ends. The controller also holds the item list
// manager whose rows the result list shows.
//
// The window makes its controller when it is set up, through the factory
// installed with setFactory(); the application shell installs the factory of
// its real controller at start-up. Until then the window gets this inert
// controller: it handles no key, keeps nothing up, shows at most the rows of
// the user default "ItemListVisibleRows" (7 when unset) and holds a plain item
// list manager. Main thread only.
#pragma once

#include "QVUserDefaults.h"
#include "QVZRDraggingInfo.h"
#include "QVZRItemListManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <memory>

class QMimeData;
class QWidget;
class QMenu;

namespace zinnor {

class QVZRWindow;
class QVZRItemListViewControllerDelegate;

class QVZRWindowDelegate
{
public:
    // Makes the controller of a window.
    using Factory = std::function<std::unique_ptr<QVZRWindowDelegate>(QVZRWindow &window)>;

    explicit QVZRWindowDelegate(QVZRWindow &window)
        : m_window(&window)
    { }
    virtual ~QVZRWindowDelegate() = default;

    // Installs the factory the next windows use (null: back to this class).
    static void setFactory(Factory factory) { installedFactory() = std::move(factory); }
    // The controller of the window, from the installed factory.
    static std::unique_ptr<QVZRWindowDelegate> delegateForWindow(QVZRWindow &window)
    {
        if (const Factory &factory = installedFactory())
            if (std::unique_ptr<QVZRWindowDelegate> delegate = factory(window))
                return delegate;
        return std::make_unique<QVZRWindowDelegate>(window);
    }

    QVZRWindow &window() const { return *m_window; }

    // The manager of the rows the result list shows.
    virtual QVZRItemListManager *itemListManager() { return &m_itemListManager; }
    // The result list's own delegate (rows, clicks, drags); null: the window
    // uses one that shows the item list manager's rows.
    virtual QVZRItemListViewControllerDelegate *itemListViewControllerDelegate() { return nullptr; }
    // The largest number of result rows to show.
    virtual qint64 maxVisibleItemListRows()
    {
        const QVariant rows
            = QVUserDefaults::standardUserDefaults().objectForKey(QStringLiteral("ItemListVisibleRows"));
        return rows.isValid() ? rows.toLongLong() : 7;
    }

    // The modifier keys, told for every event of the window.
    virtual void handleWindowFlagsChanged(Qt::KeyboardModifiers modifiers) { Q_UNUSED(modifiers) }
    // A key of the window; false lets the window handle it itself.
    virtual bool handleKeyDownEvent(QKeyEvent &event)
    {
        Q_UNUSED(event)
        return false;
    }
    virtual bool handleKeyUpEvent(QKeyEvent &event)
    {
        Q_UNUSED(event)
        return false;
    }
    // A shortcut (a key with Super or Control); true when it was handled.
    virtual bool performKeyEquivalent(QKeyEvent &event)
    {
        Q_UNUSED(event)
        return false;
    }
    // Escape in the text input field, which has no use for it, with the
    // modifier keys held.
    virtual void cancelOperation(Qt::KeyboardModifiers modifiers) { Q_UNUSED(modifiers) }
    // A double click in the window outside its views.
    virtual void doubleClick(QMouseEvent &event) { Q_UNUSED(event) }
    // Whether the window stays up although it lost the focus.
    virtual bool shouldPreserveActiveWindow() { return false; }
    // Told before the window removes the text input handler.
    virtual void windowWillDetachTextInputHandler() { }
    // Made once with the window manager: the list's first content.
    virtual void createInitialSelection() { }
    // Closes the result list and leaves the special lists (the window
    // manager calls it when the window hides).
    virtual void closeItemListAndResetMode() { }
    // Whether the abbreviation collector is collecting typed characters (a
    // search is pending).
    virtual bool isCollectingAbbreviations() { return false; }
    // The window became the key window; it lost the key status to the
    // window (null: another application's).
    virtual void windowDidGainFocus() { }
    virtual void windowDidLoseFocus(QWidget *newActiveWindow) { Q_UNUSED(newActiveWindow) }

    // Drags over the window and drops onto it (the inert controller refuses
    // every drag): the operation to show, and whether a drop was taken.
    virtual int draggingEntered(const QVZRDraggingInfo &info)
    {
        Q_UNUSED(info)
        return QVZRDraggingInfo::None;
    }
    virtual int draggingUpdated(const QVZRDraggingInfo &info)
    {
        Q_UNUSED(info)
        return QVZRDraggingInfo::None;
    }
    virtual void draggingExited() { }
    virtual void draggingEnded() { }
    virtual bool performDragOperation(const QVZRDraggingInfo &info)
    {
        Q_UNUSED(info)
        return false;
    }
    // A drag over a row of the result list (the row it lands on), and its drop.
    virtual void itemListValidateDrop(const QMimeData &data, qint64 row)
    {
        Q_UNUSED(data)
        Q_UNUSED(row)
    }
    virtual bool itemListAcceptDrop(const QMimeData &data, qint64 row)
    {
        Q_UNUSED(data)
        Q_UNUSED(row)
        return false;
    }

    // The input area's menus and drags. The action menu: the selected
    // item's entries at the top of the menu (null: a new menu); the caller
    // owns the result, null when there is none. The default has no entries.
    virtual QMenu *windowWillReturnContextMenu(QMenu *menu) { return menu; }
    // A drag of the selected items out of the input area begins: the item
    // that stands for them (null: no drag); and it ended with the action.
    virtual std::shared_ptr<QVZRItem> beginDraggingSelectedItems()
    {
        if (std::shared_ptr<QVZRItem> item = itemListManager()->multipleSelectionItem())
            return item;
        return itemListManager()->selectedItem();
    }
    virtual void noteDragOperationDidEnd(Qt::DropAction operation) { Q_UNUSED(operation) }

private:
    static Factory &installedFactory()
    {
        static Factory factory;
        return factory;
    }

    QVZRWindow *m_window;
    QVZRItemListManager m_itemListManager;
};

} // namespace zinnor
