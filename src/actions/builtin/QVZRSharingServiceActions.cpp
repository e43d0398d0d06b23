/*
 * Hands an item or typed text to a desktop service, by starting that service's program or, for a
 * link, by writing the general pasteboard. The stored service name selects the title, the icon,
 * the availability test and the branch of perform. Opening checks name and program again, gathers
 * a Share of files, URLs or texts within the action's type bits, and passes it to perform. Texts
 * for services that take files are written to temporary folders tagged with the process number,
 * which removeTemporaryFiles deletes when their maker is this process or has ended.
 */
#include "QVZRSharingServiceActions.h"

#include "QVApplicationLists.h"
#include "QVBundle.h"
#include "QVDesktopApplications.h"
#include "QVFileManagerExtensions.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVPasteboard.h"
#include "QVPasteboardType.h"
#include "QVStringFormat.h"
#include "QVZRActionsLogging.h"
#include "QVZRItemFactories.h"
#include "QVZRStringItem.h"
#include "QVZRTextInputHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <cerrno>
#include <csignal>
#include <limits>
#include <unistd.h>

namespace zinnor {

namespace {

// The start of the names of the folders of handed texts in the temporary
// folder: "<bundle identifier>.share-"; the process that made the folder
// follows ("<pid>-"), then mkdtemp's characters.
QString temporaryFolderPrefix()
{
    // Writing and cleaning up both build folder names from this function; if they differed, the
    // cleanup would no longer find the folders. The fallback covers a missing bundle as well as
    // one without an identifier.
    const std::shared_ptr<QVBundle> bundle = QVBundle::resourceBundle();
    QString identifier = bundle ? bundle->bundleIdentifier() : QString();
    if (identifier.isEmpty())
        identifier = QStringLiteral("org.zinnor.Zinnor");
    return identifier.toLower() + QStringLiteral(".share-");
}

// What follows this prefix in a service name is the device identifier, so "KDEConnect:ab12"
// addresses device "ab12". Stored actions carry the whole name.
const QString kKDEConnectPrefix = QStringLiteral("KDEConnect:");
const QString kKDEConnectProgram = QStringLiteral("kdeconnect-cli");
const QString kBluetoothSendTo = QStringLiteral("bluetooth-sendto");
const QString kBluedevilSendFile = QStringLiteral("bluedevil-sendfile");
const QString kPlasmaWallpaper = QStringLiteral("plasma-apply-wallpaperimage");
const QString kGSettings = QStringLiteral("gsettings");

// The device list: waited for this long at most, and this many devices kept.
constexpr int kDeviceListTimeoutMilliseconds = 5000;
constexpr qsizetype kMaximumDevices = 32;
// The error output of a service program kept for its alert.
constexpr qsizetype kMaximumErrorOutput = 4096;

// A device identifier of KDE Connect as it may go into a command: letters,
// digits, "_" and "-", not first.
bool isDeviceIdentifier(const QString &identifier)
{
    // The first character may not be a dash, so the identifier cannot be read as an option when it
    // follows "-d" on the command line. The length is 1 to 128 characters: one, then up to 127
    // more.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_-]{0,127}$"));
    return pattern.match(identifier).hasMatch();
}

QString program(const QString &name)
{
    // Searches PATH on each call and gives an empty string when nothing is found. Callers use that
    // as the test for an installed program, so installing or removing one is noticed without a
    // restart.
    return QStandardPaths::findExecutable(name);
}

// Whether the session is one whose wallpaper lives in GNOME's settings.
bool isGNOMELikeDesktop()
{
    // The variable is a colon-separated list and whole entries are compared without regard to
    // case: "ubuntu:GNOME" matches by its second entry, while "GNOME-Classic" alone does not.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return std::any_of(desktops.cbegin(), desktops.cend(), [](const QString &desktop) {
        return desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0
            || desktop.compare(QLatin1String("Unity"), Qt::CaseInsensitive) == 0
            || desktop.compare(QLatin1String("Budgie"), Qt::CaseInsensitive) == 0;
    });
}

bool isPlasmaDesktop()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QLatin1String("KDE"), Qt::CaseInsensitive);
}

