// The one road by which Zinnor opens files, folders, URLs and applications
// for the user: Return on a file item, opening a document with a chosen
// application, launching an application by name, path or identifier,
// opening a typed URL. Every caller gets the same choices: which application
// opens a file that none claims, when a folder goes to the file manager and
// when to a terminal, what the user is told when a URL cannot be opened, and
// which documents are recorded as recently opened.
//
// On this system applications are desktop entries (QVApplicationLauncher.h);
// the default application of a file is that of its MIME type and of a URL
// that of its scheme ("mimeapps.list"); folders go to the file manager
// (QVFileBrowserServices). Opening reports the failures that the other
// system reported as statuses: a file that does not exist (-43), a URL that
// no application opens (-10814), an application that could not start
// (-10810); they are shown in the URL alert and answered with false or null.
//
// An application argument is an absolute path (of an application or of any
// file inside a directory bundle), an application's name, or its identifier
// (the desktop file id); null means each item's default application.
//
// Main thread; the alert is modal.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zinnor {

class QVWorkspace : public QObject
{
    Q_OBJECT
public:
    static QVWorkspace &sharedWorkspace();
    static QString localizationTable() { return QStringLiteral("QVWorkspace"); }

    // Statuses of a failed opening.
    enum Status : int {
        StatusOK = 0,
        StatusFileNotFound = -43,
        StatusLaunchFailed = -10810,
        StatusNoApplication = -10814,
    };

    // The path of the application, or a null string.
    QString fullPathForApplication(const QString &application) const;

    // Launches (or brings forward) the application; its path, or null.
    QString launchApplication(const QString &application, bool hideOtherApplications);
    // The application with the identifier; its path, or null when none has
    // it. In the background a running application is left alone.
    QString launchApplicationWithBundleIdentifier(const QString &bundleIdentifier, bool inBackground,
                                                  bool hideOtherApplications);

    // Runs the desktop entry file at the path as the program it describes,
    // for the user's explicit "Launch" (opening it only opens it as a
    // document). An entry of an application folder starts as
    // launchApplication() starts it. An entry anywhere else is no installed
    // application, so it runs only when its execute permission is set and
    // the user, shown the command it runs, agrees; the command shown is the
    // one that runs. The entry's path when it started, else null (an alert
    // said why, unless the user declined).
    QString launchDesktopEntryFile(const QString &path);

    // Opens files (absolute paths) with the application or their defaults;
    // the path of the application that opened them, or null.
    QString openFile(const QString &path, const QString &application = QString(), bool hideOtherApplications = false);
    QString openFiles(const QStringList &paths, const QString &application = QString(),
                      bool hideOtherApplications = false);

    // Opens URLs; true when opened.
    bool openURL(const QUrl &url, const QString &application = QString(), bool hideOtherApplications = false);
    bool openURLs(const QList<QUrl> &urls, const QString &application = QString(), bool hideOtherApplications = false,
                  QUrl *launchedApplicationURL = nullptr);
    // Completes a partly percent-encoded text first; text that gives no URL
    // is refused quietly.
    bool openURLString(const QString &string, const QString &application = QString(),
                       bool hideOtherApplications = false);

    // The URL alert: "_openURLAlertInfo %@" with the URL string (and
    // " (<error>)" after it), or the error alone, then ".". Exposed for tests.
    void runOpenURLAlert(const QString &urlString, const QString &errorMessage);

    // Bundle identifiers of archive tools that unpack next to the archive:
    // their archive is revealed in the file manager after opening.
    static QStringList archiveUtilityIdentifiers();

signals:
    // After URLs were opened, with the file URL of the application that
    // opened them.
    void didOpenURLs(const QList<QUrl> &urls, const QUrl &application);

private:
    QVWorkspace();
    QString openOneFile(const QString &path, bool hideOtherApplications);
    QString openFilesWithApplication(const QStringList &paths, const QString &application, bool hideOtherApplications);
    // Opens the URLs; the status and the application that opened them.
    int openURLsWithStatus(const QList<QUrl> &urls, const QString &applicationPath, QString *launchedApplication);
};

} // namespace zinnor
