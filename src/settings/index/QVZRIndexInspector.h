// The item pane of the index window: a table of the items of the rules
// selected in the sidebar (name with the alias the user gave, details,
// enabled), sorted by header clicks and filtered by the window's search
// string, with the summary the window's bottom bar shows. Through its table
// controller (QVZRTableController) the user renames, enables and disables
// items, undoably; it copies items, and deletes and pastes into lists edited
// by hand. Main thread only.
#pragma once

#include "QVZRItem.h"
#include "QVZRTableController.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <functional>
#include <memory>
#include <utility>

class QLabel;
class QMenu;
class QStackedWidget;
class QTextBrowser;
class QWidget;

namespace zinnor {

class QVPasteboard;
class QVZRIndexWindowController;
class QVZRIndexingRule;
class QVZRTableView;
struct QVZRModelObjectsChange;

class QVZRIndexInspector : public QObject, public QVZRTableControllerDelegate
{
    Q_OBJECT
public:
    explicit QVZRIndexInspector(QVZRIndexWindowController *controller);
    ~QVZRIndexInspector() override;

    QWidget *view() const { return m_view; }
    QVZRTableView *tableView() const { return m_table; }
    QVZRTableController *tableController() const { return m_tableController; }

    // Shows the rules' items with the first row selected (nothing changes
    // for the same rules).
    void inspectRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    const QList<std::shared_ptr<QVZRIndexingRule>> &inspectedRules() const { return m_rules; }

    QString searchString() const { return m_searchString; }
    // Filters again, keeping the selected items selected.
    void setSearchString(const QString &string);

    // 1 name ascending … 6 enabled descending.
    qint64 itemsSortOrdering() const { return m_sortOrdering; }
    // A click into the header of a column at x points from its left edge:
    // within 3 points of either edge it resizes and sorts nothing.
    void headerClicked(int column, int xInSection);

    // The rows: the rules' items in the sort order, filtered.
    QVZRItemList filteredItems() const;
    QVZRItemList selectedItems() const;
    void selectItems(const QVZRItemList &items);
    void focusOnIndexTable();
    void editNameColumn();
    QString localizedSummary() const;

    // Whether an inspected rule's items can be exported, and whether every
    // selected item is one that can (a workflow service item).
    bool selectedRulesCanExportItems() const;
    bool selectedItemsCanBeExported() const;
    // What exports the items (a list of export items: dictionaries with the
    // item's path, bundle name and category, "ZRExtExportItemsPath",
    // "ZRExtExportItemsName" and "ZRExtExportItemsKind") for the window;
    // the application installs the extension manager's.
    using ExportHandler = std::function<void(const QVariantList &items, QWidget *window)>;
    static void setExportHandler(ExportHandler handler);
    // The menu of a right-click on a row (the row alone when it is outside
    // the selection).
    QMenu *menuForRow(int row);

    // The info pane below the table (the user default
    // "IndexWindowInspectorVisible").
    bool isInspectorVisible() const;
    void setInspectorVisible(bool visible);
    // What the pane shows: "single" or "multi", and its texts.
    QString inspectorTab() const;
    QString inspectorMultiText() const;
    QString inspectorNameText() const;
    // The name as the pane shows it: cut in the middle to the label's width.
    QString inspectorShownNameText() const;
    QString inspectorDetailsText() const;

    // Writes items as copy does: one writes itself; several as links with
    // titles, file paths or names.
    static void writeItemsToPasteboard(const QVZRItemList &items, QVPasteboard &pasteboard);

    // QVZRTableControllerDelegate.
    QVZRObjectList tableObjects() const override;
    QVariant tableValue(const std::shared_ptr<QVZRObject> &object, const QString &key) const override;
    // The item's icon, made once per item while the rows stay the same.
    QIcon tableImage(const std::shared_ptr<QVZRObject> &object) const override;
    void deleteInTableController() override;
    // Files and links dropped on the table go to the one inspected rule
    // when it takes them (a hand-edited rule).
    QStringList acceptedDropTypes() const override;
    bool validateTableDrop(const QVPasteboard &pasteboard) const override;
    bool performTableDrop(const QVPasteboard &pasteboard) override;

signals:
    void inspectorVisibleChanged(bool visible);

public slots:
    void toggleInspectorVisible();
    void openSelectedItem();
    void revealSelectedItem();
    void revealInSidebar();
    void exportSelectedItems();
    void copy();
    void cut();
    void paste();
    void deleteSelected();

private:
    void reloadTableAndSelectItems(const QVZRItemList &items);
    void filterAndSelectItems(const QVZRItemList &items);
    void updateSortIndication();
    void updateTableEnabledState();
    // Changes of items, and of rules.
    void modelObjectsDidChange(const QVZRModelObjectsChange &change);
    void rulesDidChange(const QVZRModelObjectsChange &change);
    void recountDisabledItems();
    void updateInspector();

    QVZRIndexWindowController *m_controller;
    QPointer<QWidget> m_view;
    QVZRTableView *m_table;
    QVZRTableController *m_tableController;
    QList<std::shared_ptr<QVZRIndexingRule>> m_rules;
    mutable std::optional<QVZRItemList> m_sortedItems;
    mutable std::optional<QVZRItemList> m_filteredItems;
    mutable QHash<const QVZRObject *, std::pair<std::weak_ptr<QVZRObject>, QIcon>> m_rowImages;
    QString m_searchString;
    qint64 m_sortOrdering = 1;
    qsizetype m_numberOfDisabledItems = 0;
    QPointer<QMenu> m_menu;
    QWidget *m_inspectorBackground = nullptr;
    QStackedWidget *m_inspectorTabs = nullptr;
    QLabel *m_inspectorMulti = nullptr;
    QLabel *m_inspectorIcon = nullptr;
    class NameLabel;
    NameLabel *m_inspectorName = nullptr;
    QTextBrowser *m_inspectorText = nullptr;
};

} // namespace zinnor