// The program that sets the wallpaper here and whether it is GNOME's
// settings tool; null when there is none.
std::pair<QString, bool> desktopPictureProgram()
{
    // The order matters when several tools are installed. Plasma's tool wins in a Plasma session,
    // GNOME's settings tool in a GNOME-like one; elsewhere Plasma's tool is still offered if
    // present. With neither, the last return gives an empty path, which callers read as no
    // program.
    const QString plasma = program(kPlasmaWallpaper);
    if (!plasma.isEmpty() && isPlasmaDesktop())
        return {plasma, false};
    const QString gsettings = isGNOMELikeDesktop() ? program(kGSettings) : QString();
    if (!gsettings.isEmpty())
        return {gsettings, true};
    return {plasma, false};
}

QString bluetoothProgram()
{
    // GNOME's sender is preferred when both are installed. The two take their files differently,
    // so perform looks at the file name of the returned path to choose the arguments.
    const QString gnome = program(kBluetoothSendTo);
    return gnome.isEmpty() ? program(kBluedevilSendFile) : gnome;
}

bool isImageFile(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path).name().startsWith(QLatin1String("image/"));
}

// A GVariant text of a string: quoted, its quotes and backslashes escaped.
QString gvariantString(const QString &string)
{
    QString escaped = string;
    // Backslashes are doubled first; the other way round, the backslash just put before a quote
    // would be doubled too and the quote would end the string. The text it's becomes 'it\'s'.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

// Starts a service program that does its work in a moment; its failure (an
// exit status other than 0) is told in an alert that blocks nothing, with
// what it wrote to its error output. False when it cannot start.
bool startServiceProgram(const QString &path, const QStringList &arguments, const QString &serviceTitle)
{
    // The application object owns the process, so it outlives this call and runs on while the
    // event loop turns. A child still running when Qt deletes its QProcess is killed, unlike the
    // ones perform starts detached.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(path);
    process->setArguments(arguments);
    // With the null device as input, a program that asks a question reads end of file instead of
    // waiting.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    auto errorOutput = std::make_shared<QByteArray>();
    QObject::connect(process, &QProcess::readyReadStandardError, process, [process, errorOutput] {
        const QByteArray bytes = process->readAllStandardError();
        // Output past the limit is read and dropped, so the pipe keeps draining. With 4000 bytes
        // held and 500 arriving, 96 are kept; once full, the maximum with 0 keeps left() from
        // getting a negative length, which would mean all bytes.
        errorOutput->append(bytes.left(std::max<qsizetype>(0, kMaximumErrorOutput - errorOutput->size())));
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, errorOutput, serviceTitle](int exitCode, QProcess::ExitStatus status) {
                         // Deletion waits for the event loop, so the process can still be asked
                         // for its program name below.
                         process->deleteLater();
                         // The exit status is tested first because the exit code means nothing
                         // after a crash; a crash therefore gets the alert too.
                         if (status == QProcess::NormalExit && exitCode == 0)
                             return;
                         const QString output = QString::fromUtf8(*errorOutput).trimmed();
                         qCWarning(lcActions, "%s failed (%d): %s", qUtf8Printable(process->program()), exitCode,
                                   qUtf8Printable(output));
                         QVAlertRequest alert;
                         alert.style = QVAlertRequest::Style::warning;
                         alert.messageText = QVZRAction::localizeString(QStringLiteral("“%1” could not share"))
                                                 .arg(serviceTitle);
                         alert.informativeText = output;
                         alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
                         QVShowAlert(alert, nullptr);
                     });
    process->start();
    // Waits for the start alone, up to five seconds. True tells the caller that the program runs,
    // not that the sharing worked; later failures reach the user through the finished handler.
    if (!process->waitForStarted(5000)) {
        qCWarning(lcActions, "Could not start %s: %s", qUtf8Printable(path), qUtf8Printable(process->errorString()));
        // Deleted at once: the caller learns of the failure from the return value, and nothing
        // else refers to the process.
        delete process;
        return false;
    }
    return true;
}

} // namespace

QVZRSharingServiceAction::QVZRSharingServiceAction(quint64 itemTypes, const QString &title)
    : m_itemTypes(itemTypes)
    , m_title(title)
{
}

