// The item pane of the index window: a table of the items of the rules
// selected in the sidebar (name, details, enabled), filtered by the
// window's search string, with the summary the window's bottom bar shows.
// Main thread only.
#pragma once

#include "QVZRItem.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QTableView;
class QVZRIndexItemModel;
class QVZRIndexWindowController;
class QVZRIndexingRule;
class QWidget;

class QVZRIndexInspector : public QObject
{
    Q_OBJECT
public:
    explicit QVZRIndexInspector(QVZRIndexWindowController *controller);
    ~QVZRIndexInspector() override;

    QWidget *view() const { return m_view; }
    QTableView *tableView() const { return m_table; }

    // Shows the rules' items (nothing changes for the same rules).
    void inspectRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules);
    const QList<std::shared_ptr<QVZRIndexingRule>> &inspectedRules() const { return m_rules; }

    QString searchString() const { return m_searchString; }
    void setSearchString(const QString &string);

    // The rows: the rules' items in the sort order, filtered.
    QVZRItemList filteredItems() const;
    QVZRItemList selectedItems() const;
    void selectItems(const QVZRItemList &items);
    void focusOnIndexTable();
    void editNameColumn();
    QString localizedSummary() const;

private:
    void reloadItems();

    QVZRIndexWindowController *m_controller;
    QPointer<QWidget> m_view;
    QTableView *m_table;
    QVZRIndexItemModel *m_model;
    QList<std::shared_ptr<QVZRIndexingRule>> m_rules;
    QString m_searchString;
};
