/*
 * Opens applications, files and URLs, in an application given by name, identifier or path, or in
 * the default one. File requests narrow step by step: openFiles settles the application,
 * openOneFile sorts a single item into application, folder or document, and
 * openFilesWithApplication diverts terminals. The rest becomes URLs for openURLs, which launches
 * through openURLsWithStatus, shows an alert if that fails and emits didOpenURLs if it succeeds. A
 * desktop entry file handed to launchDesktopEntryFile takes its own route, with a question to the
 * user unless it is installed.
 */
#include "QVWorkspace.h"

#include "QVApplicationLauncher.h"
#include "QVDesktopApplications.h"
#include "QVDesktopEntry.h"
#include "QVFile.h"
#include "QVFileBrowserServices.h"
#include "QVFileSystemNames.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPathExtensions.h"
#include "QVProcess.h"
#include "QVRecentDocumentsManager.h"
#include "QVSystemFacts.h"
#include "QVSystemLogging.h"
#include "QVTerminalServices.h"
#include "QVURLString.h"
#include "QVUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>
#include <sys/stat.h>

namespace zinnor {

namespace {

QString workspaceText(const QString &key)
{
    return QVLocalizeString<QVWorkspace>(key);
}

// The encoded text of a URL, as the user typed or saw it.
QString absoluteString(const QUrl &url)
{
    return QString::fromUtf8(url.toEncoded());
}

// The installed application whose name (translated or not), identifier or
// program is the text.
QString applicationPathForName(const QString &name)
{
    // The entries are read once and kept, since they are searched twice below. Files that cannot
    // be read are left out.
    const QStringList applications = QVDesktopApplications::allApplicationPaths();
    QList<QVDesktopEntry> entries;
    for (const QString &path : applications) {
        if (std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path))
            entries.append(*entry);
    }
    // Names are tried over all entries before identifiers, and identifiers before programs, so a
    // name match late in the list beats a program match early in it.
    for (const QVDesktopEntry &entry : entries) {
        if (entry.localizedName().compare(name, Qt::CaseInsensitive) == 0
            || entry.name().compare(name, Qt::CaseInsensitive) == 0)
            return entry.path();
    }
    const QString byIdentifier = QVDesktopApplications::applicationPathForBundleIdentifier(name);
    if (!byIdentifier.isEmpty())
        return byIdentifier;
    // Compares only the last part of the program's path, and in exact case: "gimp" finds an entry
    // that runs /usr/bin/gimp, "GIMP" does not.
    for (const QVDesktopEntry &entry : entries) {
        if (lastPathComponent(entry.executableProgram()) == name)
            return entry.path();
    }
    return QString();
}

// The longest command text the launch question shows. A real Exec line is
// a few hundred characters; a command too long to read in the question is
// not run, since what cannot be shown whole cannot be agreed to.
constexpr qsizetype LongestShownCommand = 8192;

// The text with every character that does not show itself (line breaks,
// controls, direction overrides, zero-width marks) written as an escape, so
// that nothing of a name or command can hide below or behind the rest, or
// turn it around. Tells through plain whether it holds only characters that
// need no quotes.
QString visibleText(const QString &text, bool *plain = nullptr)
{
    // The marks that may stand unquoted besides ASCII letters and digits. Space, quotes, "$", ";"
    // and "*" are missing on purpose, as a shell gives them a meaning.
    static const QString plainMarks = QStringLiteral("_@%+=:,./-");
    bool isPlain = !text.isEmpty();
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c.isSurrogate()) {
            switch (c.unicode()) {
            case u'\n':
                result += QStringLiteral("\\n");
                break;
            case u'\t':
                result += QStringLiteral("\\t");
                break;
            default:
                result += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
                break;
            }
            isPlain = false;
            continue;
        }
        // Other letters, such as "é", are still shown as they are; they only make the argument
        // count as not plain, so that it gets quotes.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && !plainMarks.contains(c))
            isPlain = false;
        result += c;
    }
    if (plain)
        *plain = isPlain;
    return result;
}

// One argument as the user reads it in the launch question: bare when it is
// plain, else in single quotes.
QString shownArgument(const QString &argument)
{
    bool plain = false;
    QString text = visibleText(argument, &plain);
    if (plain)
        return text;
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'. An empty argument shows as '' and so stays
    // visible.
    text.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + text + u'\'';
}

