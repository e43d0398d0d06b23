/*
 * Cuts and joins path strings, tests where a path lies, follows links, maps between bundles and
 * their executables, and builds the names and shell words made from a path. The component
 * functions work on the text alone, while the resolvers, bundle lookups and display names also ask
 * the file system. When nothing applies, most of these functions hand back the path they were
 * given, and callers here such as enclosingBundleURL compare the result with the input to see
 * whether anything changed. For display, localizedPath asks displayNameAtPath for every component,
 * and the public functions pass the finished text through QVDisplayFileName last. The only state
 * is two settings read once into atomics and a few constant statics.
 */
#include "QVPathExtensions.h"

#include "QVBundle.h"
#include "QVBundleNames.h"
#include "QVCollectionExtensions.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"
#include "QVZRClipboardServices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The buffers of the link resolver, as the system's realpath has them.
constexpr qsizetype PathBufferSize = 1024;
// Links followed before a path counts as a loop.
constexpr int MaximumSymlinks = 33;

// The slashes at both ends make a search match whole folder names only, and what follows a match
// is the path below the folder.
const QString MacOSFolder = QStringLiteral("/Contents/MacOS/");
// Leaves out the ".app" before it, so that chopping this suffix off a path leaves the bundle's own
// path.
const QString JavaRuntimeSuffix = QStringLiteral("/Contents/PlugIns/jre.bundle/Contents/Home/bin/java");

// Has no trailing "/" unless home is the root itself, so callers can append "/..." to it or slice
// it off a path.
QString homePath()
{
    return QDir::homePath();
}

// Ends with "/", so a prefix test against it accepts what lies inside the folder but not the
// folder itself. The home folder is looked up on the first call and kept from then on.
QString mobileDocumentsFolder()
{
    static const QString folder = homePath() + QStringLiteral("/Library/Mobile Documents/");
    return folder;
}

// -1 not read yet, else 0 or 1.
std::atomic<int> appendEnglishFilename{-1};
// Once read, this value stays for the life of the process; invalidateLocalizedFilenames resets
// only the other one.
std::atomic<int> localizeFilenames{-1};

// Reads the setting on the first call and again after invalidateLocalizedFilenames; a change made
// in between is not seen.
bool shouldAppendEnglishFilename()
{
    int value = appendEnglishFilename.load();
    if (value < 0) {
        value = QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AppendEnglishFilename")) ? 1 : 0;
        appendEnglishFilename.store(value);
    }
    return value == 1;
}

bool shouldLocalizeFilenames()
{
    int value = localizeFilenames.load();
    if (value < 0) {
        const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
        // The stored object is asked for first because a bool alone cannot tell "set to false"
        // from "not set". Only an unset value falls back to the language test.
        const QVariant stored = defaults.objectForKey(QStringLiteral("LocalizeFilenames"));
        const bool localize = stored.isValid() ? defaults.boolForKey(QStringLiteral("LocalizeFilenames"))
                                               : !QVPreferredLocalizationIsEnglish();
        value = localize ? 1 : 0;
        localizeFilenames.store(value);
    }
    return value == 1;
}

// Decides what becomes of a name that consists of the suffix alone: for ".app", always gives ""
// and whenSomethingRemains gives ".app".
enum class SuffixRemoval { always, whenSomethingRemains };

// The name without the first of the suffixes that it ends with; with
// whenSomethingRemains, a suffix counts only when a character precedes it.
QString withoutSuffix(const QString &name, std::initializer_list<QLatin1String> suffixes, SuffixRemoval removal)
{
    // At most one suffix is removed, as the first match returns: "a.app.savedSearch" becomes
    // "a.app".
    for (const QLatin1String &suffix : suffixes) {
        if (name.endsWith(suffix) && (removal == SuffixRemoval::always || name.size() > suffix.size()))
            return name.chopped(suffix.size());
    }
    return name;
}

// The executable that a bundle names, whether or not it exists; a null
// string when the folder has no information dictionary.
QString namedBundleExecutable(const QString &bundlePath)
{
    const QString infoPath = bundlePath + QStringLiteral("/Contents/Info.plist");
    if (!QFileInfo(infoPath).isFile())
        return QString();
    const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(bundlePath);
    if (!bundle)
        return QString();
    // Without a "CFBundleExecutable" the bundle's own name stands in: "/x/Foo.app" gives
    // "/x/Foo.app/Contents/MacOS/Foo". Callers check for themselves that the file exists.
    const QString executable = stringForKey(bundle->infoDictionary(), QStringLiteral("CFBundleExecutable"));
    return bundlePath + MacOSFolder
        + (executable.isEmpty() ? lastPathComponent(stringByDeletingPathExtension(bundlePath)) : executable);
}

