/*
 * Finds the actions of service menus and the scripts of the user, lists them as plain service
 * records, and starts one of them with given files. Folders are worked out from the environment at
 * each call, and nothing is cached, so listing and performing both read the disk again. A menu
 * goes from its bytes through menuActions to pairs of record and launchable entry; listing keeps
 * the record, while performService matches its name and launches the entry. Scripts skip the
 * parsing: the folder walk names them, and performScript rebuilds that name from the path to check
 * it. Failures while performing come back as false with an error, while listing collects what it
 * could not read in an optional list.
 */
#include "QVFileManagerServices.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopEntry.h"
#include "QVRegularFile.h"
#include "QVSystemLogging.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringTokenizer>
#include <QUrl>

#include <unistd.h>

namespace zinnor {

namespace {

const QString ActionGroupPrefix = QStringLiteral("Desktop Action ");

// A relative value is ignored like an unset one: "data" gives "~/.local/share", while "/srv/data/"
// gives "/srv/data". The result has no trailing slash, which the path comparisons and the name
// cutting below depend on.
QString xdgDataHome()
{
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    return QDir::isAbsolutePath(home) ? QDir::cleanPath(home) : QDir::homePath() + QStringLiteral("/.local/share");
}

QStringList xdgDataFolders()
{
    // The user's folder must stay first: isUserMenu takes the first service menu folder for the
    // user's, and installedServices lets earlier folders win.
    QStringList folders{xdgDataHome()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &folder : dirs.split(u':', Qt::SkipEmptyParts)) {
        // Comparing cleaned paths keeps a folder from being searched twice:
        // "/usr/share/:/usr/share" adds one entry. Relative entries are dropped.
        if (QDir::isAbsolutePath(folder) && !folders.contains(QDir::cleanPath(folder)))
            folders.append(QDir::cleanPath(folder));
    }
    return folders;
}

// The raw lines of each group, by group name; the first group of a name counts.
QHash<QString, QStringList> groupLines(const QByteArray &data)
{
    QHash<QString, QStringList> groups;
    const QString text = QString::fromUtf8(data);
    QString current;
    // True at first, so lines before any group header are dropped.
    bool skipping = true;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            current = line.sliced(1, line.size() - 2).toString();
            // A repeated header turns skipping on until the next new name. With two "[Desktop
            // Action a]" groups, the lines of the second are lost and not merged into the first.
            // The empty list inserted below makes even a group without lines count as seen.
            skipping = groups.contains(current);
            if (!skipping)
                groups.insert(current, {});
            continue;
        }
        if (!skipping && !current.isNull())
            groups[current].append(line.toString());
    }
    return groups;
}

// An action group as an application entry of its own, so that its Exec line
// is read and expanded as every other one is.
std::optional<QVDesktopEntry> actionEntry(const QStringList &lines, const QString &path)
{
    // The group's lines follow a header made here. None of them can open another group, because
    // groupLines has already taken each line in square brackets as a header.
    QByteArray data("[Desktop Entry]\nType=Application\n");
    for (const QString &line : lines)
        data += line.toUtf8() + '\n';
    std::optional<QVDesktopEntry> entry = QVDesktopEntry::parse(data, path);
    // An action without a command could be listed but never started, so it is left out.
    if (!entry || entry->exec().trimmed().isEmpty())
        return std::nullopt;
    return entry;
}

// Keeps the parsed entry beside the public record, since performService needs its Exec line and
// the listing functions do not.
struct MenuAction
{
    QVFileManagerService service;
    QVDesktopEntry entry;
};

