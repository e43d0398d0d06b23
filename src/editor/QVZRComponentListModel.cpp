/*
 * Keeps a flat, two-column table of shared component pointers in m_rows, ordered by name.
 * setComponents swaps the whole content with a model reset, while rearrangeObjects re-sorts in
 * place and carries persistent indexes along, so selections follow their component. Edits pass
 * through setData to the rename handler; the model neither re-sorts nor signals a change by itself
 * afterwards, so rearrangeObjects has to follow a changed name. Lookups by row go through
 * componentAtRow, whose null answer covers invalid indexes.
 */
#include "QVZRComponentListModel.h"

#include "QVZREditableComponent.h"
#include "QVZROrvelleLocations.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zinnor {

namespace {

// A small padlock, drawn so that it needs no icon theme.
QIcon drawLockIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour(110, 110, 110);
    painter.setPen(QPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, so 180 * 16 is a half circle. Its box is centred at y
    // = 5.5, so it ends at (4.5, 5.5) and (11.5, 5.5), just where the two lines below begin.
    painter.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
    painter.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
    painter.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(3, 7, 10, 8), 1.5, 1.5);
    // Painting has to finish before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// The icon is drawn once and shared by all locked rows. As it is a QPixmap, the application object
// must exist first.
QVZRComponentListModel::QVZRComponentListModel(QObject *parent)
    : QAbstractTableModel(parent)
    , m_lockIcon(drawLockIcon())
{ }

QString QVZRComponentListModel::lockToolTip()
{
    return QVZROrvelleLocalizedString(QStringLiteral("This action cannot be modified. Create a duplicate to make changes."));
}

void QVZRComponentListModel::sortRows()
{
    // Emits no signals, so the caller must bracket it. The pointers are dereferenced and must not
    // be null; components with equal names keep their given order.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const Pointer &a, const Pointer &b) {
        return QString::compare(a->bundleName(), b->bundleName(), Qt::CaseInsensitive) < 0;
    });
}

void QVZRComponentListModel::setComponents(const QList<Pointer> &components)
{
    beginResetModel();
    m_rows = components;
    sortRows();
    endResetModel();
}

void QVZRComponentListModel::rearrangeObjects()
{
    // Sorting a copy shows whether the order changes at all before any layout signal is sent.
    QList<Pointer> sorted = m_rows;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Pointer &a, const Pointer &b) {
        return QString::compare(a->bundleName(), b->bundleName(), Qt::CaseInsensitive) < 0;
    });
    if (sorted == m_rows) {
        // Same order, but a name may still read differently, so both columns are refreshed. An
        // empty model has no last row to name.
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 1));
        return;
    }
    // This signal must precede reading the persistent indexes, since listeners may create some in
    // response. The components are then noted while m_rows still has the old order.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    QList<Pointer> held;
    for (const QModelIndex &index : before)
        held.append(componentAtRow(index.row()));
    m_rows = sorted;
    QModelIndexList after;
    // Follows each component to its new row and keeps the column. If A in A, B, C is renamed D,
    // the order becomes B, C, D and an index on row 0 moves to row 2.
    for (qsizetype i = 0; i < before.size(); ++i)
        after.append(held[i] ? index(int(m_rows.indexOf(held[i])), before[i].column()) : QModelIndex());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QVZRComponentListModel::Pointer QVZRComponentListModel::componentAtRow(int row) const
{
    // An invalid QModelIndex has row -1 and so yields null, which data, setData and flags rely on.
    return row >= 0 && row < m_rows.size() ? m_rows[row] : nullptr;
}

int QVZRComponentListModel::rowOfBundlePath(const QString &path) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // The match is exact, including case.
        if (m_rows[row]->bundlePath() == path)
            return row;
    }
    return -1;
}

int QVZRComponentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int QVZRComponentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant QVZRComponentListModel::data(const QModelIndex &index, int role) const
{
    const Pointer component = componentAtRow(index.row());
    if (!component)
        return QVariant();
    if (index.column() == 0) {
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return component->bundleName();
        case Qt::DecorationRole:
            return QIcon(QPixmap::fromImage(component->icon()));
        case Qt::ToolTipRole:
            return component->isEditable() ? component->bundlePath() : lockToolTip();
        default:
            return QVariant();
        }
    }
    // Only the lock column gets here, and it stays blank for editable components.
    if (component->isEditable())
        return QVariant();
    if (role == Qt::DecorationRole)
        return m_lockIcon;
    if (role == Qt::ToolTipRole)
        return lockToolTip();
    return QVariant();
}

bool QVZRComponentListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const Pointer component = componentAtRow(index.row());
    if (role != Qt::EditRole || index.column() != 0 || !component || !component->isEditable() || !m_renameHandler)
        return false;
    // The handler's answer decides whether the edit counts as accepted.
    return m_renameHandler(component, value.toString());
}

Qt::ItemFlags QVZRComponentListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    const Pointer component = componentAtRow(index.row());
    // Matches the conditions in setData, so a locked row never opens an editor.
    if (component && index.column() == 0 && component->isEditable())
        flags |= Qt::ItemIsEditable;
    return flags;
}

} // namespace zinnor

#include "moc_QVZRComponentListModel.cpp"
