/*
 * Finds out what the item at a path is and turns that into a file type, a MIME type and a
 * description. Construction resolves links and records the kind of item once; costlier answers,
 * such as whether the path is a link or executable, are worked out on first request and then kept
 * in the object. Types are strings: an extension, a quoted four-character code or a token in angle
 * brackets, which getTypesOfResolvedFile() chooses and the static look-ups take as input. Those
 * look-ups share tables guarded by one mutex, which is released while the MIME database or the
 * applications are consulted.
 */
#include "QVFile.h"

#include "QVBookmarks.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFileSystemNames.h"
#include "QVFoundationLogging.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVStringExtensions.h"
#include "QVTagsAttribute.h"

#include <QFile>
#include <QHash>
#include <QMimeDatabase>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringDecoder>
#include <QUrl>

#include <atomic>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The largest ".hidden" list read; real ones name a handful of files.
constexpr qint64 HiddenFileMaximumSize = 16 * 1024 * 1024;

// Whether a name is listed in the ".hidden" file of its folder, the file
// managers' way of hiding a file without a leading dot.
bool isListedInHiddenFile(const QString &path)
{
    const QString name = lastPathComponent(path);
    const QString folder = stringByDeletingLastPathComponent(path);
    // The root has no parent folder whose list could name it.
    if (name.isEmpty() || name == u'/' || folder.isEmpty())
        return false;
    const std::optional<QStringList> names = QVFile::hiddenNamesInFolder(folder);
    return names && names->contains(name);
}

// The root of a mounted file system: "/" or a folder on another device than
// its parent folder.
bool isMountPoint(const QByteArray &path, const struct stat &status)
{
    if (path == "/")
        return true;
    // The path is a folder here, so "/.." leads to its parent.
    struct stat parent;
    if (::stat((path + "/..").constData(), &parent) != 0)
        return false;
    // Another device means that a file system is mounted here. An equal inode on the same device
    // means that the folder is its own parent, as a root is.
    return parent.st_dev != status.st_dev || parent.st_ino == status.st_ino;
}

// The type code of a package: the first four bytes of an 8-byte
// "Contents/PkgInfo", big-endian ("APPL????" gives 'APPL').
quint32 packageTypeCode(const QString &resolvedPath)
{
    const std::optional<QByteArray> pkgInfo = QVReadRegularFile(resolvedPath + QStringLiteral("/Contents/PkgInfo"), 8);
    // Anything but exactly 8 bytes gives 0, which stands for "no type code" throughout.
    if (!pkgInfo || pkgInfo->size() != 8)
        return 0;
    const QByteArray &bytes = *pkgInfo;
    // The casts to quint8 keep a byte of 0x80 or more from being sign-extended over the higher
    // bytes. "APPL" gives 0x4150504C.
    return (quint32(quint8(bytes[0])) << 24) | (quint32(quint8(bytes[1])) << 16) | (quint32(quint8(bytes[2])) << 8)
        | quint32(quint8(bytes[3]));
}

// The extension "app" decides by itself, without a look at the disk; other folders need a regular
// "Contents/Info.plist". Whether the path is a folder at all is not tested, so callers establish
// that first.
bool isDirectoryBundle(const QString &resolvedPath)
{
    if (pathExtension(resolvedPath) == QLatin1String("app"))
        return true;
    struct stat status;
    return ::stat(QVEncodeFileName(resolvedPath + QStringLiteral("/Contents/Info.plist")).constData(), &status) == 0
        && S_ISREG(status.st_mode);
}

// The quotes mark a string as a type code. With four characters between them it has the length of
// 6 that mimeTypeNameForFileType() looks for.
QString quotedTypeCode(quint32 code)
{
    if (code == 0)
        return QStringLiteral("''");
    return u'\'' + stringFromFourCharCode(code) + u'\'';
}

// ---------------------------------------------------------------------------
// Class-wide tables.

