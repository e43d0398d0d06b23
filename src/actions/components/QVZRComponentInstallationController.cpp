/*
 * Checks a set of components for clashes with what is already installed, copies them into place
 * and has the rules that list them update their index. updateInstallationConflicts() has to run
 * before install() for a replacement to happen: it notes the components whose file name is taken,
 * and install() replaces only those, and only if the caller allows it. A replacement is first
 * copied under a temporary name, and the old item goes once that copy has succeeded. The theme
 * lookup, the trasher and the copier are shared by all controllers.
 */
#include "QVZRComponentInstallationController.h"

#include "QVBundle.h"
#include "QVFileManagerExtensions.h"
#include "QVLocalization.h"
#include "QVPathExtensions.h"
#include "QVZRActionApprovals.h"
#include "QVZRActionsLogging.h"
#include "QVZRActionsRule.h"
#include "QVZRComponentManagerError.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRScriptAction.h"
#include "QVZRThemesRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

namespace zinnor {

namespace {

// Empty until setThemeLookup() is called; until then themes are compared by file name alone, not
// by identifier.
QVZRComponentInstallationController::ThemeLookup &themeLookup()
{
    static QVZRComponentInstallationController::ThemeLookup lookup;
    return lookup;
}

// The default is built on first use, and a function set later applies to controllers that already
// exist as well.
QVZRComponentInstallationController::Trasher &trasher()
{
    static QVZRComponentInstallationController::Trasher trash
        = [](const QString &path) { return QFile::moveToTrash(path); };
    return trash;
}

QVZRComponentInstallationController::Copier &copier()
{
    static QVZRComponentInstallationController::Copier copy
        = [](const QString &source, const QString &destination, QVError *error) {
              return copyItemAtPath(source, destination, error);
          };
    return copy;
}

bool exists(const QString &path)
{
    // QFileInfo::exists() follows links and says false for a dangling one. Such a link still
    // occupies the name, so it is counted here.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool removeItem(const QString &path)
{
    // A link to a folder is removed as a link, and the folder it points to stays. Only a real
    // folder is emptied and deleted.
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        return QDir(path).removeRecursively();
    return QFile::remove(path);
}

} // namespace

QString QVZRInstallationConflict::description() const
{
    // Versions appear only when both are known, as in " (existing: 1.0 / installable: 1.2)"; with
    // one missing, the text ends after the name.
    const QString versions = !m_existingVersion.isEmpty() && !m_installableVersion.isEmpty()
        ? QStringLiteral(" (existing: %1 / installable: %2)").arg(m_existingVersion, m_installableVersion)
        : QString();
    // Both values go into a single arg() call, so a "%2" inside a component's name is not taken
    // for a placeholder.
    return QStringLiteral("Installation conflict: %1%2").arg(m_componentName, versions);
}

QVZRComponentInstallationController::QVZRComponentInstallationController(std::shared_ptr<QVZRInstallableObject> object)
    : m_object(std::move(object))
{ }

void QVZRComponentInstallationController::setThemeLookup(ThemeLookup lookup)
{
    themeLookup() = std::move(lookup);
}

void QVZRComponentInstallationController::setTrasherForTesting(Trasher trash)
{
    // An empty function brings the default back, so trasher() always holds something that can be
    // called. The copier below works the same way.
    trasher() = trash ? std::move(trash) : [](const QString &path) { return QFile::moveToTrash(path); };
}

void QVZRComponentInstallationController::setCopierForTesting(Copier copy)
{
    copier() = copy ? std::move(copy) : [](const QString &source, const QString &destination, QVError *error) {
        return copyItemAtPath(source, destination, error);
    };
}

std::optional<QVZRInstallationConflict>
QVZRComponentInstallationController::conflictOfComponent(QVZRComponent &component)
{
    const QString identifier = component.bundleIdentifier();
    const QString candidate = component.installedPath();
    // The file name is tested before the identifier. A component that clashes in both is therefore
    // reported as SameFileName, the one reason that lets install() replace what is there.
    if (!candidate.isEmpty() && exists(candidate)) {
        QString existing;
        // An item that does not open as a bundle is still a conflict; its version just stays
        // empty.
        if (const std::shared_ptr<QVBundle> bundle = QVBundle::bundleWithPath(candidate, true))
            existing = bundle->infoDictionary().value(QStringLiteral("CFBundleVersion")).toString();
        return QVZRInstallationConflict(component.name(), component.type(), existing, component.version(),
                                        QVZRConflictReasonSameFileName);
    }
    // The lookups below need both an identifier and the configured rules, so without either only a
    // file name clash can be found.
    if (identifier.isEmpty() || !QVZRConfiguration::isConfigurationInitialized())
        return std::nullopt;
    if (component.type() == QVZRComponentTypeAction) {
        const std::shared_ptr<QVZRActionsRule> rule = QVZRIndexingRule::firstExistingRule<QVZRActionsRule>();
        if (!rule)
            return std::nullopt;
        for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
            const auto action = std::dynamic_pointer_cast<QVZRScriptAction>(item);
            // Items that are not script actions, or that carry no info, are passed over. The first
            // action with the same identifier decides the version and the reason.
            if (!action || !action->scriptActionInfo() || action->scriptActionInfo()->bundleIdentifier() != identifier)
                continue;
            return QVZRInstallationConflict(
                component.name(), component.type(), action->scriptActionInfo()->bundleVersion(), component.version(),
                action->scriptActionInfo()->isBuiltInAction() ? QVZRConflictReasonBuiltInIdentifier
                                                              : QVZRConflictReasonSameIdentifier);
        }
    } else if (component.type() == QVZRComponentTypeTheme && themeLookup()) {
        if (const std::optional<InstalledTheme> theme = themeLookup()(identifier))
            return QVZRInstallationConflict(component.name(), component.type(), theme->version, component.version(),
                                            theme->userInstalled ? QVZRConflictReasonSameIdentifier
                                                                 : QVZRConflictReasonBuiltInIdentifier);
    }
    return std::nullopt;
}

bool QVZRComponentInstallationController::updateInstallationConflicts(QVError *error)
{
    const auto components = m_object->components(error);
    if (!components)
        return false;
    // Collected in a local list, so m_conflicts keeps its earlier content when the components
    // cannot be read.
    QList<QVZRInstallationConflict> conflicts;
    for (const std::shared_ptr<QVZRComponent> &component : *components) {
        if (const std::optional<QVZRInstallationConflict> conflict = conflictOfComponent(*component)) {
            conflicts.append(*conflict);
            // Only these have an item at the very path to be written. With an identifier clash the
            // other copy lies elsewhere, and installing leaves it where it is.
            if (conflict->conflictReason() == QVZRConflictReasonSameFileName)
                m_potentialComponentsToReplace.append(component);
        }
    }
    m_conflicts = conflicts;
    return true;
}

bool QVZRComponentInstallationController::installComponent(QVZRComponent &component, bool replace, QVError *error)
{
    const QString target = component.targetDirectory();
    // mkpath also makes missing parent folders. It fails when a file stands where the folder
    // should be.
    if (!QFileInfo(target).isDir() && !QDir().mkpath(target)) {
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return false;
    }
    // The caller's error is handed to this call and to installedPath() below, so an empty path
    // returns without setting another one.
    const QString bundle = component.uncompressedBundlePath(error);
    if (bundle.isEmpty())
        return false;
    const QString installed = component.installedPath(error);
    if (installed.isEmpty())
        return false;
    // With nothing at the final path there is no old version to preserve, so the bundle is copied
    // straight to its final name.
    if (!exists(installed)) {
        QVError copyError;
        if (!copier()(bundle, installed, &copyError)) {
            // The copier's own reason goes only to the log; the caller gets the general file
            // operation error.
            qCWarning(lcActions).noquote()
                << "Unable to install" << component.description() << copyError.localizedDescription();
            QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
            return false;
        }
        return true;
    }
    // Reached when the caller did not allow replacing, but also when the path was taken only after
    // the conflicts were collected.
    if (!replace) {
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return false;
    }
    // Opened from where it would go: replacing it with itself would lose it.
    if (QFileInfo(component.sourcePath()).canonicalFilePath() == QFileInfo(installed).canonicalFilePath()) {
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return false;
    }
    // The new version beside the old under a hidden name, then the swap.
    const QString staged = target + QStringLiteral("/.") + lastPathComponent(installed) + QStringLiteral(".installing-")
        + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QVError copyError;
    if (!copier()(bundle, staged, &copyError)) {
        qCWarning(lcActions).noquote() << "Unable to copy" << component.description()
                                       << copyError.localizedDescription();
        removeItem(staged);
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return false;
    }
    // The old version is touched only now, with the new copy complete, so a failed copy leaves it
    // as it was. Deleting is the fallback when the trash does not take the item.
    if (!trasher()(installed)) {
        qCWarning(lcActions).noquote()
            << QStringLiteral("Failed to move %1 to the trash. Trying to delete it.").arg(installed);
        if (!removeItem(installed)) {
            removeItem(staged);
            QVSetError(error,
                       QVZRComponentManagerError::errorWithCode(
                           QVZRComponentManagerErrorFileOperation,
                           QVLocalizedStringFromTable(
                               QStringLiteral("Failed to remove the existing version of the component."),
                               QVZRComponentManagerError::localizationTable())));
            return false;
        }
    }
    // QFile::rename does not overwrite an existing file, so the old item has to be gone from this
    // path first.
    if (!QFile::rename(staged, installed)) {
        removeItem(staged);
        QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorFileOperation));
        return false;
    }
    return true;
}

