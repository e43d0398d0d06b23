// The sheet that edits one qualifier list of a folder rule: the skip list
// (subfolders the scan does not enter) or the exclude list (items left out).
// It works on a copy, which reaches the rule only through OK; Cancel drops
// it. Entries are normalised as they are typed or dropped: "//…" stays as it
// is; "./…" and "~/…" are expanded; an absolute path under the rule's folder
// is stored as "./…", any other with "~"; the skip list takes existing
// folders only; names and patterns stay as typed. Main thread only.
#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace zinnor {

class QVZRPathQualifierInspector : public QDialog
{
    Q_OBJECT
public:
    explicit QVZRPathQualifierInspector(QWidget *window);

    // Prepares the sheet with a copy of the list.
    void inspectQualifiers(const QStringList &qualifiers, const QString &basePath, bool restrictToFolders,
                           const QString &title);
    // Opens the sheet on its window; OK hands the edited list to the
    // completion. The sheet deletes itself when it ends.
    void runModalForWindow(std::function<void(const QStringList &qualifiers)> completion);

    QStringList qualifierArray() const { return m_qualifiers; }
    QString basePath() const { return m_basePath; }
    QListWidget *tableView() const { return m_table; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QLabel *helpTextField() const { return m_help; }

    // Stores the entries normalised, at the index (replacing it) or appended
    // (index -1, equal entries skipped); whether one was stored.
    bool replaceQualifierAtIndex(int index, const QStringList &qualifiers);

public slots:
    void add();
    void deleteSelected();
    void ok();
    void cancel();

private:
    void reloadData();
    void cellEdited(int row, const QString &text);

    QLabel *m_title;
    QLabel *m_help;
    QListWidget *m_table;
    QPushButton *m_deleteButton;
    QStringList m_qualifiers;
    QString m_basePath;
    bool m_restrictToFolders = false;
    bool m_reloading = false;
    bool m_inEdit = false;
    std::function<void(const QStringList &)> m_completion;
};

} // namespace zinnor
