/*
 * Answers the list view's question of how many rows there are by asking the view controller
 * afresh, and resets the view when that number may have changed.
 */
#include "QVZRItemListModel.h"

#include "QVZRItemListViewController.h"

namespace zinnor {

QVZRItemListModel::QVZRItemListModel(QVZRItemListViewController *controller)
    : QAbstractListModel(controller)
    , m_controller(controller)
{ }

int QVZRItemListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_controller)
        return 0;
    // Clamped because the controller counts in 64 bits.
    return int(qBound(qint64(0), m_controller->numberOfRows(), qint64(std::numeric_limits<int>::max())));
}

QVariant QVZRItemListModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(index)
    Q_UNUSED(role)
    return {};
}

void QVZRItemListModel::reload()
{
    beginResetModel();
    endResetModel();
}

} // namespace zinnor

#include "moc_QVZRItemListModel.cpp"
