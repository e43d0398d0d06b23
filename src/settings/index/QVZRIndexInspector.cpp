#include "QVZRIndexInspector.h"

#include "QVApplicationUtilities.h"
#include "QVLocalization.h"
#include "QVNotificationCenter.h"
#include "QVStringFormat.h"
#include "QVZRConfiguration.h"
#include "QVZRIndexWindowController.h"
#include "QVZRIndexingRule.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Table = QStringLiteral("IndexInspector");
}

// The rows of the table: the items as they are, the filter applied.
class QVZRIndexItemModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(const QVZRItemList &items)
    {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    const QVZRItemList &items() const { return m_items; }

    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return {};
        const std::shared_ptr<QVZRItem> &item = m_items.at(index.row());
        if (index.column() == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return item->displayName();
        if (index.column() == 1 && role == Qt::DisplayRole)
            return item->tableDetailsString();
        if (index.column() == 2 && role == Qt::CheckStateRole)
            return item->isEnabled() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        switch (section) {
        case 0:
            return QVLocalizedStringFromTable(QStringLiteral("Name"), Table);
        case 1:
            return QVLocalizedStringFromTable(QStringLiteral("Details"), Table);
        default:
            return QStringLiteral("✓");
        }
    }

private:
    QVZRItemList m_items;
};

QVZRIndexInspector::QVZRIndexInspector(QVZRIndexWindowController *controller)
    : QObject(controller)
    , m_controller(controller)
{
    m_view = new QWidget;
    m_view->setObjectName(QStringLiteral("indexInspectorView"));
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableView(m_view);
    m_table->setObjectName(QStringLiteral("indexTableView"));
    m_model = new QVZRIndexItemModel(this);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(m_table);
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_controller)
            m_controller->updateSummaryText();
    });
    QVNotificationCenter::defaultCenter().addObserver(QVZRIndexingRuleItemsDidChangeNotification, this,
                                                      [this](const QVNotification &) {
                                                          if (!m_rules.isEmpty())
                                                              reloadItems();
                                                      });
}

QVZRIndexInspector::~QVZRIndexInspector()
{
    delete m_view;
}

void QVZRIndexInspector::inspectRules(const QList<std::shared_ptr<QVZRIndexingRule>> &rules)
{
    if (rules == m_rules)
        return;
    m_rules = rules;
    reloadItems();
    if (m_model->rowCount({}) > 0)
        m_table->selectRow(0);
}

void QVZRIndexInspector::setSearchString(const QString &string)
{
    if (string == m_searchString)
        return;
    const QVZRItemList selected = selectedItems();
    m_searchString = string;
    reloadItems();
    selectItems(selected);
}

QVZRItemList QVZRIndexInspector::filteredItems() const
{
    QVZRItemList items;
    const QString filter = m_searchString.trimmed();
    for (const std::shared_ptr<QVZRIndexingRule> &rule : m_rules) {
        for (const std::shared_ptr<QVZRItem> &item : rule->itemsSortedBy(1)) {
            if (filter.isEmpty() || item->displayName().contains(filter, Qt::CaseInsensitive))
                items.append(item);
        }
    }
    return items;
}

void QVZRIndexInspector::reloadItems()
{
    m_model->setItems(filteredItems());
    if (m_controller) {
        m_controller->updateSummaryText();
    }
}

QVZRItemList QVZRIndexInspector::selectedItems() const
{
    QVZRItemList items;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        items.append(m_model->items().value(index.row()));
    return items;
}

void QVZRIndexInspector::selectItems(const QVZRItemList &items)
{
    m_table->clearSelection();
    const QVZRItemList &rows = m_model->items();
    for (int row = 0; row < rows.size(); ++row) {
        if (items.contains(rows.at(row))) {
            m_table->selectionModel()->select(m_model->index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
}

void QVZRIndexInspector::focusOnIndexTable()
{
    if (!m_table->isEnabled())
        QApplication::beep();
    else
        m_table->setFocus(Qt::OtherFocusReason);
}

void QVZRIndexInspector::editNameColumn()
{
    const QModelIndex current = m_table->currentIndex();
    if (current.isValid())
        m_table->edit(m_model->index(current.row(), 0));
}

QString QVZRIndexInspector::localizedSummary() const
{
    return QVZRLocalizedItemCountString(quint64(m_model->items().size()));
}
