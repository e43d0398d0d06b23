// The controller behind the index window's tables whose rows are model
// objects with a name and an enabled flag (the item table, the type
// collection table): the table's model, reading each column's value by key
// from the row's object, and the commands that change the selected rows —
// enable, disable, toggle (Space), rename, reset the name — each written
// through the configuration's undoable update with an undo title ("Rename
// Item", "Disable 3 items"). A row right-clicked outside the selection
// stands alone as the selection for the menu it opens. It sits in the
// responder chain right after the table. Drops land on the table as a whole
// and go to the delegate when it takes their type. Main thread only.
#pragma once

#include "QVZRObject.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QTableView;

namespace zinnor {

class QVPasteboard;

class QVZRTableControllerDelegate
{
public:
    virtual ~QVZRTableControllerDelegate() = default;
    // The rows, asked on every use.
    virtual QVZRObjectList tableObjects() const = 0;
    // The value a column shows for an object; the object's value for the
    // column's key unless the delegate says otherwise.
    virtual QVariant tableValue(const std::shared_ptr<QVZRObject> &object, const QString &key) const
    {
        return object->valueForKey(key);
    }
    // The image at the left of an object's name; none by default.
    virtual QIcon tableImage(const std::shared_ptr<QVZRObject> &object) const
    {
        Q_UNUSED(object)
        return {};
    }
    // Backspace and Delete; the default beeps.
    virtual void deleteInTableController();
    // Drops on the whole table: the pasteboard types taken (none: the table
    // takes no drops), whether these contents are taken (by default yes) and
    // taking them, whether that changed anything.
    virtual QStringList acceptedDropTypes() const { return {}; }
    virtual bool validateTableDrop(const QVPasteboard &pasteboard) const
    {
        Q_UNUSED(pasteboard)
        return true;
    }
    virtual bool performTableDrop(const QVPasteboard &pasteboard)
    {
        Q_UNUSED(pasteboard)
        return false;
    }
};

class QVZRTableController : public QObject
{
    Q_OBJECT
public:
    QVZRTableController(QTableView *tableView, QVZRTableControllerDelegate *delegate, QStringList columnKeys);

    QTableView *tableView() const { return m_tableView; }
    QAbstractTableModel *model() const { return m_model; }
    const QStringList &columnKeys() const { return m_columnKeys; }
    // The header titles of the columns.
    QString columnTitle(int column) const { return m_columnTitles.value(column); }
    void setColumnTitle(int column, const QString &title);

    QString nameKey() const { return m_nameKey; }
    // The name column shows the delegate's image left of the text.
    void setNameKey(const QString &key);
    QString nameWriteKey() const { return m_nameWriteKey; }
    void setNameWriteKey(const QString &key) { m_nameWriteKey = key; }
    QString enabledKey() const { return m_enabledKey; }
    void setEnabledKey(const QString &key) { m_enabledKey = key; }
    QString originalNameKey() const { return m_originalNameKey; }

    QVZRObjectList arrangedObjects() const { return m_delegate->tableObjects(); }
    // The right-clicked row alone when it lies outside the selection, else
    // the selected rows' objects, in row order.
    QVZRObjectList selectedObjects() const;
    bool isAnySelectedObjectEnabled() const;
    // The row a context menu was opened for (-1: none); cleared when the
    // menu closes.
    void setClickedRow(int row) { m_clickedRow = row; }
    int clickedRow() const { return m_clickedRow; }

    // Reloads and selects the objects; with none found the old first
    // selected row (or the last one, or row 0) is selected.
    void reloadDataAndSelectObjects(const QVZRObjectList &objects);
    void selectObjects(const QVZRObjectList &objects);
    // Redraws the rows without rebuilding them.
    void refreshRows();

    // Writes the value to every object through its store; the undo title
    // follows the key and the number changed. Whether any changed.
    bool makeObjectsSetValueForKey(const QVZRObjectList &objects, const QVariant &value, const QString &key);

    bool validateAction(const QByteArray &action) const;

public slots:
    void enableSelectedObjects();
    void disableSelectedObjects();
    void toggleSelectedCheckboxes();
    void resetName();
    void editNameColumn();

signals:
    void rowsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reloadData(bool reload, const QVZRObjectList &objects);
    int columnOfKey(const QString &key) const;

    QTableView *m_tableView;
    // The viewport that receives drops (null when the table takes none).
    QPointer<QWidget> m_viewport;
    QVZRTableControllerDelegate *m_delegate;
    QAbstractTableModel *m_model;
    QStringList m_columnKeys;
    QStringList m_columnTitles;
    QString m_originalNameKey = QStringLiteral("originalName");
    QString m_nameKey = QStringLiteral("name");
    QString m_nameWriteKey;
    QString m_enabledKey = QStringLiteral("enabled");
    int m_clickedRow = -1;
};

} // namespace zinnor
