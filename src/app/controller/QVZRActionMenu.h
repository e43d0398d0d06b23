// The action menu of the main window: what can be done with the selected
// item, built anew for each request from the item (the ways of opening,
// sending, browsing, revealing and copying it, the file commands, Quick
// Look, the terminal commands, its own entries and the index commands). The
// input area pops it up, the result list puts it on top of its context menu,
// and the key handling offers it the keys it does not handle itself. The
// commands (QVZRItemCommands) enable and name the entries; a chosen entry is
// announced with its command's name (commandTriggered()), which the main
// window's controller runs.
//
// Also the pieces the menu is made of, shared with the validation of its
// entries: the path tests that decide whether file commands may touch a
// path, the making of one entry (title, command, key equivalent, alternate
// mark), and the compact menu's alternates.
//
// An entry is a QAction whose property QVZRMenuCommandProperty names the
// controller command it runs. Key equivalents are the menu's own characters:
// U+000A Return, U+0009 Tab, U+2192 Right, U+0008 Backspace, or a letter;
// modifier masks are event flags (Shift 0x20000, Control 0x40000, Option
// 0x80000, Command 0x100000), shown as Qt keys (Command = Super, Option =
// Alt). Copy and Paste show the desktop's standard keys and keep their
// Super forms. Main thread only.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QKeyEvent;
class QMenu;

namespace zinnor {

class QVZRItemCommands;
class QVZRMainItemListManager;

inline constexpr const char *QVZRMenuCommandProperty = "zinnorCommand";
inline constexpr const char *QVZRMenuAlternateProperty = "zinnorAlternate";
inline constexpr const char *QVZRMenuModifiersProperty = "zinnorModifiers";

// Whether file commands may change the path. Not strict: anything outside the
// built-in Actions folder. Strict also keeps the home folder, its parent, the
// application folders and every mount point.
bool QVZRIsModifiablePath(const QString &path, bool strict);
// At least one path, and every one modifiable.
bool QVZRAreModifiablePaths(const QStringList &paths, bool strict);

// The Qt keys of a key equivalent; the first is the one the menu shows.
QList<QKeySequence> QVZRKeySequencesForKeyEquivalent(char16_t key, quint64 modifierMask, const QString &command);

// Appends one entry unless the title is null; it is an alternate only when
// both flags are set. Answers whether an entry was added.
bool QVZRAddActionMenuItem(QList<QAction *> &items, QObject *parent, const QString &title, const QString &command,
                           char16_t key, quint64 modifierMask, bool alternate, bool compact);

// In a compact menu each alternate shows in place of its primary (the
// nearest entry above it that is no alternate) while exactly its modifiers
// are held.
void QVZRUpdateAlternateMenuItems(QMenu &menu, Qt::KeyboardModifiers held);

class QVZRActionMenu : public QObject
{
    Q_OBJECT
public:
    QVZRActionMenu(QVZRMainItemListManager &list, QVZRItemCommands &commands);

    // The selected item's entries (none without a selected item), made
    // children of the parent.
    QList<QAction *> actionMenuItems(bool pasteAllowed, QObject *parent);
    // A new menu (the caller owns it) of the selected item's entries on top
    // of the given menu's.
    QMenu *willReturnActionMenu(QMenu *menu);
    // A key the window's key handling passed on: fires the matching enabled
    // entry of a fresh action menu; whether one fired.
    bool performActionMenuKeyEquivalent(const QKeyEvent &event);

signals:
    // An entry was chosen or its key pressed: the command of that name runs.
    void commandTriggered(const QString &name);

private:
    QVZRMainItemListManager &m_list;
    QVZRItemCommands &m_commands;
};

} // namespace zinnor
