// The file managers' services: the actions that a file manager offers for
// selected files, which Zinnor lists as service items and performs with the
// files sent to them. Two kinds exist on this system:
//   - service menus: desktop-entry files in "kio/servicemenus" of the XDG
//     data folders, each with "Actions=" naming "[Desktop Action <id>]"
//     groups, and "MimeType=" saying which files they take. A menu in the
//     user's own data folder counts only when it is executable, as the file
//     manager that reads them demands, since anything the user downloads
//     could land there;
//   - scripts: executable files below "$XDG_DATA_HOME/nautilus/scripts",
//     named by their path below that folder ("Folder/Name"), taking any file.
// No program here offers services for text.
//
// Performing runs the action's Exec line with its field codes expanded, or
// the script with the paths as arguments and in
// NAUTILUS_SCRIPT_SELECTED_FILE_PATHS, as an argument vector, detached. The
// service is read again from its file when performed, and only from the
// folders above, so an item made from a stale or forged list runs nothing
// else. The index scanner and the service items call this; any thread for
// the reading, the main thread for performing.
#pragma once

#include "QVError.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zinnor {

inline const QString QVFileManagerServicesErrorDomain = QStringLiteral("QVFileManagerServicesErrorDomain");

enum QVFileManagerServicesErrorCode : qint64 {
    QVFileManagerServiceUnknown = 1, // no such service (any more)
    QVFileManagerServiceNoFiles = 2, // nothing to perform it with
    QVFileManagerServiceWrongType = 3, // a file of a type the service does not take
    QVFileManagerServiceFailed = 4, // the program could not be started
};

struct QVFileManagerService
{
    QString path; // the service menu file or the script
    QString identifier; // the menu's file name ("compress.desktop"), or scriptsIdentifier()
    QString name; // the action's id, or the script's path below the scripts folder
    QString localizedName; // the action's Name, or the script's path below the folder
    QString icon; // the action's (or else the menu's) Icon; empty for scripts
    QStringList mimeTypes; // what the menu takes; empty for scripts (any file)
    bool isScript = false;

    bool operator==(const QVFileManagerService &other) const = default;
};

namespace QVFileManagerServices {

// The largest service menu read; real ones are a few kilobytes.
constexpr qint64 MaximumMenuSize = 1024 * 1024;
// How deep below the scripts folder scripts are looked for.
constexpr int MaximumScriptDepth = 8;

// The identifier of the scripts.
QString scriptsIdentifier();

// "<data folder>/kio/servicemenus" of each XDG data folder, the user's first.
QStringList serviceMenuFolders();
// "$XDG_DATA_HOME/nautilus/scripts".
QString scriptsFolder();

// The actions of one service menu's text, in the order of its "Actions="
// line; nothing for text that is no menu (no "[Desktop Entry]" group, no
// actions, or a hidden menu). Exposed for the fuzz target and tests.
QList<QVFileManagerService> servicesFromServiceMenu(const QByteArray &data, const QString &path);
// The same read from a file (a regular file of at most MaximumMenuSize
// bytes; a user menu must be executable).
QList<QVFileManagerService> servicesFromServiceMenuAtPath(const QString &path);
// The scripts below a folder, sorted by name. A folder there that cannot be
// listed (the folder itself, or one below it; also a file in its place)
// goes to unreadable.
QList<QVFileManagerService> scriptsInFolder(const QString &folder, QStringList *unreadable = nullptr);
// Every service of the folders above; a menu file name that an earlier
// folder has already is skipped, as the user's own replaces the system's.
// Menus and script folders that are there and cannot be read go to
// unreadable.
QList<QVFileManagerService> installedServices(QStringList *unreadable = nullptr);
// The workflows: the scripts directly inside the scripts folder whose names
// end with ".workflow", sorted by name (service menus are ".desktop" files,
// never a workflow).
QList<QVFileManagerService> installedWorkflows(QStringList *unreadable = nullptr);

// Performs the service (its file and name as in the list) with the files;
// false with an error when it does not exist in the folders above any more,
// there are no files, a file's type is not one it takes, or it cannot start.
bool performService(const QString &path, const QString &name, const QStringList &files, QVError *error = nullptr);

} // namespace QVFileManagerServices

} // namespace zinnor
