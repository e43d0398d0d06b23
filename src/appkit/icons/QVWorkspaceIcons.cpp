/*
 * Works out a list of icon names for a file or file type, most specific first, and has QVIconTheme
 * turn the first usable one into an image. The list building reads the file system, desktop
 * entries, bundles and the MIME database but makes no images, which is why it is kept apart from
 * iconForFile() and iconForFileType(). Helpers answer with an empty string when they have no name
 * to offer, and iconNamesForFile() drops those at the end, so the order of appending is the order
 * of preference.
 */
#include "QVWorkspaceIcons.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVIconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>

namespace zinnor {

namespace {

const QString kApplicationIcon = QStringLiteral("application-x-executable");
const QString kFolderIcon = QStringLiteral("folder");
const QString kDiskIcon = QStringLiteral("drive-harddisk");
const QString kRemovableDiskIcon = QStringLiteral("drive-removable-media");

// The theme icons of the user's own folders.
QString userFolderIconName(const QString &path)
{
    // Paths are compared as strings, so both sides must be cleaned; iconNamesForFile() passes a
    // cleaned absolute path.
    const QString home = QDir::cleanPath(QDir::homePath());
    if (path == home)
        return QStringLiteral("user-home");
    static const std::pair<QStandardPaths::StandardLocation, const char *> userFolders[] = {
        {QStandardPaths::DesktopLocation, "user-desktop"},
        {QStandardPaths::DocumentsLocation, "folder-documents"},
        {QStandardPaths::DownloadLocation, "folder-download"},
        {QStandardPaths::MusicLocation, "folder-music"},
        {QStandardPaths::PicturesLocation, "folder-pictures"},
        {QStandardPaths::MoviesLocation, "folder-videos"},
        {QStandardPaths::PublicShareLocation, "folder-publicshare"},
        {QStandardPaths::TemplatesLocation, "folder-templates"},
    };
    for (const auto &[location, icon] : userFolders) {
        const QString folder = QDir::cleanPath(QStandardPaths::writableLocation(location));
        // A user folder set to the home folder itself is the home folder.
        if (!folder.isEmpty() && folder != home && folder == path)
            return QString::fromLatin1(icon);
    }
    return QString();
}

QStringList mimeTypeIconNames(const QMimeType &type)
{
    QStringList names;
    if (!type.isValid())
        return names;
    // The specific name comes before the generic one: text/plain gives "text-plain", then
    // "text-x-generic".
    names << type.iconName() << type.genericIconName();
    names.removeAll(QString());
    return names;
}

// The image of a directory bundle's "CFBundleIconFile", as a file path.
QString bundleIconFile(const QString &path)
{
    const auto bundle = QVBundle::bundleWithPath(path);
    if (!bundle)
        return QString();
    const QString name = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleIconFile")).toString();
    if (name.isEmpty())
        return QString();
    // The name may already carry its extension, so it is tried unchanged before "png" is added.
    QString file = bundle->pathForResource(name, QString());
    if (file.isEmpty())
        file = bundle->pathForResource(name, QStringLiteral("png"));
    return file;
}

} // namespace

namespace QVWorkspaceIcons {

QString customFolderIconName(const QString &folderPath)
{
    const QString file = folderPath + QStringLiteral("/.directory");
    if (!QFileInfo(file).isFile())
        return QString();
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(file);
    if (!entry)
        return QString();
    // For the folder "/data/music", "art/logo.png" becomes "/data/music/art/logo.png". Without
    // this QVIconTheme::iconForNames() would skip it, as it passes over relative names with a
    // slash. A name without a slash stays a theme name.
    QString icon = entry->icon().trimmed();
    // A relative image path in the file is relative to the folder.
    if (icon.contains(u'/') && !QDir::isAbsolutePath(icon))
        icon = QDir(folderPath).absoluteFilePath(icon);
    return icon.isEmpty() ? QString() : icon;
}

QStringList genericDocumentIconNames()
{
    return {QStringLiteral("text-x-generic"), QStringLiteral("unknown")};
}

QStringList iconNamesForFile(const QString &givenPath)
{
    // Follows symbolic links, so a link whose target is gone counts as not existing and gives an
    // empty list.
    const QFileInfo info(givenPath);
    if (!info.exists())
        return {};
    // Two forms of the path are needed. This one keeps symbolic links, so a user folder that is
    // itself a link still matches its configured path; the resolved one is for reading what the
    // file or folder contains.
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    const QString resolved = info.canonicalFilePath();
    QStringList names;
    if (info.isDir()) {
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(path);
        if (file && file->isApplication()) {
            names << bundleIconFile(resolved) << kApplicationIcon;
        } else {
            // The folder's own choice outranks the user-folder icon, then comes the disk, then the
            // plain folder. A download folder without a ".directory" file ends up with
            // "folder-download", "folder".
            names << customFolderIconName(resolved) << userFolderIconName(path);
            if (file && file->isVolume())
                names << kDiskIcon;
            names << kFolderIcon;
        }
    } else if (QVDesktopEntry::isDesktopEntryPath(resolved)) {
        // Outside the application folders a desktop entry is a document and
        // shows its type's icon, not the one it picks for itself.
        if (QVDesktopApplications::isInApplicationFolder(path)) {
            // An entry that can't be read or is no application adds nothing here and is left with
            // the names of its MIME type.
            if (const auto entry = QVDesktopEntry::read(resolved); entry && entry->isApplication())
                names << entry->icon().trimmed() << kApplicationIcon;
        }
    }
    // A directory has at least the folder or application name by now, so this adds names for other
    // files only. For an application's desktop entry they follow its own icon as further
    // fallbacks.
    if (names.isEmpty() || !info.isDir())
        names << mimeTypeIconNames(QMimeDatabase().mimeTypeForFile(resolved)) << genericDocumentIconNames();
    names.removeAll(QString());
    // Keeps the first of equal names. For plain text, "text-x-generic" arrives both from the MIME
    // type and from the generic names, leaving "text-plain", "text-x-generic", "unknown".
    names.removeDuplicates();
    return names;
}

QStringList iconNamesForFileType(const QString &fileType)
{
    if (fileType.isEmpty())
        return genericDocumentIconNames();
    if (fileType == QVFileTypeFolder || fileType == QVFileTypeApplicationsFolder)
        return {kFolderIcon};
    if (fileType == QVFileTypeApplication)
        return {kApplicationIcon};
    if (fileType == QVFileTypeVolume)
        return {kDiskIcon};
    if (fileType == QVFileTypeRemovableVolume)
        return {kRemovableDiskIcon, kDiskIcon};
    if (fileType == QVFileTypePlainFile || fileType == QVFileTypeUnknown)
        return genericDocumentIconNames();
    // Tokens in angle brackets that were not matched above are not looked up as MIME types; the
    // empty list leads to a null icon.
    if (fileType.startsWith(u'<'))
        return {};
    const QString mimeType = QVFile::mimeTypeNameForFileType(fileType);
    if (mimeType.isEmpty())
        return {};
    // No document icon names are added here, unlike in iconNamesForFile(), so a type the database
    // doesn't know gives an empty list.
    return mimeTypeIconNames(QMimeDatabase().mimeTypeForName(mimeType));
}

QVIconImage iconForFile(const QString &path)
{
    return QVIconTheme::iconForNames(iconNamesForFile(path));
}

QVIconImage iconForFileType(const QString &fileType)
{
    // These three types are settled before any name list is made, because namedImage() looks in
    // the program's resources before the theme.
    if (fileType == QVFileTypeFramework)
        return QVIconTheme::namedImage(QStringLiteral("Framework"));
    if (fileType == QVFileTypeExecutable)
        return QVIconTheme::namedImage(QStringLiteral("UnixExecutable"));
    if (fileType == QLatin1String("prefpane"))
        return QVIconTheme::namedImage(QStringLiteral("SettingPaneTemplate"));
    return QVIconTheme::iconForNames(iconNamesForFileType(fileType));
}

} // namespace QVWorkspaceIcons

} // namespace zinnor
