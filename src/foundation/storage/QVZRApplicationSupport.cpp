#include "QVZRApplicationSupport.h"

#include "QVFileSystemNames.h"
#include "QVPathExtensions.h"

#include "QVAtomicFile.h"
#include "QVBundle.h"
#include "QVBundleNames.h"
#include "QVFileManagerExtensions.h"
#include "QVFoundationLogging.h"
#include "QVPropertyList.h"
#include "QVRegularFile.h"
#include "QVUserDefaults.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <unistd.h>

namespace zinnor {

namespace {

// The largest file of the support folder read whole; the user's settings,
// aliases and habits stay far below it.
constexpr qint64 SupportFileMaximumSize = 256 * 1024 * 1024;

// The files by which a folder in the layout of the third generation is known.
const char *const ThirdGenerationFiles[] = {"AbbreviationHabits.plist", "Aliases.plist", "Filetypes.plist",
                                            "PathHabits.plist",         "Setup.plist",   "SetupCache.plist"};

QVZRApplicationSupport::AlertPresenter &alertPresenter()
{
    static QVZRApplicationSupport::AlertPresenter presenter;
    return presenter;
}

QString expandingTilde(const QString &path)
{
    if (path == QLatin1String("~"))
        return QDir::homePath();
    if (path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

bool isDirectory(const QString &path)
{
    return directoryExistsAtPath(path, true);
}

bool hasThirdGenerationLayout(const QString &folder)
{
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const char *name : ThirdGenerationFiles) {
        if (entries.contains(QLatin1String(name)))
            return true;
    }
    return false;
}

} // namespace

QVZRApplicationSupport &QVZRApplicationSupport::sharedInstance()
{
    static QVZRApplicationSupport *instance = new QVZRApplicationSupport;
    return *instance;
}

QVZRApplicationSupport::QVZRApplicationSupport(const QString &dataHome)
    : m_dataHome(dataHome)
{ }

void QVZRApplicationSupport::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

QString QVZRApplicationSupport::applicationSupportFolder()
{
    if (!m_didInitApplicationSupportFolder) {
        m_didInitApplicationSupportFolder = true;
        m_applicationSupportFolder = locate();
    }
    return m_applicationSupportFolder;
}

QString QVZRApplicationSupport::locate()
{
    QString folder = expandingTilde(
        QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("ApplicationSupportFolder")));
    if (folder.isEmpty()) {
        const QString dataHome
            = m_dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : m_dataHome;
        folder = dataHome + u'/' + bundleName(*QVBundle::resourceBundle());
        // Folders of earlier generations; failures leave things as they are.
        const QString thirdGeneration = dataHome + QStringLiteral("/Zinnor 3");
        const QString fourthGeneration = dataHome + QStringLiteral("/Zinnor 4");
        if (isDirectory(folder)) {
            if (hasThirdGenerationLayout(folder)) {
                QFile::rename(folder, thirdGeneration);
                if (QFileInfo::exists(fourthGeneration))
                    copyItemAtPath(fourthGeneration, folder);
            }
        } else if (QFileInfo::exists(fourthGeneration)) {
            copyItemAtPath(fourthGeneration, folder);
        }
    }