bool QVZRComponentInstallationController::install(bool replaceConflicting, QVError *error)
{
    const auto components = m_object->components(error);
    // When there is no list, the error was left to components(); an empty list is no failure
    // there, so it gets its error here.
    if (!components || components->isEmpty()) {
        if (components)
            QVSetError(error, QVZRComponentManagerError::errorWithCode(QVZRComponentManagerErrorInvalidComponent));
        return false;
    }
    QSet<quint64> types;
    bool installedAction = false;
    for (const std::shared_ptr<QVZRComponent> &component : *components) {
        // contains() compares shared pointers, not contents. It finds a component only if m_object
        // hands out the same objects here as it did to updateInstallationConflicts().
        const bool replace = replaceConflicting && m_potentialComponentsToReplace.contains(component);
        // The first failure ends the loop, and the components installed before it stay installed.
        if (!installComponent(*component, replace, error))
            return false;
        types.insert(component->type());
        if (component->type() == QVZRComponentTypeAction) {
            installedAction = true;
            // The user has seen and confirmed it: it may run.
            QVZRActionApprovals::sharedInstance().approveBundleAtPath(component->bundleIdentifier(),
                                                                      component->installedPath());
        }
    }
    // Without a configuration there are no rules to update, and the installation still counts as
    // done.
    if (!QVZRConfiguration::isConfigurationInitialized())
        return true;
    if (installedAction)
        QVZRConfigurationManager::sharedInstance().revealIndexOfRule(
            QVZRIndexingRule::firstExistingRule<QVZRActionsRule>());
    QVZRConfiguration &configuration = QVZRConfiguration::sharedConfiguration();
    // Rules are gathered by component type, not by component: after installing three actions and
    // no theme, each actions rule is updated once and the theme rules are left alone.
    QList<std::shared_ptr<QVZRIndexingRule>> rules;
    if (types.contains(QVZRComponentTypeAction))
        for (const auto &rule : configuration.rulesOfClass<QVZRActionsRule>())
            rules.append(rule);
    if (types.contains(QVZRComponentTypeTheme))
        for (const auto &rule : configuration.rulesOfClass<QVZRThemesRule>())
            rules.append(rule);
    for (const std::shared_ptr<QVZRIndexingRule> &rule : rules)
        rule->updateIndexForReason(QStringLiteral("component installed"));
    return true;
}

void QVZRComponentInstallationController::cleanUp()
{
    // install() does not call this, whether it succeeds or fails, so whoever uses the controller
    // has to.
    m_object->cleanUp();
}

} // namespace zinnor
