/*
 * Fills a table window from a list of items and lets the keyboard replace that list with the
 * children or parents of the selected row. The preview owns the list and the model reads it by
 * reference, so a new list goes in through showItems(), which swaps it inside a model reset. Key
 * presses reach eventFilter() before the table; keyDown() picks the browsing step, which ends in
 * showItems() or a beep. Selection changes and showItems() both refresh the inspector text.
 */
#include "QVZRItemListPreview.h"

#include "QVLocalization.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace zinnor {

namespace {

// The columns: the item property each shows, and its title.
struct Column
{
    QString identifier;
    QString title;
};

const QList<Column> &columns()
{
    static const QList<Column> list = {
        {QStringLiteral("displayName"), QStringLiteral("Name")},
        {QStringLiteral("tableDetailsString"), QStringLiteral("Kind")},
        {QStringLiteral("className"), QStringLiteral("Class")},
        {QStringLiteral("itemIdentifier"), QStringLiteral("Identifier")},
    };
    return list;
}

// Holds the replacement beep; the reference serves both beep(), which reads it, and
// setBeepHandler(), which assigns it. An empty function converts to false, which selects the
// desktop's beep.
std::function<void()> &beepHandler()
{
    static std::function<void()> handler;
    return handler;
}

void beep()
{
    if (const std::function<void()> &handler = beepHandler())
        handler();
    else
        QApplication::beep();
}

} // namespace

// The table's rows: the preview's items.
class QVZRItemListPreview::Model : public QAbstractTableModel
{
public:
    explicit Model(const QVZRItemList &items, QObject *parent)
        : QAbstractTableModel(parent)
        , m_items(items)
    { }

    // Runs the change between the two reset signals, so that attached views drop their indexes and
    // selection instead of keeping rows of the old list.
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: a valid parent is a cell, and cells have no rows below them.
        return parent.isValid() ? 0 : int(m_items.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(columns().size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_items.size())
            return QVariant();
        const std::shared_ptr<QVZRItem> &item = m_items[index.row()];
        const QString &identifier = columns()[index.column()].identifier;
        // Tested before the display role check below, which turns away all other roles.
        if (role == Qt::ForegroundRole && identifier == QLatin1String("tableDetailsString"))
            return item->tableDetailsTextColor();
        if (role != Qt::DisplayRole)
            return QVariant();
        if (identifier == QLatin1String("displayName"))
            return item->displayName();
        if (identifier == QLatin1String("tableDetailsString"))
            return item->tableDetailsString();
        if (identifier == QLatin1String("className"))
            return item->className();
        if (identifier == QLatin1String("itemIdentifier"))
            return item->itemIdentifier().toString();
        // Reached only by a column whose identifier has no branch above; the four present columns
        // all have one.
        return item->valueForKey(identifier);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns().size())
            return QAbstractTableModel::headerData(section, orientation, role);
        // Translated when asked for, as the column list keeps the untranslated titles.
        return QVLocalizedString(columns()[section].title);
    }

private:
    // The preview's own list, not a copy: it must outlive its use here and change only inside
    // reset().
    const QVZRItemList &m_items;
};

QVZRItemListPreview &QVZRItemListPreview::sharedInstance()
{
    // Never deleted, so no widget is destroyed during static destruction, when the application
    // object may be gone already.
    static QVZRItemListPreview *preview = new QVZRItemListPreview;
    return *preview;
}

QVZRItemListPreview::QVZRItemListPreview()
    : m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("window"));
    m_window->resize(640, 400);
    auto *layout = new QVBoxLayout(m_window.get());
    // Made without a parent; adding it to the layout hands it to the window, so the member pointer
    // does not own it. The same holds for the label below.
    m_tableView = new QTableView;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_model = new Model(m_items, this);
    m_tableView->setModel(m_model);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_tableView);
    m_inspectorTextField = new QLabel;
    m_inspectorTextField->setObjectName(QStringLiteral("inspectorTextField"));
    m_inspectorTextField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_inspectorTextField);

    // The preview takes the keys the table leaves: it sees them first and
    // passes on what is not its own.
    m_tableView->installEventFilter(this);
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QVZRItemListPreview::updateInspector);
    updateInspector();
}

QVZRItemListPreview::~QVZRItemListPreview() = default;

void QVZRItemListPreview::showChildrenOfItem(const std::shared_ptr<QVZRItem> &item, quint64 browseOptions)
{
    // A null item is ignored without a beep. Unlike the keys, this call also shows an empty list
    // of children.
    if (!item)
        return;
    std::shared_ptr<QVZRItem> preferred;
    const QVZRItemList children = item->children(browseOptions, &preferred);
    showItems(children, item->displayName(), preferred);
}