std::shared_ptr<QVZRSharingServiceAction>
QVZRSharingServiceAction::actionWithParent(const std::shared_ptr<QVZRObject> &parent, quint64 itemTypes,
                                           const QString &sharingServiceName, const QString &title)
{
    // The service name goes to create and not to the constructor, which takes the item types and
    // the title.
    return QVZRItem::create<QVZRSharingServiceAction>(parent, sharingServiceName, itemTypes, title);
}

// Runs the command line tool and waits for it on the calling thread, so listing the services can
// take up to the timeout. Without the tool, or when it does not finish, the list is empty and the
// other services are still offered.
QList<std::pair<QString, QString>> QVZRSharingServiceAction::kdeConnectDevices()
{
    QList<std::pair<QString, QString>> devices;
    const QString path = program(kKDEConnectProgram);
    if (path.isEmpty())
        return devices;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(path, {QStringLiteral("-a"), QStringLiteral("--id-name-only")});
    if (!process.waitForFinished(kDeviceListTimeoutMilliseconds)) {
        qCWarning(lcActions, "kdeconnect-cli did not list the devices in time");
        process.kill();
        // Reaps the killed process before its QProcess goes out of scope.
        process.waitForFinished();
        return devices;
    }
    // One line per device: its identifier, a space, its name.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput().left(64 * 1024)).split(u'\n');
    // For "ab12_cd My Phone" the first space is at 7, giving the identifier "ab12_cd" and the name
    // "My Phone", which may itself hold spaces. A line without a space yields -1 and is skipped by
    // the test below, as are a malformed identifier and an empty name. Skipped lines do not count
    // towards the limit of devices.
    for (const QString &text : lines) {
        const QString line = text.trimmed();
        const qsizetype space = line.indexOf(u' ');
        const QString identifier = line.left(space);
        const QString name = line.mid(space + 1).trimmed().left(200);
        if (space > 0 && isDeviceIdentifier(identifier) && !name.isEmpty() && devices.size() < kMaximumDevices)
            devices.append({identifier, name});
    }
    return devices;
}

// Builds the list in a fixed order, offering a service when what it needs is present. Copy Link
// needs no program and is in every list. The type bits set here later decide what shareOfArgument
// extracts.
QVZRItemList QVZRSharingServiceAction::availableActionsWithParent(const std::shared_ptr<QVZRObject> &parent)
{
    QVZRItemList actions;
    if (!QVDefaultApplicationPathForURLScheme(QStringLiteral("mailto")).isEmpty())
        actions.append(actionWithParent(parent, Text | URL | File, composeEmailServiceName()));
    actions.append(actionWithParent(parent, URL, copyLinkServiceName()));
    for (const auto &[identifier, name] : kdeConnectDevices())
        actions.append(actionWithParent(parent, URL | File, kdeConnectServiceName(identifier), name));
    if (!bluetoothProgram().isEmpty())
        actions.append(actionWithParent(parent, File, bluetoothServiceName()));
    if (!desktopPictureProgram().first.isEmpty())
        actions.append(actionWithParent(parent, File, desktopPictureServiceName()));
    return actions;
}

// Judges the name alone, not what is installed. A device name counts when the part after the
// prefix is a well-formed identifier, so a stored action stays known while its device is away.
bool QVZRSharingServiceAction::isKnownService() const
{
    const QString name = sharingServiceName();
    return name == composeEmailServiceName() || name == copyLinkServiceName() || name == bluetoothServiceName()
        || name == desktopPictureServiceName()
        || (name.startsWith(kKDEConnectPrefix) && isDeviceIdentifier(name.mid(kKDEConnectPrefix.size())));
}

bool QVZRSharingServiceAction::isAvailable() const
{
    const QString name = sharingServiceName();
    if (name == composeEmailServiceName() || name == copyLinkServiceName())
        return true;
    if (name == bluetoothServiceName())
        return !bluetoothProgram().isEmpty();
    if (name == desktopPictureServiceName())
        return !desktopPictureProgram().first.isEmpty();
    // For a device this asks for the tool, not whether the device can be reached. An unknown name
    // gives false.
    return isKnownService() && !program(kKDEConnectProgram).isEmpty();
}