const QSet<QString> &hiddenPaths()
{
    // Built on first use and kept for the life of the process, so a later change to "/.hidden" has
    // no effect on it.
    static const QSet<QString> paths = [] {
        QStringList names{
            QStringLiteral("automount"),  QStringLiteral("bin"),         QStringLiteral("cores"),
            QStringLiteral("Desktop DB"), QStringLiteral("Desktop DF"),  QStringLiteral("Desktop Folder"),
            QStringLiteral("dev"),        QStringLiteral("etc"),         QStringLiteral("lost+found"),
            QStringLiteral("mach"),       QStringLiteral("mach_kernel"), QStringLiteral("mach_kernel.ctfsys"),
            QStringLiteral("mach.sym"),   QStringLiteral("opt"),         QStringLiteral("private"),
            QStringLiteral("sbin"),       QStringLiteral("tmp"),         QStringLiteral("Trash"),
            QStringLiteral("usr"),        QStringLiteral("var"),         QStringLiteral("VM Storage"),
            QStringLiteral("Volumes"),
        };
        if (const std::optional<QByteArray> hidden
            = QVReadRegularFile(QStringLiteral("/.hidden"), HiddenFileMaximumSize)) {
            const QByteArray &bytes = *hidden;
            // Latin-1 accepts any byte, so a list that is not valid UTF-8 still yields its names.
            QStringDecoder utf8(QStringDecoder::Utf8);
            QString text = utf8(bytes);
            if (utf8.hasError())
                text = QString::fromLatin1(bytes);
            names += text.split(u'\n');
        }
        QSet<QString> set;
        for (const QString &name : names) {
            // The text after a final line break is an empty name; it would put "/" itself among
            // the hidden paths.
            if (!name.isEmpty())
                set.insert(u'/' + name);
        }
        set.insert(QStringLiteral("/Network"));
        set.insert(QStringLiteral("/net"));
        set.insert(QStringLiteral("/home"));
        return set;
    }();
    return paths;
}

// The length of the longest of the hidden paths: a longer path is none of them.
qsizetype longestHiddenPath()
{
    static const qsizetype longest = [] {
        qsizetype length = 0;
        for (const QString &path : hiddenPaths())
            length = std::max(length, path.size());
        return length;
    }();
    return longest;
}

// Counts the times the kept extension answers were dropped (from 1), so that
// answers kept elsewhere are known to be stale.
std::atomic<quint64> extensionAnswersGeneration{1};

// What the static look-ups share. The mutex guards every field; it is not recursive, so no method
// may call another that locks it while holding it.
struct TypeTables
{
    QMutex mutex;
    // Both answers are kept, "not valid" too, under the extension exactly as it was asked for.
    QHash<QString, bool> validExtensions;
    QSet<QString> internedTypes;
    // The final text by file type, after the replacements.
    QHash<QString, QString> descriptions;
    bool replacementsLoaded = false;
    // Keyed by the description to be replaced, not by the file type.
    QHash<QString, QString> replacements;
};

TypeTables &tables()
{
    static TypeTables instance;
    return instance;
}

// Extensions that count as valid even when no application opens them.
const QSet<QString> &alwaysValidExtensions()
{
    static const QSet<QString> extensions{QStringLiteral("ini"), QStringLiteral("pbxkeys"), QStringLiteral("appex")};
    return extensions;
}

const QList<QString> &registeredTokens()
{
    // "<applications-folder>" is registered too, so that it stays the token
    // constant (and a container) after interning.
    static const QList<QString> tokens{
        QVFileTypeApplication, QVFileTypeExecutable, QVFileTypeRemovableVolume,
        QVFileTypeVolume,      QVFileTypeFolder,     QVFileTypeFramework,
        QVFileTypePlainFile,   QVFileTypeUnknown,    QVFileTypeApplicationsFolder,
    };
    return tokens;
}

// Loads the bundle's replacements on first use; the caller holds the lock.
void loadReplacements(TypeTables &t)
{
    if (t.replacementsLoaded)
        return;
    // Set before reading, so that a missing or unreadable list is not sought again on each
    // request.
    t.replacementsLoaded = true;
    const QString path = QVBundle::resourceBundle()->pathForResource(QStringLiteral("TypeDescriptionReplacements"),
                                                                     QStringLiteral("plist"));
    if (path.isEmpty())
        return;
    const QVariantMap stored = QVPropertyList::readFile(path).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        // An entry already in the table wins over the stored one, and values that are not strings
        // are skipped.
        if (!t.replacements.contains(it.key()) && it.value().typeId() == QMetaType::QString)
            t.replacements.insert(it.key(), it.value().toString());
    }
}

