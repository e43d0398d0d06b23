// One update check, from the request of the feed to the hand-off of the
// installation: fetches the feed, selects the best entry, presents it in
// the update window, reacts to the user's choice, downloads the archive,
// checks its signature, unpacks it and starts the installation.
//
// The check is one resumable state machine: every outside event (the end of
// a transfer, a button of the window, the end of unpacking, a timer) calls
// handleEvent() with a small event, and the driver continues at the state it
// stored. The update manager makes a driver per check, is its delegate and
// drops it when it terminates. Main thread only.
#pragma once

#include "QVError.h"
#include "QVSUUnarchiver.h"
#include "QVSUUpdate.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QWidget;

namespace zinnor {

class QVSUDriver;
class QVSUSoftwareUpdateManager;
class QVSUWindowController;

// How a check ended.
enum QVSUTermination {
    QVSUTerminationFailed = 0,
    QVSUTerminationErrorDismissed = 1,
    QVSUTerminationCancelled = 2,
    QVSUTerminationFinished = 3,
};

// The user's answers in the update window.
enum class QVSUChoice { Skip = 0, RemindLater = 1, Install = 2, Cancel = 3, WindowClosed = 4 };

class QVSUDriverDelegate
{
public:
    virtual ~QVSUDriverDelegate() = default;
    virtual void driverDidTerminate(QVSUDriver *driver, QVSUTermination code) = 0;
    // The installation is about to put the new parts in place (the
    // installed tree, the unpacked one).
    virtual void driverWillReplaceApplication(QVSUDriver *driver, const QString &installed, const QString &replacement)
    {
        Q_UNUSED(driver) Q_UNUSED(installed) Q_UNUSED(replacement)
    }
};

// An alert the driver shows outside the update window.
struct QVSUAlert
{
    QString message;
    QString informativeText;
    QStringList buttons; // the first is the default; responses count from 1000
};

class QVSUDriver : public QObject, public QVSUUnarchiverDelegate
{
    Q_OBJECT
public:
    enum class State { Start, FetchingFeed, AwaitingChoice, Downloading, Unpacking, OfferingInstallation,
                       Installing, AwaitingClose, ShowingError, Terminated };

    // One event of the state machine; an empty one says "go on".
    struct Event
    {
        QVError downloadError;
        std::optional<QVSUChoice> userChoice;
        QString installationError;
        std::function<void(int response)> errorAlertCompletionHandler;
    };

    // What the driver shows and opens; the application's defaults unless a
    // test sets its own.
    using WindowFactory
        = std::function<std::unique_ptr<QVSUWindowController>(std::shared_ptr<const QVSUUpdate>, QVSUDriver *)>;
    using AlertPresenter
        = std::function<void(const QVSUAlert &alert, QWidget *sheetParent, std::function<void(int)> completion)>;
    using URLOpener = std::function<void(const QUrl &)>;
    // Quitting for the installation: after a replacement, to start the new
    // program; after an installer that succeeded, to leave it the field.
    // The application sets them at start-up; unset, the driver quits and
    // relaunches through QVTerminateAndLaunchApplication itself.
    struct ApplicationHooks
    {
        std::function<void(const QString &program)> terminateAndLaunch;
        std::function<void()> terminate;
    };
    static void setApplicationHooks(ApplicationHooks hooks);
    static void setWindowFactory(WindowFactory factory);
    static void setAlertPresenter(AlertPresenter presenter);
    static void setURLOpener(URLOpener opener);

    static const QString SkippedVersionsKey; // "SoftwareUpdateSkippedVersionsArray"
    static const QString ShowPreReleaseVersionsKey; // "SoftwareUpdateShowPreReleaseVersions"
    static QString localizationTable() { return QStringLiteral("QVSoftwareUpdate"); }
    static QString localizeString(const QString &key);

    // Without a feed URL the resource bundle's "SoftwareUpdateFeedURL" serves.
    QVSUDriver(QVSUSoftwareUpdateManager *manager, const QUrl &feedURL, QObject *parent = nullptr);
    ~QVSUDriver() override;

    // Starts the check, or makes a running one interactive; the alerts of
    // the check appear over the sheet parent when it is visible.
    virtual void checkForUpdateInteractively(bool interactively, QWidget *sheetParentWindow);

