// The main window's commands on the selected items: the action menu's file,
// text, terminal and index entries, the application menus' entries that
// reach the main window, and the validation that enables and names every
// entry before it is shown or its key fires. Commands act on the selection
// of the result list; a command is run by its name (performMenuCommand()),
// the name the menu entries carry.
//
// The main window's controller owns it; the action menu (QVZRActionMenu)
// and the key handling call it. Main thread only.
#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUndoStack>
#include <memory>
#include <optional>

class QAction;

namespace zinnor {

class QVZRItem;
class QVZRMainItemListManager;
class QVZRMainWindowController;
class QVZRTextInputHandler;

class QVZRItemCommands : public QObject
{
    Q_OBJECT
public:
    explicit QVZRItemCommands(QVZRMainWindowController &controller);
    ~QVZRItemCommands() override;

    // Runs the command of a menu entry by its name; unknown names do nothing.
    void performMenuCommand(const QString &name);

    // The commands (the menu entries' targets).
    void assignAbbreviationCommand();
    void revealInConfiguration();
    void openConfiguration();
    void openDocument();
    void toggleAutohide();
    void getFileBrowserSelection();
    void dropFileBrowserSelection();
    void selectAll();
    void deleteSelection();
    void getInfo();
    void eject();
    void duplicate();
    void removeTag();
    void moveToTrash();
    void rename();
    void newFolder();
    void newFolderWithSelection();
    void appendText();
    void prependText();
    void search();
    void quickLook() { quickLook(false); }
    void slideshow() { quickLook(true); }
    void quickLook(bool fullScreen);
    void openTerminalHere();
    void runTerminalCommandHere();
    void runTerminalCommandWith();
    // Completion of duplicate(): the paths of the copies.
    void didDuplicatePaths(const QStringList &paths);

    // Whether the selection is tags of the file an information list shows:
    // that file's item and the tag names.
    bool getPathItemForRemovingSelectedTagNames(std::shared_ptr<QVZRItem> *pathItem, QStringList *tagNames) const;
    // The paths of every listed item, in list order; null when the list is
    // closed, a send-to runs, or a listed item has no path.
    std::optional<QStringList> visiblePaths() const;
    // The main window's undo history (moving to the trash is undone here).
    QUndoStack &undoStack() { return m_undoStack; }
    // The item standing for the selection (the selected items as one).
    std::shared_ptr<QVZRItem> selectionItem() const;
    // The folder the folder commands act in; null when none.
    QString selectedFolder(bool packagesAreFiles, bool browsing) const;
    // The volumes ejecting the selected paths ejects; null when none.
    std::optional<QSet<QString>> ejectablePaths() const;

    // Whether the entry is enabled; sets the titles that follow the selection.
    bool validateMenuItem(QAction &item);

private:
    // The text input that the text command (rename, newFolder,
    // newFolderWithSelection, appendText, prependText,
    // runTerminalCommandHere, runTerminalCommandWith) attaches for the
    // selection; found says whether the selection gives the command
    // something to act on. Null with found set: no text input does the
    // command's job on this system.
    std::shared_ptr<QVZRTextInputHandler> textCommandHandler(const QString &command, bool *found = nullptr) const;
    // Attaches the command's text input; beeps when the selection suits the
    // command but no text input does its job.
    void performTextCommand(const QString &command);
    QVZRMainItemListManager &list() const;

    QVZRMainWindowController &m_controller;
    QUndoStack m_undoStack;
};

} // namespace zinnor