// Each word that is all lower case gets its first letter upper-cased; other
// words ("PDF") stay as they are.
QString capitalizedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        // Compares the whole word, so "PDF document" becomes "PDF Document". Splitting at single
        // spaces and joining with them keeps the spacing as it was.
        if (word == word.toLower())
            word = titlecaseString(word);
    }
    return words.join(u' ');
}

QString mimeComment(const QString &mimeTypeName)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeTypeName);
    return type.isValid() ? type.comment() : QString();
}

// The description of a type before the replacements, or a null string.
QString systemDescription(const QString &fileType)
{
    if (fileType == QVFileTypeFolder)
        return capitalizedWords(mimeComment(QStringLiteral("inode/directory")));
    if (fileType == QVFileTypeVolume || fileType == QVFileTypeRemovableVolume)
        return capitalizedWords(mimeComment(QStringLiteral("inode/mount-point")));
    if (fileType == QVFileTypeExecutable)
        return capitalizedWords(mimeComment(QStringLiteral("application/x-executable")));
    if (fileType == QVFileTypeApplication || fileType == QLatin1String("app"))
        return QStringLiteral("Application");
    if (fileType == QVFileTypePlainFile)
        return capitalizedWords(mimeComment(QStringLiteral("application/octet-stream")));
    const QString mimeType = QVFile::mimeTypeNameForFileType(fileType);
    if (mimeType.isEmpty()) {
        // An extension unknown to the MIME database is some document.
        if (fileType.startsWith(u'\'') || fileType.startsWith(u'<'))
            return QString();
        return capitalizedWords(mimeComment(QStringLiteral("application/octet-stream")));
    }
    return capitalizedWords(mimeComment(mimeType));
}

} // namespace

// ---------------------------------------------------------------------------

QVFile::QVFile(Key, const QString &path)
    : m_path(path)
{
    // The snapshot describes the target of a link, and so does the invisible mark: the list
    // consulted is the one in the target's folder, with the target's name. Whether the path itself
    // is a link is left to isSymlink().
    const QString resolved = stringByResolvingSymlinksInPathUsingRealpath(path);
    takeSnapshot(resolved, -1, QString());
    if (m_exists)
        m_isInvisibleFile = isListedInHiddenFile(resolved);
}

// For a folder entry known to be no link, which settles the link question without a look-up. The
// caller has read the folder's hidden names once for all its entries; a null list hides nothing.
QVFile::QVFile(Key, const QString &path, const QString &resolved, QStringView name, const QStringList *hiddenNames,
               int folderDescriptor)
    : m_path(path)
    , m_isSymlink(false)
    , m_isSymlinkValid(true)
{
    takeSnapshot(resolved, folderDescriptor, name);
    if (m_exists)
        m_isInvisibleFile = hiddenNames && hiddenNames->contains(name);
}

// For an entry that the folder listing gives as a plain file. Nothing is read from the disk, so
// existence and kind are as the listing had them.
QVFile::QVFile(Key, const QString &path, QStringView name, const QStringList *hiddenNames)
    : m_path(path)
    , m_exists(true)
    , m_isSymlink(false)
    , m_isSymlinkValid(true)
    , m_isPlainFile(true)
{
    m_isInvisibleFile = hiddenNames && hiddenNames->contains(name);
}

void QVFile::takeSnapshot(const QString &resolved, int folderDescriptor, QStringView name)
{
    struct stat status;
    // With a folder descriptor only the name is looked up, which spares walking the whole path
    // again. Flag 0 follows links, as stat() does; a descriptor of -1 selects the full path.
    const int result = folderDescriptor >= 0
        ? ::fstatat(folderDescriptor, QVEncodeFileName(name.toString()).constData(), &status, 0)
        : ::stat(QVEncodeFileName(resolved).constData(), &status);
    if (result != 0)
        return; // a broken link or no file: nothing exists
    m_exists = true;
    m_isPlainFile = S_ISREG(status.st_mode);
    m_isContainer = S_ISDIR(status.st_mode);
    if (m_isContainer) {
        m_isPackage = isDirectoryBundle(resolved);
        // Needs m_isPackage from the line above. A folder with "Contents/Info.plist" but another
        // extension is a package and no application.
        m_isApplication = m_isPackage && pathExtension(resolved) == QLatin1String("app");
        m_isVolume = isMountPoint(QVEncodeFileName(resolved), status);
        // Only packages have a "Contents/PkgInfo", so other items are spared the read and keep no
        // type code.
        if (m_isPackage)
            m_filetype = packageTypeCode(resolved);
    } else if (m_isPlainFile && QVDesktopEntry::isDesktopEntryPath(resolved)
               && QVDesktopApplications::isInApplicationFolder(m_path)) {
        // A desktop entry elsewhere is a document: it is neither shown nor
        // opened as the program it names.
        const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(resolved);
        // The folder test uses the path as given, while the entry is read from the resolved one. A
        // link in an application folder to an entry elsewhere therefore counts as an application.
        m_isApplication = entry && entry->isApplication();
    }
}

