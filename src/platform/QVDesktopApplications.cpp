/*
 * Finds the installed applications and the ones that open a MIME type or URL scheme, from the
 * desktop entries and association files on disk. Lookups go through withSnapshot, which holds one
 * process-wide lock, compares recorded modification stamps with the disk and reads everything
 * again when one differs. Reading walks the application folders in order of precedence, so the
 * first entry of an id wins, and then the mimeapps.list files. Type queries turn the name into its
 * canonical type and ancestors before taking the lock, then search type by type, nearest first.
 */
#include "QVDesktopApplications.h"

#include "QVDesktopEntry.h"
#include "QVFileSystemNames.h"
#include "QVRegularFile.h"
#include "QVXDGBaseFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <sys/stat.h>

namespace zinnor {

Q_LOGGING_CATEGORY(lcDesktopApplications, "zinnor.platform.applications")

namespace {

const QString DesktopSuffix = QStringLiteral(".desktop");
// The largest mimeapps.list read; real ones hold a few kilobytes.
constexpr qint64 MimeAppsMaximumFileSize = 16 * 1024 * 1024;

// An empty variable counts as unset and relative folders are dropped:
// "/usr/local/share/:data:/usr/share" gives "/usr/local/share" and "/usr/share". A value with
// nothing but relative folders gives an empty list, not the fallback. Cleaning takes off trailing
// slashes, which the later joining and prefix tests count on.
QStringList xdgFolders(const char *variable, const QString &fallback)
{
    QStringList folders;
    const QString value = qEnvironmentVariable(variable);
    for (const QString &folder : (value.isEmpty() ? fallback : value).split(u':', Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(QDir::cleanPath(folder));
    }
    return folders;
}

// The mimeapps.list files in order of precedence, the desktop-specific one
// before the general one in each folder.
QStringList mimeAppsFiles()
{
    // The variable may name several desktops: "ubuntu:GNOME" makes each folder yield
    // "ubuntu-mimeapps.list", "gnome-mimeapps.list" and "mimeapps.list", in that order.
    QStringList desktops;
    for (const QString &desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops.append(desktop.toLower());

    // This order is the precedence: configuration folders come before data folders, and in both
    // the user's folder before the system's.
    QStringList folders{QVXDGBaseFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))};
    folders += xdgFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders.append(QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/applications"));
    for (const QString &folder : xdgFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders.append(folder + QStringLiteral("/applications"));

    QStringList files;
    for (const QString &folder : folders) {
        for (const QString &desktop : desktops)
            files.append(folder + u'/' + desktop + QStringLiteral("-mimeapps.list"));
        files.append(folder + QStringLiteral("/mimeapps.list"));
    }
    return files;
}

// The modification time in nanoseconds, or -1 when the path cannot be examined. Since -1 is
// recorded like any other stamp, a file that does not exist yet is watched too, and its appearance
// makes the snapshot outdated.
qint64 modificationStamp(const QString &path)
{
    struct stat status;
    if (::stat(QVEncodeFileName(path).constData(), &status) != 0)
        return -1;
    return qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Resolves aliases, so that names from entries, association files and callers can be compared as
// plain strings. A name the MIME database does not know is returned unchanged, which lets scheme
// handler types through.
QString canonicalMimeType(const QString &name)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(name);
    return type.isValid() ? type.name() : name;
}

// What a lookup needs from one desktop entry, kept so that queries need not parse the entry again.
struct Application
{
    QString path;
    bool isApplication = false;
    bool hidden = false;
    bool noDisplay = false;
    QStringList mimeTypes; // canonical names
};

// The three groups of one mimeapps.list file, or the one group of an
// application folder's mimeinfo.cache: MIME type to desktop file ids.
struct MimeApps
{
    QHash<QString, QStringList> defaults;
    QHash<QString, QStringList> added;
    QHash<QString, QStringList> removed;
    QHash<QString, QStringList> cached;
};

MimeApps readMimeApps(const QString &path)
{
    MimeApps result;
    const std::optional<QByteArray> data = QVReadRegularFile(path, MimeAppsMaximumFileSize);
    if (!data)
        return result;
    // Points to the list that the current section fills; null before the first section and inside
    // unknown ones, whose lines are skipped.
    QHash<QString, QStringList> *group = nullptr;
    const QString text = QString::fromUtf8(*data);
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (line == u"[Default Applications]")
                group = &result.defaults;
            else if (line == u"[Added Associations]")
                group = &result.added;
            else if (line == u"[Removed Associations]")
                group = &result.removed;
            else if (line == u"[MIME Cache]")
                group = &result.cached;
            else
                group = nullptr;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!group || equals <= 0)
            continue;
        // Two aliases of one type share a key here, so their ids end up in one list in the order
        // of the lines.
        const QString type = canonicalMimeType(line.first(equals).trimmed().toString());
        QStringList &ids = (*group)[type];
        for (QStringView id : QStringTokenizer(line.sliced(equals + 1), u';')) {
            id = id.trimmed();
            if (!id.isEmpty())
                ids.append(id.toString());
        }
    }
    // An id listed twice counts where it is first listed. Dropping repeats
    // once at the end keeps a long list from being searched for every id.
    for (QHash<QString, QStringList> *read : {&result.defaults, &result.added, &result.removed, &result.cached}) {
        for (QStringList &ids : *read)
            ids.removeDuplicates();
    }
    return result;
}

// Everything one reading found. The hash has no order of its own, so the separate id list keeps
// the folder precedence for searches; both get an id at the same moment, so each id in the list
// has an entry in the hash.
struct Snapshot
{
    QList<QPair<QString, qint64>> signature; // watched paths and their modification stamps
    QStringList order; // desktop file ids in folder order
    QHash<QString, Application> applications; // by desktop file id, the first folder's entry
    QList<MimeApps> mimeApps; // by precedence
};

struct ApplicationsRegistry
{
    QMutex mutex;
    // Empty until the first query and after invalidateCache.
    std::optional<Snapshot> snapshot;
};

ApplicationsRegistry &applicationsRegistry()
{
    static ApplicationsRegistry instance;
    return instance;
}

// The path must lie below the folder, and the folder must have no trailing slash, as one separator
// is skipped. Below "/usr/share/applications", the path
// "/usr/share/applications/kde/viewer.desktop" gives "kde-viewer.desktop".
QString idBelowFolder(const QString &folder, const QString &path)
{
    QString relative = path.sliced(folder.size() + 1);
    relative.replace(u'/', u'-');
    return relative;
}

Snapshot readSnapshot()
{
    Snapshot snapshot;
    for (const QString &folder : QVDesktopApplications::applicationFolders()) {
        // The stamp is taken before the folder is listed. A change made during the reading then
        // differs from the recorded stamp and leads to another reading; a stamp taken afterwards
        // would hide it.
        snapshot.signature.append({folder, modificationStamp(folder)});
        // Adding or removing a file changes the stamp of the folder that directly holds it, so
        // subfolders need stamps of their own.
        QDirIterator subfolders(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (subfolders.hasNext()) {
            const QString subfolder = subfolders.next();
            snapshot.signature.append({subfolder, modificationStamp(subfolder)});
        }
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        QStringList paths;
        while (files.hasNext())
            paths.append(files.next());
        // Directory order is not defined, and two files of one folder can share an id:
        // "a-b.desktop" and "a/b.desktop" both give "a-b.desktop". Sorting makes the same one win
        // each time, here the first, as "-" sorts before "/".
        paths.sort();
        for (const QString &path : paths) {
            const QString id = idBelowFolder(folder, path);
            if (snapshot.applications.contains(id))
                continue; // an earlier folder's entry of that id wins
            QVError error;
            const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path, &error);
            if (!entry) {
                qCDebug(lcDesktopApplications).noquote() << error.localizedDescription();
                // An entry that cannot be read does not take up its id, so a later folder's entry
                // of that id can still be used.
                continue;
            }
            Application application;
            application.path = path;
            application.isApplication = entry->isApplication();
            // Hidden entries are stored rather than skipped: they occupy their id, so a hidden
            // entry in the user's folder masks the system's entry of the same id.
            application.hidden = entry->isHidden();
            application.noDisplay = entry->noDisplay();
            for (const QString &type : entry->mimeTypes())
                application.mimeTypes.append(canonicalMimeType(type));
            snapshot.applications.insert(id, application);
            snapshot.order.append(id);
        }
        // The folder's cache of the types its entries take, as the desktop's
        // tools write it: it counts for the entries of this folder only.
        const QString cache = folder + QStringLiteral("/mimeinfo.cache");
        snapshot.signature.append({cache, modificationStamp(cache)});
        const MimeApps cached = readMimeApps(cache);
        for (auto it = cached.cached.cbegin(); it != cached.cached.cend(); ++it) {
            for (const QString &id : it.value()) {
                const auto application = snapshot.applications.find(id);
                // The id may belong to an earlier folder's entry, which this folder's cache says
                // nothing about; the path tells them apart. The slash keeps a folder whose name
                // merely begins alike from matching.
                if (application != snapshot.applications.end() && application->path.startsWith(folder + u'/')
                    && !application->mimeTypes.contains(it.key()))
                    application->mimeTypes.append(it.key());
            }
        }
    }
    for (const QString &file : mimeAppsFiles()) {
        snapshot.signature.append({file, modificationStamp(file)});
        snapshot.mimeApps.append(readMimeApps(file));
    }
    return snapshot;
}

bool isCurrent(const Snapshot &snapshot)
{
    // Costs one stat call for each watched path and stops at the first difference.
    for (const auto &[path, stamp] : snapshot.signature) {
        if (modificationStamp(path) != stamp)
            return false;
    }
    return true;
}

// Runs the block on the current snapshot, under the registry's lock.
template<typename F> auto withSnapshot(F block)
{
    ApplicationsRegistry &r = applicationsRegistry();
    QMutexLocker locker(&r.mutex);
    if (!r.snapshot || !isCurrent(*r.snapshot))
        r.snapshot = readSnapshot();
    // The block must not start another snapshot query or call invalidateCache, since the mutex is
    // not recursive and the thread would wait for itself. Pointers into the snapshot must not
    // leave the block either, because a later reading replaces it; callers return copied strings.
    return block(*r.snapshot);
}

// Null for an unknown id, a hidden entry or one that is not an application. An entry with
// noDisplay set is returned, since it can still open files. The pointer lives as long as the
// snapshot does.
const Application *installedApplication(const Snapshot &snapshot, const QString &id)
{
    const auto it = snapshot.applications.constFind(id);
    if (it == snapshot.applications.cend() || it->hidden || !it->isApplication)
        return nullptr;
    return &*it;
}

// Searches in three rounds: the defaults of all files, then the added associations, then the
// entries that name the type themselves. A default whose application is not installed is passed
// over for the next id or file.
QString defaultForExactType(const Snapshot &snapshot, const QString &type)
{
    for (const MimeApps &file : snapshot.mimeApps) {
        for (const QString &id : file.defaults.value(type)) {
            if (const Application *application = installedApplication(snapshot, id))
                return application->path;
        }
    }
    // Removals are collected from all files before the next rounds, so they count against an
    // association from any file. The defaults above are not subject to them.
    QSet<QString> removed;
    for (const MimeApps &file : snapshot.mimeApps) {
        for (const QString &id : file.removed.value(type))
            removed.insert(id);
    }
    for (const MimeApps &file : snapshot.mimeApps) {
        for (const QString &id : file.added.value(type)) {
            const Application *application = installedApplication(snapshot, id);
            if (application && !removed.contains(id))
                return application->path;
        }
    }
    // The id list rather than the hash is walked, so an earlier folder's application wins.
    for (const QString &id : snapshot.order) {
        const Application *application = installedApplication(snapshot, id);
        if (application && !removed.contains(id) && application->mimeTypes.contains(type))
            return application->path;
    }
    return QString();
}

// Appends the installed applications of the exact type not yet in paths:
// the defaults, then the added associations and the applications that take
// the type, less the removed associations.
void appendApplicationsForExactType(const Snapshot &snapshot, const QString &type, QStringList &paths)
{
    // Accepts null, so lookups can be passed straight in, and keeps the first position of a path
    // that turns up again under another rule or type.
    const auto append = [&paths](const Application *application) {
        if (application && !paths.contains(application->path))
            paths.append(application->path);
    };
    // Defaults can be appended while the removals are still being collected, as removals do not
    // affect them; the added associations need the finished set and wait for a second pass.
    QSet<QString> removed;
    for (const MimeApps &file : snapshot.mimeApps) {
        for (const QString &id : file.defaults.value(type))
            append(installedApplication(snapshot, id));
        for (const QString &id : file.removed.value(type))
            removed.insert(id);
    }
    for (const MimeApps &file : snapshot.mimeApps) {
        for (const QString &id : file.added.value(type)) {
            if (!removed.contains(id))
                append(installedApplication(snapshot, id));
        }
    }
    for (const QString &id : snapshot.order) {
        const Application *application = installedApplication(snapshot, id);
        if (application && !removed.contains(id) && application->mimeTypes.contains(type))
            append(application);
    }
}

// The default of the first of the types that has one.
QString defaultApplicationPathForTypes(const Snapshot &snapshot, const QStringList &types)
{
    // A nearer type wins with any kind of match: for "text/x-csrc", an application that merely
    // lists that type comes before the configured default of "text/plain".
    for (const QString &type : types) {
        const QString path = defaultForExactType(snapshot, type);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

// The type (aliases resolved) and its ancestors, but
// "application/octet-stream", which every type descends from: an
// application for arbitrary bytes is no application of all of them.
QStringList typeWithAncestors(const QString &mimeType)
{
    QStringList types{canonicalMimeType(mimeType)};
    // A type unknown to the database has no ancestors and is searched by its own name alone. The
    // type asked for is already in the list, so "application/octet-stream" itself can still be
    // queried.
    const QMimeType known = QMimeDatabase().mimeTypeForName(types.first());
    if (known.isValid()) {
        for (const QString &ancestor : known.allAncestors()) {
            if (ancestor != QLatin1String("application/octet-stream"))
                types.append(ancestor);
        }
    }
    return types;
}

} // namespace

namespace QVDesktopApplications {

QStringList applicationFolders()
{
    // The user's folder comes first so that its entries replace system entries of the same id. A
    // folder named twice is listed once, which spares a second walk.
    QStringList folders{QVXDGBaseFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/applications")};
    for (const QString &folder : xdgFolders("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))) {
        const QString applications = folder + QStringLiteral("/applications");
        if (!folders.contains(applications))
            folders.append(applications);
    }
    return folders;
}

bool isInApplicationFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // Cleaning resolves "..", so "/usr/share/applications/../x.desktop" does not count as inside.
    // A link placed in an application folder does count, wherever it leads.
    const QString written = QDir::cleanPath(info.absoluteFilePath());
    const QStringList folders = applicationFolders();
    for (const QString &folder : folders) {
        if (written.startsWith(QDir::cleanPath(folder) + u'/'))
            return true;
    }
    // Links are resolved only for what does not lie there as written.
    const QString resolved = info.canonicalFilePath();
    // The canonical path is empty when the file does not exist or a link leads nowhere.
    if (resolved.isEmpty())
        return false;
    for (const QString &folder : folders) {
        const QString resolvedFolder = QFileInfo(folder).canonicalFilePath();
        if (!resolvedFolder.isEmpty() && resolved.startsWith(resolvedFolder + u'/'))
            return true;
    }
    return false;
}

bool isApplicationEntry(const QVDesktopEntry &entry)
{
    return entry.isApplication() && isInApplicationFolder(entry.path());
}

// The comparison is by text, without resolving links. A desktop entry outside the application
// folders gets its bare file name as id: "/opt/tool/run.desktop" gives "run.desktop".
QString desktopFileId(const QString &path)
{
    if (!QVDesktopEntry::isDesktopEntryPath(path))
        return QString();
    const QString clean = QDir::cleanPath(path);
    for (const QString &folder : applicationFolders()) {
        if (clean.startsWith(folder + u'/'))
            return idBelowFolder(folder, clean);
    }
    return QFileInfo(clean).fileName();
}

QString bundleIdentifierOfDesktopEntry(const QString &path)
{
    const QString id = desktopFileId(path);
    // The identifier is the id less its suffix, "org.example.Editor" for
    // "org.example.Editor.desktop"; applicationPathForBundleIdentifier adds the suffix again.
    return id.isEmpty() ? QString() : id.chopped(DesktopSuffix.size());
}

QString applicationPathForDesktopFileId(const QString &desktopFileId)
{
    if (desktopFileId.isEmpty())
        return QString();
    return withSnapshot([&](const Snapshot &snapshot) {
        const Application *application = installedApplication(snapshot, desktopFileId);
        return application ? application->path : QString();
    });
}

QString applicationPathForBundleIdentifier(const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty())
        return QString();
    return applicationPathForDesktopFileId(bundleIdentifier + DesktopSuffix);
}

QStringList allApplicationPaths()
{
    return withSnapshot([](const Snapshot &snapshot) {
        QStringList paths;
        // Follows the folder precedence, not the alphabet. Entries with noDisplay set are left out
        // here, though lookups by id or type still find them.
        for (const QString &id : snapshot.order) {
            const Application *application = installedApplication(snapshot, id);
            if (application && !application->noDisplay)
                paths.append(application->path);
        }
        return paths;
    });
}

QString defaultApplicationPathForMimeType(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return QString();
    const QStringList types = typeWithAncestors(mimeType);
    return withSnapshot([&](const Snapshot &snapshot) { return defaultApplicationPathForTypes(snapshot, types); });
}

QStringList applicationPathsForMimeType(const QString &mimeType)
{
    if (mimeType.isEmpty())
        return {};
    const QStringList types = typeWithAncestors(mimeType);
    return withSnapshot([&](const Snapshot &snapshot) {
        QStringList paths;
        // The default goes in first and the passes below skip paths already present, so the first
        // element agrees with defaultApplicationPathForMimeType. Applications of the type itself
        // then come before those of its ancestors.
        const QString preferred = defaultApplicationPathForTypes(snapshot, types);
        if (!preferred.isEmpty())
            paths.append(preferred);
        for (const QString &type : types)
            appendApplicationsForExactType(snapshot, type, paths);
        return paths;
    });
}

QString defaultApplicationPathForURLScheme(const QString &scheme)
{
    if (scheme.isEmpty())
        return QString();
    // The file scheme is answered with the application that opens folders instead of a scheme
    // handler.
    if (scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
        return defaultApplicationPathForMimeType(QStringLiteral("inode/directory"));
    // Schemes are matched in lower case, so "HTTP" looks up "x-scheme-handler/http".
    return defaultApplicationPathForMimeType(QStringLiteral("x-scheme-handler/") + scheme.toLower());
}

// Waits for a running query to finish; the next one then reads the disk again even when no stamp
// has changed.
void invalidateCache()
{
    ApplicationsRegistry &r = applicationsRegistry();
    QMutexLocker locker(&r.mutex);
    r.snapshot.reset();
}

} // namespace QVDesktopApplications

} // namespace zinnor