    // The folder holds what the user copied, typed and keeps: theirs alone,
    // and so are the folders made for it.
    QVError error;
    if (!QVMakeFolderPath(folder, QVFileAccess::OwnerOnly, &error)) {
        // After the caller has returned, as a delayed perform would.
        QTimer::singleShot(0, QCoreApplication::instance(), [this, folder, error] {
            couldNotCreateApplicationSupportFolder({{QStringLiteral("applicationSupportFolder"), folder},
                                                    {QStringLiteral("error"), QVariant::fromValue(error)}});
        });
        return QString();
    }
    QVRestrictToOwner(folder);
    QDir().mkpath(folder + QStringLiteral("/Actions"));
    QDir().mkpath(folder + QStringLiteral("/Calculator"));
    return folder;
}

QString QVZRApplicationSupport::appending(const QString &name)
{
    const QString folder = applicationSupportFolder();
    return folder.isNull() ? QString() : folder + u'/' + name;
}

QString QVZRApplicationSupport::actionsFolder()
{
    return appending(QStringLiteral("Actions"));
}

QString QVZRApplicationSupport::snippetsFolder()
{
    return appending(QStringLiteral("Snippets"));
}

QString QVZRApplicationSupport::themesFolder()
{
    return appending(QStringLiteral("Themes"));
}

QString QVZRApplicationSupport::soundsFolder()
{
    return appending(QStringLiteral("Sounds"));
}

QString QVZRApplicationSupport::calculatorFolder()
{
    return appending(QStringLiteral("Calculator"));
}

QString QVZRApplicationSupport::calculatorHistoryFile()
{
    const QString folder = calculatorFolder();
    return folder.isNull() ? QString() : folder + QStringLiteral("/history.plist");
}

void QVZRApplicationSupport::couldNotCreateApplicationSupportFolder(const QVariantMap &info)
{
    const QString folder = info.value(QStringLiteral("applicationSupportFolder")).toString();
    const QVError error = info.value(QStringLiteral("error")).value<QVError>();
    qCWarning(lcFoundation, "Unable to create Application Support folder: %s (%s)",
              qUtf8Printable(stringByAbbreviatingWithTildeInPath(folder)), qUtf8Printable(error.toString()));

    const QString table = QStringLiteral("QVFoundation");
    QVLocalizedAlertContent alert;
    alert.messageText = QVLocalizedStringFromTable(
        QStringLiteral("Failed to create Application Support folder. Configuration files cannot be saved."), table);
    alert.informativeText = error.localizedDescription();
    alert.buttonTitles = {QVLocalizedStringFromTable(QStringLiteral("Quit"), table),
                          QVLocalizedStringFromTable(QStringLiteral("Continue"), table)};
    if (!alertPresenter())
        return;
    if (alertPresenter()(alert) == 0)
        QCoreApplication::quit();
}

QString QVZRApplicationSupportPath(const QString &name)
{
    const QString folder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    return folder.isNull() ? QString() : folder + u'/' + name;
}

QVariant QVZRReadApplicationSupportFile(const QString &name, QMetaType::Type type)
{
    const QString path = QVZRApplicationSupportPath(name);
    if (path.isNull())
        return QVariant();
    const std::optional<QByteArray> data = QVReadRegularFile(path, SupportFileMaximumSize);
    if (!data)
        return QVariant(); // absent or unreadable: nothing to protect
    const QByteArray &bytes = *data;

    QVariant value;
    QString problem;
    switch (type) {
    case QMetaType::QByteArray:
        return bytes;
    case QMetaType::QString:
        value = QString::fromUtf8(bytes);
        if (value.toString().toUtf8() != bytes)
            problem = QStringLiteral("the file is not UTF-8 text");
        break;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList: {
        QVError error;
        value = QVPropertyList::fromData(bytes, &error);
        if (error)
            problem = error.localizedDescription();
        else if (value.typeId() != int(type))
            problem = QStringLiteral("the file does not hold %1")
                          .arg(type == QMetaType::QVariantMap ? QStringLiteral("a dictionary")
                                                              : QStringLiteral("an array"));
        break;
    }
    default:
        qCWarning(lcFoundation, "Application Support files cannot be read as %s", QMetaType(type).name());
        return QVariant();
    }
    if (problem.isEmpty())
        return value;
    const QString aside = path + QStringLiteral(".unreadable-")
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path, aside);
    qCWarning(lcFoundation, "%s could not be read (%s); it was moved to %s and is not used.",
              qUtf8Printable(stringByAbbreviatingWithTildeInPath(path)), qUtf8Printable(problem),
              qUtf8Printable(stringByAbbreviatingWithTildeInPath(aside)));
    return QVariant();
}

bool QVZRWriteApplicationSupportFile(const QString &name, const QVariant &value)
{
    const QString path = QVZRApplicationSupportPath(name);
    if (path.isNull())
        return false;
    if (value.isNull()) {
        // Deletable: there is an item, and its folder may be changed.
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return false;
        if (access(QVEncodeFileName(info.absolutePath()).constData(), W_OK | X_OK) != 0)
            return false;
        return QFile::remove(path);
    }
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
        return QVPropertyList::writeFile(path, value, QVPropertyList::Format::XML, nullptr, QVFileAccess::OwnerOnly);
    case QMetaType::QByteArray:
        return QVWriteFileAtomically(path, value.toByteArray(), QVFileAccess::OwnerOnly);
    case QMetaType::QString:
        return QVWriteFileAtomically(path, value.toString().toUtf8(), QVFileAccess::OwnerOnly);
    default:
        qCWarning(lcFoundation, "Application Support files cannot be written from %s", value.typeName());
        return false;
    }
}

void QVZRBackupApplicationSupportFile(const QString &name, quint64 version)
{
    const QString folder = QVZRApplicationSupportPath(QStringLiteral("Backup"));
    if (folder.isNull())
        return;
    QDir().mkpath(folder);
    const QFileInfo file(name);
    // "%@_v%lu.%@": the name without its extension, the version, the extension.
    const QString backupName
        = file.completeBaseName() + QStringLiteral("_v") + QString::number(version) + u'.' + file.suffix();
    const QString backup = folder + u'/' + backupName;
    if (QFileInfo::exists(backup))
        return;
    // Written whole under its final name or not at all, since a backup once
    // there is never made again.
    QVError error;
    const std::optional<QByteArray> source
        = QVReadRegularFile(QVZRApplicationSupportPath(name), SupportFileMaximumSize, &error);
    if (!source || !QVWriteFileAtomically(backup, *source, QVFileAccess::OwnerOnly, &error))
        qCWarning(lcFoundation, "Failed to create backup file at %s (%s)", qUtf8Printable(backup),
                  qUtf8Printable(error.localizedDescription()));
}

} // namespace zinnor