std::shared_ptr<QVFile> QVFile::fileWithPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    // The object must belong to a shared_ptr from the start, because the resolving methods call
    // shared_from_this(). An empty path gives no object, so callers test the pointer.
    return std::make_shared<QVFile>(Key(), path);
}

// Answers most paths with one lstat() and the bundle test instead of a full snapshot. Links, paths
// in an unusual form and errors other than a missing item take the snapshot.
bool QVFile::isPackageAtPath(const QString &path)
{
    // Absolute, without empty, "." or ".." components and no trailing "/":
    // the name after the last "/" is the resolved path's name unless the
    // path is a link itself.
    const bool plain = path.startsWith(u'/') && path.size() > 1 && !path.endsWith(u'/')
        && !path.contains(QLatin1String("//")) && !path.contains(QLatin1String("/./"))
        && !path.contains(QLatin1String("/../")) && !path.endsWith(QLatin1String("/."))
        && !path.endsWith(QLatin1String("/.."));
    if (plain) {
        struct stat status;
        if (::lstat(QVEncodeFileName(path).constData(), &status) != 0) {
            // Nothing there: nothing that a snapshot would find either.
            if (errno == ENOENT)
                return false;
        } else if (!S_ISLNK(status.st_mode)) {
            // Links in the parent folders do no harm here: the bundle test needs only the item's
            // own name and what lies below it.
            return S_ISDIR(status.st_mode) && isDirectoryBundle(path);
        }
    }
    const std::shared_ptr<QVFile> file = fileWithPath(path);
    return file && file->exists() && file->isPackage();
}

// For callers that already know the path to be a folder with its links resolved: a path ending in
// ".app" gives true without any look at the disk.
bool QVFile::isPackageFolderAtPath(const QString &path)
{
    return isDirectoryBundle(path);
}

// Makes the snapshot of one entry during a folder walk with as little disk access as the listing
// allows. The entry must not be a link, since its path is put together rather than resolved and
// isSymlink() will answer false. Unusual names and very long paths fall back to fileWithPath().
std::shared_ptr<QVFile> QVFile::fileWithFolderEntry(const QString &path, const QString &resolvedFolder,
                                                    QStringView name, const QStringList *hiddenNames,
                                                    int folderDescriptor, bool listedAsPlainFile)
{
    // An entry that is no link resolves to its name in the resolved folder;
    // paths near the system's limit take the full resolution, whose failures
    // the snapshot then shares.
    const auto resolvedPath = [&] {
        QString resolved = resolvedFolder;
        // The root already ends in a slash: "/" and "etc" give "/etc", not "//etc".
        if (resolvedFolder != u'/')
            resolved.append(u'/');
        resolved.append(name);
        return resolved;
    };
    // A UTF-16 unit takes at most 3 bytes in the local 8-bit encoding: most
    // paths need no encoding to be known short enough.
    const auto nearLimit = [](qsizetype length, const auto &text) {
        // With a PATH_MAX of 4096, 1365 units take at most 4095 bytes and pass without encoding;
        // from 1366 on the real length is measured. The limit includes the terminating zero, hence
        // ">=".
        return length * 3 >= PATH_MAX && QVEncodeFileName(text()).size() >= PATH_MAX;
    };
    if (path.isEmpty() || name.isEmpty() || name.contains(u'/')
        || nearLimit(resolvedFolder.size() + 1 + name.size(), resolvedPath)
        || nearLimit(path.size(), [&] { return path; }))
        return fileWithPath(path);
    // A plain file is all the listing says it is: its snapshot needs no
    // look-up, unless its contents decide (a desktop entry may be an
    // application).
    if (listedAsPlainFile && !QVDesktopEntry::isDesktopEntryPath(name))
        return std::make_shared<QVFile>(Key(), path, name, hiddenNames);
    // An entry that is a folder, a desktop entry or not known to be a plain file is looked up
    // through the descriptor.
    return std::make_shared<QVFile>(Key(), path, resolvedPath(), name, hiddenNames, folderDescriptor);
}

