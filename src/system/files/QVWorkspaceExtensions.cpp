#include "QVWorkspaceExtensions.h"

#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileManagerExtensions.h"
#include "QVFileOperationManager.h"
#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"
#include "QVSystemLogging.h"

#include <QFile>
#include <sys/stat.h>

namespace zinnor {

namespace {

bool isPackage(const QString &path)
{
    return QVFile::isPackageAtPath(path);
}

// One group: items of one folder, given by their names.
bool performOnGroup(const QString &operation, const QString &folder, const QString &destination,
                    const QStringList &names)
{
    QStringList sources;
    for (const QString &name : names)
        sources.append(folder == QLatin1String("/") ? u'/' + name : folder + u'/' + name);

    if (operation == QLatin1String("recycle"))
        return QVFileBrowserServices::sharedInstance().moveToTrash(sources).size() == sources.size();

    QVFileOperationManager &manager = QVFileOperationManager::defaultManager();
    using Single = bool (QVFileOperationManager::*)(const QString &, const QString &);
    Single single = nullptr;
    if (operation == QLatin1String("move"))
        single = &QVFileOperationManager::move;
    else if (operation == QLatin1String("copy"))
        single = &QVFileOperationManager::copy;
    else if (operation == QLatin1String("link"))
        single = &QVFileOperationManager::symbolicLinkAbsolute;
    if (!single) {
        qCWarning(lcSystem, "The file operation %s is not available on this system", qUtf8Printable(operation));
        return false;
    }
    if (!directoryExistsAtPath(destination)) {
        qCWarning(lcSystem, "The destination %s of the file operation %s is not a folder", qUtf8Printable(destination),
                  qUtf8Printable(operation));
        return false;
    }
    bool succeeded = true;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString target = destination.endsWith(u'/') ? destination + names[i] : destination + u'/' + names[i];
        struct stat existing;
        if (::lstat(QVEncodeFileName(target).constData(), &existing) == 0) {
            qCWarning(lcSystem, "The file operation %s leaves %s in place: %s exists", qUtf8Printable(operation),
                      qUtf8Printable(sources[i]), qUtf8Printable(target));
            succeeded = false;
            continue;
        }
        if (!(manager.*single)(sources[i], target))
            succeeded = false;
    }
    return succeeded;
}

} // namespace

bool performFileOperation(const QString &operation, const QStringList &sources, const QString &destination)
{
    // Groups in the order their first item came.
    QStringList folders;
    QHash<QString, QStringList> namesByFolder;
    for (const QString &source : sources) {
        const QString name = lastPathComponent(source);
        QString folder = stringByDeletingLastPathComponent(source);
        if (folder.isEmpty())
            folder = QStringLiteral(".");
        if (!namesByFolder.contains(folder))
            folders.append(folder);
        namesByFolder[folder].append(name);
    }
    bool succeeded = true;
    for (const QString &folder : std::as_const(folders)) {
        if (!performOnGroup(operation, folder, destination, namesByFolder.value(folder)))
            succeeded = false;
    }
    return succeeded;
}

bool isFilePackageAtPath(const QString &path, bool includingParents)
{
    if (!includingParents)
        return isPackage(path);
    bool found = false;
    enumerateParentsOfItemAtPath(path, [&](const QString &candidate, bool &stop) {
        if (isPackage(candidate)) {
            found = true;
            stop = true;
        }
    });
    return found;
}

} // namespace zinnor