// Strips one trailing "/" (not from "/").
QString withoutTrailingSlash(const QString &path)
{
    return path.size() > 1 && path.endsWith(u'/') ? path.chopped(1) : path;
}

} // namespace

// ---------------------------------------------------------------------------
// Components.

QString lastPathComponent(const QString &path)
{
    if (path.isEmpty())
        return path;
    qsizetype end = path.size();
    // Stops at one character, so that "/" and "//" both end as "/" and are caught by the root case
    // below.
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    if (end == 1 && path.at(0) == u'/')
        return QStringLiteral("/");
    // Without any slash the index is -1 and the slice starts at 0, which gives the whole name. For
    // "/tmp/a/", end is 6 and slash is 4, so one character from index 5 is taken: "a".
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    return path.sliced(slash + 1, end - slash - 1);
}

QString stringByDeletingLastPathComponent(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    // The search starts before the trailing slashes, or "/tmp/a/" would give "/tmp/a" instead of
    // "/tmp". An empty path has no position to start from and counts as having no slash.
    const qsizetype slash = end > 0 ? path.lastIndexOf(u'/', end - 1) : -1;
    if (slash < 0)
        return QStringLiteral("");
    if (slash == 0)
        return QStringLiteral("/");
    return path.first(slash);
}

QString pathExtension(const QString &path)
{
    const QString name = lastPathComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers no dot (-1), a leading dot (0) and a final dot, so ".profile", "a." and ".." have no
    // extension, while "a.tar.gz" has "gz".
    if (dot <= 0 || dot == name.size() - 1)
        return QStringLiteral("");
    return name.sliced(dot + 1);
}

// Repeats the steps of pathExtension without allocating; the two must keep the same rules. The
// view points into the caller's string and is valid only while that string lives unchanged, so
// never pass a temporary and keep the result.
QStringView pathExtensionView(const QString &path)
{
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    // The root ("/") and an empty path have none; nor has a name that begins
    // with its only dot or ends with a dot.
    if (end <= 1)
        return QStringView();
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    const QStringView name = QStringView(path).sliced(slash + 1, end - slash - 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0 || dot == name.size() - 1)
        return QStringView();
    return name.sliced(dot + 1);
}

// Trailing slashes go together with the extension: for "/tmp/a.txt/", end is 10, and 10 - 3 - 1
// leaves the six characters of "/tmp/a". A path without an extension keeps its slashes.
QString stringByDeletingPathExtension(const QString &path)
{
    const QString extension = pathExtension(path);
    if (extension.isEmpty())
        return path;
    qsizetype end = path.size();
    while (end > 1 && path.at(end - 1) == u'/')
        --end;
    return path.first(end - extension.size() - 1);
}

QString stringByAbbreviatingWithTildeInPath(const QString &path)
{
    const QString home = homePath();
    if (path == home)
        return QStringLiteral("~");
    // hasPathPrefix compares whole components, so with home "/home/ann" the path "/home/anna" is
    // left alone. With "/" as home, "/etc" would turn into "~etc", which reads as the home of a
    // user "etc"; hence the second test.
    if (hasPathPrefix(path, home) && home != u'/')
        return u'~' + path.sliced(home.size());
    return path;
}