void QVZRItemListPreview::showItems(const QVZRItemList &items, const QString &title,
                                    const std::shared_ptr<QVZRItem> &selected)
{
    m_model->reset([&] { m_items = items; });
    qsizetype row = 0;
    if (selected) {
        const auto found = std::find_if(m_items.cbegin(), m_items.cend(), [&](const std::shared_ptr<QVZRItem> &item) {
            // Equality counts as well as identity, since the same item may be listed as another
            // object. If the match is the fourth entry, row becomes 3; without a match it stays 0.
            return item == selected || (item && item->isEqual(*selected));
        });
        if (found != m_items.cend())
            row = found - m_items.cbegin();
    }
    if (!m_items.isEmpty()) {
        const QModelIndex index = m_model->index(int(row), 0);
        // Selects the whole row, because selectedRows() in selectedItems() reports only rows
        // selected in every column.
        m_tableView->selectionModel()->setCurrentIndex(index,
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_tableView->scrollTo(index);
    }
    // Needed even with the signal connected: a model reset clears the selection without emitting
    // selectionChanged, and an empty list selects nothing afterwards.
    updateInspector();
    m_window->setWindowTitle(title);
    m_window->show();
    m_window->raise();
}

void QVZRItemListPreview::activateTableWindow()
{
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_tableView->setFocus();
}

QVZRItemList QVZRItemListPreview::selectedItems() const
{
    QVZRItemList selected;
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    QList<int> rowNumbers;
    for (const QModelIndex &index : rows)
        rowNumbers.append(index.row());
    // The selection model gives no row order; sorting returns the items in table order, so rows 4,
    // 1, 2 come back as 1, 2, 4.
    std::sort(rowNumbers.begin(), rowNumbers.end());
    for (const int row : rowNumbers) {
        if (row < m_items.size())
            selected.append(m_items[row]);
    }
    return selected;
}

void QVZRItemListPreview::setBeepHandler(std::function<void()> handler)
{
    beepHandler() = std::move(handler);
}

bool QVZRItemListPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true keeps the key from the table, which would otherwise move its current cell on
    // Left or Right.
    if (watched == m_tableView && event->type() == QEvent::KeyPress && keyDown(static_cast<const QKeyEvent &>(*event)))
        return true;
    return QObject::eventFilter(watched, event);
}

bool QVZRItemListPreview::keyDown(const QKeyEvent &event)
{
    // Modifiers are not looked at, so Shift with Right browses too.
    switch (event.key()) {
    case Qt::Key_Right:
        showChildrenOfSelectedItem(0);
        return true;
    case Qt::Key_Space:
        showChildrenOfSelectedItem(spaceBrowseOptions);
        return true;
    case Qt::Key_Left:
        showParentsOfSelectedItem();
        return true;
    default:
        return false;
    }
}

void QVZRItemListPreview::showChildrenOfSelectedItem(quint64 browseOptions)
{
    const QVZRItemList selected = selectedItems();
    if (selected.size() == 1) {
        std::shared_ptr<QVZRItem> preferred;
        const QVZRItemList children = selected.first()->children(browseOptions, &preferred);
        // The list is replaced only when there is something to show; otherwise the current rows
        // and selection stay and the beep follows.
        if (!children.isEmpty()) {
            showItems(children, selected.first()->displayName(), preferred);
            return;
        }
    }
    beep();
}

void QVZRItemListPreview::showParentsOfSelectedItem()
{
    const QVZRItemList selected = selectedItems();
    // No selection or several selected rows give an empty list, which ends in the beep like an
    // item without parents.
    const QVZRItemList parents = selected.size() == 1 ? selected.first()->parentItems() : QVZRItemList();
    if (parents.size() >= 2) {
        showItems(parents, QString());
    } else if (parents.size() == 1) {
        // Shows the level above in full: a parent that is third among its siblings is selected at
        // row 2. The title is left empty, as no single item names this list.
        showItems(parents.first()->siblings(0), QString(), parents.first());
    } else {
        beep();
    }
}

void QVZRItemListPreview::updateInspector()
{
    const QVZRItemList selected = selectedItems();
    if (selected.isEmpty())
        m_inspectorTextField->setText(QVLocalizedString(QStringLiteral("No items selected")));
    else if (selected.size() == 1)
        m_inspectorTextField->setText(selected.first()->inspectorDetailsString());
    else
        m_inspectorTextField->setText(QVLocalizedString(QStringLiteral("%ld items selected")).arg(selected.size()));
}

} // namespace zinnor

#include "moc_QVZRItemListPreview.cpp"