QString QVZRSharingServiceAction::nonLocalizedActionName() const
{
    const QString name = sharingServiceName();
    if (name == composeEmailServiceName())
        return QStringLiteral("Compose Email");
    if (name == copyLinkServiceName())
        return QStringLiteral("Copy Link");
    if (name == bluetoothServiceName())
        return QStringLiteral("Send via Bluetooth");
    if (name == desktopPictureServiceName())
        return QStringLiteral("Use as Desktop Picture");
    // The device name is already filled in here, so this string is no key of the string table;
    // originalName localizes the pattern first and fills the name in afterwards.
    if (isKnownService())
        return QStringLiteral("Send to %1 with KDE Connect").arg(deviceName());
    // A service of another system keeps its stored name.
    return name;
}

QString QVZRSharingServiceAction::deviceName() const
{
    // Without a title the identifier stands in for the device's name. Cutting off the prefix is
    // meaningful for device services alone, so callers check the kind first.
    return m_title.isEmpty() ? sharingServiceName().mid(kKDEConnectPrefix.size()) : m_title;
}

QString QVZRSharingServiceAction::originalName() const
{
    if (!isKnownService())
        return nonLocalizedActionName();
    if (sharingServiceName().startsWith(kKDEConnectPrefix))
        return localizeString(QStringLiteral("Send to %1 with KDE Connect")).arg(deviceName());
    return localizeString(nonLocalizedActionName());
}

QString QVZRSharingServiceAction::iconName(bool highlighted) const
{
    Q_UNUSED(highlighted)
    const QString name = sharingServiceName();
    if (name == composeEmailServiceName()) {
        // The mail program's icon, by its desktop file id.
        const QString mailer = QVDefaultApplicationPathForURLScheme(QStringLiteral("mailto"));
        // When the mail program or its identifier cannot be found, control falls through the tests
        // below to the general URL icon, which Copy Link and unknown services get as well.
        const QString identifier = mailer.isEmpty() ? QString() : QVDesktopApplications::bundleIdentifierOfDesktopEntry(mailer);
        if (!identifier.isEmpty())
            return identifier;
    }
    // The icon theme's names of the services.
    if (name == bluetoothServiceName())
        return QStringLiteral("bluetooth");
    if (name == desktopPictureServiceName())
        return QStringLiteral("preferences-desktop-wallpaper");
    if (name.startsWith(kKDEConnectPrefix))
        return QStringLiteral("kdeconnect");
    return QStringLiteral("Web/URL");
}

QString QVZRSharingServiceAction::actionDescriptionSummaryKey() const
{
    return QStringLiteral("SharingServiceActionDescriptionFormat %@");
}

QString QVZRSharingServiceAction::localizedActionDescriptionSummary() const
{
    return QVStringWithFormat(localizeString(actionDescriptionSummaryKey()), {originalName()});
}

QVZRActionDescription QVZRSharingServiceAction::actionDescription() const
{
    QVZRActionDescription description = QVZRAction::actionDescription();
    description.setResultDescription(QVLocalizedString(QStringLiteral("None")));
    QStringList kinds;
    if (m_itemTypes & Text)
        kinds.append(QVLocalizedString(QStringLiteral("Text")));
    if (m_itemTypes & URL)
        kinds.append(QVLocalizedString(QStringLiteral("URL")));
    if (m_itemTypes & File)
        kinds.append(QVLocalizedString(QStringLiteral("File/Folder")));
    // The last kind is joined with "or", the earlier ones with commas: all three bits give "Text,
    // URL or File/Folder", two give "URL or File/Folder", and one stands alone.
    if (kinds.isEmpty())
        description.setArgumentDescription(QVLocalizedString(QStringLiteral("None")));
    else if (kinds.size() == 1)
        description.setArgumentDescription(kinds.first());
    else
        description.setArgumentDescription(QVStringWithFormat(QVLocalizedString(QStringLiteral("%@ or %@")),
                                                              {kinds.mid(0, kinds.size() - 1).join(QStringLiteral(", ")),
                                                               kinds.last()}));
    return description;
}

QString QVZRSharingServiceAction::defaultTextInputHandlerClass() const
{
    return QVZRItemTextInputHandler::staticClassName();
}

