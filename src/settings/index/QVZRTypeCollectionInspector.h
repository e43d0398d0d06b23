// The sheet that lists the configuration's type collections (named sets of
// file types that folder rules filter by): add one, name it, define it (by
// typing, by the pop-up of pseudo types, by dropping files), delete unused
// ones. It works on the live configuration: every change goes straight in
// and is undoable there; OK only closes the sheet. Built-in collections
// keep their names and definitions and cannot be deleted, nor can a
// collection a folder rule uses. Main thread only.
#pragma once

#include "QVZRTableController.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QComboBox;

namespace zinnor {

class QVZRConfiguration;
class QVZRTableView;
class QVZRTypeCollection;
struct QVZRModelObjectsChange;

class QVZRTypeCollectionInspector : public QDialog, public QVZRTableControllerDelegate
{
    Q_OBJECT
public:
    QVZRTypeCollectionInspector(std::shared_ptr<QVZRConfiguration> configuration, QWidget *window);

    // Selects the collection (when given) and opens the sheet.
    void runModalForWindow(const std::shared_ptr<QVZRTypeCollection> &collection);

    QVZRTableView *tableView() const { return m_table; }
    QVZRTableController *tableController() const { return m_tableController; }
    QLineEdit *definitionTextField() const { return m_definition; }
    const QList<std::shared_ptr<QVZRTypeCollection>> &displayedObjects() const { return m_displayed; }
    // The selected collection when exactly one is selected.
    std::shared_ptr<QVZRTypeCollection> selectedTypeCollection() const;
    // One more than the largest numeric identifier, at least 1.
    QString nextIdentifier() const;

    // QVZRTableControllerDelegate.
    QVZRObjectList tableObjects() const override;
    QVariant tableValue(const std::shared_ptr<QVZRObject> &object, const QString &key) const override;
    void deleteInTableController() override { deleteSelected(); }

public slots:
    void newCollection();
    void deleteSelected();
    void ok();
    // Appends the pseudo type of the tag (0 "<folder>" … 8 "<movie-filetypes>").
    void addFiletypes(int tag);
    // Appends the types of the files.
    void dropFiles(const QStringList &paths);

private:
    void updateDisplayedObjects(const QList<std::shared_ptr<QVZRTypeCollection>> &select);
    void inspectSelectedTypeCollection();
    void typeCollectionsDidChange(const QVZRModelObjectsChange &change);
    void setDefinition(const QString &definition);
    void appendDefinition(const QString &definition);

    std::shared_ptr<QVZRConfiguration> m_configuration;
    QList<std::shared_ptr<QVZRTypeCollection>> m_displayed;
    std::shared_ptr<QVZRTypeCollection> m_newlyCreated;
    QVZRTableView *m_table;
    QVZRTableController *m_tableController;
    QLineEdit *m_definition;
    QComboBox *m_addTypes;
};

} // namespace zinnor