QString stringByExpandingHomeTildeInPath(const QString &path)
{
    if (path == u'~')
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

QString stringByExpandingTildeInPath(const QString &path)
{
    if (!path.startsWith(u'~'))
        return path;
    const qsizetype slash = path.indexOf(u'/');
    // For "~ann/x" the slash is at 4, so the user is "ann" and the rest is "/x". Without a slash,
    // the length -1 takes everything after "~".
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    if (user.isEmpty())
        return QDir::homePath() + rest;
    // sysconf gives -1 when the system sets no limit; the lower bound then supplies a usable size.
    const long bufferSize = qMax(16384L, ::sysconf(_SC_GETPW_R_SIZE_MAX));
    QByteArray buffer(bufferSize, Qt::Uninitialized);
    struct passwd entry;
    struct passwd *found = nullptr;
    // getpwnam_r returns 0 with a null result for an unknown user, so both are tested. The strings
    // of the entry lie in the buffer, which must outlive the use of pw_dir below.
    if (::getpwnam_r(user.toLocal8Bit().constData(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return path;
    return QVDecodeFileName(found->pw_dir) + rest;
}

QString stringWithFileSystemRepresentation(const char *representation)
{
    return representation ? QVDecodeFileName(representation) : QString();
}

// ---------------------------------------------------------------------------
// Where a path lies.

bool isTrashFolderSubPath(const QString &path)
{
    static const QRegularExpression volumeTrash(QStringLiteral("/\\.Trash-\\d+/"));
    if (path.contains(QLatin1String("/.Trash/")) || path.contains(QLatin1String("/.Trashes/"))
        || path.contains(volumeTrash))
        return true;
    const QString userTrash
        = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    // The trash folder itself does not count as lying in the trash, in line with the tests above,
    // which need a "/" after the folder's name.
    return hasPathPrefix(path, userTrash) && path != userTrash;
}

bool isTimeMachineBackupSubPath(const QString &path)
{
    return path.startsWith(QLatin1String("/Volumes/")) && path.contains(QLatin1String("/Backups.backupdb/"));
}

// Keeps "/home/anna" from counting as below "/home/ann", which a plain startsWith would allow.
bool hasPathPrefix(const QString &path, const QString &prefix)
{
    if (prefix.isEmpty() || !path.startsWith(prefix))
        return false;
    // The last test reads a character only when the path is longer than the prefix, since equal
    // lengths are settled first.
    return path.size() == prefix.size() || prefix.endsWith(u'/') || path.at(prefix.size()) == u'/';
}

bool isMobileDocumentsFolderSubPath(const QString &path)
{
    return path.startsWith(mobileDocumentsFolder());
}

QString iCloudDriveFolderPath()
{
    const QString folder = mobileDocumentsFolder() + QStringLiteral("com~apple~CloudDocs");
    // Looked up on every call, so a folder that appears or goes away later is noticed.
    return QFileInfo(folder).isDir() ? folder : QString();
}

// ---------------------------------------------------------------------------
// Resolving links.

QString stringByResolvingSymlinksInPathUsingRealpath(const QString &path)
{
    if (path.isEmpty())
        return path;
    char resolved[PATH_MAX];
    // realpath fails when any component is missing. For a path that exists only in part, use
    // stringByResolvingValidSymlinksInPath.
    if (!::realpath(QVEncodeFileName(path).constData(), resolved))
        return path;
    const QString result = QVDecodeFileName(resolved);
    return result == path ? path : result;
}

// Works like realpath, by hand: "left" holds the bytes still to be read and "resolved" the part
// already followed. Every turn moves one component across, and a link puts its target back in
// front of "left". Lengths are counted in encoded bytes, not characters.
QString stringByResolvingValidSymlinksInPath(const QString &path)
{
    if (path == u'/' || !path.startsWith(u'/'))
        return path;
    QByteArray left = QVEncodeFileName(path).sliced(1);
    if (left.size() >= PathBufferSize)
        return path;

    QByteArray resolved("/");
    int symlinks = 0;
    while (!left.isEmpty()) {
        const qsizetype slash = left.indexOf('/');
        const QByteArray component = slash < 0 ? left : left.first(slash);
        left = slash < 0 ? QByteArray() : left.sliced(slash + 1);

        // After this step "resolved" ends with "/", which the ".." case and the appending of a
        // component both rely on.
        if (!resolved.endsWith('/')) {
            if (resolved.size() + 1 >= PathBufferSize)
                return path;
            resolved.append('/');
        }
        if (component.isEmpty() || component == ".")
            continue;
        // Drops the last component and keeps the slash before it: "/a/b/" becomes "/a/". At the
        // root, ".." stays at the root. As links before it were already followed, ".." leaves the
        // link's target, not the folder holding the link.
        if (component == "..") {
            if (resolved.size() > 1) {
                resolved.chop(1);
                resolved.truncate(resolved.lastIndexOf('/') + 1);
            }
            continue;
        }
        if (resolved.size() + component.size() >= PathBufferSize)
            return path;
        resolved.append(component);

        struct stat status;
        // lstat looks at the link itself, where stat would follow it and hide it. Any failure, not
        // only a missing file, ends the resolving here.
        bool stop = ::lstat(resolved.constData(), &status) != 0;
        if (!stop && S_ISLNK(status.st_mode)) {
            // The count runs over the whole path, not per component: 33 links are followed, and
            // the 34th gives the original path back.
            if (++symlinks > MaximumSymlinks)
                return path; // a loop
            char target[PathBufferSize];
            // readlink writes no terminating zero, so the length it returns is what bounds the
            // target.
            const ssize_t length = ::readlink(resolved.constData(), target, sizeof target - 1);
            if (length < 0) {
                stop = true;
            } else {
                QByteArray next(target, length);
                if (next.startsWith('/')) {
                    resolved = "/";
                    next = next.sliced(1);
                } else {
                    resolved.truncate(resolved.lastIndexOf('/') + 1); // the link's folder
                }
                // The target goes before what is still left, so links inside it are followed too.
                // With "/a/b" a link to "../c" and "d" left, "resolved" goes back to "/a/" and
                // "left" becomes "../c/d", which ends as "/c/d".
                if (!left.isEmpty())
                    next += '/' + left;
                if (next.size() >= PathBufferSize)
                    return path;
                left = next;
            }
        }
        if (stop) {
            // From here on the path does not exist: keep the rest as written.
            if (!left.isEmpty()) {
                if (resolved.size() + 1 + left.size() >= PathBufferSize)
                    return path;
                resolved += '/' + left;
            }
            break;
        }
    }
    // A slash can remain after "..", "." or a doubled slash at the end of the path; the root keeps
    // its own.
    if (resolved.size() > 1 && resolved.endsWith('/'))
        resolved.chop(1);
    const QString result = QVDecodeFileName(resolved);
    return result == path ? path : result;
}

// ---------------------------------------------------------------------------
// Bundles.

QString QVBundleExecutablePath(const QString &path)
{
    if (path.isNull())
        return path;
    // Desktop entries come first, as they are files that name a program and have no bundle folder
    // to look into.
    if (QVDesktopEntry::isDesktopEntryPath(path)) {
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path);
        const QString program = entry ? entry->executableProgram() : QString();
        if (program.isEmpty())
            return path;
        // An absolute program is only checked for being a file; a bare name is searched for on the
        // PATH. When either fails, the entry's own path is returned.
        if (QDir::isAbsolutePath(program))
            return QFileInfo(program).isFile() ? program : path;
        const QString found = QStandardPaths::findExecutable(program);
        return found.isEmpty() ? path : found;
    }
    const QString executable = namedBundleExecutable(withoutTrailingSlash(path));
    return !executable.isEmpty() && QFileInfo(executable).isFile() ? executable : path;
}

// Finds a candidate bundle from the text of the path, then, unless the form of the path already
// settles it, checks that the path really is the executable that the bundle names. A helper
// program inside a bundle therefore stays itself instead of turning into the application.
QString QVEnclosingBundlePath(const QString &path)
{
    if (path.isNull())
        return path;

    QString candidate;
    bool verify = true;
    const qsizetype macOS = path.lastIndexOf(MacOSFolder);
    if (macOS >= 0) {
        const qsizetype afterFolder = macOS + MacOSFolder.size();
        // Only a file directly in the folder can be the bundle's executable; a path reaching
        // deeper is returned as it is, except for the "../Java/" form.
        if (!path.sliced(afterFolder).contains(u'/')) {
            // The slice starts one character early so that it includes the slash that ends the
            // folder's name, which the compared text begins with.
            candidate = path.first(macOS);
        } else if (path.sliced(afterFolder - 1).startsWith(QLatin1String("/../Java/"))) {
            candidate = path.first(macOS);
            verify = false;
        } else {
            return withoutTrailingSlash(path);
        }
    } else if (path.endsWith(QStringLiteral(".app") + JavaRuntimeSuffix)) {
        candidate = path.chopped(JavaRuntimeSuffix.size());
        verify = false;
    } else {
        // Extensions are looked for first, as they lie inside applications:
        // "/x/A.app/Contents/PlugIns/B.appex/f" gives B.appex, not A.app.
        qsizetype end = path.lastIndexOf(QLatin1String(".appex/"));
        if (end >= 0) {
            end += 6; // through ".appex"
        } else {
            // The wrapper form is tried before plain ".app/", so "/x/A.app/Wrapper/B.app/f" gives
            // the outer A.app, where the last ".app/" would give B.app.
            end = path.lastIndexOf(QLatin1String(".app/Wrapper/"));
            if (end < 0)
                end = path.lastIndexOf(QLatin1String(".app/"));
            if (end >= 0)
                end += 4; // through ".app"
        }
        if (end < 0)
            return withoutTrailingSlash(path);
        candidate = path.first(end);
    }

    QString result = candidate;
    // Both sides are resolved before comparing, so a link to the executable still counts as the
    // executable. A candidate that does not exist, or that has no information dictionary, is
    // accepted from the text alone.
    if (verify && QFileInfo::exists(candidate)) {
        const QString executable = namedBundleExecutable(candidate);
        if (!executable.isEmpty()
            && stringByResolvingSymlinksInPathUsingRealpath(executable)
                != stringByResolvingSymlinksInPathUsingRealpath(path)) {
            result = path;
        }
    }
    return withoutTrailingSlash(result);
}

QUrl enclosingBundleURL(const QUrl &url)
{
    const QString path = url.toLocalFile();
    const QString bundle = QVEnclosingBundlePath(path);
    // When nothing changed the given URL is returned, not one rebuilt from its path. A URL that is
    // not a local file has an empty path and so comes back unchanged too.
    return bundle != path ? QUrl::fromLocalFile(bundle) : url;
}

// ---------------------------------------------------------------------------
// File names shown to the user.

bool hasHTMLPathExtension(const QString &path)
{
    const QString extension = pathExtension(path).toLower();
    return extension == QLatin1String("html") || extension == QLatin1String("htm");
}

QString filenameExtension(const QString &path)
{
    // Containers are ruled out first, so a dot in a folder's name, as in "v1.2", is not taken for
    // an extension.
    if (QVFileTypeIsContainer(QVFile::typeOfResolvedFileAtPath(path)))
        return QStringLiteral("");
    const QString extension = pathExtension(path);
    // Only the validity test uses lower case; "A.JPG" gives "JPG" when "jpg" is valid.
    return QVFile::isValidFilenameExtension(extension.toLower()) ? extension : QStringLiteral("");
}

QString stringByDeletingFilenameExtension(const QString &path)
{
    const QString extension = filenameExtension(path);
    if (extension.isEmpty())
        return path;
    // The trailing slash must go first, since the count of characters to chop assumes that the
    // path ends with its extension.
    return withoutTrailingSlash(path).chopped(extension.size() + 1);
}

QString displayNameAtPath(const QString &path)
{
    // A desktop entry outside the application folders is a document: it
    // shows its file name, not the name it gives itself ("Invoice.pdf").
    if (QVDesktopEntry::isDesktopEntryPath(path) && QVDesktopApplications::isInApplicationFolder(path)) {
        // An entry that cannot be read or gives no name falls through to the file's own name.
        if (const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path)) {
            const QString name = entry->localizedName();
            if (!name.isEmpty())
                return name;
        }
    }
    return lastPathComponent(path);
}

QString localizedFileName(const QString &path)
{
    // The shown name loses the suffix even when nothing is left of it (a file
    // named ".app" shows as ""); the English name below keeps such a name.
    QString name = withoutSuffix(displayNameAtPath(path), {QLatin1String(".app"), QLatin1String(".savedSearch")},
                                 SuffixRemoval::always);
    if (shouldAppendEnglishFilename() && path != u'/' && !isMobileDocumentsFolderSubPath(path)) {
        // The bundle's own English name is preferred; only without one is a name derived from the
        // last component of the path.
        QString english = QVEnglishBundleDisplayName(path);
        if (english.isEmpty()) {
            english = withoutSuffix(lastPathComponent(path),
                                    {QLatin1String(".app"), QLatin1String(".savedSearch"), QLatin1String(".localized")},
                                    SuffixRemoval::whenSomethingRemains);
            // A component cannot hold "/", so a ":" in it is shown as "/". The result is a label
            // and must not be used as part of a path.
            english.replace(u':', u'/');
        }
        // Adds the English name only when it tells the user something new: "Kamera" with "Camera"
        // gives "Kamera (Camera)", while equal names stay single.
        if (english != name)
            name += QStringLiteral(" (%1)").arg(english);
    }
    // Bytes of the name that are not text show as U+FFFD.
    return QVDisplayFileName(QVZRStripHashedFileNameSuffix(name));
}

void invalidateLocalizedFilenames()
{
    // Only marks the value as unread; the setting itself is read at the next localizedFileName.
    appendEnglishFilename.store(-1);
}

namespace {

// Both public path functions end here. A path that is relative or does not exist, or any path
// while localizing is off, skips the lookups and only loses its ".localized" suffixes.
QString localizedPath(const QString &path, bool abbreviate)
{
    if (shouldLocalizeFilenames() && path.startsWith(u'/') && QFileInfo::exists(path)) {
        const QString clean = QDir::cleanPath(path);
        const QStringList components = clean.split(u'/', Qt::SkipEmptyParts);
        QStringList shown;
        QString prefix;
        // Display names are looked up by the real path so far, never by the names already shown,
        // so the prefix grows from the raw components. One name is added per component, which the
        // count of home components below relies on.
        for (const QString &component : components) {
            prefix += u'/' + component;
            shown.append(displayNameAtPath(prefix));
        }
        const QString home = homePath();
        if (abbreviate && hasPathPrefix(clean, home)) {
            // With home "/home/ann" and "/home/ann/docs/a", two of the four shown names are
            // dropped and "~/docs/a" is left. Home is cut by count because its shown names may
            // differ from its real ones.
            const qsizetype homeComponents = home.split(u'/', Qt::SkipEmptyParts).size();
            const QStringList rest = shown.mid(homeComponents);
            return rest.isEmpty() ? QStringLiteral("~") : QStringLiteral("~/") + rest.join(u'/');
        }
        return u'/' + shown.join(u'/');
    }
    QString result = abbreviate ? stringByAbbreviatingWithTildeInPath(path) : path;
    result.replace(QLatin1String(".localized/"), QLatin1String("/"));
    // The replacement above needs a "/" after the suffix, so one at the very end is cut here; 10
    // is the length of ".localized".
    if (result.endsWith(QLatin1String(".localized")))
        result.chop(10);
    return result;
}

} // namespace

QString localizedFilePath(const QString &path)
{
    return QVDisplayFileName(localizedPath(path, false));
}

QString abbreviatedLocalizedFilePath(const QString &path)
{
    return QVDisplayFileName(localizedPath(path, true));
}

QString shellEscapedPath(const QString &path)
{
    const QString word = path.startsWith(u'-') ? QStringLiteral("./") + path : path;
    const bool hasControl
        = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
    // A backslash cannot protect a line break, as the shell removes both; inside single quotes it
    // stays. A single quote cannot appear within such quotes, so it closes them, adds an escaped
    // quote and opens them again.
    if (hasControl) {
        QString quoted = word;
        quoted.replace(u'\'', QStringLiteral("'\\''"));
        return u'\'' + quoted + u'\'';
    }
    // Characters that need no backslash besides letters and digits. "~" is not among them, so a
    // path that begins with it is not expanded by the shell.
    static const QString plain = QStringLiteral("_./,+@%-");
    QString escaped;
    escaped.reserve(word.size() + 8);
    // By code point, so that a backslash never splits a surrogate pair.
    for (qsizetype i = 0; i < word.size();) {
        const char32_t codePoint = word.at(i).isHighSurrogate() && i + 1 < word.size()
                && word.at(i + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(word.at(i), word.at(i + 1))
            : word.at(i).unicode();
        const qsizetype length = codePoint > 0xFFFF ? 2 : 1;
        // The plain set is asked for ASCII only, as a QChar cannot hold a code point above 0xFFFF.
        // Letters and digits of other scripts stay bare; an unpaired surrogate is neither and gets
        // a backslash.
        const bool safe = codePoint < 128 ? (QChar::isLetterOrNumber(codePoint) || plain.contains(QChar(codePoint)))
                                          : QChar::isLetterOrNumber(codePoint);
        if (!safe)
            escaped.append(u'\\');
        escaped.append(word.mid(i, length));
        i += length;
    }
    return escaped;
}

// Undoes the quoting but not the "./" that shellEscapedPath puts before a leading "-": "-x" comes
// back as "./-x", which names the same file.
QString shellUnescapedWord(const QString &word)
{
    QString literal;
    literal.reserve(word.size());
    bool quoted = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        // Tested first, so that a backslash inside quotes stays a plain character. 'a'\''b' reads
        // as a, an escaped quote and b, which gives a'b. A quote left open runs to the end of the
        // word.
        if (quoted) {
            if (c == u'\'')
                quoted = false;
            else
                literal.append(c);
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u'\\' && i + 1 < word.size()) {
            // Takes one UTF-16 unit; the second half of a surrogate pair follows in the next turn
            // as a plain character, so the pair stays whole.
            literal.append(word.at(++i));
        } else {
            literal.append(c);
        }
    }
    return literal;
}

} // namespace zinnor
