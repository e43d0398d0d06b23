// The library's view of one file-system path: a small object that takes a
// snapshot of the file's kind when it is made (exists, plain file, package,
// application, container, hidden, volume, type code), works a few further
// tests out on first use and keeps them, and decides the file's type token
// (QVFileType.h). The walker, the item model, the scanners of the indexing
// engine, the icon provider, the workspace and the file operations make
// them, on the main thread and on the indexing thread; one object is used by
// one thread at a time.
//
// On this system:
// - an application is a directory bundle with the extension "app" or an
//   application's desktop entry (".desktop" file) in one of the application
//   folders (QVDesktopApplications::isInApplicationFolder); a desktop entry
//   anywhere else is a document of its MIME type; a package is a
//   directory bundle: a folder with "Contents/Info.plist", or one named
//   "*.app";
// - there are no alias files: symbolic links stand in for them and are
//   resolved before the snapshot is taken, so isAliasFile() is always false;
// - a file is hidden (isInvisibleFile) when its name is listed in the
//   ".hidden" file of its folder, as the file managers do;
// - files carry no four-character type codes; a package's
//   "Contents/PkgInfo" gives one;
// - type descriptions and default applications come from the MIME database
//   and the installed desktop entries (QVDesktopApplications).
#pragma once

#include "QVFileType.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace zinnor {

class QVFile : public std::enable_shared_from_this<QVFile>
{
public:
    // A file object for the path, or null for an empty path. A path that
    // does not exist gives an object whose snapshot tests are all false.
    static std::shared_ptr<QVFile> fileWithPath(const QString &path);
    // The same object as fileWithPath(path) for an entry of a folder listing
    // that is no symbolic link (the listing said so), made without resolving
    // the whole path again: resolvedFolder is the entry's folder with every
    // link resolved, name the entry's name, hiddenNames the names the folder's
    // ".hidden" lists (null when it has none), folderDescriptor an open
    // descriptor of that folder, or -1. The walker calls it once per entry.
    // An entry the listing gave as a plain file (listedAsPlainFile) is taken
    // as one without looking it up again, as a file that the listing gave
    // and that is gone by now was there when the folder was read.
    static std::shared_ptr<QVFile> fileWithFolderEntry(const QString &path, const QString &resolvedFolder,
                                                       QStringView name, const QStringList *hiddenNames,
                                                       int folderDescriptor = -1, bool listedAsPlainFile = false);
    // Whether the path names an existing package, as fileWithPath(path)
    // would answer (exists() && isPackage()), but with one look-up where the
    // path is absolute, plainly written and no symbolic link itself: its
    // resolved form then ends in its own name, so nothing is resolved and
    // nothing else of the snapshot is read. Other paths take the snapshot.
    static bool isPackageAtPath(const QString &path);
    // The same for a path known to name a folder that is no symbolic link (a
    // folder listing or a watch said so): nothing about the path itself is
    // looked up, only what makes a folder a package.
    static bool isPackageFolderAtPath(const QString &path);
    // The names listed in the ".hidden" file of a folder, or nothing when it
    // has none.
    static std::optional<QStringList> hiddenNamesInFolder(const QString &folder);

    // The snapshot, taken when the object was made, of the file that the
    // path resolves to.
    const QString &path() const { return m_path; } // as given, never resolved
    quint32 filetype() const { return m_filetype; } // 0 when there is none
    bool exists() const { return m_exists; }
    bool isPlainFile() const { return m_isPlainFile; }
    bool isPackage() const { return m_isPackage; }
    bool isApplication() const { return m_isApplication; }
    bool isContainer() const { return m_isContainer; } // a directory, packages included
    bool isAliasFile() const { return m_isAliasFile; }
    bool isInvisibleFile() const { return m_isInvisibleFile; }
    bool isVolume() const { return m_isVolume; } // the root of a mounted file system

    // Tests worked out on first use and kept.
    bool isSymlink() const; // the given path itself is a symbolic link
    bool isExecutable() const; // false for a container; else the executable permission of the given path
    bool isDotFile() const; // the name after the last "/" begins with "."
    bool isHiddenFile() const; // the given path is one of the system's hidden paths ("/usr", "/tmp", …)

    bool isInvisible() const { return isInvisibleFile() || isDotFile() || isHiddenFile(); }
    bool isDirectory() const { return isContainer() && !isSymlink(); }
    bool isFolder() const { return isContainer() && !isPackage(); }