// Takes the types and the fallback icon from the main group, then builds one action for each id of
// "Actions" that has a usable group of its own. The text is read twice: QVDesktopEntry gives the
// main group, groupLines the raw action groups.
QList<MenuAction> menuActions(const QByteArray &data, const QString &path)
{
    const std::optional<QVDesktopEntry> menu = QVDesktopEntry::parse(data, path);
    if (!menu || menu->isHidden())
        return {};
    QStringList mimeTypes = menu->mimeTypes();
    // Older menus name their types among their service types.
    for (const QString &key : {QStringLiteral("X-KDE-ServiceTypes"), QStringLiteral("ServiceTypes")}) {
        for (const QString &type : menu->value(key).split(u',', Qt::SkipEmptyParts)) {
            const QString trimmed = type.trimmed();
            // These keys mix file types with other service names. From
            // "KonqPopupMenu/Plugin,image/png" only "image/png" is kept: the first has a slash but
            // is no file type.
            if (trimmed.contains(u'/') && !trimmed.startsWith(QStringLiteral("KonqPopupMenu/"))
                && !mimeTypes.contains(trimmed))
                mimeTypes.append(trimmed);
        }
    }
    const QHash<QString, QStringList> groups = groupLines(data);
    QList<MenuAction> actions;
    QStringList seen;
    for (const QString &id : menu->listValue(QStringLiteral("Actions"))) {
        // An id listed twice counts once, at its first place: "a;b;a" gives a, b.
        if (seen.contains(id))
            continue;
        seen.append(id);
        const auto group = groups.constFind(ActionGroupPrefix + id);
        if (group == groups.cend())
            continue;
        std::optional<QVDesktopEntry> entry = actionEntry(*group, path);
        if (!entry)
            continue;
        QVFileManagerService service;
        service.path = path;
        service.identifier = QFileInfo(path).fileName();
        // The id, not the translated name, identifies the action: performService compares against
        // it, so a change of language does not break a stored item.
        service.name = id;
        service.localizedName = entry->localizedName().isEmpty() ? id : entry->localizedName();
        service.icon = entry->icon().isEmpty() ? menu->icon() : entry->icon();
        service.mimeTypes = mimeTypes;
        actions.append({service, *entry});
    }
    return actions;
}

// True for files directly in the user's menu folder, not for those in folders below it.
bool isUserMenu(const QString &path)
{
    return QFileInfo(path).absolutePath() == QVFileManagerServices::serviceMenuFolders().constFirst();
}

// A menu that is there and cannot be read sets unreadable.
QList<MenuAction> menuActionsAtPath(const QString &path, bool *unreadable = nullptr)
{
    // Checked here as well as in installedServices, because performService comes straight to this
    // function with a path it was given.
    if (isUserMenu(path) && !QFileInfo(path).isExecutable()) {
        qCDebug(lcSystem).noquote() << "Ignoring the service menu" << path << "of the user, which is not executable";
        return {};
    }
    QVError error;
    const std::optional<QByteArray> data = QVReadRegularFile(path, QVFileManagerServices::MaximumMenuSize, &error);
    if (!data) {
        qCDebug(lcSystem).noquote() << error.localizedDescription();
        // A file that is simply gone, for instance removed after its folder was listed, is not
        // reported. The flag is written on a failed read and otherwise left alone, so the caller
        // must set it to false first.
        if (unreadable)
            *unreadable = error.code() != QVFileNoSuchFileError;
        return {};
    }
    return menuActions(*data, path);
}

// Walks the tree depth first and adds each executable file. The root is passed along unchanged,
// because names are cut relative to it and not to the folder being read.
void collectScripts(const QString &root, const QString &folder, int depth, QList<QVFileManagerService> &scripts,
                    QStringList *unreadable)
{
    // The root has depth 0, so folders up to eight levels below it are read. The limit also ends a
    // walk through a link that leads back to a parent folder.
    if (depth > QVFileManagerServices::MaximumScriptDepth)
        return;
    // A folder that cannot be listed hides its scripts.
    if (unreadable && ::access(QFile::encodeName(folder).constData(), R_OK | X_OK) != 0) {
        unreadable->append(folder);
        return;
    }
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : entries) {
        if (info.isDir()) {
            collectScripts(root, info.filePath(), depth + 1, scripts, unreadable);
        } else if (info.isFile() && info.isExecutable()) {
            QVFileManagerService script;
            script.path = info.filePath();
            script.identifier = QVFileManagerServices::scriptsIdentifier();
            // With the root "/d/scripts", "/d/scripts/Tools/Resize" becomes "Tools/Resize"; the 1
            // skips the slash. A root with a trailing slash would cost the name its first letter,
            // so scriptsInFolder cleans the path first.
            script.name = script.localizedName = info.filePath().mid(root.size() + 1);
            script.isScript = true;
            scripts.append(script);
        }
    }
}

// The result is false in every case, so that a caller can report and leave in one return
// statement.
bool failFileManagerServices(QVError *error, qint64 code, const QString &description)
{
    QVSetError(error, QVError(QVFileManagerServicesErrorDomain, code, description));
    return false;
}

