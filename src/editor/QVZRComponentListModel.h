// The rows of Orvelle's sidebar: the filtered components sorted by bundle
// name without regard to case. Column 0 is the name (editable for the
// user's own actions), column 1 the lock of an action that ships with
// Zinnor, with its tooltip. Renaming in the sidebar is handed to the window
// controller through renameRequested.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <functional>
#include <memory>

namespace zinnor {

class QVZREditableComponent;

class QVZRComponentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Pointer = std::shared_ptr<QVZREditableComponent>;

    explicit QVZRComponentListModel(QObject *parent = nullptr);

    // Replaces the rows with the components, sorted.
    void setComponents(const QList<Pointer> &components);
    // Sorts the rows again (a name changed).
    void rearrangeObjects();
    const QList<Pointer> &components() const { return m_rows; }
    Pointer componentAtRow(int row) const;
    int rowOfBundlePath(const QString &path) const;

    // The name edited in the sidebar: answers whether it was taken.
    void setRenameHandler(std::function<bool(const Pointer &, const QString &)> handler)
    {
        m_renameHandler = std::move(handler);
    }

    static QString lockToolTip();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void sortRows();

    QList<Pointer> m_rows;
    QIcon m_lockIcon;
    std::function<bool(const Pointer &, const QString &)> m_renameHandler;
};

} // namespace zinnor