quint64 QVZRSharingServiceAction::commitTextInputWithString(const QString &string, QVZRLaunchOptions options,
                                                            QVZRItemList *items)
{
    // Typed text becomes an item and takes the same path as a sent one, so a typed URL can be
    // shared as a URL. The return value is 1 whatever the open answered; failures are told by its
    // alerts or the log.
    openInDisplayContext(nullptr, QVZRItemFactories::itemFromStringOrURLString(string), options, items);
    return 1;
}

QVZRActionResponse QVZRSharingServiceAction::openInDisplayContext(const QVZRDisplayContext *context,
                                                                  const std::shared_ptr<QVZRItem> &argument,
                                                                  QVZRLaunchOptions options, QVZRItemList *items)
{
    Q_UNUSED(context)
    Q_UNUSED(options)
    Q_UNUSED(items)
    if (!isKnownService()) {
        // An action made elsewhere may name a service this desktop lacks:
        // the user is told, not only the log.
        const QString message
            = localizeString(QStringLiteral("Sharing through %1 is not available on this system")).arg(sharingServiceName());
        qCWarning(lcActions, "%s", qUtf8Printable(message));
        QVAlertRequest alert;
        alert.style = QVAlertRequest::Style::warning;
        alert.messageText = message;
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(alert);
        return QVZRActionResponseFailed;
    }
    if (!isAvailable()) {
        // Its program was removed since the actions were listed.
        QVAlertRequest alert;
        alert.style = QVAlertRequest::Style::warning;
        alert.messageText = localizeString(QStringLiteral("“%1” needs a program that is not installed")).arg(originalName());
        alert.buttonTitles = {QVLocalizedString(QStringLiteral("OK"))};
        QVRunModalAlert(alert);
        return QVZRActionResponseFailed;
    }
    if (!argument) {
        // Without an argument, a service that takes text starts with an empty one, which perform
        // drops, so the mail program opens a blank message. One that takes files but no text has
        // the window ask for them, and one for URLs alone, such as Copy Link, fails.
        if (m_itemTypes & Text)
            return perform({.texts = {QString()}}) ? QVZRActionResponseDoneHideApplication : QVZRActionResponseFailed;
        return (m_itemTypes & File) ? QVZRActionResponseRunOpenPanel : QVZRActionResponseFailed;
    }
    // True lets the text of a string item be written to a temporary file, since the share is
    // really about to happen.
    const Share share = shareOfArgument(argument, true);
    if (share.isEmpty())
        return QVZRActionResponseFailed;
    return perform(share) ? QVZRActionResponseDoneHideApplication : QVZRActionResponseFailed;
}

bool QVZRSharingServiceAction::acceptsArgument(const std::shared_ptr<QVZRItem> &argument) const
{
    // Runs the same extraction as opening does, so the two agree on what fits, but with writing
    // turned off: this is a question and must leave no files behind.
    return argument && !shareOfArgument(argument, false).isEmpty();
}

// Collects what the service can take, the more specific forms first: files, then a URL, and plain
// text when neither was found. An empty result means the argument does not fit. The argument must
// not be null; both callers check it.
QVZRSharingServiceAction::Share QVZRSharingServiceAction::shareOfArgument(const std::shared_ptr<QVZRItem> &argument,
                                                                         bool writeTexts) const
{
    // The desktop picture takes images alone, and one text is no picture.
    const bool imagesOnly = sharingServiceName() == desktopPictureServiceName();
    const auto takes = [imagesOnly](const QString &path) {
        // A regular file passes unless the service wants images and it is none. Anything else that
        // exists, such as a folder, passes for the services that are not limited to images.
        return QFileInfo(path).isFile() ? !imagesOnly || isImageFile(path) : !imagesOnly && QFileInfo::exists(path);
    };
    Share share;
    if (m_itemTypes & File) {
        for (const QString &name : argument->pasteboardFilenames()) {
            // Relative names are dropped, as they would depend on the working directory. An
            // absolute path also starts with a slash, so a program cannot read it as an option.
            if (QDir::isAbsolutePath(name) && takes(name))
                share.files.append(name);
        }
        if (share.files.isEmpty()) {
            // Without file names, the text itself may be a path: "~/notes.txt" is expanded and
            // taken if that regular file exists. Folders are not taken this way.
            const QString path = stringByExpandingHomeTildeInPath(argument->pasteboardString());
            if (QDir::isAbsolutePath(path) && QFileInfo(path).isFile() && takes(path))
                share.files.append(path);
        }
        // Last resort for services that take files but no text, such as Bluetooth: the text of a
        // string item becomes a file. Mail has the Text bit and gets the words as its body
        // instead.
        if (share.files.isEmpty() && !imagesOnly && !(m_itemTypes & Text)
            && std::dynamic_pointer_cast<QVZRStringItem>(argument) && !argument->pasteboardString().isEmpty()) {
            // While checking, a stand-in: nothing is written.
            const QString file = writeTexts ? writeTemporaryTextFile(argument->pasteboardString())
                                            : QStringLiteral("/");
            if (!file.isEmpty())
                share.files.append(file);
        }
    }
    if (m_itemTypes & URL) {
        const QUrl url = argument->pasteboardURL();
        // A local file URL is left out here, since files belong to the branch above and a file
        // path would be of no use as a link.
        if (url.isValid() && !url.isEmpty() && !url.isLocalFile())
            share.urls.append(url);
    }
    if (share.isEmpty() && (m_itemTypes & Text)) {
        const QString text = argument->pasteboardString();
        if (!text.isEmpty())
            share.texts.append(text);
    }
    return share;
}