// Whether a file's type is one of the menu's: a type or one it derives
// from, a group ("image/*"), any file ("all/allfiles", for files only) or
// anything ("all/all", "application/octet-stream").
bool takesFile(const QStringList &mimeTypes, const QString &file)
{
    static const QMimeDatabase database;
    const QFileInfo info(file);
    const QMimeType type = database.mimeTypeForFile(info);
    for (const QString &pattern : mimeTypes) {
        if (pattern == QStringLiteral("all/all") || pattern == QStringLiteral("application/octet-stream"))
            return true;
        if (pattern == QStringLiteral("all/allfiles")) {
            if (!info.isDir())
                return true;
            continue;
        }
        if (pattern.endsWith(QStringLiteral("/*"))) {
            if (type.name().startsWith(pattern.chopped(1)))
                return true;
            continue;
        }
        // Covers parent types too: a C source file is taken by a menu for "text/plain".
        if (type.inherits(pattern))
            return true;
    }
    return false;
}

bool isInScriptsFolder(const QString &path)
{
    const QString folder = QVFileManagerServices::scriptsFolder();
    // The added slash keeps a neighbour such as "scripts-old" from matching, and the scripts
    // folder itself too.
    return path.startsWith(folder + u'/');
}

// Expects a cleaned path below the scripts folder and at least one file, both ensured by
// performService; the first file decides the current folder.
bool performScript(const QString &path, const QString &name, const QStringList &files, QVError *error)
{
    const QFileInfo info(path);
    // The name must be the one that collectScripts would give this path, and the file must still
    // be executable, so an outdated item is refused.
    if (name != path.mid(QVFileManagerServices::scriptsFolder().size() + 1) || !info.isFile() || !info.isExecutable())
        return failFileManagerServices(error, QVFileManagerServiceUnknown,
                                       QStringLiteral("The script \"%1\" is not installed.").arg(name));
    QString paths, uris;
    for (const QString &file : files) {
        // Each entry ends with a newline, the last one included. The URIs are percent-encoded, so
        // a space in a file name appears there as "%20".
        paths += file + u'\n';
        uris += QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded()) + u'\n';
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"), paths);
    environment.insert(QStringLiteral("NAUTILUS_SCRIPT_SELECTED_URIS"), uris);
    environment.insert(QStringLiteral("NAUTILUS_SCRIPT_CURRENT_URI"),
                       QString::fromUtf8(QUrl::fromLocalFile(QFileInfo(files.constFirst()).absolutePath()).toEncoded()));
    QProcess process;
    process.setProgram(path);
    // The files are passed as separate arguments without a shell, so spaces and quotes in names
    // need no escaping.
    process.setArguments(files);
    process.setProcessEnvironment(environment);
    // The file manager runs a script in the folder that it shows.
    process.setWorkingDirectory(QFileInfo(files.constFirst()).absolutePath());
    // Success means that the script was started. It runs on by itself, and its exit status is not
    // seen here.
    if (!process.startDetached())
        return failFileManagerServices(error, QVFileManagerServiceFailed,
                                       QStringLiteral("The script \"%1\" could not be started.").arg(name));
    return true;
}

} // namespace