// One line for each command. A line break inside an argument has already been turned into an
// escape, so no argument can pass itself off as a further command.
QString shownCommands(const QList<QVLaunchCommand> &commands)
{
    QStringList lines;
    for (const QVLaunchCommand &command : commands) {
        QStringList words;
        for (const QString &argument : command.arguments)
            words.append(shownArgument(argument));
        lines.append(words.join(u' '));
    }
    return lines.join(u'\n');
}

void runLaunchAlert(const QString &message, const QString &informative)
{
    QVRunModalAlert({QVAlertRequest::Style::warning, message, informative, {workspaceText(QStringLiteral("OK"))}});
}

} // namespace

QVWorkspace::QVWorkspace() = default;

QVWorkspace &QVWorkspace::sharedWorkspace()
{
    static QVWorkspace *workspace = new QVWorkspace;
    return *workspace;
}

QStringList QVWorkspace::archiveUtilityIdentifiers()
{
    return {QStringLiteral("com.apple.archiveutility"), QStringLiteral("cx.c3.theunarchiver"),
            QStringLiteral("com.stuffit.Expander")};
}

QString QVWorkspace::fullPathForApplication(const QString &application) const
{
    if (application.isEmpty())
        return QString();
    // An absolute path is taken as it is, without a check that it exists; anything else must match
    // an installed application or the result is null.
    QString path = application;
    if (!QDir::isAbsolutePath(application)) {
        path = applicationPathForName(application);
        if (path.isEmpty())
            return QString();
    }
    return enclosingBundlePath(path);
}

QString QVWorkspace::launchApplication(const QString &application, bool hideOtherApplications)
{
    const QString applicationPath = fullPathForApplication(application);
    if (applicationPath.isEmpty())
        return QString();
    // A running application is brought forward, not started a second time.
    if (const QVProcessPtr process = QVProcess::processWithPath(applicationPath)) {
        process->activateAndHideOtherApplications(hideOtherApplications);
        return applicationPath;
    }
    // The application is opened as if it were a file, with no application named. When
    // openURLsWithStatus finds that its default application is the file itself, it launches it
    // without documents.
    return openFilesWithApplication({applicationPath}, QString(), hideOtherApplications);
}

QString QVWorkspace::launchApplicationWithBundleIdentifier(const QString &bundleIdentifier, bool inBackground,
                                                           bool hideOtherApplications)
{
    const QString applicationPath = QVDesktopApplications::applicationPathForBundleIdentifier(bundleIdentifier);
    if (applicationPath.isEmpty())
        return QString();
    const QVProcessPtr process = QVProcess::processWithBundleIdentifier(bundleIdentifier);
    if (process) {
        // A running application asked to stay in the background is not activated; at most the
        // others are hidden.
        if (inBackground) {
            if (hideOtherApplications)
                process->hideOthers();
        } else {
            process->activateAndHideOtherApplications(hideOtherApplications);
        }
        return applicationPath;
    }
    // The windows of a new application cannot be kept back here: it starts
    // as it starts, in the background or not.
    QVApplicationLauncher::launchApplication(applicationPath);
    return applicationPath;
}

