// A component file opened with Zinnor, made ready for installation: an
// action bundle (".zraction"), a theme (".zrtheme") or an extension bundle
// that holds several (".zrext"), each as a bundle folder or as a zip archive
// of one under the same extension (compared in any letter case). Automator
// workflows (".workflow") are recognised but cannot be installed here.
//
// An archive is unpacked (QVZRComponentArchive) into a temporary folder of
// the object's own (mode 0700), first only its Info.plist for the question
// to the user, then whole for the installation; cleanUp() removes that
// folder and nothing else. The identity (name, version, bundle identifier)
// comes from the bundle's localized Info.plist.
//
// The installation window (QVZRComponentInstallationWindow) asks in this
// order: the factory; checkInstallationPreconditions(); the info dictionary,
// name, version and type for the question; components(); per component its
// conflict and install(); finally cleanUp(). Main thread only.
#pragma once

#include "QVError.h"

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class QTemporaryDir;

namespace zinnor {

class QVZRComponent;

enum QVZRComponentType : quint64 {
    QVZRComponentTypeCollection = 1,
    QVZRComponentTypeAction = 2,
    QVZRComponentTypeTheme = 3,
    QVZRComponentTypeWorkflow = 4,
};

enum QVZRInstallationPreconditions : quint64 {
    QVZRInstallationPreconditionsMet = 1,
    // An action opened from the Actions folder: it opens in the editor.
    QVZRInstallationPreconditionsOpenInOrvelle = 2,
    QVZRInstallationPreconditionsFailed = 3,
};

// The icon name of a component type.
QString QVZRIconNameForComponentType(quint64 type);

class QVZRInstallableObject
{
public:
    virtual ~QVZRInstallableObject();

    // The object of the path's kind; null with error 1 when the path is of
    // no accepted kind (or a workflow, which cannot be installed here).
    static std::shared_ptr<QVZRInstallableObject> installableObjectWithFileAtPath(const QString &path,
                                                                                  QVError *error = nullptr);
    // Whether the path has the extension of an accepted kind.
    static bool canInitWithFileAtPath(const QString &path);

    virtual quint64 type() const = 0;
    const QString &sourcePath() const { return m_sourcePath; }

    // CFBundleName, else the bundle folder's name without its extension.
    virtual QString name();
    // CFBundleVersion and CFBundleIdentifier, null when missing.
    virtual QString version();
    virtual QString bundleIdentifier();

    // The merged localized Info.plist; nothing with error 4 when it is
    // missing or empty (or the unpacking's error).
    std::optional<QVariantMap> uncompressedInfoDictionary(QVError *error = nullptr);
    // The bundle folder: the source itself, or the folder unpacked from the
    // archive; null with an error (3 or 6).
    QString uncompressedBundlePath(QVError *error = nullptr);

    virtual QVZRInstallationPreconditions checkInstallationPreconditions(QVError *error = nullptr);
    // The components to install: itself, or an extension's members.
    virtual std::optional<QList<std::shared_ptr<QVZRComponent>>> components(QVError *error = nullptr) = 0;
    // Removes what this object unpacked.
    void cleanUp();

protected:
    explicit QVZRInstallableObject(const QString &path);

private:
    QString unpack(bool infoPlistOnly, QVError *error);

    QString m_sourcePath;
    std::unique_ptr<QTemporaryDir> m_temporary;
    std::optional<QVariantMap> m_infoDictionary;
    QString m_bundlePath;
    QString m_name;
};

class QVZRComponent : public QVZRInstallableObject, public std::enable_shared_from_this<QVZRComponent>
{
public:
    // The folder the component is installed into.
    virtual QString targetDirectory() const = 0;
    // The installed bundle's path: the target folder and the bundle's name.
    QString installedPath(QVError *error = nullptr);
    QVZRInstallationPreconditions checkInstallationPreconditions(QVError *error = nullptr) override;
    std::optional<QList<std::shared_ptr<QVZRComponent>>> components(QVError *error = nullptr) override;
    QString description();

protected:
    using QVZRInstallableObject::QVZRInstallableObject;
};

class QVZRActionComponent : public QVZRComponent
{
public:
    explicit QVZRActionComponent(const QString &path)
        : QVZRComponent(path)
    { }
    quint64 type() const override { return QVZRComponentTypeAction; }
    QString targetDirectory() const override;
};

class QVZRThemeComponent : public QVZRComponent
{
public:
    explicit QVZRThemeComponent(const QString &path)
        : QVZRComponent(path)
    { }
    quint64 type() const override { return QVZRComponentTypeTheme; }
    QString targetDirectory() const override;
};

class QVZRComponentCollection : public QVZRInstallableObject
{
public:
    explicit QVZRComponentCollection(const QString &path)
        : QVZRInstallableObject(path)
    { }
    quint64 type() const override { return QVZRComponentTypeCollection; }
    // The bundle's "Contents/Resources/Actions/*.zraction" and
    // "Contents/Resources/Themes/*.zrtheme"; error 1 when it holds workflows
    // (not installable here) or a member cannot be made.
    std::optional<QList<std::shared_ptr<QVZRComponent>>> components(QVError *error = nullptr) override;

private:
    std::optional<QList<std::shared_ptr<QVZRComponent>>> m_components;
};

} // namespace zinnor