std::optional<QStringList> QVFile::hiddenNamesInFolder(const QString &folder)
{
    const std::optional<QByteArray> hidden = QVReadRegularFile(
        folder == u'/' ? QStringLiteral("/.hidden") : folder + QStringLiteral("/.hidden"), HiddenFileMaximumSize);
    // Nothing means that no list could be read; an empty file still gives a list, holding one
    // empty name.
    if (!hidden)
        return std::nullopt;
    // The empty name after a final line break matches nothing, because both users of the list ask
    // for non-empty names only.
    return QString::fromUtf8(*hidden).split(u'\n');
}

// Looks at the path as given, where the snapshot has followed the link, so a broken link is a link
// that does not exist. A failed lstat() counts as "no link" and is kept like any answer.
bool QVFile::isSymlink() const
{
    if (!m_isSymlinkValid) {
        struct stat status;
        m_isSymlink = ::lstat(QVEncodeFileName(m_path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
        m_isSymlinkValid = true;
    }
    return m_isSymlink;
}

bool QVFile::isExecutable() const
{
    if (!m_isExecutableValid) {
        // On a folder the execute permission means that it may be searched, so containers are left
        // out. access() follows links and answers for the current user.
        m_isExecutable = !m_isContainer && ::access(QVEncodeFileName(m_path).constData(), X_OK) == 0;
        m_isExecutableValid = true;
    }
    return m_isExecutable;
}

bool QVFile::isDotFile() const
{
    if (!m_isDotFileValid) {
        const qsizetype slash = m_path.lastIndexOf(u'/');
        // In "/home/u/.profile" the last slash is at 7 and the dot at 8. "/home/u/" ends with its
        // slash, and a path without a slash has no name to look at; both give false.
        m_isDotFile = slash >= 0 && slash + 1 < m_path.size() && m_path.at(slash + 1) == u'.';
        m_isDotFileValid = true;
    }
    return m_isDotFile;
}

bool QVFile::isHiddenFile() const
{
    if (!m_isHiddenFileValid) {
        // Only whole paths match: "/usr" is hidden, "/usr/bin" is not. The length test spares most
        // paths the hashing.
        m_isHiddenFile = m_path.size() <= longestHiddenPath() && hiddenPaths().contains(m_path);
        m_isHiddenFileValid = true;
    }
    return m_isHiddenFile;
}

QString QVFile::extension() const
{
    // A walk asks this of many files of one extension in a row: the thread
    // keeps its last answer, until the kept extension answers are dropped.
    struct LastAnswer
    {
        QString extension; // as the path has it
        QString answer;
        quint64 generation = 0;
    };
    // One entry per thread needs no lock. Its generation starts at 0 and the counter at 1, so a
    // fresh entry never matches.
    thread_local LastAnswer last;
    const QStringView given = pathExtensionView(m_path);
    const quint64 generation = extensionAnswersGeneration.load(std::memory_order_relaxed);
    // Compares the extension in the path's own case, before lower-casing, so a hit costs no new
    // string.
    if (last.generation == generation && !given.isEmpty() && given == last.extension)
        return last.answer;
    const QString extension = pathExtension(m_path).toLower();
    // An extension that is not valid gives a null string, and getTypesOfResolvedFile() then goes
    // on to the type code and the permissions.
    QString answer = isValidFilenameExtension(extension) ? extension : QString();
    // Stored with the generation read before the look-up: if the answers were dropped meanwhile,
    // this entry no longer matches.
    last = LastAnswer{given.toString(), answer, generation};
    return answer;
}

QString QVFile::description() const
{
    // Logging an object may touch the disk, since extension(), isSymlink() and isExecutable() are
    // worked out here when not yet known.
    auto yesNo = [](bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); };
    const QString ext = extension();
    return QStringLiteral("<QVFile:0x%1 path:%2 filetype:%3 extension:%4 isPlainFile:%5 isPackage:%6 "
                          "isApplication:%7 isContainer:%8 isAlias:%9 isSymlink:%10 isInvisibleFile:%11 "
                          "isVolume:%12 isExecutable:%13>")
        .arg(QString::number(quintptr(this), 16), m_path, quotedTypeCode(m_filetype),
             ext.isNull() ? QStringLiteral("(null)") : ext, yesNo(m_isPlainFile), yesNo(m_isPackage),
             yesNo(m_isApplication), yesNo(m_isContainer), yesNo(m_isAliasFile))
        .arg(yesNo(isSymlink()), yesNo(m_isInvisibleFile), yesNo(m_isVolume), yesNo(isExecutable()));
}

std::shared_ptr<QVFile> QVFile::fileByResolvingSymlinksInPath() const
{
    const QString resolved = stringByResolvingSymlinksInPathUsingRealpath(m_path);
    // Without a link on the way the same object is returned, which saves a second snapshot.
    // Resolved files are new objects with a snapshot of their own.
    if (resolved == m_path)
        return std::const_pointer_cast<QVFile>(shared_from_this());
    return fileWithPath(resolved);
}

std::shared_ptr<QVFile> QVFile::fileByResolvingAliasFile() const
{
    const QString target = QVResolvedAliasFilePath(QUrl::fromLocalFile(m_path));
    // An item that is no alias, or whose target is not found, stands for itself.
    if (target.isEmpty())
        return std::const_pointer_cast<QVFile>(shared_from_this());
    return fileWithPath(target);
}

// The first rule that fits decides: missing item, alias code, application, folder, valid
// extension, type code, and last the execute permission. The secondary type is filled only when an
// extension won over a type code. A missing item gives two null strings.
void QVFile::getTypesOfResolvedFile(QString *fileType, QString *secondaryType) const
{
    // Either pointer may be null when the caller wants only one of the types.
    auto store = [&](const QString &type, const QString &secondary) {
        if (fileType)
            *fileType = type;
        if (secondaryType)
            *secondaryType = secondary;
    };

    // Held only once it is another file than this one.
    std::shared_ptr<const QVFile> holder;
    const QVFile *file = this;
    if (file->isSymlink()) {
        // The raw pointer lives as long as the holder does, so the two are always changed
        // together.
        holder = file->fileByResolvingSymlinksInPath();
        file = holder.get();
    }
    if (!file->exists())
        return store(QString(), QString());

    // Type codes of alias files to folders and to applications.
    static const quint32 folderAliasCodes[] = {fourCharCode(u"fdrp"), fourCharCode(u"hdsk"), fourCharCode(u"srvr")};
    static const quint32 applicationAliasCodes[] = {fourCharCode(u"adrp"), fourCharCode(u"fapa")};
    const quint32 code = file->filetype();
    // These codes already tell what an alias leads to, so they are tested before the alias is
    // resolved; its target may be out of reach.
    if (std::find(std::begin(folderAliasCodes), std::end(folderAliasCodes), code) != std::end(folderAliasCodes))
        return store(QVFileTypeFolder, QString());
    if (std::find(std::begin(applicationAliasCodes), std::end(applicationAliasCodes), code)
        != std::end(applicationAliasCodes))
        return store(QVFileTypeApplication, QString());

    if (file->isAliasFile()) {
        holder = file->fileByResolvingAliasFile();
        file = holder.get();
    }
    // A link in an application folder to an entry installed elsewhere is
    // the application, though its target alone would be a document.
    if (file->isApplication() || isApplication())
        return store(QVFileTypeApplication, QString());
    if (file->isFolder()) {
        // Looks at the name as given: a link called "X.framework" to any folder is a framework,
        // whatever the folder's own name is.
        if (m_path.endsWith(QLatin1String(".framework")))
            return store(QVFileTypeFramework, QString());
        return store(file->isVolume() ? QVFileTypeVolume : QVFileTypeFolder, QString());
    }

    QString quotedType;
    if (file->filetype() != 0 && file->filetype() != fourCharCode(u"????"))
        quotedType = quotedTypeCode(file->filetype());
    const QString extension = file->extension();
    // A package with a valid extension whose PkgInfo begins with "BNDL" gets the extension as its
    // type and "'BNDL'" as the secondary type.
    if (!extension.isNull())
        return store(extension, quotedType);
    if (!quotedType.isNull())
        return store(quotedType, QString());
    store(file->isExecutable() ? QVFileTypeExecutable : QVFileTypePlainFile, QString());
}

QString QVFile::typeOfResolvedFile() const
{
    QString type;
    getTypesOfResolvedFile(&type, nullptr);
    return type;
}

QString QVFile::typeOfResolvedFileAtPath(const QString &path)
{
    const std::shared_ptr<QVFile> file = fileWithPath(path);
    return file ? file->typeOfResolvedFile() : QString();
}

// Gives equal types one shared string. The tokens come from the constants themselves; an
// unregistered token is logged and then kept like any other type.
QString QVFile::uniqueFileType(const QString &fileType)
{
    if (fileType.startsWith(u'<')) {
        for (const QString &token : registeredTokens()) {
            if (token == fileType)
                return token;
        }
        qCWarning(lcFoundation).noquote()
            << QStringLiteral("Internal Error: file type '%1' not registered").arg(fileType);
    }
    TypeTables &t = tables();
    QMutexLocker locker(&t.mutex);
    const auto it = t.internedTypes.constFind(fileType);
    if (it != t.internedTypes.cend())
        return *it;
    t.internedTypes.insert(fileType);
    return fileType;
}

// Looks in the kept descriptions, then works the text out without the lock, then stores it. Two
// threads may do the same work at once; the later one just stores its result over the other's.
QString QVFile::localizedTypeDescriptionForFileType(const QString &fileType)
{
    TypeTables &t = tables();
    {
        QMutexLocker locker(&t.mutex);
        const auto cached = t.descriptions.constFind(fileType);
        if (cached != t.descriptions.cend())
            return *cached;
    }

    QString description;
    if (fileType == QVFileTypeUnknown) {
        description = QStringLiteral("Unknown");
    } else if (QVFileTypeIsAppleScript(fileType)) {
        description = QStringLiteral("AppleScript");
    } else if (fileType == QVFileTypeFramework) {
        description = QStringLiteral("Framework");
    } else {
        description = systemDescription(fileType);
        // The descriptions of the system's own kinds are shown as they are;
        // those of file types pass through the replacements.
        const bool isSystemKind = fileType == QVFileTypeFolder || fileType == QVFileTypeVolume
            || fileType == QVFileTypeRemovableVolume || fileType == QVFileTypeExecutable
            || fileType == QVFileTypeApplication;
        if (!description.isEmpty() && !isSystemKind) {
            // This lock ends with the block, before the one below is taken; holding both would
            // block the thread on itself.
            QMutexLocker locker(&t.mutex);
            loadReplacements(t);
            description = t.replacements.value(description, description);
        }
    }
    if (description.isEmpty())
        return QString(); // not kept: the next request tries again
    QMutexLocker locker(&t.mutex);
    t.descriptions.insert(fileType, description);
    return description;
}

void QVFile::registerTypeDescriptionReplacements(const QVariantMap &replacements)
{
    TypeTables &t = tables();
    QMutexLocker locker(&t.mutex);
    // The bundle's list goes in first, so that the values registered here replace its entries.
    // Descriptions already handed out and kept do not change, so register before types are
    // described.
    loadReplacements(t);
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            t.replacements.insert(it.key(), it.value().toString());
    }
}