QString QVWorkspace::launchDesktopEntryFile(const QString &path)
{
    if (!QDir::isAbsolutePath(path) || !QVDesktopEntry::isDesktopEntryPath(path))
        return QString();
    const QString name = visibleText(lastPathComponent(path));
    const QString cannotLaunch = workspaceText(QStringLiteral("_launchAlertCannotLaunch %@")).arg(name);
    // An installed entry skips both the permission check and the question. Elsewhere the path must
    // also be a regular file, because folders usually carry the execute permission as well.
    const bool installed = QVDesktopApplications::isInApplicationFolder(path);

    // The execute permission is the user's own mark of trust on a file, as
    // for any program: without it nothing is asked and nothing runs.
    if (!installed && (::access(QVEncodeFileName(path).constData(), X_OK) != 0 || !QFileInfo(path).isFile())) {
        runLaunchAlert(cannotLaunch, workspaceText(QStringLiteral("_launchAlertNotExecutable")));
        return QString();
    }
    QVError error;
    const std::optional<QVDesktopEntry> entry = QVDesktopEntry::read(path, &error);
    if (!entry) {
        runLaunchAlert(cannotLaunch, error.localizedDescription());
        return QString();
    }
    if (!entry->isApplication()) {
        runLaunchAlert(cannotLaunch, workspaceText(QStringLiteral("_launchAlertNotAnApplication")));
        return QString();
    }
    // Goes through launchApplication, so an installed application that is already running is
    // brought forward instead of started again.
    if (installed) {
        const QString launched = launchApplication(path, false);
        if (launched.isNull())
            runLaunchAlert(cannotLaunch, workspaceText(QStringLiteral("_launchAlertNotAnApplication")));
        return launched;
    }

    // The commands are made once: what the question shows is what runs, even
    // when the file changes while the question is open.
    const std::optional<QList<QVLaunchCommand>> commands
        = QVApplicationLauncher::commandsForDesktopEntry(*entry, {}, &error);
    if (!commands) {
        runLaunchAlert(cannotLaunch, error.localizedDescription());
        return QString();
    }
    // The length is measured on the escaped text, since that is what the user has to read: one
    // direction override counts as eight characters. The folder line is added only after the
    // check.
    QString shown = shownCommands(*commands);
    if (shown.size() > LongestShownCommand) {
        runLaunchAlert(cannotLaunch, workspaceText(QStringLiteral("_launchAlertCommandTooLong")));
        return QString();
    }
    // The working folder is mentioned only when it is not home. Both paths are cleaned first, so
    // "/home/u/" and "/home/u" count as the same folder.
    const QString folder = commands->isEmpty() ? QString() : commands->first().workingDirectory;
    if (!folder.isEmpty() && QDir::cleanPath(folder) != QDir::cleanPath(QDir::homePath()))
        shown += u'\n' + workspaceText(QStringLiteral("_launchAlertInFolder %@")).arg(shownArgument(folder));

    QVAlertRequest question;
    question.style = QVAlertRequest::Style::warning;
    question.messageText = workspaceText(QStringLiteral("_launchAlertMessage %@")).arg(name);
    question.informativeText = workspaceText(QStringLiteral("_launchAlertInfo %@")).arg(shown);
    // Declining is the default button: Return alone never runs it.
    question.buttonTitles = {workspaceText(QStringLiteral("Cancel")), workspaceText(QStringLiteral("Launch"))};
    // The answer is compared with the position in buttonTitles: Cancel is 0 and Launch is 1.
    // Reordering the titles without changing this number would make Cancel run the command.
    if (QVRunModalAlert(question) != 1)
        return QString();
    // Starts the very list that was shown; reading the entry again here would undo that promise.
    if (!QVApplicationLauncher::startCommands(*commands, &error)) {
        runLaunchAlert(cannotLaunch, error.localizedDescription());
        return QString();
    }
    return path;
}

QString QVWorkspace::openFile(const QString &path, const QString &application, bool hideOtherApplications)
{
    return openFiles({path}, application, hideOtherApplications);
}

QString QVWorkspace::openFiles(const QStringList &paths, const QString &application, bool hideOtherApplications)
{
    if (paths.isEmpty())
        return QString();
    QString chosen = application;
    // A null application means that the caller left the choice open. For one file below the mobile
    // documents folder but outside the drive folder, the choice is made by the extension in lower
    // case; a folder is left to openOneFile.
    if (chosen.isNull() && paths.size() == 1 && isMobileDocumentsFolderSubPath(paths.first())) {
        const QString drive = iCloudDriveFolderPath();
        const std::shared_ptr<QVFile> file = QVFile::fileWithPath(paths.first());
        if ((drive.isNull() || !hasPathPrefix(paths.first(), drive)) && file && !file->isFolder())
            chosen = QVFile::defaultApplicationForFilenameExtension(pathExtension(paths.first()).toLower());
    }
    QString result;
    // Only a single path without a chosen application gets sorted by type. Several paths go on
    // together, and openURLsWithStatus then finds the default application for each of them.
    if (paths.size() <= 1 && chosen.isNull())
        result = openOneFile(paths.last(), hideOtherApplications);
    else
        result = openFilesWithApplication(paths, chosen, hideOtherApplications);
    QVRecentDocumentsManager::defaultManager().registerDocumentPaths(
        paths, chosen.isNull() ? QString() : fullPathForApplication(chosen));
    return result;
}