    bool isCheckingForUpdate() const { return m_checkingForUpdate; }
    bool isRunningInteractively() const { return m_runningInteractively; }
    bool canSkipPreReleaseVersions() const { return m_canSkipPreReleaseVersions; }
    void setCanSkipPreReleaseVersions(bool skip) { m_canSkipPreReleaseVersions = skip; }
    QVSUDriverDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSUDriverDelegate *delegate) { m_delegate = delegate; }
    QUrl websiteURL() const { return m_websiteURL; }
    void setWebsiteURL(const QUrl &url) { m_websiteURL = url; }
    QUrl feedURL() const { return m_feedURL; }
    QVSUSoftwareUpdateManager *updateManager() const { return m_managerGuard ? m_manager : nullptr; }
    State state() const { return m_state; }
    std::shared_ptr<const QVSUUpdate> selectedUpdate() const { return m_selectedUpdate; }
    QVSUWindowController *windowController() const { return m_windowController.get(); }
    // The folder the archive is downloaded into, while it exists.
    QString downloadFolder() const;

    // From the update window.
    void dialogFinishedWithChoice(QVSUChoice choice);
    void cancelDownload() { dialogFinishedWithChoice(QVSUChoice::Cancel); }
    void startInstaller() { dialogFinishedWithChoice(QVSUChoice::Install); }
    void alertDidFinish() { handleEvent(Event()); }
    void updateWindowWillOpen();
    // A link of the release notes: http and https pages open in the browser.
    void openLinkInBrowser(const QUrl &url);
    // Whether "Install" installs here (else it opens the download page).
    bool canInstallInPlace() const { return isInstallableInPlace(); }
    void updateWindowWillClose();
    // "SoftwareUpdateBundleName" of the Info.plist, else its "CFBundleName".
    static QString bundleName();
    QImage softwareUpdateIcon() const;

    // The state machine's one entry point; nothing (the reaction timer)
    // differs from an empty event only while a choice is awaited.
    void handleEvent(std::optional<Event> event);

    // QVSUUnarchiverDelegate
    void unarchiverFinished(QVSUUnarchiver *unarchiver, const QVError &error) override;

signals:
    void checkingForUpdateChanged();
    void runningInteractivelyChanged();

protected:
    void setCheckingForUpdate(bool checking);
    void setRunningInteractively(bool interactively);
    // Ends the check and tells the delegate (which may drop the driver).
    virtual void terminate(QVSUTermination code);
    // The installation: whether the installer
    // started, and the replacement of the installed parts.
    virtual bool runInstaller(const QString &installerPath);
    virtual void replaceInstallation(const QString &source);
    // Whether this installation may replace itself (else "Install" opens
    // the download page).
    virtual bool isInstallableInPlace() const;
    // Whether a package manager installed this copy (it brings the updates).
    virtual bool isManagedInstallation() const;
    // Why the unpacked tree cannot replace this installation, or null.
    virtual QString checkReplacement(const QString &source) const;
    // Why the unpacked update's installer may not run, or null.
    virtual QString checkInstaller() const;
    // Whether the downloaded archive carries our valid signature.
    bool signatureIsValid() const;

private:
    void startFetchingFeed();
    void handleFeedEnd(const Event &event);
    void handleChoice(const std::optional<Event> &event);
    void startDownload();
    void handleDownloadEnd(const Event &event);
    void offerInstallation();
    void handleInstallChoice(const Event &event);
    void showError(const QString &name, const QVariantList &arguments = {});
    void cleanUpAfterDownload();
    void selectUpdate(const std::vector<std::shared_ptr<const QVSUUpdate>> &updates);
    void presentSelectedUpdate();
    void runAlert(const QVSUAlert &alert, std::function<void(int)> completion);
    void runUpToDateAlert();
    void runAlertForError(const QVError &error, std::function<void(int)> completion);
    void openURL(const QUrl &url);
    QNetworkReply *get(const QUrl &url, qint64 sizeLimit);
    QVError badDomainError(const QUrl &target) const;
    void refuseOversizedTransfer(QNetworkReply *reply, qint64 sizeLimit);
    void storeSkippedVersions(const QStringList &versions);

    // The manager, while it lives (it is a QObject: the guard tells).
    QVSUSoftwareUpdateManager *m_manager;
    QPointer<QObject> m_managerGuard;
    QUrl m_feedURL;
    bool m_checkingForUpdate = false;
    bool m_runningInteractively = false;
    bool m_canSkipPreReleaseVersions = true;
    QVSUDriverDelegate *m_delegate = nullptr;
    QUrl m_websiteURL;
    QPointer<QWidget> m_sheetParent;
    State m_state = State::Start;
    std::shared_ptr<const QVSUUpdate> m_selectedUpdate;
    std::unique_ptr<QVSUWindowController> m_windowController;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_feedRequest;
    QByteArray m_feedData;
    QPointer<QNetworkReply> m_download;
    std::unique_ptr<QTemporaryDir> m_downloadFolder;
    std::unique_ptr<QFile> m_downloadFile;
    QString m_downloadedFile;
    std::unique_ptr<QVSUUnarchiver> m_unarchiver;
    QTimer m_userReactionTimer;
};

} // namespace zinnor
