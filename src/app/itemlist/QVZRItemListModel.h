// The rows of the result list as the list view underneath the table sees
// them: as many rows as the view controller reports. Items are not model
// data: the table's cell takes each row's item from the view controller.
// Main thread only.
#pragma once

#include <QAbstractListModel>

namespace zinnor {

class QVZRItemListViewController;

class QVZRItemListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit QVZRItemListModel(QVZRItemListViewController *controller);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Reads the number of rows again.
    void reload();

private:
    QVZRItemListViewController *m_controller;
};

} // namespace zinnor