QString QVWorkspace::openOneFile(const QString &path, bool hideOtherApplications)
{
    if (!QDir::isAbsolutePath(path))
        return QString();
    const QString type = QVFile::typeOfResolvedFileAtPath(path);
    // An application is launched, not opened as a document. launchApplication passes the path to
    // openFilesWithApplication and not back to openFiles, so the two do not call each other in a
    // circle.
    if (QVFileTypeIsApplication(type))
        return launchApplication(path, hideOtherApplications);
    if (QVFileTypeIsContainer(type))
        return QVFileBrowserServices::sharedInstance().openFolder(path, false, hideOtherApplications);

    QString application;
    // Asks only whether a default application exists. If one does, the name stays null and
    // openURLsWithStatus looks it up again; the fallbacks below serve files that nothing claims.
    if (QVApplicationLauncher::defaultApplicationForURL(QVFileURLForPath(path)).isEmpty()) {
        application = QVUserDefaults::standardUserDefaults().stringForKey(QStringLiteral("DefaultApplication"));
        if (application.isEmpty()) {
            // The file manager takes what no application claims.
            application = QVDesktopApplications::defaultApplicationPathForMimeType(QStringLiteral("inode/directory"));
        } else if (QDir::isAbsolutePath(application) && !QFileInfo::exists(application)) {
            // The preferred application is no longer at its stored path, so its file name alone is
            // kept, and fullPathForApplication can search the installed applications for it.
            application = lastPathComponent(application);
        }
    }
    return openFilesWithApplication({path}, application, hideOtherApplications);
}

QString QVWorkspace::openFilesWithApplication(const QStringList &paths, const QString &application,
                                              bool hideOtherApplications)
{
    // With no application named, the path is empty and the terminal is not tried. A terminal gets
    // a window at the path instead of the file as a document; with several paths it is treated
    // like any other application.
    const QString applicationPath = fullPathForApplication(application);
    if (!applicationPath.isEmpty() && paths.size() == 1
        && QVTerminalServices::sharedInstance().openTerminalWindowAtPath(paths.first(), applicationPath))
        return applicationPath;

    const QList<QUrl> urls = QVFileURLsForPaths(paths);
    QUrl launched;
    // The result is not needed here, as openURLs has already shown any alert; launched stays empty
    // when nothing was started.
    openURLs(urls, applicationPath, hideOtherApplications, &launched);
    const QString launchedPath = launched.isLocalFile() ? QVPathForFileURL(launched) : QString();

    // An archive utility leaves its result beside the archive, so the place is shown in the file
    // browser. This is skipped when the opened item is the utility itself.
    if (!launchedPath.isEmpty() && launchedPath != paths.last()
        && archiveUtilityIdentifiers().contains(QVBundleIdentifierOfBundleAtPath(launchedPath))) {
        // A single archive is revealed itself; for several, the folder of the last one is
        // revealed.
        const QString place = urls.size() == 1 ? paths.last() : stringByDeletingLastPathComponent(paths.last());
        QVFileBrowserServices::sharedInstance().revealPaths({place}, false, hideOtherApplications);
    }
    return launchedPath;
}

bool QVWorkspace::openURL(const QUrl &url, const QString &application, bool hideOtherApplications)
{
    if (url.isEmpty())
        return false;
    return openURLs({url}, application, hideOtherApplications);
}

bool QVWorkspace::openURLString(const QString &string, const QString &application, bool hideOtherApplications)
{
    const QUrl url(stringByAddingPercentEncodingToPartiallyEncodedString(string), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty() || url.scheme().isEmpty())
        return false;
    return openURL(url, application, hideOtherApplications);
}

