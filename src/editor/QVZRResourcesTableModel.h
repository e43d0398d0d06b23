// The Resources tab's table: the files of a component's resources folder,
// sorted by name without regard to case, with the file's icon in column 0 and
// its name in column 1, where the file of the action's icon carries the
// "(Action Icon)" suffix. Editing a name renames the file. Also the shapes the
// table draws for its selection. Made by the editor window controller; main
// thread only.
#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <functional>

#include "QVZRComponentEditorFileItem.h"
#include "QVZREditableComponent.h"

namespace zinnor {

class QVError;

class QVZRResourcesTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IconColumn = 0, FileNameColumn = 1 };
    // The suffix a name cell shows behind the name (a string, empty for none).
    static constexpr int SuffixRole = Qt::UserRole + 1;
    // The file's path.
    static constexpr int PathRole = Qt::UserRole + 2;

    explicit QVZRResourcesTableModel(QObject *parent = nullptr);

    // The component whose files are shown (null: none); its changes of the
    // list are followed.
    void setComponent(QVZREditableComponent *component);
    QVZREditableComponent *component() const { return m_component; }
    // The name of the file the action's icon is, which gets the suffix.
    void setIconFileName(const QString &name);
    const QString &iconFileName() const { return m_iconFileName; }
    void setSuffixText(const QString &suffix) { m_suffixText = suffix; }
    // Errors of a rename go here.
    void setErrorHandler(std::function<void(const QVError &)> handler) { m_onError = std::move(handler); }

    // Reads the component's list again.
    void reload();
    QVZRComponentEditorFileItem *itemAtRow(int row) const;
    int rowOfPath(const QString &path) const;
    QList<QVZRComponentEditorFileItem *> items() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // Emitted around a reload, so the view can keep its selection by path.
    void aboutToReload();
    void reloaded();

private:
    QPointer<QVZREditableComponent> m_component;
    QList<QPointer<QVZRComponentEditorFileItem>> m_items;
    QString m_iconFileName;
    QString m_suffixText;
    QHash<QString, QIcon> m_icons;
    std::function<void(const QVError &)> m_onError;
};

// The selection's shapes: the selected rows' rectangles (ascending) merged
// where rows touch, one rectangle per run of adjacent rows.
QList<QRectF> QVZRSelectionRunRects(const QList<QRectF> &rowRects);
// Those rectangles inset by 2 and rounded with radius 4, as one path.
QPainterPath QVZRSelectionPath(const QList<QRectF> &rowRects);

} // namespace zinnor