// Chooses the branch by the service name; a name that matches none of the tests ends in the mail
// branch, so callers must have checked isKnownService first. The result says that the program was
// started or the pasteboard written, not that the receiver accepted anything.
bool QVZRSharingServiceAction::perform(const Share &share) const
{
    const QString name = sharingServiceName();
    if (name == copyLinkServiceName()) {
        if (share.urls.isEmpty())
            return false;
        QStringList links;
        for (const QUrl &url : share.urls)
            links.append(url.toString());
        QVPasteboard &pasteboard = QVPasteboard::generalPasteboard();
        // Declared before the clearing and alive until the return, so the clear and both strings
        // fall within its scope.
        const QVPasteboardWriting writing(pasteboard);
        pasteboard.clearContents();
        pasteboard.setString(links.join(QStringLiteral("\r\n")), QVPasteboardTypeURL);
        pasteboard.setString(links.join(u'\n'), QVPasteboardTypeString);
        return true;
    }
    if (name == bluetoothServiceName()) {
        if (share.files.isEmpty())
            return false;
        const QString path = bluetoothProgram();
        QStringList arguments;
        if (QFileInfo(path).fileName() == kBluetoothSendTo) {
            // The double dash ends the options, so what follows is taken as file names.
            arguments << QStringLiteral("--") << share.files;
        } else {
            // Plasma's sender takes each file as the value of its own option.
            for (const QString &file : share.files)
                arguments << QStringLiteral("-f") << file;
        }
        // The sender is a window of its own that tells its own failures, and
        // outlives Zinnor when Zinnor quits.
        if (!QProcess::startDetached(path, arguments)) {
            qCWarning(lcActions, "Could not start %s", qUtf8Printable(path));
            return false;
        }
        return true;
    }
    if (name == desktopPictureServiceName()) {
        if (share.files.isEmpty())
            return false;
        const auto [path, isGSettings] = desktopPictureProgram();
        // One picture can be shown, so of several files the first is used. The list was checked
        // above, which constFirst needs.
        const QString &image = share.files.constFirst();
        if (!isGSettings)
            return startServiceProgram(path, {QStringLiteral("--"), image}, originalName());
        // The light and the dark wallpaper; a GNOME without the dark key
        // fails that one alone.
        const QString uri = gvariantString(QString::fromUtf8(QUrl::fromLocalFile(image).toEncoded()));
        const QString schema = QStringLiteral("org.gnome.desktop.background");
        // The second command is started once the first has started, without waiting for it to
        // finish; each reports its own failure. If the first cannot start, the second is not
        // tried.
        return startServiceProgram(path, {QStringLiteral("set"), schema, QStringLiteral("picture-uri"), uri},
                                   originalName())
            && startServiceProgram(path, {QStringLiteral("set"), schema, QStringLiteral("picture-uri-dark"), uri},
                                   originalName());
    }
    if (name.startsWith(kKDEConnectPrefix)) {
        const QString path = program(kKDEConnectProgram);
        const QString device = name.mid(kKDEConnectPrefix.size());
        // The tool takes one item per call, so files and URLs are put in one list and each gets a
        // process of its own.
        QStringList shared = share.files;
        for (const QUrl &url : share.urls)
            shared.append(QString::fromUtf8(url.toEncoded()));
        bool started = !shared.isEmpty();
        // The start stands before "&& started" on purpose: the other way round, one failure would
        // keep the remaining items from being sent. One failed start still makes the whole result
        // false.
        for (const QString &item : std::as_const(shared))
            started = startServiceProgram(path, {QStringLiteral("-d"), device, QStringLiteral("--share"), item},
                                          originalName())
                && started;
        return started;
    }
    // The mail program gets the parts as arguments of their own: nothing of
    // the item's text becomes an address or an option.
    QStringList arguments;
    QStringList bodies = share.texts;
    for (const QUrl &url : share.urls)
        bodies.append(url.toString());
    // Removes the empty text of an open without argument, so no "--body" is passed for it.
    bodies.removeAll(QString());
    if (!bodies.isEmpty())
        arguments << QStringLiteral("--body") << bodies.join(u'\n');
    for (const QString &file : share.files)
        arguments << QStringLiteral("--attach") << file;
    // Detached, so the message window does not depend on Zinnor running on. No exit status comes
    // back; a false return means the start itself failed.
    if (!QProcess::startDetached(QStringLiteral("xdg-email"), arguments)) {
        qCWarning(lcActions, "Could not start xdg-email to compose a message");
        return false;
    }
    return true;
}