int QVWorkspace::openURLsWithStatus(const QList<QUrl> &urls, const QString &applicationPath,
                                    QString *launchedApplication)
{
    // Which application opens which URLs, in the order of the URLs.
    QList<std::pair<QString, QList<QUrl>>> groups;
    // This loop only sorts and checks. It finishes before the launches begin, so a missing file or
    // a URL without an application anywhere in the list means that nothing is started at all.
    for (const QUrl &url : urls) {
        struct stat status;
        // stat follows symbolic links, so a link whose target is gone counts as a missing file.
        if (url.isLocalFile() && ::stat(QVEncodeFileName(QVPathForFileURL(url)).constData(), &status) != 0)
            return StatusFileNotFound;
        QString application = applicationPath;
        QList<QUrl> opened{url};
        if (application.isEmpty()) {
            application = QVApplicationLauncher::defaultApplicationForURL(url);
            if (application.isEmpty())
                return StatusNoApplication;
            // An application opened as a file starts by itself.
            if (url.isLocalFile() && application == QVPathForFileURL(url))
                opened.clear();
        }
        // URLs for the same application share one launch, and groups keep the order of first
        // appearance. If a.txt and c.txt belong to E and b.png to V, the list a, b, c gives E with
        // a and c, then V with b.
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == application; });
        if (group == groups.end() || opened.isEmpty())
            groups.append({application, opened});
        else
            group->second.append(opened);
    }
    // Stops at the first failure without undoing earlier launches. launchedApplication then names
    // the last application that did start, or stays empty if the first one failed.
    for (const auto &[application, opened] : groups) {
        QVError error;
        if (!QVApplicationLauncher::launchApplication(application, opened, &error)) {
            qCWarning(lcSystem, "%s", qUtf8Printable(error.localizedDescription()));
            return error.code() == QVLaunchCannotOpenURL ? StatusNoApplication : StatusLaunchFailed;
        }
        *launchedApplication = application;
    }
    return StatusOK;
}

bool QVWorkspace::openURLs(const QList<QUrl> &urls, const QString &application, bool hideOtherApplications,
                           QUrl *launchedApplicationURL)
{
    // Cleared before the early returns, so the caller never reads a stale value from an earlier
    // call.
    if (launchedApplicationURL)
        *launchedApplicationURL = QUrl();
    if (urls.isEmpty())
        return false;
    // An empty name means "use the defaults" and goes on; a name that was given but not found ends
    // the call without an alert.
    const QString applicationPath = fullPathForApplication(application);
    if (!application.isEmpty() && applicationPath.isEmpty())
        return false;

    QString launched;
    const int status = openURLsWithStatus(urls, applicationPath, &launched);
    // Runs whatever the status is, since some applications may have started before a later one
    // failed. An application without a process to be found yet hides nothing.
    if (hideOtherApplications && !launched.isEmpty()) {
        if (const QVProcessPtr process = QVProcess::processWithPath(launched))
            process->hideOthers();
    }
    const QUrl launchedURL = launched.isEmpty() ? QUrl() : QVFileURLForPath(launched);
    if (launchedApplicationURL)
        *launchedApplicationURL = launchedURL;

    // The signal is sent only when every group was launched; after a partial success the caller
    // gets false and an alert, but still the URL of the last application started.
    if (status == StatusOK) {
        emit didOpenURLs(urls, launchedURL);
        return true;
    }
    const QUrl &last = urls.last();
    switch (status) {
    case StatusFileNotFound:
        runOpenURLAlert(absoluteString(last), workspaceText(QStringLiteral("_openURLAlertErrorFileNotFound")));
        break;
    case StatusNoApplication:
        // The null first argument makes runOpenURLAlert show this message alone, because the
        // message already contains the URL.
        runOpenURLAlert(QString(),
                        workspaceText(QStringLiteral("_openURLAlertErrorUnknownScheme %@ %@"))
                            .arg(absoluteString(last), last.scheme()));
        break;
    default:
        runOpenURLAlert(absoluteString(last), workspaceText(QStringLiteral("_openURLAlertErrorCode %d")).arg(status));
        break;
    }
    return false;
}

void QVWorkspace::runOpenURLAlert(const QString &urlString, const QString &errorMessage)
{
    QString informative;
    // Null, not empty, selects the second form. With a URL, the error follows it in brackets;
    // without one, the error is the whole text. The full stop is added here in both cases, so the
    // texts passed in should not end with one.
    if (!urlString.isNull()) {
        informative = workspaceText(QStringLiteral("_openURLAlertInfo %@")).arg(urlString);
        if (!errorMessage.isNull())
            informative += QStringLiteral(" (%1)").arg(errorMessage);
    } else {
        informative = errorMessage;
    }
    informative += QLatin1Char('.');
    QVRunModalAlert({QVAlertRequest::Style::warning,
                     workspaceText(QStringLiteral("_openURLAlertMessage")),
                     informative,
                     {workspaceText(QStringLiteral("OK"))}});
}

} // namespace zinnor

#include "moc_QVWorkspace.cpp"
