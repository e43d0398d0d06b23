// The one place that talks to the user's file manager: opening folders,
// revealing items, duplicating, ejecting, moving to the trash with
// confirmation, showing item properties, reading the file manager's current
// selection, and naming these commands for menus. The workspace sends
// folders here; the items, the main window and the clipboard history use it.
//
// On this system the file manager is the desktop's: the default application
// of folders ("inode/directory"). It is asked over D-Bus through the
// freedesktop interface "org.freedesktop.FileManager1" (ShowFolders,
// ShowItems, ShowItemProperties) on the session bus; where no file manager
// offers it, folders are opened with the file manager application and a
// revealed item's folder is opened instead; item properties then cannot be
// shown at all. Files that carry a tag are shown where the file manager has
// a view of them: Dolphin's "tags:/<name>" folder. The preference of another file
// browser ("PreferredFileBrowser" 2) names a program that does not exist
// here, so every value acts as the desktop's file manager. Items go to the
// freedesktop trash of their volume; ejecting goes through the disk service
// (QVVolumeEjector). The current window of the file manager cannot be addressed, so
// the current-window flags change nothing.
//
// Main thread.
#pragma once

#include <QDBusConnection>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zinnor {

class QVFileBrowserServices : public QObject
{
    Q_OBJECT
public:
    static QVFileBrowserServices &sharedInstance();
    static QString localizationTable() { return QStringLiteral("QVFileBrowserServices"); }

    // Browser codes of "PreferredFileBrowser".
    enum Browser : int { automatic = 0, finder = 1, pathFinder = 2 };

    // The file manager application (a desktop entry), or a null string.
    QString fileBrowserApplicationPath() const;
    // Its name as the desktop shows it, or the localized "File Manager".
    QString fileBrowserName() const;

    // Shows the folder in the file manager; the file manager application's
    // path (an empty, non-null string when only its D-Bus service is known),
    // or null when there is no file manager at all.
    QString openFolder(const QString &folder, bool useCurrentWindow, bool hideOtherApplications);
    // Shows the items selected in their folders.
    void revealPaths(const QStringList &paths, bool useCurrentWindow, bool hideOtherApplications);
    // Whether the file manager has a view of the files that carry a tag
    // (Dolphin's), and shows it; false when it has none or could not start:
    // nothing was shown.
    bool canShowFilesWithTag() const;
    bool showFilesWithTag(const QString &tagName);
    // Copies each item beside itself ("<name> copy", "<name> copy 2", …) in
    // the background; the handler gets the new paths in the order of the
    // given ones, or nothing when no copy was made. Nothing happens for no paths.
    void duplicatePaths(const QStringList &paths, std::function<void(std::optional<QStringList>)> completionHandler);
    // Ejects the volumes (absolute mount points) in the background; a
    // failure is told in an alert naming the volume.
    void ejectDevicesAtPaths(const QStringList &paths);

    // Asks as below, then moves the items to the trash one by one; the items
    // that were moved are returned and announced (a failure is logged, the
    // item stays where it is and is not reported as moved). Nothing when not
    // confirmed.
    QStringList moveToTrash(const QStringList &paths);
    // The confirmation: items of different folders, or 10 or more items of one
    // folder, ask with a critical alert ("Move to Trash", "Cancel"); fewer
    // items of one folder do not ask. Exposed for tests.
    bool shouldMoveToTrash(const QStringList &paths);
    // Moves items back from the trash: the map goes from the path an item had
    // to its path in the trash. Returns and announces the restored paths.
    QStringList undoMoveToTrash(const QMap<QString, QString> &formerToCurrentPaths);
    // Where the last moveToTrash put each item (former path to trash path).
    const QMap<QString, QString> &lastTrashedItems() const { return m_lastTrashed; }

    // Opens the properties windows of the items. False when no file manager
    // offers them (nothing happens); a file manager that fails to answer is
    // logged. Either failure beeps.
    bool getInfoForPaths(const QStringList &paths);
    // Whether a file manager on the bus shows the properties of items (it
    // runs, or the bus starts it on demand).
    bool canGetInfo() const { return isFileManagerOffered(); }

    // The file manager's selected items: copied from it (Control-C) when it
    // is the front application; otherwise it cannot be asked, and nothing.
    std::optional<QStringList> selectedPaths();
    std::optional<QStringList> selectedPathsInFileBrowser(int browser);

    // "Show in %@" with the file manager's name.
    QString revealActionName() const;
    // Null: the current window of the file manager cannot be chosen.
    QString revealInCurrentWindowActionName() const { return QString(); }
    QString revealInNewWindowActionName() const { return QString(); }
    // "Get %@ Selection", "Drop %@ Selection".
    QString getSelectionActionName() const;
    QString dropSelectionActionName() const;

    // The bus that the file manager is asked on (tests use a private one).
    static void setBusForTesting(std::optional<QDBusConnection> bus);

signals:
    // After items were moved to the trash (the items that were moved), and
    // after an undo brought items back (the restored items).
    void didMoveToTrash(const QStringList &paths);
    void didUndoMoveToTrash(const QStringList &paths);

private:
    QVFileBrowserServices();
    bool isFileManagerOffered() const;
    // Calls a FileManager1 method with file URIs when a file manager offers
    // it; the fallback runs when none does or the call fails.
    bool callFileManager(const QString &method, const QStringList &paths, std::function<void()> fallback);
    void hideOthersIfAsked(bool hideOtherApplications);

    QMap<QString, QString> m_lastTrashed;
};

// Lets the interface widgets of the appkit layer (the path well) show files
// in the file manager; the application calls it once at start.
void QVInstallFileBrowserRevealHandlers();

} // namespace zinnor
