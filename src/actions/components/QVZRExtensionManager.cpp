/*
 * Packs workflows into one zrext file: a bundle folder is assembled in a temporary directory,
 * given an Info.plist, zipped to the chosen place and revealed in the file browser.
 * exportExtensionItems drives it: it refills the author fields, lets the save panel edit them and
 * name the destination, then starts the packing. The fields are members of the shared instance and
 * are read when the Info.plist is written, so they must be set before that. Two replaceable
 * functions let tests stand in for the panel and the reveal.
 */
#include "QVZRExtensionManager.h"

#include "QVFileBrowserServices.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVStringFormat.h"
#include "QVZRActionsLogging.h"
#include "QVZipArchive.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <pwd.h>
#include <unistd.h>

namespace zinnor {

namespace {

// The bare suffix without a dot; the places that use it add their own.
const QString ExtensionFileType = QStringLiteral("zrext");

QString exportText(const QString &key)
{
    return QVLocalizedStringFromTable(key, QVZRExtensionManager::localizationTable());
}

// Empty by default, which means that the real panel is used. Being a local static, it exists from
// its first use, whatever the order in which other statics are set up.
QVZRExtensionManager::SavePanel &savePanelForTesting()
{
    static QVZRExtensionManager::SavePanel panel;
    return panel;
}

std::function<void(const QString &)> &revealForTesting()
{
    static std::function<void(const QString &)> reveal;
    return reveal;
}

// The user's name as the account gives it: the real name of the password
// database, else the login name. (This system keeps no card of the user's
// own in an address book, so mail, website and profile start empty.)
QString exportAuthorName()
{
    const passwd *entry = ::getpwuid(::getuid());
    if (!entry)
        return QString();
    // The field can hold several parts separated by commas, of which the first is the name: "Real
    // Name,12,555" gives "Real Name".
    const QString realName
        = entry->pw_gecos ? QString::fromLocal8Bit(entry->pw_gecos).section(u',', 0, 0).trimmed() : QString();
    return realName.isEmpty() && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : realName;
}

// Copies a workflow (a script, or a folder of files) into the folder under
// its own name; a link is copied as what it leads to.
bool copyWorkflowInto(const QString &source, const QString &folder)
{
    const QFileInfo info(source);
    const QString target = folder + u'/' + info.fileName();
    // QFile::copy does not overwrite, so a second script with the same file name makes this return
    // false.
    if (info.isFile())
        return QFile::copy(source, target);
    if (!info.isDir() || !QDir().mkpath(target))
        return false;
    // Every entry's resolved path is compared with the resolved root. The added "/" matters:
    // without it "/a/flow2/x" would pass as part of "/a/flow".
    const QString root = info.canonicalFilePath();
    // Hidden entries are included so that dot files travel along. A folder is listed before what
    // it contains, so it has been created by the time its files are copied. A failure midway
    // leaves what was copied so far in the target.
    QDirIterator walk(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        const QFileInfo entry = walk.fileInfo();
        const QString inside = target + u'/' + QDir(source).relativeFilePath(path);
        // Nothing from outside the workflow travels along through a link.
        const QString resolved = entry.canonicalFilePath();
        if (resolved.isEmpty() || !(resolved == root || resolved.startsWith(root + u'/')))
            return false;
        // Files and folders only: a FIFO would hold the copy forever.
        if (!entry.isDir() && !entry.isFile())
            return false;
        if (entry.isDir() ? !QDir().mkpath(inside) : !QFile::copy(path, inside))
            return false;
    }
    return true;
}

} // namespace

QVZRExtensionManager &QVZRExtensionManager::sharedInstance()
{
    static QVZRExtensionManager manager;
    return manager;
}

QVZRExtensionManager::QVZRExtensionManager() = default;

void QVZRExtensionManager::setSavePanelForTesting(SavePanel panel)
{
    savePanelForTesting() = std::move(panel);
}

void QVZRExtensionManager::setRevealForTesting(std::function<void(const QString &)> reveal)
{
    revealForTesting() = std::move(reveal);
}

// Puts "@" in front of a profile that lacks it. An empty one stays empty, so that no lone "@" is
// stored and the Info.plist key is left out.
QString QVZRExtensionManager::validatedAuthorProfile(const QString &profile)
{
    if (profile.isEmpty() || profile.startsWith(u'@'))
        return profile;
    return u'@' + profile;
}

QString QVZRExtensionManager::suggestedFileName(const QVariantList &items)
{
    // One item lends its name without the suffix, "Resize.sh" giving "Resize"; runSavePanel adds
    // the file type later. Several items give "Untitled.zrext", in the user's language.
    if (items.size() == 1)
        return stringByDeletingPathExtension(items.constFirst().toMap().value(QVZRExtExportItemsNameKey).toString());
    return QVStringWithFormat(exportText(QStringLiteral("%@.%@")), {exportText(QStringLiteral("Untitled")), ExtensionFileType});
}

QVariantMap QVZRExtensionManager::infoDictionaryForFileName(const QString &fileName) const
{
    QVariantMap description;
    // An empty field leaves its key out instead of writing an empty string, as the version does
    // further down.
    const auto add = [&description](const char *key, const QString &value) {
        if (!value.isEmpty())
            description.insert(QLatin1String(key), value);
    };
    add("ZRSummary", extensionDescription);
    add("ZRAuthor", authorName);
    add("ZREmail", authorEmail);
    add("ZRWebsite", authorWebsite);
    // The one profile field is filed under the key of the chosen network: type 1 is Mastodon, any
    // other value Twitter.
    add(authorProfileType == 1 ? "ZRMastodon" : "ZRTwitter", m_authorProfile);
    QVariantMap info{{QStringLiteral("CFBundleName"), stringByDeletingPathExtension(fileName)},
                     {QStringLiteral("ZRDescription"), description}};
    if (!extensionVersion.isEmpty())
        info.insert(QStringLiteral("CFBundleVersion"), extensionVersion);
    return info;
}

// The author fields start afresh at each export, while description and version keep what the last
// accepted panel left. An empty destination means cancelled, and nothing is written.
void QVZRExtensionManager::exportExtensionItems(const QVariantList &items, QWidget *window)
{
    if (items.isEmpty())
        return;
    authorName = exportAuthorName();
    authorEmail.clear();
    authorWebsite.clear();
    m_authorProfile.clear();
    const QString suggested = suggestedFileName(items);
    const QString destination
        = savePanelForTesting() ? savePanelForTesting()(suggested, *this) : runSavePanel(suggested, window);
    if (!destination.isEmpty())
        performExportOfItems(items, destination);
}

// Returns the chosen path, or an empty string when cancelled. The members are written only after
// acceptance, so a cancelled panel leaves them as they were.
QString QVZRExtensionManager::runSavePanel(const QString &suggestedName, QWidget *window)
{
    QDialog dialog(window);
    dialog.setWindowTitle(exportText(QStringLiteral("Export")));
    if (window)
        dialog.setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(&dialog);
    // The file dialog as a part of this one, so that the author fields sit
    // beneath it as the other system's accessory view does.
    auto *files = new QFileDialog(&dialog);
    // A QFileDialog is a window by default; as a plain widget it can sit in the layout. The native
    // dialog must be off as well, because it cannot be embedded.
    files->setWindowFlags(Qt::Widget);
    files->setOption(QFileDialog::DontUseNativeDialog);
    files->setAcceptMode(QFileDialog::AcceptSave);
    files->setFileMode(QFileDialog::AnyFile);
    files->setLabelText(QFileDialog::FileName, exportText(QStringLiteral("Export To:")));
    files->setLabelText(QFileDialog::Accept, exportText(QStringLiteral("Export")));
    files->setNameFilter(QStringLiteral("*.") + ExtensionFileType);
    files->setDefaultSuffix(ExtensionFileType);
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop folder may be configured but not exist, in which case the home folder is used.
    if (!QFileInfo(desktop).isDir())
        desktop = QDir::homePath();
    files->setDirectory(desktop);
    files->selectFile(suggestedName);
    layout->addWidget(files);

    auto *form = new QFormLayout;
    const auto field = [&](const QString &label, const QString &value, const char *name) {
        auto *edit = new QLineEdit(value, &dialog);
        edit->setObjectName(QLatin1String(name));
        form->addRow(exportText(label), edit);
        return edit;
    };
    QLineEdit *summary = field(QStringLiteral("Description:"), extensionDescription, "description");
    QLineEdit *version = field(QStringLiteral("Version:"), extensionVersion, "version");
    QLineEdit *name = field(QStringLiteral("Author:"), authorName, "authorName");
    QLineEdit *email = field(QStringLiteral("E-Mail:"), authorEmail, "authorEmail");
    QLineEdit *website = field(QStringLiteral("Website:"), authorWebsite, "authorWebsite");
    auto *profileType = new QComboBox(&dialog);
    profileType->addItems({QStringLiteral("Twitter"), QStringLiteral("Mastodon")});
    profileType->setCurrentIndex(authorProfileType == 1 ? 1 : 0);
    QLineEdit *profile = field(QStringLiteral("Profile:"), m_authorProfile, "authorProfile");
    form->addRow(exportText(QStringLiteral("Network:")), profileType);
    layout->addLayout(form);

    // The file dialog's own Export and Cancel buttons are the only ones, so its answers have to
    // end the outer dialog.
    QObject::connect(files, &QFileDialog::accepted, &dialog, &QDialog::accept);
    QObject::connect(files, &QFileDialog::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted || files->selectedFiles().isEmpty())
        return QString();
    extensionDescription = summary->text();
    extensionVersion = version->text();
    authorName = name->text();
    authorEmail = email->text();
    authorWebsite = website->text();
    setAuthorProfile(profile->text());
    authorProfileType = profileType->currentIndex() == 1 ? 1 : 0;
    QString chosen = files->selectedFiles().constFirst();
    // Guarantees the file type when another suffix was typed: "Tools.zip" becomes
    // "Tools.zip.zrext".
    if (pathExtension(chosen) != ExtensionFileType)
        chosen += u'.' + ExtensionFileType;
    return chosen;
}

// Returns the text of the error shown, or an empty string on success. The export does not stop at
// an item that cannot be copied: the rest is still packed and the alert tells of it. A later
// failure replaces the earlier text, so there is one alert at most.
QString QVZRExtensionManager::performExportOfItems(const QVariantList &items, const QString &destination)
{
    QString errorText;
    const QString fileName = QFileInfo(destination).fileName();
    // The directory and all that was assembled in it are removed when this method returns, on
    // every path.
    QTemporaryDir root(QDir::tempPath() + QStringLiteral("/zinnor-zrext-XXXXXX"));
    const QString bundle = root.path() + u'/' + fileName;
    const QString workflows = bundle + QStringLiteral("/Contents/Resources/Workflows");
    // Creating the innermost folder also creates Contents, where the Info.plist is written below.
    if (!root.isValid() || !QDir().mkpath(workflows)) {
        errorText = exportText(QStringLiteral("Could not create directory."));
    } else {
        for (const QVariant &item : items) {
            const QString path = item.toMap().value(QVZRExtExportItemsPathKey).toString();
            if (path.isEmpty() || !copyWorkflowInto(path, workflows)) {
                qCWarning(lcActions).noquote() << "Could not copy" << path << "into the extension";
                errorText = exportText(QStringLiteral("Could not copy items."));
            }
        }
        QVError plistError;
        if (!QVPropertyList::writeFile(bundle + QStringLiteral("/Contents/Info.plist"), infoDictionaryForFileName(fileName),
                                       QVPropertyList::Format::XML, &plistError)) {
            errorText = exportText(QStringLiteral("Could not write Info.plist"));
        } else {
            QList<QVZipArchiveEntry> entries{{.path = bundle, .name = fileName}};
            QDirIterator walk(bundle, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                              QDirIterator::Subdirectories);
            QStringList paths;
            while (walk.hasNext())
                paths.append(walk.next());
            // Sorting puts a folder before its contents, since a path sorts before any longer path
            // that begins with it, and makes the order independent of the file system. Names are
            // relative to the temporary directory, so each starts with the bundle's folder, as in
            // "Tools.zrext/Contents/Info.plist".
            paths.sort();
            for (const QString &path : std::as_const(paths))
                entries.append({.path = path, .name = QDir(root.path()).relativeFilePath(path)});
            QVError archiveError;
            if (QVWriteZipArchive(destination, entries, &archiveError)) {
                if (revealForTesting())
                    revealForTesting()(destination);
                else
                    QVFileBrowserServices::sharedInstance().revealPaths({destination}, false, false);
            } else {
                qCWarning(lcActions).noquote() << "Could not create the extension file:"
                                               << archiveError.localizedDescription();
                errorText = exportText(QStringLiteral("Could not create extension file."));
            }
        }
    }
    if (!errorText.isEmpty()) {
        qCWarning(lcActions).noquote() << errorText;
        QVAlertRequest alert;
        alert.messageText = exportText(QStringLiteral("An error occurred"));
        alert.informativeText = errorText;
        alert.buttonTitles = {QStringLiteral("OK")};
        QVRunModalAlert(alert);
    }
    return errorText;
}

} // namespace zinnor