    // The path's extension in lower case when it is a valid extension
    // (isValidFilenameExtension), else a null string.
    QString extension() const;

    // "<QVFile:0x… path:… filetype:'…' extension:… isPlainFile:YES …>", for logs.
    QString description() const;

    // A file object for the path with every symbolic link resolved, or this
    // object when that changes nothing.
    std::shared_ptr<QVFile> fileByResolvingSymlinksInPath() const;
    // A file object for the alias target (QVResolvedAliasFilePath), or this
    // object when there is none.
    std::shared_ptr<QVFile> fileByResolvingAliasFile() const;

    // The type token of the file the path resolves to and a secondary type
    // (the quoted type code beside an extension); either pointer may be null.
    // Both are null strings when the file does not exist. The results are not
    // interned: pass kept ones through uniqueFileType().
    void getTypesOfResolvedFile(QString *fileType, QString *secondaryType) const;
    QString typeOfResolvedFile() const;
    static QString typeOfResolvedFileAtPath(const QString &path);

    // The one shared instance of a file type: the token constant for a
    // registered token, else a shared copy of the string. A token that is not
    // registered is logged ("Internal Error: file type '%1' not registered").
    // Safe on any thread.
    static QString uniqueFileType(const QString &fileType);

    // The description of a type shown to the user ("Folder", "PDF Document"),
    // worked out once per type and kept. Main thread.
    static QString localizedTypeDescriptionForFileType(const QString &fileType);
    // Adds replacements (system description to shown description), which
    // override the bundle's "TypeDescriptionReplacements.plist". Call at launch.
    static void registerTypeDescriptionReplacements(const QVariantMap &replacements);

    // Whether an extension counts as a file type: "ini", "pbxkeys" and
    // "appex" always; any other when an application opens files of that
    // extension (answers are kept for the process). Safe on any thread.
    static bool isValidFilenameExtension(const QString &extension);
    // The path of the default application for the extension's MIME type, or a
    // null string.
    static QString defaultApplicationForFilenameExtension(const QString &extension);

    // The MIME type name that a file type stands for: for an extension the
    // MIME database's type of that extension, for a quoted type code that of a
    // few classic codes ('TEXT', 'PDF ', …); a null string when unknown (also
    // for the tokens).
    static QString mimeTypeNameForFileType(const QString &fileType);

    // The system's description and MIME type of the file at the given path,
    // or null strings.
    QString localizedTypeDescription() const;
    QString typeIdentifier() const;
    // Colour labels do not exist on this system: 0.
    int colorLabel() const;
    // The file's tags (QVTagsAttribute.h), or nothing when it has none or
    // they cannot be read.
    std::optional<QStringList> tags() const;

    // Forgets the kept extension answers and descriptions, so tests can
    // start afresh after changing the installed applications.
    static void resetCachesForTesting();

private:
    // The constructors' key: only the factories above make file objects
    // (through make_shared, one allocation each).
    struct Key
    {
        explicit Key() = default;
    };

public:
    QVFile(Key, const QString &path);
    QVFile(Key, const QString &path, const QString &resolved, QStringView name, const QStringList *hiddenNames,
           int folderDescriptor);
    // A plain file that exists, from a folder listing.
    QVFile(Key, const QString &path, QStringView name, const QStringList *hiddenNames);

private:
    // The snapshot of the resolved file, all but whether it is hidden; with
    // a descriptor of its folder, the file is looked up there by its name.
    void takeSnapshot(const QString &resolved, int folderDescriptor, QStringView name);

    QString m_path;
    quint32 m_filetype = 0;
    bool m_exists : 1 = false;
    mutable bool m_isSymlink : 1 = false;
    mutable bool m_isSymlinkValid : 1 = false;
    mutable bool m_isExecutable : 1 = false;
    mutable bool m_isExecutableValid : 1 = false;
    mutable bool m_isDotFile : 1 = false;
    mutable bool m_isDotFileValid : 1 = false;
    mutable bool m_isHiddenFile : 1 = false;
    mutable bool m_isHiddenFileValid : 1 = false;
    bool m_isPlainFile : 1 = false;
    bool m_isPackage : 1 = false;
    bool m_isApplication : 1 = false;
    bool m_isContainer : 1 = false;
    bool m_isAliasFile : 1 = false;
    bool m_isInvisibleFile : 1 = false;
    bool m_isVolume : 1 = false;
};

// The alias target of a path (QVResolvedAliasFilePath), or the path itself.
QString QVResolvedAliasPath(const QString &path);

} // namespace zinnor
