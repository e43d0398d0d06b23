/*
 * Runs a table view over objects that a delegate supplies, with one column per key. The model
 * stores no rows: it asks the delegate each time the view needs a count or a value. Edits, ticks
 * and the enable, disable and reset commands all end in makeObjectsSetValueForKey(), which writes
 * through the objects' store, names the undo step, repaints the rows and emits rowsChanged().
 * Drops are caught at the viewport and passed to the delegate. When the delegate's objects change
 * in number, the table has to be reloaded through reloadData(), as refreshing only repaints
 * existing rows.
 */
#include "QVZRTableController.h"

#include "QVLocalization.h"
#include "QVPasteboard.h"
#include "QVResponderChain.h"
#include "QVStringFormat.h"
#include "QVTableTextFieldCell.h"
#include "QVZRConfiguration.h"
#include "QVZRItemStore.h"
#include "QVZRUndoManager.h"

#include <QApplication>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QTableView>

namespace zinnor {

namespace {

const QString TableControllerTable = QStringLiteral("TableController");

// The rows of the delegate, shown by key.
class ObjectTableModel : public QAbstractTableModel
{
public:
    explicit ObjectTableModel(QVZRTableController *controller, QVZRTableControllerDelegate *delegate)
        : QAbstractTableModel(controller)
        , m_controller(controller)
        , m_delegate(delegate)
    { }