QString QVZRSharingServiceAction::writeTemporaryTextFile(const QString &text)
{
    // mkdtemp makes the folder readable by the user alone.
    const QString folder = createTemporaryDirectoryWithTemplate(temporaryFolderPrefix() + QString::number(::getpid())
                                                                + QStringLiteral("-XXXXXX"));
    // An empty path is the failure sign here and below; the caller then adds no file and the share
    // stays empty.
    if (folder.isEmpty())
        return QString();
    const QString path = folder + u'/' + QVLocalizedString(QStringLiteral("Text from Zinnor")) + QStringLiteral(".txt");
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    // NewOnly makes the open fail if the name is already taken, and the permissions limit the file
    // to its owner. A short write counts as failure, so a cut-off text is not shared.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || file.write(bytes) != bytes.size()) {
        qCWarning(lcActions, "Could not write the shared text to %s", qUtf8Printable(path));
        file.remove();
        return QString();
    }
    // The file must outlive this call because the receiving program reads it later;
    // removeTemporaryFiles deletes it with its folder.
    return path;
}

// Deletes folders left by this process or by ended ones. A file still being sent by this process
// would vanish too, so call it when no share is under way.
void QVZRSharingServiceAction::removeTemporaryFiles()
{
    const QDir folder(QDir::tempPath());
    const QString prefix = temporaryFolderPrefix();
    // Whether the process that made the folder is this one or has ended;
    // a folder without a process (of an earlier version) is no one's.
    const auto abandoned = [&prefix](const QString &name) {
        const qsizetype dash = name.indexOf(u'-', prefix.size());
        bool isNumber = false;
        // After the prefix, "4242-Ab12Cd" has its dash at offset 4 and yields 4242. In "Ab12Cd" no
        // dash is found, isNumber stays false and the folder counts as abandoned. The range test
        // keeps the cast to pid_t below from changing the number.
        const qint64 pid = dash < 0 ? 0 : QStringView(name).mid(prefix.size(), dash - prefix.size()).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            return true;
        // Signal 0 sends nothing and merely probes. ESRCH means no such process; another error,
        // such as a lack of permission, means the process exists, so its folder is kept.
        return pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    };
    for (const QFileInfo &entry :
         folder.entryInfoList({prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // The temporary folder is shared between users, so an entry must be a real folder of this
        // user. A symbolic link is passed over, so nothing outside is deleted through it.
        if (entry.isDir() && !entry.isSymLink() && entry.ownerId() == uint(::getuid()) && abandoned(entry.fileName()))
            QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace zinnor