// An extension is valid when some application opens its type by default, or when it is on the
// fixed list. Callers pass it in lower case, as extension() does, because each spelling is kept as
// a separate answer.
bool QVFile::isValidFilenameExtension(const QString &extension)
{
    if (extension.isEmpty())
        return false;
    TypeTables &t = tables();
    {
        QMutexLocker locker(&t.mutex);
        const auto cached = t.validExtensions.constFind(extension);
        if (cached != t.validExtensions.cend())
            return *cached;
    }
    if (alwaysValidExtensions().contains(extension))
        return true;
    // The look-up runs outside the lock: it may read the application folders.
    const bool valid = !defaultApplicationForFilenameExtension(extension).isEmpty();
    QMutexLocker locker(&t.mutex);
    t.validExtensions.insert(extension, valid);
    return valid;
}

QString QVFile::defaultApplicationForFilenameExtension(const QString &extension)
{
    const QString mimeType = mimeTypeNameForFileType(extension);
    // No MIME type means no application can be sought; both failures give a null string.
    if (mimeType.isEmpty())
        return QString();
    const QString path = QVDesktopApplications::defaultApplicationPathForMimeType(mimeType);
    return path.isEmpty() ? QString() : path;
}

QString QVFile::mimeTypeNameForFileType(const QString &fileType)
{
    if (fileType.isEmpty() || fileType.startsWith(u'<'))
        return QString();
    // Four characters between two quotes: "'TEXT'" is cut to "TEXT" and gives "text/plain". Codes
    // shorter than four letters keep their trailing space, as in "PDF ", and an unknown code gives
    // a null string.
    if (fileType.size() == 6 && fileType.startsWith(u'\'') && fileType.endsWith(u'\'')) {
        // Classic type codes; files here carry none, but stored types may.
        static const QHash<QString, QString> codes{
            {QStringLiteral("TEXT"), QStringLiteral("text/plain")},
            {QStringLiteral("utxt"), QStringLiteral("text/plain")},
            {QStringLiteral("RTF "), QStringLiteral("application/rtf")},
            {QStringLiteral("PDF "), QStringLiteral("application/pdf")},
            {QStringLiteral("HTML"), QStringLiteral("text/html")},
            {QStringLiteral("JPEG"), QStringLiteral("image/jpeg")},
            {QStringLiteral("PNGf"), QStringLiteral("image/png")},
            {QStringLiteral("GIFf"), QStringLiteral("image/gif")},
            {QStringLiteral("TIFF"), QStringLiteral("image/tiff")},
            {QStringLiteral("MooV"), QStringLiteral("video/quicktime")},
            {QStringLiteral("MPG3"), QStringLiteral("audio/mpeg")},
        };
        return codes.value(fileType.sliced(1, 4));
    }
    // Only the extension of the made-up name is matched, so no such file has to exist. The default
    // type is what the database answers when nothing matches, hence the null string.
    const QMimeType type
        = QMimeDatabase().mimeTypeForFile(QStringLiteral("sample.") + fileType, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QString() : type.name();
}

QString QVFile::localizedTypeDescription() const
{
    if (!m_exists)
        return QString();
    // Asks for this very file, so its contents may count as well as its name. The text is the
    // database's own, without the capitals and replacements of
    // localizedTypeDescriptionForFileType().
    const QMimeType type = QMimeDatabase().mimeTypeForFile(m_path);
    return type.isValid() ? type.comment() : QString();
}

QString QVFile::typeIdentifier() const
{
    if (!m_exists)
        return QString();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(m_path);
    return type.isValid() ? type.name() : QString();
}

int QVFile::colorLabel() const
{
    return 0;
}

std::optional<QStringList> QVFile::tags() const
{
    QStringList names;
    // A failed read and a file without tags give the same answer, so a returned list has at least
    // one name.
    if (!QVReadTagNames(m_path, &names) || names.isEmpty())
        return std::nullopt;
    return names;
}

void QVFile::resetCachesForTesting()
{
    TypeTables &t = tables();
    QMutexLocker locker(&t.mutex);
    // Raised under the lock and before the table is cleared: a thread that sees the new number and
    // asks again waits until the old answers are gone.
    extensionAnswersGeneration.fetch_add(1, std::memory_order_relaxed);
    t.validExtensions.clear();
    t.descriptions.clear();
    // Registered replacements go too; the bundle's list is read again on the next use. The
    // interned types stay, as they are plain strings that cannot go stale.
    t.replacements.clear();
    t.replacementsLoaded = false;
}

// Unlike the look-up it calls, this gives a path in every case: the target's, or the given one
// when there is no target.
QString QVResolvedAliasPath(const QString &path)
{
    const QString target = QVResolvedAliasFilePath(QUrl::fromLocalFile(path));
    return target.isEmpty() ? path : target;
}

} // namespace zinnor
