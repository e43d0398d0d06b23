/*
 * Locates the editor's resources, Zinnor's bundle and the user's actions folder, and tests whether
 * a path lies in a folder. Strings and images go through the editor's bundle, which is asked for
 * on each call, while Zinnor's bundle and the actions folder are cached in file-level variables
 * under one mutex. A failed bundle search leaves its cache empty, so the next call searches again.
 */
#include "QVZROrvelleLocations.h"

#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVLocalization.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace zinnor {

namespace {

// Guards the two caches below. QMutex is not recursive, so a function holding it must not call
// another one here that locks it.
QMutex locationsMutex;
std::shared_ptr<QVBundle> foundResourceBundle;
QString actionsFolder;

QString resolvedPath(const QString &path)
{
    // The folder may not exist yet: resolve the part that does and keep the rest.
    QString existing = QDir::cleanPath(path);
    QStringList rest;
    // Walks up until something exists. If only "/data" exists, "/data/Zinnor/Actions" leaves
    // existing at "/data" and rest as "Zinnor", "Actions"; prepending keeps them in path order.
    while (!existing.isEmpty() && existing != QStringLiteral("/") && !QFileInfo::exists(existing)) {
        rest.prepend(QFileInfo(existing).fileName());
        existing = QFileInfo(existing).path();
    }
    // canonicalFilePath is empty for a path that does not exist, so the unresolved text stands in
    // for it.
    QString resolved = QFileInfo(existing).canonicalFilePath();
    if (resolved.isEmpty())
        resolved = existing;
    // The slash is left out after a root result, so "/" and "a" give "/a" and not "//a".
    for (const QString &component : rest)
        resolved += (resolved.endsWith(u'/') ? QString() : QStringLiteral("/")) + component;
    return resolved;
}

// Accepts a folder only when the bundle there carries Zinnor's identifier; another program's
// bundle counts as not found.
std::shared_ptr<QVBundle> zinnorBundleAt(const QString &path)
{
    auto bundle = QVBundle::bundleWithPath(path);
    if (bundle && bundle->bundleIdentifier() == QVZRZinnorBundleIdentifier)
        return bundle;
    return nullptr;
}

} // namespace

std::shared_ptr<QVBundle> QVZROrvelleBundle()
{
    return QVBundle::bundleWithPath(QVBundle::resourceBundle()->bundlePath() + QStringLiteral("/Orvelle"));
}

QString QVZROrvelleLocalizedString(const QString &key, const QString &table)
{
    auto bundle = QVZROrvelleBundle();
    if (!bundle)
        return key;
    return QVLocalizedStringFromTableInBundle(key, table, bundle);
}

QImage QVZROrvelleImage(const QString &name)
{
    const auto bundle = QVZROrvelleBundle();
    if (!bundle)
        return QImage();
    return QImage(bundle->bundlePath() + u'/' + name + QStringLiteral(".png"));
}

QVUserDefaults &QVZROrvelleUserDefaults()
{
    // Built once, on the first call, with thread-safe initialisation; callers share this one
    // object.
    static QVUserDefaults defaults(QVZROrvelleBundleIdentifier);
    return defaults;
}

QVariantMap QVZROrvelleRegisteredDefaults()
{
    return {
        {QStringLiteral("queryPersonalInformationFromContacts"), false},
        {QStringLiteral("preferredScriptLanguage"), QStringLiteral("JavaScript")},
        {QStringLiteral("personalInformationAuthor"), QString()},
        {QStringLiteral("personalInformationWebsite"), QString()},
        {QStringLiteral("personalInformationEmailString"), QString()},
        {QStringLiteral("personalInformationEmailIdentifer"), QString()},
        {QStringLiteral("personalInformationTwitter"), QString()},
    };
}

void QVZRRegisterOrvelleDefaults()
{
    QVZROrvelleUserDefaults().registerDefaults(QVZROrvelleRegisteredDefaults());
}

std::shared_ptr<QVBundle> QVZRMainApplicationBundle()
{
    // Held for the whole search, so concurrent callers wait for one result instead of searching in
    // parallel.
    QMutexLocker locker(&locationsMutex);
    if (foundResourceBundle)
        return foundResourceBundle;
    // The editor's bundle lies in Zinnor's resources.
    if (auto own = QVZROrvelleBundle()) {
        // path() drops the last component: with the editor's bundle at
        // "/usr/share/zinnor/Orvelle", the folder tested is "/usr/share/zinnor".
        if (auto bundle = zinnorBundleAt(QFileInfo(own->bundlePath()).path()))
            return foundResourceBundle = bundle;
    }
    // Else the tree of the program that Zinnor's desktop entry starts:
    // "<prefix>/bin/zinnor" keeps its resources in "<prefix>/share/zinnor".
    const QString entryPath = QVDesktopApplications::applicationPathForBundleIdentifier(QVZRZinnorBundleIdentifier);
    if (entryPath.isEmpty())
        return nullptr;
    const auto entry = QVDesktopEntry::read(entryPath);
    if (!entry)
        return nullptr;
    QString program = entry->executableProgram();
    if (program.isEmpty())
        return nullptr;
    // A bare command name such as "zinnor" is looked up in PATH; one with a slash is taken as it
    // stands.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (program.isEmpty())
        return nullptr;
    // Links are resolved before the prefix is taken: a link in "/usr/local/bin" to
    // "/opt/z/bin/zinnor" must lead to "/opt/z", where the resources lie.
    const QString resolved = QFileInfo(program).canonicalFilePath();
    if (resolved.isEmpty())
        return nullptr;
    const QString prefix = QFileInfo(QFileInfo(resolved).path()).path();
    if (auto bundle = zinnorBundleAt(prefix + QStringLiteral("/share/zinnor")))
        return foundResourceBundle = bundle;
    return nullptr;
}

QString QVZRUserActionsFolderPath()
{
    QMutexLocker locker(&locationsMutex);
    if (actionsFolder.isEmpty()) {
        // Later changes of the environment or of links go unnoticed until the cache is cleared.
        actionsFolder = resolvedPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                     + QStringLiteral("/Zinnor/Actions"));
    }
    return actionsFolder;
}

bool QVZRPathIsInsideFolder(const QString &path, const QString &folder)
{
    if (folder.isEmpty() || path.isEmpty())
        return false;
    // Cleaning works on the text alone: "/a/b/../c" becomes "/a/c" and so is not in "/a/b".
    // Symbolic links are not followed, so both arguments should be in the same resolved form.
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    // The root needs its own case, since adding a slash to it would give the prefix "//".
    if (cleanFolder == QStringLiteral("/"))
        return cleanPath.startsWith(u'/');
    // The folder itself counts as inside.
    return cleanPath == cleanFolder || cleanPath.startsWith(cleanFolder + u'/');
}

void QVZRResetOrvelleLocationsForTesting()
{
    QMutexLocker locker(&locationsMutex);
    foundResourceBundle.reset();
    actionsFolder.clear();
}

} // namespace zinnor