namespace QVFileManagerServices {

QString scriptsIdentifier()
{
    return QStringLiteral("org.gnome.Nautilus");
}

QStringList serviceMenuFolders()
{
    QStringList folders;
    for (const QString &folder : xdgDataFolders())
        folders.append(folder + QStringLiteral("/kio/servicemenus"));
    return folders;
}

QString scriptsFolder()
{
    return xdgDataHome() + QStringLiteral("/nautilus/scripts");
}

// The path is not opened; it only fills the path and identifier of the records.
QList<QVFileManagerService> servicesFromServiceMenu(const QByteArray &data, const QString &path)
{
    QList<QVFileManagerService> services;
    for (const MenuAction &action : menuActions(data, path))
        services.append(action.service);
    return services;
}

QList<QVFileManagerService> servicesFromServiceMenuAtPath(const QString &path)
{
    QList<QVFileManagerService> services;
    for (const MenuAction &action : menuActionsAtPath(path))
        services.append(action.service);
    return services;
}

QList<QVFileManagerService> scriptsInFolder(const QString &folder, QStringList *unreadable)
{
    QList<QVFileManagerService> scripts;
    // A missing scripts folder is normal and yields an empty list without a report; something else
    // in its place is reported below.
    if (QFileInfo(folder).isDir())
        collectScripts(QDir::cleanPath(folder), QDir::cleanPath(folder), 0, scripts, unreadable);
    else if (unreadable && QFileInfo::exists(folder))
        unreadable->append(folder);
    return scripts;
}

QList<QVFileManagerService> installedServices(QStringList *unreadable)
{
    QList<QVFileManagerService> services;
    QStringList seenMenus;
    for (const QString &folder : serviceMenuFolders()) {
        const QFileInfoList menus = QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
        for (const QFileInfo &menu : menus) {
            if (seenMenus.contains(menu.fileName()))
                continue;
            // An ignored menu of the user's leaves the system's of its name.
            if (isUserMenu(menu.filePath()) && !menu.isExecutable())
                continue;
            // Noted before the menu is read, so a user's executable "compress.desktop" hides the
            // system's even when it is marked hidden, has no actions or cannot be read.
            seenMenus.append(menu.fileName());
            bool refused = false;
            for (const MenuAction &action : menuActionsAtPath(menu.filePath(), &refused))
                services.append(action.service);
            if (refused && unreadable)
                unreadable->append(menu.filePath());
        }
    }
    services.append(scriptsInFolder(scriptsFolder(), unreadable));
    return services;
}

QList<QVFileManagerService> installedWorkflows(QStringList *unreadable)
{
    QList<QVFileManagerService> workflows;
    for (const QVFileManagerService &script : scriptsInFolder(scriptsFolder(), unreadable)) {
        // A slash in the name means that the script lies in a subfolder. The whole tree is still
        // walked, so unreadable can name subfolders that hold no workflows.
        if (script.name.endsWith(QStringLiteral(".workflow")) && !script.name.contains(u'/'))
            workflows.append(script);
    }
    return workflows;
}

bool performService(const QString &path, const QString &name, const QStringList &files, QVError *error)
{
    if (files.isEmpty())
        return failFileManagerServices(error, QVFileManagerServiceNoFiles,
                                       QStringLiteral("There are no files to perform \"%1\" with.").arg(name));
    // Cleaned before the folder checks, which compare text: "<scripts>/../x" would otherwise pass
    // as a path below the scripts folder.
    const QString cleanPath = QDir::cleanPath(path);
    if (isInScriptsFolder(cleanPath))
        return performScript(cleanPath, name, files, error);
    if (!serviceMenuFolders().contains(QFileInfo(cleanPath).absolutePath()))
        return failFileManagerServices(error, QVFileManagerServiceUnknown,
                                       QStringLiteral("The service \"%1\" is not installed.").arg(name));
    for (const MenuAction &action : menuActionsAtPath(cleanPath)) {
        if (action.service.name != name)
            continue;
        QList<QUrl> urls;
        // All files are checked before anything starts, so one file of a wrong type refuses the
        // whole call and no part of the selection is processed.
        for (const QString &file : files) {
            if (!takesFile(action.service.mimeTypes, file))
                return failFileManagerServices(error, QVFileManagerServiceWrongType,
                                               QStringLiteral("\"%1\" does not take the file \"%2\".")
                                                   .arg(action.service.localizedName, QFileInfo(file).fileName()));
            urls.append(QUrl::fromLocalFile(file));
        }
        // The launcher gets the caller's error directly, so a failure to build the commands keeps
        // the launcher's own error. A failure to start, below, is wrapped in this domain's code
        // with the launcher's description.
        const std::optional<QList<QVLaunchCommand>> commands
            = QVApplicationLauncher::commandsForDesktopEntry(action.entry, urls, error);
        if (!commands)
            return false;
        QVError startError;
        if (!QVApplicationLauncher::startCommands(*commands, &startError))
            return failFileManagerServices(error, QVFileManagerServiceFailed, startError.localizedDescription());
        return true;
    }
    // Reached when the menu is gone, unreadable, hidden or no longer executable, and when it has
    // no usable action of this name any more.
    return failFileManagerServices(error, QVFileManagerServiceUnknown,
                                   QStringLiteral("The service \"%1\" is not installed.").arg(name));
}

} // namespace QVFileManagerServices

} // namespace zinnor
