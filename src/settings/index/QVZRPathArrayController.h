// An editable list of folder paths in a rule inspector (the applications
// rule's places, the snippets rule's folders): add through a window-modal
// folder dialog or by dropping folders, delete the selected ones. The list
// stays sorted and without duplicates; a path counts as listed when it names
// the same folder, written with "~" or in full, and each keeps the form it
// was stored in. A path that names nothing shows in red. Its "paths" property
// is bound to the rule (QVBinding), so every change goes through the
// configuration. Main thread only.
#pragma once

#include <QObject>
#include <QStringList>

class QListWidget;
class QWidget;

namespace zinnor {

class QVZRPathArrayController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
public:
    explicit QVZRPathArrayController(QWidget *parent);

    // The list view, to place in a layout.
    QListWidget *tableView() const { return m_table; }

    QStringList paths() const { return m_paths; }
    // Shows the list (from the model).
    void setPaths(const QStringList &paths);

    // Adds the paths; whether the list changed.
    bool addPaths(const QStringList &paths);
    // Whether a path of the list shows in red.
    bool isMissing(int row) const;

public slots:
    // Asks for folders; beeps when none of them was new.
    void add();
    // Removes the selected paths; beeps without a selection or while the
    // list is disabled.
    void deleteSelected();

signals:
    // The user changed the list.
    void pathsChanged(const QStringList &paths);

private:
    bool setPathsFromUser(const QStringList &paths);
    void reloadData();

    QListWidget *m_table;
    QStringList m_paths;
};

} // namespace zinnor
