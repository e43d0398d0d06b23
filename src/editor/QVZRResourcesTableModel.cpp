/*
 * Presents the resource files of one component as a table with an icon and a name column, and lets
 * a file be renamed in place. The rows are a sorted copy of the component's list, rebuilt as a
 * whole by reload when the component changes, when it reports new resource items and after a
 * rename. Each rebuild resets the model, so indexes held across it are no longer valid. Two free
 * functions at the end turn the rectangles of selected rows into one rounded outline per run of
 * touching rows.
 */
#include "QVZRResourcesTableModel.h"

#include "QVError.h"
#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <algorithm>

namespace zinnor {

QVZRResourcesTableModel::QVZRResourcesTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

void QVZRResourcesTableModel::setComponent(QVZREditableComponent *component)
{
    // Without this the previous component would go on triggering reloads of a table that no longer
    // shows it.
    if (m_component)
        disconnect(m_component, nullptr, this, nullptr);
    m_component = component;
    if (m_component) {
        connect(m_component, &QVZREditableComponent::valueChanged, this, [this](const QString &keyPath) {
            if (keyPath == QLatin1String("resourceItems"))
                reload();
        });
    }
    reload();
}

void QVZRResourcesTableModel::setIconFileName(const QString &name)
{
    if (name == m_iconFileName)
        return;
    m_iconFileName = name;
    // The whole name column is announced, since both the old and the new icon's row change their
    // suffix. An empty table has no last row to name.
    if (!m_items.isEmpty())
        emit dataChanged(index(0, FileNameColumn), index(int(m_items.size()) - 1, FileNameColumn),
                         {SuffixRole, Qt::DisplayRole});
}

void QVZRResourcesTableModel::reload()
{
    // Sent before the reset, while the old rows can still be read; reloaded follows when the new
    // ones are in place. A listener can use the pair to carry a selection over by path.
    emit aboutToReload();
    beginResetModel();
    m_items.clear();
    m_icons.clear();
    if (m_component) {
        QList<QVZRComponentEditorFileItem *> items = m_component->resourceItems();
        // By name, without regard to case; equal names keep the folder's order.
        std::stable_sort(items.begin(), items.end(), [](const auto *a, const auto *b) {
            return QString::compare(a->fileName(), b->fileName(), Qt::CaseInsensitive) < 0;
        });
        for (QVZRComponentEditorFileItem *item : items)
            m_items.append(item);
    }
    endResetModel();
    emit reloaded();
}

QVZRComponentEditorFileItem *QVZRResourcesTableModel::itemAtRow(int row) const
{
    // Null for a row out of range, the -1 of an invalid index included, and for an entry whose
    // pointer is null. Callers have to test for it.
    return row >= 0 && row < m_items.size() ? m_items[row].data() : nullptr;
}

int QVZRResourcesTableModel::rowOfPath(const QString &path) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row] && m_items[row]->path() == path)
            return row;
    }
    return -1;
}

QList<QVZRComponentEditorFileItem *> QVZRResourcesTableModel::items() const
{
    QList<QVZRComponentEditorFileItem *> items;
    for (const auto &item : m_items) {
        if (item)
            items.append(item);
    }
    return items;
}

int QVZRResourcesTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int QVZRResourcesTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant QVZRResourcesTableModel::data(const QModelIndex &index, int role) const
{
    const QVZRComponentEditorFileItem *item = itemAtRow(index.row());
    if (!item)
        return QVariant();
    if (role == PathRole)
        return item->path();
    if (index.column() == IconColumn) {
        if (role != Qt::DecorationRole)
            return QVariant();
        // Icons are looked up once per path and kept until the next reload. The const_cast below
        // is there because data() is const but fills this cache.
        auto cached = m_icons.constFind(item->path());
        if (cached != m_icons.constEnd())
            return *cached;
        // The file type's icon from the desktop's theme, else the generic one.
        const QMimeType type = QMimeDatabase().mimeTypeForFile(item->path());
        QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
        if (icon.isNull())
            icon = QFileIconProvider().icon(QFileInfo(item->path()));
        const_cast<QVZRResourcesTableModel *>(this)->m_icons.insert(item->path(), icon);
        return icon;
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item->fileName();
    case SuffixRole:
        return !m_iconFileName.isEmpty() && item->fileName() == m_iconFileName ? m_suffixText : QString();
    default:
        return QVariant();
    }
}

QVariant QVZRResourcesTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == FileNameColumn ? QVariant(QVZROrvelleLocalizedString(QStringLiteral("Name")))
                                     : QVariant(QString());
}

Qt::ItemFlags QVZRResourcesTableModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == FileNameColumn && m_component && m_component->isEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool QVZRResourcesTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    QVZRComponentEditorFileItem *item = itemAtRow(index.row());
    // The flags are asked again, so a call that does not come from an editor cannot rename a file
    // of a component that is not editable.
    if (!item || role != Qt::EditRole || index.column() != FileNameColumn || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString name = value.toString();
    QVError error;
    // The name is checked before the rename is tried. A failure of either goes to the error
    // handler, if one is set, and leaves the rows as they were.
    if (!item->validateFileName(name, &error) || !item->setFileName(name, &error)) {
        if (m_onError)
            m_onError(error);
        return false;
    }
    m_icons.clear();
    // The new name may sort elsewhere.
    reload();
    return true;
}

QList<QRectF> QVZRSelectionRunRects(const QList<QRectF> &rowRects)
{
    QList<QRectF> runs;
    QRectF accumulated;
    for (const QRectF &row : rowRects) {
        if (accumulated.isEmpty()) {
            accumulated = row;
            continue;
        }
        const QRectF united = accumulated.united(row);
        // Rows that do not touch leave a gap: the union grows by more than the row.
        if (united.height() - accumulated.height() > row.height()) {
            runs.append(accumulated);
            accumulated = row;
        } else {
            accumulated = united;
        }
    }
    // The last run has no following gap to close it, so it is added here.
    if (!accumulated.isEmpty())
        runs.append(accumulated);
    return runs;
}

QPainterPath QVZRSelectionPath(const QList<QRectF> &rowRects)
{
    // Each run is drawn 2 smaller on every side: one of 100 by 40 becomes 96 by 36, with corners
    // of radius 4.
    QPainterPath path;
    for (const QRectF &run : QVZRSelectionRunRects(rowRects))
        path.addRoundedRect(run.adjusted(2.0, 2.0, -2.0, -2.0), 4.0, 4.0);
    return path;
}

} // namespace zinnor

#include "moc_QVZRResourcesTableModel.cpp"
