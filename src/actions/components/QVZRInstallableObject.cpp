/*
 * Picks an object class by file extension and gives it lazy access to the bundle behind the path.
 * The info dictionary and the bundle path both come from unpack(), which returns a source folder
 * as it is and extracts an archive into a temporary folder shared by the object's two unpackings.
 * Successful results are cached in members, so the methods can be called repeatedly and in any
 * order before cleanUp(); failures are not cached. A single component yields itself from
 * components(), while a collection builds new objects for the bundles found inside its own.
 */
#include "QVZRInstallableObject.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRActionsLogging.h"
#include "QVZRApplicationSupport.h"
#include "QVZRComponentArchive.h"
#include "QVZRComponentManagerError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zinnor {

namespace {

QString lowerExtension(const QString &path)
{
    return pathExtension(path).toLower();
}

// Shared by the factory and the collection, so a workflow opened directly and one inside an
// extension give the same message under the invalid-component code.
QVError workflowsNotAvailable()
{
    return QVZRComponentManagerError::errorWithCode(
        QVZRComponentManagerErrorInvalidComponent,
        QVLocalizedStringFromTable(QStringLiteral("Automator workflows are not available on this system"),
                                   QVZRComponentManagerError::localizationTable()));
}

} // namespace

// Takes a plain integer, so values outside the enum are possible: 0, for example, gets the
// application icon.
QString QVZRIconNameForComponentType(quint64 type)
{
    switch (type) {
    case QVZRComponentTypeCollection:
        return QStringLiteral("ZinnorExtensionDocumentIcon");
    case QVZRComponentTypeAction:
        return QStringLiteral("ZinnorActionDocumentIcon");
    case QVZRComponentTypeTheme:
        return QStringLiteral("ZinnorThemeDocumentIcon");
    case QVZRComponentTypeWorkflow:
        return QStringLiteral("WorkflowService");
    default:
        return QStringLiteral("ZinnorAppIcon");
    }
}

QVZRInstallableObject::QVZRInstallableObject(const QString &path)
    : m_sourcePath(path)
{ }

QVZRInstallableObject::~QVZRInstallableObject() = default;

// Looks at the name alone, not at the disk. True does not promise an object: "A.workflow" passes
// here, yet the factory answers it with null and the workflow message.
bool QVZRInstallableObject::canInitWithFileAtPath(const QString &path)
{
    const QString extension = lowerExtension(path);
    return extension == QLatin1String("zraction") || extension == QLatin1String("zrtheme")
        || extension == QLatin1String("zrext") || extension == QLatin1String("workflow");
}

// The error is written on the null return and left untouched on success, so callers must test the
// pointer. The file itself is not opened here; a damaged archive shows up at the first unpacking.
std::shared_ptr<QVZRInstallableObject> QVZRInstallableObject::installableObjectWithFileAtPath(const QString &path,
                                                                                              QVError *error)
{
    const QString extension = lowerExtension(path);
    if (extension == QLatin1String("zraction"))
        return std::make_shared<QVZRActionComponent>(path);
    if (extension == QLatin1String("zrtheme"))
        return std::make_shared<QVZRThemeComponent>(path);
    if (extension == QLatin1String("zrext"))
        return std::make_shared<QVZRComponentCollection>(path);
    QVSetError(error,
               extension == QLatin1String("workflow")
                   ? workflowsNotAvailable()
                   : QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidComponent));
    return nullptr;
}

