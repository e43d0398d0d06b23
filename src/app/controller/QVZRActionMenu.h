// The pieces the action menu is made of, shared by the menu builder and the
// validation of its entries: the path tests that decide whether file
// commands may touch a path, the making of one entry (title, command, key
// equivalent, alternate mark), and the compact menu's alternates.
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
#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QObject;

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
