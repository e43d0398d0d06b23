// A diagnostic window that lists items and browses through them: a developer
// reaches it through sharedInstance() (no command, menu or key of the program
// opens it) and shows the children of an item, then walks the item tree with
// the arrow keys.
//
// The table has one row per item; each column shows the item's value for the
// property that is the column's identifier ("displayName",
// "tableDetailsString" in the item's table text colour, "className",
// "itemIdentifier"). Below it the inspector text says "No items selected",
// the selected item's inspector details, or "%1 items selected".
//
// Keys on the table: Right shows the children of the one selected item, Space
// shows them with the browse options of a subsearch (0x20); an item without
// children beeps. Left goes up: the parents of the one selected item when it
// has two or more, the siblings of its one parent with that parent selected,
// and a beep without a parent. Every other key is the table's.
//
// Main thread only; the window lives until the process ends.
#pragma once

#include "QVZRItem.h"

#include <QObject>
#include <functional>
#include <memory>

class QKeyEvent;
class QLabel;
class QTableView;
class QWidget;

namespace zinnor {

class QVZRItemListPreview : public QObject
{
    Q_OBJECT
public:
    // The one preview, made on first use.
    static QVZRItemListPreview &sharedInstance();

    // The browse options of the Space key: those of a subsearch.
    static constexpr quint64 spaceBrowseOptions = 0x20;

    // Shows the item's children, with its name as the window title.
    void showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, quint64 browseOptions = 0);
    // Shows the items, selects the given one (the first row when it is null
    // or not listed), scrolls it into view, sets the title and brings the
    // window to the front.
    void showItems(const QVZRItemList &items, const QString &title,
                   const std::shared_ptr<QVZRItem> &selected = nullptr);
    // Makes the table's window the active one, in front.
    void activateTableWindow();

    const QVZRItemList &items() const { return m_items; }
    QVZRItemList selectedItems() const;
    QWidget *window() const { return m_window.get(); }
    QTableView *tableView() const { return m_tableView; }
    QLabel *inspectorTextField() const { return m_inspectorTextField; }

    // The beep of a key that leads nowhere; the desktop's by default. Tests
    // install their own (null: back to the desktop's).
    static void setBeepHandler(std::function<void()> handler);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Model;

    QVZRItemListPreview();
    ~QVZRItemListPreview() override;

    // Whether the key was the preview's.
    bool keyDown(const QKeyEvent &event);
    void showChildrenOfSelectedItem(quint64 browseOptions);
    void showParentsOfSelectedItem();
    void updateInspector();

    QVZRItemList m_items;
    std::unique_ptr<QWidget> m_window;
    QTableView *m_tableView = nullptr;
    QLabel *m_inspectorTextField = nullptr;
    Model *m_model = nullptr;
};

} // namespace zinnor