QString QVZRInstallableObject::unpack(bool infoPlistOnly, QVError *error)
{
    const QFileInfo source(m_sourcePath);
    // A folder needs no unpacking, so infoPlistOnly makes no difference and no temporary folder is
    // created; cleanUp() then has nothing to remove and the user's bundle stays.
    if (source.isDir())
        return m_sourcePath;
    if (!m_temporary) {
        m_temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zinnor-component-XXXXXX"));
        if (!m_temporary->isValid()) {
            // Dropping the invalid folder lets the next call try to create one again.
            m_temporary.reset();
            QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
            return QString();
        }
    }
    // The two unpackings go to folders of their own: the full one must not
    // meet the files of the first.
    const QString destination = m_temporary->filePath(infoPlistOnly ? QStringLiteral("info") : QStringLiteral("full"));
    const QString extension = pathExtension(m_sourcePath);
    // An existing destination means an earlier extraction succeeded, and its files are used again.
    // This holds because a failed extraction removes the folder below.
    if (!QFileInfo::exists(destination)) {
        QDir().mkdir(destination);
        QVError unpackError;
        if (!QVZRComponentArchive::extract(m_sourcePath, destination, infoPlistOnly, extension, &unpackError)) {
            qCWarning(lcActions).noquote()
                << QStringLiteral("Unable to unpack %1: %2").arg(m_sourcePath, unpackError.localizedDescription());
            QDir(destination).removeRecursively();
            QVSetError(error,
                       QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorExtractOperation,
                                                                unpackError.localizedDescription()));
            return QString();
        }
    }
    // The bundle is the first entry with the source's extension as written.
    const QStringList entries
        = QDir(destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        // isDir() follows symbolic links, so without the isSymLink() test an archive entry linking
        // to a folder elsewhere would be taken for the bundle.
        if (pathExtension(entry) == extension && QFileInfo(destination + u'/' + entry).isDir()
            && !QFileInfo(destination + u'/' + entry).isSymLink())
            return destination + u'/' + entry;
    }
    // Extracted, but without a matching bundle folder: the result is null and the error stays
    // unset. Each caller chooses its own error for this case.
    return QString();
}

std::optional<QVariantMap> QVZRInstallableObject::uncompressedInfoDictionary(QVError *error)
{
    if (m_infoDictionary)
        return m_infoDictionary;
    QVError unpackError;
    const QString path = unpack(true, &unpackError);
    // Tests the code, not the path, because an empty path without an error is possible. That case
    // goes on with an empty dictionary and ends as an invalid Info.plist.
    if (unpackError.code() != 0) {
        QVSetError(error, unpackError);
        return std::nullopt;
    }
    QVariantMap dictionary;
    if (!path.isEmpty()) {
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(path, true))
            dictionary = bundle->localizedInfoDictionary();
    }
    if (dictionary.isEmpty()) {
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidInfoPlist));
        return std::nullopt;
    }
    m_infoDictionary = dictionary;
    return m_infoDictionary;
}

QString QVZRInstallableObject::uncompressedBundlePath(QVError *error)
{
    if (!m_bundlePath.isEmpty())
        return m_bundlePath;
    QVError unpackError;
    const QString path = unpack(false, &unpackError);
    // An empty path is the failure here; the general error stands in when unpack() gave no reason.
    if (path.isEmpty()) {
        QVSetError(error,
                   unpackError.code() != 0
                       ? unpackError
                       : QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorGeneral));
        return QString();
    }
    m_bundlePath = path;
    return m_bundlePath;
}

// The archive is unpacked whole just when its Info.plist was readable but holds no CFBundleName.
// When the dictionary could not be read, the source's file name serves: "/tmp/Resize.zraction"
// gives "Resize". Either result is kept for later calls.
QString QVZRInstallableObject::name()
{
    if (!m_name.isNull())
        return m_name;
    const std::optional<QVariantMap> info = uncompressedInfoDictionary();
    QString name = info ? info->value(QStringLiteral("CFBundleName")).toString() : QString();
    if (name.isEmpty()) {
        const QString path = info ? uncompressedBundlePath() : QString();
        name = stringByDeletingPathExtension(lastPathComponent(path.isEmpty() ? m_sourcePath : path));
    }
    m_name = name;
    return m_name;
}

QString QVZRInstallableObject::version()
{
    const std::optional<QVariantMap> info = uncompressedInfoDictionary();
    return info ? info->value(QStringLiteral("CFBundleVersion")).toString() : QString();
}

QString QVZRInstallableObject::bundleIdentifier()
{
    const std::optional<QVariantMap> info = uncompressedInfoDictionary();
    return info ? info->value(QStringLiteral("CFBundleIdentifier")).toString() : QString();
}

// The base version sets no condition, so a collection may be opened from any folder; QVZRComponent
// adds the check of the source folder.
QVZRInstallationPreconditions QVZRInstallableObject::checkInstallationPreconditions(QVError *error)
{
    QVSetError(error, QVError());
    return QVZRInstallationPreconditionsMet;
}

// Destroying the QTemporaryDir deletes its folder. Bundle paths obtained from an archive,
// including those of a collection's members, must not be used afterwards.
void QVZRInstallableObject::cleanUp()
{
    m_temporary.reset();
}