    // A reset also clears the view's selection and current index, so reloadData() notes the
    // selected row before it and selects again after it.
    void reset()
    {
        beginResetModel();
        endResetModel();
    }
    void refresh()
    {
        // Only values are announced as changed, so the selection stays. With no rows, the last
        // index would be row -1, hence the test.
        if (rowCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
    }

    int rowCount(const QModelIndex &parent) const override
    {
        // A table has no rows below a cell, so a valid parent answers 0.
        return parent.isValid() ? 0 : int(m_delegate->tableObjects().size());
    }
    int columnCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_controller->columnKeys().size());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        // value() gives an empty string for a column out of range instead of failing.
        const QString key = m_controller->columnKeys().value(index.column());
        if (key == m_controller->enabledKey())
            flags |= Qt::ItemIsUserCheckable;
        else if (key == m_controller->nameKey())
            flags |= Qt::ItemIsEditable;
        return flags;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVZRObjectList objects = m_delegate->tableObjects();
        if (!index.isValid() || index.row() >= objects.size())
            return {};
        const QString key = m_controller->columnKeys().value(index.column());
        const QVariant value = m_delegate->tableValue(objects.at(index.row()), key);
        // The enabled column shows a check box alone: all other roles get nothing, so no "true" or
        // "false" stands beside it.
        if (key == m_controller->enabledKey())
            return role == Qt::CheckStateRole ? QVariant(value.toBool() ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return value;
        if (role == Qt::DecorationRole && key == m_controller->nameKey()) {
            const QIcon image = m_delegate->tableImage(objects.at(index.row()));
            return image.isNull() ? QVariant() : QVariant(image);
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_controller->columnTitle(section);
        return {};
    }
    void titlesChanged() { emit headerDataChanged(Qt::Horizontal, 0, columnCount({}) - 1); }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        // The view may still ask for a row the delegate no longer has; such a row is refused. On
        // success no dataChanged is emitted here, because makeObjectsSetValueForKey() refreshes
        // all rows.
        const QVZRObjectList objects = m_delegate->tableObjects();
        if (!index.isValid() || index.row() >= objects.size())
            return false;
        const QString key = m_controller->columnKeys().value(index.column());
        if (key == m_controller->enabledKey() && role == Qt::CheckStateRole) {
            return m_controller->makeObjectsSetValueForKey({objects.at(index.row())}, value.toInt() == Qt::Checked,
                                                           key);
        }
        if (role == Qt::EditRole)
            return m_controller->makeObjectsSetValueForKey({objects.at(index.row())}, value.toString().trimmed(), key);
        return false;
    }

private:
    QVZRTableController *m_controller;
    QVZRTableControllerDelegate *m_delegate;
};

} // namespace

// The default for delegates that do not support deleting.
void QVZRTableControllerDelegate::deleteInTableController()
{
    QApplication::beep();
}

QVZRTableController::QVZRTableController(QTableView *tableView, QVZRTableControllerDelegate *delegate,
                                         QStringList columnKeys)
    : QObject(tableView)
    , m_tableView(tableView)
    , m_delegate(delegate)
    , m_columnKeys(std::move(columnKeys))
{
    m_model = new ObjectTableModel(this, delegate);
    m_tableView->setModel(m_model);
    // Texts centred in their rows, in the selection's colour on selected ones.
    m_tableView->setItemDelegate(new QVTableTextFieldCell(m_tableView));
    // Setting the key to its own value removes nothing, but gives the name column its cell with an
    // image. A delegate set for a column takes precedence over the table's general one above.
    setNameKey(m_nameKey);
    QVResponderChain::insertResponderAfter(tableView, this);
    if (!m_delegate->acceptedDropTypes().isEmpty()) {
        // Rows are not dragged from here; the table only receives.
        m_tableView->setDragEnabled(false);
        // m_viewport is set only when the delegate names drop types, so a null one tells
        // eventFilter() that there is nothing to handle.
        m_viewport = m_tableView->viewport();
        m_viewport->setAcceptDrops(true);
        m_viewport->installEventFilter(this);
    }
}

void QVZRTableController::setNameKey(const QString &key)
{
    const int old = int(m_columnKeys.indexOf(m_nameKey));
    // The old column gives up its cell only if the name really moves to another column. The view
    // does not own column delegates, so the cell is deleted here, once control is back in the
    // event loop.
    if (QAbstractItemDelegate *cell = old >= 0 && old != m_columnKeys.indexOf(key)
                                          ? m_tableView->itemDelegateForColumn(old)
                                          : nullptr) {
        m_tableView->setItemDelegateForColumn(old, nullptr);
        cell->deleteLater();
    }
    m_nameKey = key;
    // A column that already has a delegate keeps it, and a key without a column leaves the table
    // as it is.
    if (const int column = int(m_columnKeys.indexOf(key)); column >= 0 && !m_tableView->itemDelegateForColumn(column))
        m_tableView->setItemDelegateForColumn(column, new QVTemplateImageAndTextCell(m_tableView));
}

bool QVZRTableController::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport as it was when the filter went on: while the table is
    // being destroyed it is no scroll area any more, and its viewport's
    // last events still pass through here.
    if (!m_viewport || watched != m_viewport)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter event is a kind of drag move event, so one cast serves both cases.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::pasteboardWithMimeData(drag->mimeData());
        const QStringList types = m_delegate->acceptedDropTypes();
        const bool typed
            = std::any_of(types.cbegin(), types.cend(), [&](const QString &type) { return pasteboard->hasType(type); });
        // The delegate is asked only if one of its types is on the pasteboard. The answer is given
        // again on each move.
        if (typed && m_delegate->validateTableDrop(*pasteboard)) {
            drag->setDropAction(Qt::CopyAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        // Returning true keeps the event from the table view, whose own drop handling would
        // otherwise answer as well.
        return true;
    }
    case QEvent::DragLeave:
        return true;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::pasteboardWithMimeData(drop->mimeData());
        // The delegate's result decides whether the source sees the drop as a copy or as refused.
        if (m_delegate->performTableDrop(*pasteboard)) {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void QVZRTableController::setColumnTitle(int column, const QString &title)
{
    // Titles may be set in any order: setting column 2 first fills an empty list with three empty
    // titles, then replaces the last. The column must not be negative.
    while (m_columnTitles.size() <= column)
        m_columnTitles.append(QString());
    m_columnTitles[column] = title;
    static_cast<ObjectTableModel *>(m_model)->titlesChanged();
}

QVZRObjectList QVZRTableController::selectedObjects() const
{
    const QVZRObjectList objects = arrangedObjects();
    QList<int> rows;
    // A clicked row outside the selection stands alone: with rows 1 to 3 selected, a click on row
    // 5 gives only row 5, while a click on row 2 gives all three.
    if (m_clickedRow >= 0 && !m_tableView->selectionModel()->isRowSelected(m_clickedRow, {})) {
        rows.append(m_clickedRow);
    } else {
        for (const QModelIndex &index : m_tableView->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model does not promise row order, and callers get the objects from top to
        // bottom.
        std::sort(rows.begin(), rows.end());
    }
    QVZRObjectList selected;
    // Rows beyond the delegate's present objects are left out.
    for (const int row : std::as_const(rows))
        if (row < objects.size())
            selected.append(objects.at(row));
    return selected;
}

bool QVZRTableController::isAnySelectedObjectEnabled() const
{
    const QVZRObjectList objects = selectedObjects();
    return std::any_of(objects.cbegin(), objects.cend(),
                       [this](const auto &object) { return m_delegate->tableValue(object, m_enabledKey).toBool(); });
}

bool QVZRTableController::makeObjectsSetValueForKey(const QVZRObjectList &objects, const QVariant &value,
                                                    const QString &key)
{
    // True only if at least one object took the value. The last object supplies the store for the
    // whole list, so all objects are expected to belong to it.
    if (objects.isEmpty())
        return false;
    const std::shared_ptr<QVZRItemStore> store = objects.last()->modelObjectStore();
    if (!store)
        return false;
    // The name may be shown under one key and written under another; the tests below therefore
    // compare key, not written.
    const QString written = key == m_nameKey && !m_nameWriteKey.isEmpty() ? m_nameWriteKey : key;
    qsizetype changed = 0;
    for (const std::shared_ptr<QVZRObject> &object : objects)
        if (store->updateObject(object, {{written, value}}))
            ++changed;
    if (changed == 0)
        return false;
    QString format = QStringLiteral("Change %@");
    if (key == m_nameKey)
        format = QStringLiteral("Rename %@");
    else if (key == m_enabledKey)
        format = value.toBool() ? QStringLiteral("Enable %@") : QStringLiteral("Disable %@");
    // Only a configuration has an undo manager here; another store is written without an action
    // name. The subject counts the objects that changed: if two of three accept being switched
    // off, "Disable %@" is filled in for two.
    if (const auto configuration = std::dynamic_pointer_cast<QVZRConfiguration>(store)) {
        configuration->undoManager().setActionName(QVStringWithFormat(
            QVLocalizedStringFromTable(format, TableControllerTable), {objects.last()->undoActionSubject(changed)}));
    }
    // The rows are repainted before the signal, so its receivers find the table up to date.
    refreshRows();
    emit rowsChanged();
    return true;
}

void QVZRTableController::enableSelectedObjects()
{
    makeObjectsSetValueForKey(selectedObjects(), true, m_enabledKey);
}

void QVZRTableController::disableSelectedObjects()
{
    makeObjectsSetValueForKey(selectedObjects(), false, m_enabledKey);
}

void QVZRTableController::toggleSelectedCheckboxes()
{
    // A mixed selection is switched off first: with one of three enabled, the first call disables
    // all three and the next enables all three.
    if (isAnySelectedObjectEnabled())
        disableSelectedObjects();
    else
        enableSelectedObjects();
}

void QVZRTableController::resetName()
{
    // The invalid value takes the same way as a typed name, so it uses the write key and the undo
    // step is a "Rename" too.
    makeObjectsSetValueForKey(selectedObjects(), QVariant(), m_nameKey);
}

int QVZRTableController::columnOfKey(const QString &key) const
{
    return int(m_columnKeys.indexOf(key));
}

void QVZRTableController::editNameColumn()
{
    // Editing goes by the real selection and ignores a clicked row outside it; it needs exactly
    // one selected row.
    const QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    const int column = columnOfKey(m_nameKey);
    if (rows.size() != 1 || column < 0) {
        QApplication::beep();
        return;
    }
    const QModelIndex index = m_model->index(rows.first().row(), column);
    m_tableView->setCurrentIndex(index);
    m_tableView->edit(index);
}

bool QVZRTableController::validateAction(const QByteArray &action) const
{
    // With a mixed selection both enabling and disabling are allowed; with no objects neither is,
    // since any_of is false for an empty list.
    if (action == "disableSelectedObjects")
        return isAnySelectedObjectEnabled();
    if (action == "enableSelectedObjects") {
        const QVZRObjectList objects = selectedObjects();
        return std::any_of(objects.cbegin(), objects.cend(), [this](const auto &object) {
            return !m_delegate->tableValue(object, m_enabledKey).toBool();
        });
    }
    if (action == "resetName") {
        const QVZRObjectList objects = selectedObjects();
        // One object whose name differs from its original name is enough to allow the reset.
        return std::any_of(objects.cbegin(), objects.cend(), [this](const auto &object) {
            return m_delegate->tableValue(object, m_nameKey) != m_delegate->tableValue(object, m_originalNameKey);
        });
    }
    if (action == "editNameColumn")
        return m_tableView->selectionModel()->selectedRows().size() == 1 && columnOfKey(m_nameKey) >= 0;
    if (action == "delete")
        return m_tableView->selectionModel()->hasSelection();
    // Actions not named above are always allowed.
    return true;
}

void QVZRTableController::reloadDataAndSelectObjects(const QVZRObjectList &objects)
{
    reloadData(true, objects);
}

void QVZRTableController::selectObjects(const QVZRObjectList &objects)
{
    reloadData(false, objects);
}

void QVZRTableController::refreshRows()
{
    static_cast<ObjectTableModel *>(m_model)->refresh();
}

void QVZRTableController::reloadData(bool reload, const QVZRObjectList &objects)
{
    QModelIndexList selected = m_tableView->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end());
    // Noted before the reset clears the selection; it is the fallback place when none of the given
    // objects is in the table.
    const int firstSelected = selected.isEmpty() ? -1 : selected.first().row();
    if (reload)
        static_cast<ObjectTableModel *>(m_model)->reset();
    const QVZRObjectList rows = arrangedObjects();
    if (rows.isEmpty())
        return;
    QItemSelection selection;
    // Rows are selected across all columns, because selectedRows() reports only rows selected in
    // full.
    for (int row = 0; row < rows.size(); ++row)
        if (objects.contains(rows.at(row)))
            selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount({}) - 1));
    if (selection.isEmpty()) {
        // The selection stays near its old place: if row 4 was the last and is gone, four rows
        // remain and min(4, 3) picks row 3. Without an earlier selection the first row is taken.
        const int row = firstSelected < 0 ? 0 : std::min(firstSelected, int(rows.size()) - 1);
        selection.select(m_model->index(row, 0), m_model->index(row, m_model->columnCount({}) - 1));
    }
    m_tableView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_tableView->setCurrentIndex(selection.indexes().first());
    m_tableView->scrollTo(selection.indexes().first());
}

} // namespace zinnor

#include "moc_QVZRTableController.cpp"
