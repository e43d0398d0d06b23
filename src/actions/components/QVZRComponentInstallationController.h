// One installation of an installable object, from its conflicts to the
// re-indexing: which components collide with what is installed or indexed
// (QVZRInstallationConflict), replacing the versions the user agreed to
// replace, copying the new components into place, approving installed
// actions (their digest is recorded: the user has seen them) and asking the
// rules of the installed kinds to re-index ("component installed").
//
// A replacement never loses the old version on a failure: the new bundle is
// copied beside the old one under a hidden name first, then the old goes to
// the trash and the new one takes its name. A failed copy leaves the old
// version where it was.
//
// Made by the installation window for one object; main thread only.
#pragma once

#include "QVError.h"
#include "QVZRInstallableObject.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zinnor {

enum QVZRConflictReason : quint64 {
    QVZRConflictReasonSameFileName = 1,
    QVZRConflictReasonBuiltInIdentifier = 2,
    QVZRConflictReasonSameIdentifier = 3,
};

class QVZRInstallationConflict
{
public:
    QVZRInstallationConflict(QString componentName, quint64 type, QString existingVersion, QString installableVersion,
                             quint64 reason)
        : m_componentName(std::move(componentName))
        , m_existingVersion(std::move(existingVersion))
        , m_installableVersion(std::move(installableVersion))
        , m_componentType(type)
        , m_conflictReason(reason)
    { }
    const QString &componentName() const { return m_componentName; }
    const QString &existingVersion() const { return m_existingVersion; }
    const QString &installableVersion() const { return m_installableVersion; }
    quint64 componentType() const { return m_componentType; }
    quint64 conflictReason() const { return m_conflictReason; }
    QString typeIconName() const { return QVZRIconNameForComponentType(m_componentType); }
    QString description() const;

private:
    QString m_componentName;
    QString m_existingVersion;
    QString m_installableVersion;
    quint64 m_componentType;
    quint64 m_conflictReason;
};

class QVZRComponentInstallationController
{
public:
    explicit QVZRComponentInstallationController(std::shared_ptr<QVZRInstallableObject> object);

    const std::shared_ptr<QVZRInstallableObject> &installableObject() const { return m_object; }
    const QList<QVZRInstallationConflict> &conflicts() const { return m_conflicts; }

    // The component's conflict, or nothing: a bundle of its folder name in
    // the target folder (1), else an indexed action or theme with its bundle
    // identifier (2 built in, 3 the user's).
    static std::optional<QVZRInstallationConflict> conflictOfComponent(QVZRComponent &component);

    // Computes the conflicts; false with the error of the components.
    bool updateInstallationConflicts(QVError *error = nullptr);
    // Installs every component (replacing the same-named ones when
    // replaceConflicting), approves the actions, reveals the actions rule
    // when an action was installed and re-indexes the rules of the installed
    // kinds. Stops at the first failure (earlier components stay).
    bool install(bool replaceConflicting, QVError *error = nullptr);
    void cleanUp();

    // How installed themes are looked up by identifier (the themes of the
    // themes rule): their version and whether the user installed them.
    struct InstalledTheme
    {
        QString version;
        bool userInstalled = false;
    };
    using ThemeLookup = std::function<std::optional<InstalledTheme>(const QString &identifier)>;
    // The program installs the look-up at start-up; without one no theme
    // conflicts by identifier.
    static void setThemeLookup(ThemeLookup lookup);

    // For tests: where a replaced version goes (the desktop's trash by
    // default); false when it could not be moved.
    using Trasher = std::function<bool(const QString &path)>;
    static void setTrasherForTesting(Trasher trasher);
    // For tests: the copy of a bundle into place.
    using Copier = std::function<bool(const QString &source, const QString &destination, QVError *error)>;
    static void setCopierForTesting(Copier copier);

private:
    bool installComponent(QVZRComponent &component, bool replace, QVError *error);

    std::shared_ptr<QVZRInstallableObject> m_object;
    QList<QVZRInstallationConflict> m_conflicts;
    QList<std::shared_ptr<QVZRComponent>> m_potentialComponentsToReplace;
};

} // namespace zinnor