// The name comes from the bundle, not from the archive: "Download.zrtheme" holding "Dark.zrtheme"
// gives "Dark.zrtheme" in the target folder. Nothing checks whether that path exists already.
QString QVZRComponent::installedPath(QVError *error)
{
    const QString bundle = uncompressedBundlePath(error);
    if (bundle.isEmpty())
        return QString();
    const QString name = lastPathComponent(bundle);
    if (name.isEmpty()) {
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorGeneral));
        return QString();
    }
    return targetDirectory() + u'/' + name;
}

QVZRInstallationPreconditions QVZRComponent::checkInstallationPreconditions(QVError *error)
{
    QVSetError(error, QVError());
    const QString folder = QFileInfo(sourcePath()).absolutePath();
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString target = QFileInfo(targetDirectory()).canonicalFilePath();
    // Met unless the source already lies in the target folder. Canonical paths catch a folder
    // reached through a link: with "/a/Themes" linking to "/b/Themes", a source in "/b/Themes"
    // counts as inside. A missing folder has an empty canonical path, hence the isEmpty() test,
    // without which two missing folders would compare equal.
    if (folder != targetDirectory() && (target.isEmpty() || canonicalFolder != target))
        return QVZRInstallationPreconditionsMet;
    // For an action this is no failure, so the error stays cleared; a theme in its own folder is
    // refused below.
    if (type() == QVZRComponentTypeAction)
        return QVZRInstallationPreconditionsOpenInOrvelle;
    QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidSourcePath));
    return QVZRInstallationPreconditionsFailed;
}

std::optional<QList<std::shared_ptr<QVZRComponent>>> QVZRComponent::components(QVError *error)
{
    QVSetError(error, QVError());
    // shared_from_this() needs an object already owned by a shared_ptr, as the factory makes it;
    // on any other it throws.
    return QList<std::shared_ptr<QVZRComponent>>{shared_from_this()};
}

// Not a plain getter: name() may unpack the archive.
QString QVZRComponent::description()
{
    return QStringLiteral("Component Name: %1. Path: <%2>").arg(name(), sourcePath());
}

QString QVZRActionComponent::targetDirectory() const
{
    return QVZRApplicationSupport::sharedInstance().actionsFolder();
}

QString QVZRThemeComponent::targetDirectory() const
{
    return QVZRApplicationSupport::sharedInstance().themesFolder();
}

std::optional<QList<std::shared_ptr<QVZRComponent>>> QVZRComponentCollection::components(QVError *error)
{
    QVSetError(error, QVError());
    if (m_components)
        return m_components;
    const QString bundle = uncompressedBundlePath(error);
    if (bundle.isEmpty())
        return std::nullopt;
    const QString resources = bundle + QStringLiteral("/Contents/Resources/");
    // Lists files as well as folders, since a member may itself be an archive. A missing folder
    // gives an empty list, not an error.
    const auto members = [&](const QString &folder, const QString &extension) {
        QStringList paths;
        const QFileInfoList entries
            = QDir(resources + folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (entry.suffix().compare(extension, Qt::CaseInsensitive) == 0 && !entry.isSymLink())
                paths.append(entry.absoluteFilePath());
        }
        return paths;
    };
    // One workflow refuses the whole extension, even when it also holds actions or themes, so
    // nothing is installed in part.
    if (!members(QStringLiteral("Workflows"), QStringLiteral("workflow")).isEmpty()) {
        QVSetError(error, workflowsNotAvailable());
        return std::nullopt;
    }
    QList<std::shared_ptr<QVZRComponent>> components;
    // Actions come before themes, each group sorted by name. With neither, the result is an empty
    // list and no error. For an archive the member paths point into this object's temporary
    // folder, so it must outlive their installation.
    for (const QString &path : members(QStringLiteral("Actions"), QStringLiteral("zraction"))
             + members(QStringLiteral("Themes"), QStringLiteral("zrtheme"))) {
        auto component = std::dynamic_pointer_cast<QVZRComponent>(installableObjectWithFileAtPath(path, error));
        if (!component) {
            QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidComponent));
            return std::nullopt;
        }
        components.append(component);
    }
    // Stored after the loop, so a list broken off by a failing member is never kept.
    m_components = components;
    return m_components;
}

} // namespace zinnor
