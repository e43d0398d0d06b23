// The window in which the user edits the applications whose copies the
// clipboard history does not record (user default
// "ClipboardHistoryIgnoreApplications"): a window-modal dialog over the
// settings window, with its own undo history, which ends when the dialog is
// closed. Applications are added by choosing or dropping their desktop
// entries, and removed with the button or the Delete key.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QUndoStack;

namespace zinnor {

class QVZRClipboardHistoryIgnoreListController : public QDialog
{
    Q_OBJECT
public:
    explicit QVZRClipboardHistoryIgnoreListController(QWidget *parent = nullptr);
    ~QVZRClipboardHistoryIgnoreListController() override;

    // Shows the dialog over the sender's window.
    void edit(QWidget *sender);
    // Closes it and forgets its undo history.
    void finish();
    // The chooser of desktop entries.
    void add();
    void remove();
    // Adds the applications of the desktop entries (or executables) at the paths.
    void addApplicationsAtPaths(const QStringList &paths);

    // The listed identifiers, in the order shown, and the selected ones.
    QStringList identifiers() const;
    QStringList selectedIdentifiers() const;
    QUndoStack *undoStack() const { return m_undoStack; }

    // Every change goes through here: stores the list, makes the previous
    // list its undo, and selects what was added (else the row that was
    // selected first, or the last one).
    void setIgnoreApplications(const QStringList &applications);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class IgnoreListChange;
    void applyIgnoreApplications(const QStringList &applications, const QStringList &previous);
    void reload();
    void selectIdentifiers(const QStringList &identifiers, qsizetype fallbackRow);

    QListWidget *m_table = nullptr;
    QUndoStack *m_undoStack = nullptr;
};

} // namespace zinnor
