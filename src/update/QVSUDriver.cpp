/*
 * Takes one software update from the feed to the relaunch as a state machine: network replies, the
 * window's choices, the unarchiver and a timer become Events, and handleEvent passes each to the
 * step that fits m_state. A full run goes through Start, FetchingFeed, AwaitingChoice,
 * Downloading, Unpacking, OfferingInstallation and Installing. The archive's signature is checked
 * before unpacking, and the unpacked content once more before it is installed or run. The steps
 * share m_selectedUpdate, m_downloadFolder and m_unarchiver, which terminate() releases. The
 * replacement of the installed parts runs on its own thread and posts its result to the main
 * thread.
 */
#include "QVSUDriver.h"

#include "QVBundle.h"
#include "QVCacheManager.h"
#include "QVLocalization.h"
#include "QVNamedAlerts.h"
#include "QVRelaunch.h"
#include "QVSUInstallationTarget.h"
#include "QVSUInstaller.h"
#include "QVSULog.h"
#include "QVSUSignature.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVSUTransport.h"
#include "QVSUUpdateWindowController.h"
#include "QVSUWindowController.h"
#include "QVStringFormat.h"
#include "QVSystemAlert.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <thread>

namespace zinnor {

// Holds version numbers as strings. selectUpdate() passes over them only in checks that the user
// did not start; handleChoice() adds and removes them.
const QString QVSUDriver::SkippedVersionsKey = QStringLiteral("SoftwareUpdateSkippedVersionsArray");
const QString QVSUDriver::ShowPreReleaseVersionsKey = QStringLiteral("SoftwareUpdateShowPreReleaseVersions");

namespace {

// Errors of the transfers that the driver itself refuses.
const QString URLErrorDomain = QStringLiteral("NSURLErrorDomain");
// These go into QVError together with URLErrorDomain. runAlertForError() compares domain and code
// to choose its text, so transferError() has to go on using the same constants.
constexpr qint64 UnsupportedURLError = -1002;
constexpr qint64 DataLengthExceedsMaximumError = -1103;
constexpr qint64 CannotConnectToHostError = -1004;
constexpr qint64 SecureConnectionFailedError = -1200;
constexpr qint64 TimedOutError = -1001;
constexpr qint64 CancelledError = -999;
constexpr qint64 OtherTransferError = -1;

// The archive kinds that an unarchiver may accept, written as they must be.
const QStringList ArchiveSuffixes{QStringLiteral(".tar.gz"), QStringLiteral(".tgz"), QStringLiteral(".tar.bz2"),
                                  QStringLiteral(".zip")};

// A day without an answer fetches the feed anew.
constexpr int UserReactionTimeout = 86400 * 1000;

// A function-local static exists from its first use, so the setter may run before any driver is
// made. While it is empty, presentSelectedUpdate() builds the standard window.
QVSUDriver::WindowFactory &windowFactory()
{
    static QVSUDriver::WindowFactory factory;
    return factory;
}

// While one is set, runAlert() hands over the alert, the parent window and the completion, and
// shows nothing itself.
QVSUDriver::AlertPresenter &alertPresenter()
{
    static QVSUDriver::AlertPresenter presenter;
    return presenter;
}

// Shared by openURL() and openLinkInBrowser(), which ask it only after their own check of the
// scheme.
QVSUDriver::URLOpener &urlOpener()
{
    static QVSUDriver::URLOpener opener;
    return opener;
}

// The error of a transfer as the driver reports it.
QVError transferError(QNetworkReply *reply)
{
    // Errors that the switch does not list keep this code; the alert then shows Qt's own error
    // text without extra advice.
    qint64 code = OtherTransferError;
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
        code = CannotConnectToHostError;
        break;
    case QNetworkReply::SslHandshakeFailedError:
        code = SecureConnectionFailedError;
        break;
    // The driver disconnects a reply before it aborts it, so its own cancellations do not come
    // through here as time-outs.
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // Qt ends a transfer that saw no data for the time-out as cancelled.
        code = TimedOutError;
        break;
    case QNetworkReply::ProtocolUnknownError:
        code = UnsupportedURLError;
        break;
    default:
        break;
    }
    // reply->url() is the address after any redirects, so the host that runAlertForError() names
    // is the one that really failed.
    return QVError(URLErrorDomain, code, reply->errorString(), {{QStringLiteral("NSErrorFailingURLKey"), reply->url()}});
}

// The archive's name in its download folder: "update" with the suffix of the
// address when it is one the unarchivers know, else none.
QString downloadFileName(const QUrl &url)
{
    const QString path = url.path();
    for (const QString &suffix : ArchiveSuffixes) {
        if (path.endsWith(suffix))
            return QStringLiteral("update") + suffix;
    }
    return QStringLiteral("update");
}


// terminate is used after an installer has succeeded, terminateAndLaunch after a replacement. Each
// is tested on its own, so setting one leaves the other at its real behaviour.
QVSUDriver::ApplicationHooks &hooks()
{
    static QVSUDriver::ApplicationHooks hooks;
    return hooks;
}
} // namespace

void QVSUDriver::setWindowFactory(WindowFactory factory)
{
    windowFactory() = std::move(factory);
}

void QVSUDriver::setAlertPresenter(AlertPresenter presenter)
{
    alertPresenter() = std::move(presenter);
}

void QVSUDriver::setURLOpener(URLOpener opener)
{
    urlOpener() = std::move(opener);
}

QString QVSUDriver::localizeString(const QString &key)
{
    return QVLocalizedStringFromTable(key, localizationTable());
}

// A feed address that is passed in wins over the one in the Info.plist. If both are missing,
// m_feedURL stays empty and checkForUpdateInteractively() does no more than log that.
QVSUDriver::QVSUDriver(QVSUSoftwareUpdateManager *manager, const QUrl &feedURL, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_managerGuard(manager)
    , m_feedURL(feedURL)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    if (m_feedURL.isEmpty()) {
        const QVariant fromInfo
            = QVBundle::resourceBundle()->infoDictionary().value(QStringLiteral("SoftwareUpdateFeedURL"));
        // A missing key gives an invalid variant and fails this test too, so only a real string
        // becomes the address.
        if (fromInfo.typeId() == QMetaType::QString)
            m_feedURL = QUrl(fromInfo.toString());
    }
    QVUserDefaults::standardUserDefaults().registerDefaults({{ShowPreReleaseVersionsKey, false}});
    // With this policy Qt follows a redirect only after redirectAllowed() was emitted on the
    // reply. The handler in get() does that once the target has been accepted.
    m_network->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    m_userReactionTimer.setSingleShot(true);
    m_userReactionTimer.setInterval(UserReactionTimeout);
    // An absent Event marks the time-out. handleChoice() tells it apart from a user's answer by
    // this and starts over with a new fetch.
    connect(&m_userReactionTimer, &QTimer::timeout, this, [this] { handleEvent(std::nullopt); });
    // The download folder has to go on a normal quit too, even if nobody destroys the driver then.
    // A process without an application object has no such signal to connect to.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { cleanUpAfterDownload(); });
}

// Replies, unarchiver and download folder are given up before the window closes, so no transfer
// reports to a driver that is half gone.
QVSUDriver::~QVSUDriver()
{
    cleanUpAfterDownload();
    if (m_windowController)
        m_windowController->close();
}

QString QVSUDriver::downloadFolder() const
{
    return m_downloadFolder ? m_downloadFolder->path() : QString();
}

// The name for the alerts: SoftwareUpdateBundleName if it is there and not empty, else
// CFBundleName.
QString QVSUDriver::bundleName()
{
    const QVariantMap info = QVBundle::resourceBundle()->infoDictionary();
    const QString name = info.value(QStringLiteral("SoftwareUpdateBundleName")).toString();
    return name.isEmpty() ? info.value(QStringLiteral("CFBundleName")).toString() : name;
}

QImage QVSUDriver::softwareUpdateIcon() const
{
    return updateManager() ? updateManager()->softwareUpdateIcon() : QImage();
}

// Some paths set false twice, such as runUpToDateAlert() followed by terminate(). The comparison
// keeps the signal to real changes.
void QVSUDriver::setCheckingForUpdate(bool checking)
{
    if (m_checkingForUpdate == checking)
        return;
    m_checkingForUpdate = checking;
    emit checkingForUpdateChanged();
}

void QVSUDriver::setRunningInteractively(bool interactively)
{
    if (m_runningInteractively == interactively)
        return;
    m_runningInteractively = interactively;
    emit runningInteractivelyChanged();
}

// Begins a run only when nothing is under way. Otherwise a background call is dropped, while a
// user's call turns the current run into an interactive one: if a background fetch is running, its
// end will then show the up-to-date alert instead of just a log line.
void QVSUDriver::checkForUpdateInteractively(bool interactively, QWidget *sheetParentWindow)
{
    if (m_feedURL.isEmpty()) {
        QVSULog(QStringLiteral("Cannot run because feed URL is missing in Info.plist"));
        return;
    }
    // Kept before the test below, so the alerts of a check that is already running use the new
    // parent as well.
    m_sheetParent = sheetParentWindow;
    // A terminated driver fails this test for good, so it does not check again. The active modal
    // widget is asked for so that a new run does not begin under an open dialog.
    if (m_state == State::Start && !m_feedRequest && !m_windowController && !QApplication::activeModalWidget()) {
        setRunningInteractively(interactively);
        handleEvent(Event());
        return;
    }
    if (!interactively)
        return;
    setRunningInteractively(true);
    if (m_windowController)
        m_windowController->showWindow();
}

void QVSUDriver::dialogFinishedWithChoice(QVSUChoice choice)
{
    Event event;
    event.userChoice = choice;
    handleEvent(event);
}

void QVSUDriver::updateWindowWillOpen()
{
    if (updateManager() && m_windowController)
        updateManager()->announceWindow(m_windowController->window());
}

// In State::Start any event would begin a fetch, so closing the window must not send one there.
// During terminate() the state is already Terminated when the window closes, and handleEvent()
// ignores the choice.
void QVSUDriver::updateWindowWillClose()
{
    if (m_state != State::Start)
        dialogFinishedWithChoice(QVSUChoice::WindowClosed);
}

// What an event means depends on the state. No event at all is the time-out of the day-long timer;
// an Event with nothing set says that a step ended well, or starts the next one; the rest carry a
// choice, a transfer or unpacking error, or an installation error. A step that calls this function
// again must set m_state first.
void QVSUDriver::handleEvent(std::optional<Event> event)
{
    // userChoice is optional itself: an empty one compares unequal to any choice, so this is false
    // for a time-out and for events that report the end of work.
    const auto choiceIs = [&event](QVSUChoice choice) { return event && event->userChoice == choice; };
    switch (m_state) {
    case State::Start:
        startFetchingFeed();
        return;
    case State::FetchingFeed:
        handleFeedEnd(event.value_or(Event()));
        return;
    case State::AwaitingChoice:
        handleChoice(event);
        return;
    case State::Downloading:
        // Cancel drops the transfer and its folder but keeps m_selectedUpdate, so Install in the
        // same window can begin a fresh download. The reply is disconnected in the cleanup, and no
        // late end of it can reach AwaitingChoice.
        if (choiceIs(QVSUChoice::Cancel)) {
            cleanUpAfterDownload();
            if (m_windowController) {
                m_windowController->processingAborted();
                m_windowController->switchToPresentationView();
            }
            m_state = State::AwaitingChoice;
        } else if (choiceIs(QVSUChoice::WindowClosed)) {
            terminate(QVSUTerminationCancelled);
        } else if (event && event->userChoice) {
            // Other buttons do not exist while downloading.
        } else {
            // No choice means that the transfer has ended, with downloadError set if it failed.
            handleDownloadEnd(event.value_or(Event()));
        }
        return;
    case State::Unpacking:
        if (choiceIs(QVSUChoice::Cancel)) {
            cleanUpAfterDownload();
            if (m_windowController) {
                m_windowController->processingAborted();
                m_windowController->switchToPresentationView();
            }
            m_state = State::AwaitingChoice;
        } else if (choiceIs(QVSUChoice::WindowClosed)) {
            terminate(QVSUTerminationCancelled);
        } else if (event && event->downloadError) {
            // unarchiverFinished() puts an unpacking error into downloadError too, so this is not
            // about the transfer.
            showError(QStringLiteral("errorAlert"), {event->downloadError.localizedDescription()});
        } else if (!event || !event->userChoice) {
            offerInstallation();
        }
        return;
    case State::OfferingInstallation:
        handleInstallChoice(event.value_or(Event()));
        return;
    case State::Installing:
        if (m_windowController)
            m_windowController->resetDownloadView();
        // replaceInstallation() has already shown its alert, so only the state changes. The
        // unpacked content stays until the next event in ShowingError cleans up.
        if (event && !event->installationError.isEmpty()) {
            m_state = State::ShowingError;
            return;
        }
        if (m_unarchiver) {
            m_unarchiver->invalidate();
            m_unarchiver.reset();
        }
        if (choiceIs(QVSUChoice::WindowClosed))
            terminate(QVSUTerminationFinished);
        else
            m_state = State::AwaitingClose;
        return;
    case State::AwaitingClose:
        // Reached when the installation was declined or an installer was started. The window stays
        // until the user closes it; other events change nothing.
        if (choiceIs(QVSUChoice::WindowClosed))
            terminate(QVSUTerminationFinished);
        return;
    case State::ShowingError:
        // Done for each event in this state before looking at it, so that starting over finds no
        // old folder, file or unarchiver. A second call finds nothing left and does nothing.
        cleanUpAfterDownload();
        if (choiceIs(QVSUChoice::WindowClosed)) {
            terminate(QVSUTerminationErrorDismissed);
        } else if (!event || !event->userChoice) {
            // The error view's back button: start over.
            m_state = State::Start;
            // The state is Start by now, so this call goes straight to startFetchingFeed().
            handleEvent(Event());
        }
        return;
    case State::Terminated:
        return;
    }
}

// Used for the feed and for the archive: connects the checks of redirects and size that both need.
// The caller must store the reply in m_feedRequest or m_download at once and add its own readyRead
// and finished handlers. A refusal clears whichever of the two holds the reply and sends exactly
// one event.
QNetworkReply *QVSUDriver::get(const QUrl &url, qint64 sizeLimit)
{
    QNetworkReply *reply = m_network->get(QVSUTransport::request(url));
    // Redirects of the archive are judged against the feed's address too, not against the address
    // that the archive was asked from.
    const QUrl feedURL = m_feedURL;
    connect(reply, &QNetworkReply::redirected, this, [this, reply, feedURL](const QUrl &target) {
        if (QVSUTransport::allowsRedirect(feedURL, target)) {
            emit reply->redirectAllowed();
            return;
        }
        // Refused: the transfer ends here with the bad-domain error alone.
        disconnect(reply, nullptr, this, nullptr);
        // abort() makes the reply emit finished(). The handlers are disconnected by now, so the
        // refusal is not followed by a second event for the same transfer.
        reply->abort();
        reply->deleteLater();
        Event event;
        event.downloadError = badDomainError(target);
        const QUrl website = m_websiteURL;
        // Travels in the event to runAlertForError(). 1001 is the answer that leads to the
        // website, and badDomainError() offers that button under the same isValid() condition.
        event.errorAlertCompletionHandler = [this, website](int response) {
            if (response == 1001 && website.isValid())
                openURL(website);
        };
        // Cleared before the event is handled: handleFeedEnd() and cleanUpAfterDownload() would
        // otherwise abort a reply that is already dealt with.
        if (reply == m_feedRequest)
            m_feedRequest = nullptr;
        if (reply == m_download)
            m_download = nullptr;
        handleEvent(event);
    });
    // Qt announces progress at most every so often; sizes are checked as
    // data arrives too (readyRead handlers), and here for what the server
    // announces and for anything the handlers have not read yet.
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply, sizeLimit](qint64 received, qint64 total) {
        // Qt gives a total of -1 when the server announces no length. That passes here, and the
        // count of received bytes decides instead.
        if (received > sizeLimit || total > sizeLimit)
            refuseOversizedTransfer(reply, sizeLimit);
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, sizeLimit] {
        // Without a length header the variant is invalid and toLongLong() gives 0, so only an
        // announced length can refuse the transfer this early.
        if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > sizeLimit)
            refuseOversizedTransfer(reply, sizeLimit);
    });
    return reply;
}

// Ends a transfer with one event, whichever of the signals noticed the size first: the disconnect
// keeps the others from reporting it again. Exactly sizeLimit bytes still pass; one more is
// refused. The event goes to the feed or the download step, as m_state says.
void QVSUDriver::refuseOversizedTransfer(QNetworkReply *reply, qint64 sizeLimit)
{
    QVSULog(QStringLiteral("Transfer from %1 exceeds %2 bytes, stopped").arg(reply->url().toString()).arg(sizeLimit));
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
    if (reply == m_feedRequest)
        m_feedRequest = nullptr;
    if (reply == m_download)
        m_download = nullptr;
    Event event;
    event.downloadError = QVError(URLErrorDomain, DataLengthExceedsMaximumError,
                                  localizeString(QStringLiteral("_transferTooLarge")),
                                  {{QStringLiteral("NSErrorFailingURLKey"), reply->url()}});
    handleEvent(event);
}

// Builds the whole alert into the error: runAlertForError() takes message, advice and buttons from
// it. Cancel has to stay first and the website second, since the completion handler goes by the
// button's number.
QVError QVSUDriver::badDomainError(const QUrl &target) const
{
    QStringList options{localizeString(QStringLiteral("_badDomainNameAlertCancelButtonTitle"))};
    if (m_websiteURL.isValid())
        options << localizeString(QStringLiteral("_badDomainNameAlertVisitWebsiteButtonTitle"));
    // If no registered domain is found for the feed's host, the text names the full host. A target
    // without a host is shown as its whole address.
    const QString feedDomain = QVSUTransport::registeredDomain(m_feedURL.host());
    return QVError(URLErrorDomain, UnsupportedURLError,
                   QVStringWithFormat(localizeString(QStringLiteral("_badDomainNameAlertMessageFormat %@")),
                                      {target.host().isEmpty() ? target.toString() : target.host()}),
                   {{QStringLiteral("NSLocalizedRecoverySuggestion"),
                     QVStringWithFormat(localizeString(QStringLiteral("_badDomainNameAlertInfoFormat %@ %@")),
                                        {bundleName(), feedDomain.isEmpty() ? m_feedURL.host() : feedDomain})},
                    {QStringLiteral("NSLocalizedRecoveryOptions"), options}});
}

// Begins a run, and begins it again after a day without an answer or an error, so it first drops
// the request, data and choice of the last round. Then key, kind of installation, installed
// version and scheme are checked in turn before anything goes out. A failed check shows an alert
// only in an interactive run, else it is just logged.
void QVSUDriver::startFetchingFeed()
{
    // Only hidden, not closed: presentSelectedUpdate() fills the same window again.
    if (m_windowController)
        m_windowController->hideWindow();
    if (m_feedRequest) {
        disconnect(m_feedRequest, nullptr, this, nullptr);
        m_feedRequest->abort();
        m_feedRequest->deleteLater();
    }
    m_feedData.clear();
    m_selectedUpdate.reset();
    setCheckingForUpdate(true);

    // Without our key no archive could be trusted: nothing is fetched.
    if (QVSUSignature::publicKey().isEmpty()) {
        QVSULog(QStringLiteral("Software update is not available in this build"));
        if (m_runningInteractively) {
            // Set before the alert, as a modal one blocks until it is answered and the check would
            // count as running all that time. The other alerts below follow the same order.
            setCheckingForUpdate(false);
            runAlert({localizeString(QStringLiteral("_notAvailableInThisBuildMessage")),
                      localizeString(QStringLiteral("_notAvailableInThisBuildInfo")),
                      {localizeString(QStringLiteral("_upToDateAlertButton"))}},
                     {});
        }
        terminate(QVSUTerminationFinished);
        return;
    }
    if (isManagedInstallation()) {
        QVSULog(QStringLiteral("Zinnor is managed by your package manager"));
        if (m_runningInteractively) {
            setCheckingForUpdate(false);
            runAlert({localizeString(QStringLiteral("_managedMessage")), localizeString(QStringLiteral("_managedInfo")),
                      {localizeString(QStringLiteral("_upToDateAlertButton"))}},
                     {});
        }
        terminate(QVSUTerminationFinished);
        return;
    }
    // Nothing could be told newer than a version not known.
    if (!QVSUVersion::installedVersion()) {
        QVSULog(QStringLiteral("Cannot check for updates: the installed Info.plist has no version"));
        if (m_runningInteractively) {
            setCheckingForUpdate(false);
            runAlert({localizeString(QStringLiteral("_unknownInstalledVersionMessage")),
                      localizeString(QStringLiteral("_unknownInstalledVersionInfo")),
                      {localizeString(QStringLiteral("_upToDateAlertButton"))}},
                     {});
        }
        // An unknown version counts as a failed check, while a build without a key and a managed
        // installation count as finished.
        terminate(QVSUTerminationFailed);
        return;
    }
    if (m_feedURL.scheme() != QLatin1String("https")) {
        QVSULog(QStringLiteral("Refusing feed address that is not https: %1").arg(m_feedURL.toString()));
        Event event;
        event.downloadError = QVError(URLErrorDomain, UnsupportedURLError,
                                      QVStringWithFormat(localizeString(QStringLiteral("_notHTTPSAlertMessageFormat %@")),
                                                         {m_feedURL.toString()}));
        // The state must change before the event is handled. In Start the event would call this
        // function again, which would refuse the same address again, without end.
        m_state = State::FetchingFeed;
        handleEvent(event);
        return;
    }
    QNetworkReply *reply = get(m_feedURL, QVSUTransport::MaximumFeedSize);
    m_feedRequest = reply;
    // New headers begin a new response, for instance after a redirect. Bytes of the earlier one
    // must not stand before the feed's XML.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { m_feedData.clear(); });
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        m_feedData += reply->readAll();
        if (m_feedData.size() > QVSUTransport::MaximumFeedSize)
            refuseOversizedTransfer(reply, QVSUTransport::MaximumFeedSize);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // A reply that was replaced or given up no longer matches, and its end says nothing about
        // the current run.
        if (reply != m_feedRequest)
            return;
        // The last bytes may come without a readyRead of their own. A closed reply cannot be read
        // any more.
        if (reply->isOpen())
            m_feedData += reply->readAll();
        Event event;
        if (reply->error() != QNetworkReply::NoError)
            event.downloadError = transferError(reply);
        handleEvent(event);
    });
    m_state = State::FetchingFeed;
}

// Ends the run with a termination, or goes on to the window if an update fits. In an interactive
// run each end without an update is told to the user before terminate() is called.
void QVSUDriver::handleFeedEnd(const Event &event)
{
    // After a normal end the finished reply is still held here. Aborting it then has no effect,
    // and Qt allows deleteLater() more than once.
    if (m_feedRequest) {
        disconnect(m_feedRequest, nullptr, this, nullptr);
        m_feedRequest->abort();
        m_feedRequest->deleteLater();
        m_feedRequest = nullptr;
    }
    if (event.downloadError) {
        m_feedData.clear();
        QVSULog(QStringLiteral("Feed request failed: %1").arg(event.downloadError.toString()));
        if (m_runningInteractively) {
            setCheckingForUpdate(false);
            // The handler is set only by a refused redirect; for other errors it is empty.
            runAlertForError(event.downloadError, event.errorAlertCompletionHandler);
        }
        terminate(QVSUTerminationFailed);
        return;
    }
    QVError error;
    const auto updates = QVSUUpdate::updatesFromFeedData(m_feedData, &error);
    m_feedData.clear();
    if (!updates) {
        QVSULog(QStringLiteral("Data format error in feed XML: %1").arg(error.toString()));
        if (m_runningInteractively)
            runUpToDateAlert();
        terminate(QVSUTerminationFailed);
        return;
    }
    selectUpdate(*updates);
    if (m_selectedUpdate) {
        QVSUDebugLog(QStringLiteral("Best matching update: %1").arg(m_selectedUpdate->description()));
        presentSelectedUpdate();
        return;
    }
    if (m_runningInteractively)
        runUpToDateAlert();
    else
        QVSUDebugLog(QStringLiteral("Installation is up-to-date"));
    terminate(QVSUTerminationFinished);
}

void QVSUDriver::presentSelectedUpdate()
{
    // A window left from an earlier round is filled again. A new one comes from the factory if
    // there is one, else it is the standard window, which needs a QApplication: widgets cannot
    // exist in a process that has only a QCoreApplication.
    if (m_windowController) {
        m_windowController->setUpdate(m_selectedUpdate);
        m_windowController->switchToPresentationView();
        m_windowController->showWindow();
    } else if (windowFactory()) {
        m_windowController = windowFactory()(m_selectedUpdate, this);
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_windowController = std::make_unique<QVSUUpdateWindowController>(m_selectedUpdate, this);
    }
    setCheckingForUpdate(false);
    m_userReactionTimer.start();
    m_state = State::AwaitingChoice;
    if (!m_windowController) {
        // No window to ask in: a user who asked gets the download page.
        QVSULog(QStringLiteral("Update available without an update window: %1").arg(m_selectedUpdate->description()));
        if (m_runningInteractively)
            openURL(m_selectedUpdate->downloadPageURL());
        terminate(QVSUTerminationFinished);
    }
}

// Passes over what must not be offered and keeps the best of the rest. With 5.0 installed and 4.9,
// 5.1 and 5.2 in the feed, 4.9 fails the version comparison, 5.1 becomes best, and 5.2 takes its
// place if isBetterThanUpdate() ranks it higher. If nothing is left, m_selectedUpdate stays null
// and the run ends as up to date.
void QVSUDriver::selectUpdate(const std::vector<std::shared_ptr<const QVSUUpdate>> &updates)
{
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    m_selectedUpdate.reset();
    if (!installed)
        return;
    const QStringList skipped = QVUserDefaults::standardUserDefaults().stringArrayForKey(SkippedVersionsKey);
    const bool showPreReleases = QVUserDefaults::standardUserDefaults().boolForKey(ShowPreReleaseVersionsKey);
    std::shared_ptr<const QVSUUpdate> best;
    for (const auto &update : updates) {
        const QVSUVersion version = update->version();
        if (update->installationMechanism() == QVSUUpdate::InstallationMechanismUnknown) {
            QVSULog(QStringLiteral("Installation mechanism '%1' not supported, skipping version %2.")
                        .arg(update->properties().value(QStringLiteral("InstallationMechanism")).toString(),
                             version.description()));
            continue;
        }
        // Both must hold for a pre-release to be left out: skipping is possible in this driver,
        // and the user has not asked to see pre-releases.
        if (update->isPreReleaseVersion() && m_canSkipPreReleaseVersions && !showPreReleases) {
            QVSULog(QStringLiteral("Skipping pre-release version %1.").arg(version.description()));
            continue;
        }
        // An equal version is passed over as well as an older one, so the driver offers neither a
        // reinstallation nor a step back.
        if (version.compareVersion(*installed) <= 0) {
            QVSUDebugLog(QStringLiteral("Skipping update to %1 because we already have %2")
                             .arg(version.description(), installed->description()));
            continue;
        }
        // The system version bars only entries that may update automatically; one with
        // suppressAutoUpdate passes whatever system this is.
        if (!update->suppressAutoUpdate() && !update->isCompatibleWithSystemVersion()) {
            QVSUDebugLog(QStringLiteral("Skipping update to %1 because it is incompatible with OS").arg(version.description()));
            continue;
        }
        // A skipped version comes up again when the user checks by hand; only background checks
        // stay silent about it.
        if (!m_runningInteractively && skipped.contains(version.versionNumber())) {
            QVSUDebugLog(QStringLiteral("Skipping update to %1 due to previous user request").arg(version.description()));
            continue;
        }
        // best is null for the first candidate, and isBetterThanUpdate() has to answer true for
        // null, since the log line below reads best.
        if (!update->isBetterThanUpdate(best.get())) {
            QVSUDebugLog(QStringLiteral("Skipping update to %1 because update to %2 already matched")
                             .arg(version.description(), best->version().description()));
            continue;
        }
        best = update;
    }
    m_selectedUpdate = best;
}

void QVSUDriver::storeSkippedVersions(const QStringList &versions)
{
    QVUserDefaults::standardUserDefaults().setObject(versions, SkippedVersionsKey);
}

// Works on m_selectedUpdate, which is set whenever the state is AwaitingChoice. Closing and
// reminding end the run as cancelled, skipping as finished; only Install can lead on to a
// download.
void QVSUDriver::handleChoice(const std::optional<Event> &event)
{
    m_userReactionTimer.stop();
    if (!event) {
        // A day without an answer: fetch the feed again, shown in the same window.
        m_state = State::Start;
        handleEvent(Event());
        return;
    }
    // An event without a choice is no answer: a malformed one never skips.
    if (!event->userChoice)
        return;
    const QString number = m_selectedUpdate->version().versionNumber();
    QStringList skipped = QVUserDefaults::standardUserDefaults().stringArrayForKey(SkippedVersionsKey);
    switch (*event->userChoice) {
    case QVSUChoice::WindowClosed:
        terminate(QVSUTerminationCancelled);
        return;
    case QVSUChoice::RemindLater:
        // Takes back an earlier Skip: a version that was skipped, then found by hand and put off,
        // will be offered again by background checks. The list is written only if something was
        // removed.
        if (skipped.removeAll(number) > 0)
            storeSkippedVersions(skipped);
        terminate(QVSUTerminationCancelled);
        return;
    case QVSUChoice::Skip:
        // Each number is kept once, so skipping the same version twice does not make the list
        // grow.
        if (!skipped.contains(number)) {
            skipped << number;
            storeSkippedVersions(skipped);
        }
        terminate(QVSUTerminationFinished);
        return;
    case QVSUChoice::Install:
        // The download page opens if either side forbids an update in place: the feed's entry or
        // the way this copy is installed. This holds for updates with an installer too.
        if (!m_selectedUpdate->isAutoUpgradable() || !isInstallableInPlace()) {
            openURL(m_selectedUpdate->downloadPageURL());
            terminate(QVSUTerminationFinished);
            return;
        }
        startDownload();
        return;
    case QVSUChoice::Cancel:
        return;
    }
}

// Loads the archive into a temporary file and renames it only when it is complete. Until then
// m_downloadedFile stays empty. The end comes as an event: handleDownloadEnd() for both success
// and failure.
void QVSUDriver::startDownload()
{
    const QUrl url = m_selectedUpdate->downloadURL();
    QVSUDebugLog(QStringLiteral("Starting download from %1").arg(url.toString()));
    if (m_windowController) {
        m_windowController->setProgressDescription(localizeString(QStringLiteral("_progressDescriptionDownloadingUpdate")));
        m_windowController->downloadStarted();
        m_windowController->switchToDownloadView();
    }
    // The download folder: a fresh folder in our cache, readable by us alone.
    const QString cache = QVCacheManager::cacheFolderPath();
    QDir().mkpath(cache);
    // Held locally until the checks below have passed. QTemporaryDir deletes its folder when
    // destroyed, so the early return leaves nothing behind.
    auto folder = std::make_unique<QTemporaryDir>(cache + QStringLiteral("/update-XXXXXX"));
    if (url.scheme() != QLatin1String("https") || !folder->isValid()) {
        if (!folder->isValid())
            QVSULog(QStringLiteral("Cannot create download folder in %1: %2").arg(cache, folder->errorString()));
        else
            QVSULog(QStringLiteral("Refusing download address that is not https: %1").arg(url.toString()));
        if (m_windowController)
            m_windowController->processingAborted();
        showError(QStringLiteral("noDownloadObject"));
        return;
    }
    m_downloadFolder = std::move(folder);
    // The final name depends on the address after redirects, which is not known yet.
    m_downloadFile = std::make_unique<QFile>(m_downloadFolder->filePath(QStringLiteral("download.part")));
    if (!m_downloadFile->open(QIODevice::WriteOnly)) {
        QVSULog(QStringLiteral("Cannot write %1: %2").arg(m_downloadFile->fileName(), m_downloadFile->errorString()));
        // The folder belongs to the driver by now, so it has to be removed explicitly here.
        cleanUpAfterDownload();
        if (m_windowController)
            m_windowController->processingAborted();
        showError(QStringLiteral("noDownloadObject"));
        return;
    }
    QNetworkReply *reply = get(url, QVSUTransport::MaximumArchiveSize);
    m_download = reply;
    connect(reply, &QIODevice::readyRead, this, [this, reply] {
        // Data of a transfer that was given up must not reach a file that is gone or belongs to a
        // later download.
        if (!m_downloadFile || reply != m_download)
            return;
        m_downloadFile->write(reply->readAll());
        // Checked after each write, so the file goes past the limit by no more than one portion
        // before the transfer stops. Return then: the state has moved on to the error, and
        // progress no longer applies.
        if (m_downloadFile->size() > QVSUTransport::MaximumArchiveSize) {
            refuseOversizedTransfer(reply, QVSUTransport::MaximumArchiveSize);
            return;
        }
        if (m_windowController) {
            const QVariant total = reply->header(QNetworkRequest::ContentLengthHeader);
            // -1 tells the window that the total is unknown.
            m_windowController->downloadProgress(m_downloadFile->size(), total.isValid() ? total.toLongLong() : -1);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply != m_download)
            return;
        // Cleared before the event, so a cleanup that follows does not abort a finished reply.
        // deleteLater() was already called above.
        m_download = nullptr;
        Event event;
        if (reply->error() != QNetworkReply::NoError) {
            event.downloadError = transferError(reply);
            handleEvent(event);
            return;
        }
        if (reply->isOpen())
            m_downloadFile->write(reply->readAll());
        // Reports whether the buffered bytes reached the file; if they did not, the download ends
        // as a write error below.
        const bool written = m_downloadFile->flush();
        m_downloadFile->close();
        // Named by the address it came from in the end, after redirects.
        const QString target = m_downloadFolder->filePath(downloadFileName(reply->url()));
        QVSUDebugLog(QStringLiteral("Moving downloaded file to directory %1").arg(m_downloadFolder->path()));
        // m_downloadedFile is set only when both have worked, so a file name there means a
        // complete archive under its final name.
        if (!written || !QFile::rename(m_downloadFile->fileName(), target)) {
            event.downloadError = QVError(QVFileErrorDomain, QVFileWriteUnknownError,
                                          QStringLiteral("%1: %2").arg(target, m_downloadFile->errorString()));
        } else {
            m_downloadedFile = target;
        }
        m_downloadFile.reset();
        handleEvent(event);
    });
    m_state = State::Downloading;
}

// The order matters: the signature is checked on the packed file, so the unarchiver never gets to
// read an archive that was rejected. Each failure ends in ShowingError and leaves the files for
// that state to remove.
void QVSUDriver::handleDownloadEnd(const Event &event)
{
    if (event.downloadError) {
        showError(QStringLiteral("errorAlert"), {event.downloadError.localizedDescription()});
        return;
    }
    if (m_windowController)
        m_windowController->setProgressDescription(localizeString(QStringLiteral("_progressDescriptionCheckingDigitalSignature")));
    if (!signatureIsValid()) {
        if (m_windowController)
            m_windowController->processingAborted();
        showError(QStringLiteral("signatureError"));
        return;
    }
    if (m_windowController)
        m_windowController->setProgressDescription(localizeString(QStringLiteral("_progressDescriptionUnpackingArchive")));
    // The driver passes itself along, and the unarchiver reports back through
    // unarchiverFinished(). Null means that no unarchiver takes a file of this name.
    m_unarchiver = QVSUUnarchiver::unarchiverWithPackagePath(m_downloadedFile, this);
    if (!m_unarchiver) {
        showError(QStringLiteral("unsupportedArchiveFormat"));
        return;
    }
    // Set before start(), so that even a report that comes at once is handled as the end of
    // unpacking.
    m_state = State::Unpacking;
    m_unarchiver->start();
}

bool QVSUDriver::signatureIsValid() const
{
    if (m_downloadedFile.isEmpty()) {
        QVSULog(QStringLiteral("Signature check: No file to check was downloaded."));
        return false;
    }
    // The signature comes from the feed's entry, not from the server's answer to the archive
    // request, which may have been redirected.
    switch (QVSUSignature::checkFile(m_downloadedFile, m_selectedUpdate->downloadSignature())) {
    case QVSUSignatureCheckUnsigned:
        QVSULog(QStringLiteral("Signature check: Downloaded file has no signature or bad format, rejecting."));
        return false;
    case QVSUSignatureCheckInvalid:
        QVSULog(QStringLiteral("Signature check: Downloaded file has invalid signature, rejecting."));
        return false;
    case QVSUSignatureCheckValid:
        QVSULog(QStringLiteral("Signature check: Accepted because it meets signature requirement."));
        return true;
    }
    // A result outside the enumeration counts as a refusal.
    return false;
}

void QVSUDriver::unarchiverFinished(QVSUUnarchiver *unarchiver, const QVError &error)
{
    // Cancel followed by a new Install makes a second unarchiver. A late report of the first must
    // not pass for the end of the second.
    if (unarchiver != m_unarchiver.get())
        return;
    Event event;
    event.downloadError = error;
    handleEvent(event);
}

void QVSUDriver::offerInstallation()
{
    // Unpacking without an error is not enough: handleInstallChoice() builds paths from this
    // folder, and an empty one must not get that far.
    if (!m_unarchiver || m_unarchiver->unarchivedContentPath().isEmpty()) {
        showError(QStringLiteral("unexpectedUnarchivingError"));
        return;
    }
    if (m_windowController) {
        m_windowController->setProgressDescription(localizeString(QStringLiteral("_progressDescriptionReadyForInstallation")));
        m_windowController->offerInstallation(m_selectedUpdate->installationMechanism());
    }
    m_state = State::OfferingInstallation;
}

// Any choice but Install declines the installation. The error returns below keep the unarchiver
// and its content, which the cleanup in ShowingError releases; the way to the end releases the
// unarchiver here.
void QVSUDriver::handleInstallChoice(const Event &event)
{
    if (event.userChoice == QVSUChoice::Install) {
        // The entry names one item at the top of the unpacked archive: a
        // path ("a/b", "..", an absolute one) could name something the
        // signature never covered.
        const QString object = m_selectedUpdate->installationObject();
        const bool oneName = !object.isEmpty() && object != QLatin1String(".") && object != QLatin1String("..")
            && !object.contains(u'/') && !object.contains(QChar(0));
        // An empty source stands for a refused name in both branches below. "Zinnor" becomes the
        // content folder plus "/Zinnor", while "a/b" and ".." give the empty string and are
        // refused.
        const QString source = oneName ? QDir(m_unarchiver->unarchivedContentPath()).filePath(object) : QString();
        if (!oneName)
            QVSULog(QStringLiteral("Installation object \"%1\" is not one name inside the update").arg(object));
        switch (m_selectedUpdate->installationMechanism()) {
        case QVSUUpdate::InstallationMechanismInstaller: {
            // An installer runs only for the version the feed announced, as
            // the signed archive itself tells.
            const QString refused = source.isEmpty() ? QStringLiteral("not one name inside the update") : checkInstaller();
            // A null string means no objection, so the test is isNull(): any reason refuses, even
            // an empty text. The checks must return a null string when all is well.
            if (!refused.isNull())
                QVSULog(QStringLiteral("Not running installer %1: %2").arg(source.isEmpty() ? object : source, refused));
            if (!refused.isNull() || !runInstaller(source)) {
                showError(QStringLiteral("cannotLaunchInstaller"), {source.isEmpty() ? object : source});
                return;
            }
            break;
        }
        case QVSUUpdate::InstallationMechanismReplaceBundle: {
            const QString refused = source.isEmpty() ? QStringLiteral("not one name inside the update") : checkReplacement(source);
            if (!refused.isNull()) {
                QVSULog(QStringLiteral("Not installing %1: %2").arg(source.isEmpty() ? object : source, refused));
                showError(QStringLiteral("bundleNameMismatch"),
                          {QFileInfo(object).fileName(), QFileInfo(QVSUInstallationTarget::current().prefix()).fileName()});
                return;
            }
            // Set before the thread starts, so that its result meets the Installing state.
            m_state = State::Installing;
            replaceInstallation(source);
            // Returns without releasing the unarchiver: the other thread still reads the unpacked
            // content.
            return;
        }
        case QVSUUpdate::InstallationMechanismUnknown:
            // selectUpdate() drops such entries, so this case only completes the switch.
            showError(QStringLiteral("mechanismNotSupported"), {int(m_selectedUpdate->installationMechanism())});
            return;
        }
    }
    if (m_unarchiver) {
        m_unarchiver->invalidate();
        m_unarchiver.reset();
    }
    if (event.userChoice == QVSUChoice::WindowClosed)
        terminate(QVSUTerminationFinished);
    else
        m_state = State::AwaitingClose;
}

// Shows the alert that the window knows by this name and waits. It cleans nothing up itself; the
// next event in ShowingError does.
void QVSUDriver::showError(const QString &name, const QVariantList &arguments)
{
    QVSULog(QStringLiteral("Update failed: %1 %2").arg(name, QVariant(arguments).toStringList().join(QStringLiteral(", "))));
    if (m_windowController)
        m_windowController->runAlertWithName(name, arguments);
    m_state = State::ShowingError;
}

// The state comes first, so that closing the window further down is not taken for a user's choice.
// Safe to reach from any state; from here on handleEvent() ignores everything.
void QVSUDriver::terminate(QVSUTermination code)
{
    m_state = State::Terminated;
    m_userReactionTimer.stop();
    setCheckingForUpdate(false);
    cleanUpAfterDownload();
    m_selectedUpdate.reset();
    if (m_windowController) {
        m_windowController->close();
        m_windowController.reset();
    }
    // Last of all, when the driver holds no window, files or transfers any more and nothing here
    // touches its members afterwards.
    if (m_delegate)
        m_delegate->driverDidTerminate(this, code);
}

// May be called at any time and more than once, as each part is tested or can be cleared again.
// The users of the folder go before the folder: first the transfers, then the unarchiver and the
// open file.
void QVSUDriver::cleanUpAfterDownload()
{
    for (QPointer<QNetworkReply> *reply : {&m_feedRequest, &m_download}) {
        if (*reply) {
            // Disconnected first, since abort() emits finished() and would send an event into a
            // state that is being left.
            disconnect(*reply, nullptr, this, nullptr);
            (*reply)->abort();
            (*reply)->deleteLater();
            *reply = nullptr;
        }
    }
    if (m_unarchiver) {
        m_unarchiver->invalidate();
        m_unarchiver.reset();
    }
    // Destroying the QFile closes it before its folder is removed.
    m_downloadFile.reset();
    if (m_downloadFolder) {
        const QString path = m_downloadFolder->path();
        // The destructor would remove the folder too, but would not tell whether it worked.
        const bool removed = m_downloadFolder->remove();
        QVSUDebugLog(QStringLiteral("Deleted download folder: %1 (success: %2)").arg(path).arg(removed ? 1 : 0));
        m_downloadFolder.reset();
    }
    m_downloadedFile.clear();
}

void QVSUDriver::openURL(const QUrl &url)
{
    // Only web pages of our own reach the browser from here.
    if (url.scheme() != QLatin1String("https")) {
        QVSULog(QStringLiteral("Refusing to open %1: not an https page").arg(url.toString()));
        return;
    }
    if (urlOpener())
        urlOpener()(url);
    else
        QVWorkspace::sharedWorkspace().openURL(url);
}

// Unlike openURL(), this takes plain http as well. Other schemes, such as file:, are refused and
// logged.
void QVSUDriver::openLinkInBrowser(const QUrl &url)
{
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        QVSULog(QStringLiteral("Refusing to open %1").arg(url.toString()));
        return;
    }
    if (urlOpener())
        urlOpener()(url);
    else
        QVWorkspace::sharedWorkspace().openURL(url);
}

// Uses the presenter if one is set, else a sheet on the parent window, else a blocking dialog. The
// completion gets the number of the button. With a sheet the function returns before the user has
// answered, so callers must put what depends on the answer into the completion.
void QVSUDriver::runAlert(const QVSUAlert &alert, std::function<void(int)> completion)
{
    if (alertPresenter()) {
        alertPresenter()(alert, m_sheetParent, std::move(completion));
        return;
    }
    auto box = std::make_unique<QVSystemAlert>();
    box->setText(alert.message);
    box->setInformativeText(alert.informativeText);
    for (const QString &title : alert.buttons)
        box->addButton(title, QMessageBox::AcceptRole);
    const QImage icon = softwareUpdateIcon();
    if (!icon.isNull())
        box->setIconPixmap(QPixmap::fromImage(icon));
    if (updateManager())
        updateManager()->announceAlert(box.get());
    if (m_sheetParent && m_sheetParent->isVisible()) {
        // The sheet has to outlive this function, so it leaves the unique_ptr and deletes itself
        // after the answer.
        QVSystemAlert *sheet = box.release();
        sheet->beginSheetModalForWindow(m_sheetParent, [sheet, completion](int response) {
            if (completion)
                completion(response);
            sheet->deleteLater();
        });
        return;
    }
    const int response = box->runModal();
    if (completion)
        completion(response);
}

void QVSUDriver::runUpToDateAlert()
{
    setCheckingForUpdate(false);
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    runAlert({QVStringWithFormat(localizeString(QStringLiteral("_upToDateAlertMessageFormat %@")), {bundleName()}),
              QVStringWithFormat(localizeString(QStringLiteral("_upToDateAlertInfoFormat %@ %@")),
                                 {bundleName(), installed ? installed->displayName() : QString()}),
              {localizeString(QStringLiteral("_upToDateAlertButton"))}},
             {});
}

// Takes text, advice and buttons from the error's userInfo, as badDomainError() fills them in. A
// failed secure connection and an unreachable host get advice of their own instead.
void QVSUDriver::runAlertForError(const QVError &error, std::function<void(int)> completion)
{
    QVSUAlert alert;
    alert.message = error.localizedDescription();
    alert.informativeText = error.userInfo().value(QStringLiteral("NSLocalizedRecoverySuggestion")).toString();
    alert.buttons = error.userInfo().value(QStringLiteral("NSLocalizedRecoveryOptions")).toStringList();
    if (error.domain() == URLErrorDomain && error.code() == SecureConnectionFailedError) {
        alert.informativeText = localizeString(QStringLiteral("_secureConnectionFailedInfo"));
        alert.buttons = QStringList{localizeString(QStringLiteral("_secureConnectionFailedCancelButtonTitle"))};
        if (m_websiteURL.isValid())
            alert.buttons << localizeString(QStringLiteral("_secureConnectionFailedVisitWebsiteButtonTitle"));
        const QUrl website = m_websiteURL;
        // Replaces the completion that was passed in, because the buttons are new too. The
        // website's button exists only for a valid address, and openURL() still insists on https.
        completion = [this, website](int response) {
            if (response == 1001)
                openURL(website);
        };
    } else if (error.domain() == URLErrorDomain && error.code() == CannotConnectToHostError) {
        // The host comes from the failing address that transferError() stored, so it may be the
        // archive's or a redirect's host rather than the feed's.
        alert.informativeText
            = QVStringWithFormat(localizeString(QStringLiteral("_couldNotConnectToServer_informativeTextFormat %@")),
                                 {error.userInfo().value(QStringLiteral("NSErrorFailingURLKey")).toUrl().host()});
    }
    // Errors from transferError() name no buttons, and an alert needs at least one to be closed.
    if (alert.buttons.isEmpty())
        alert.buttons << localizeString(QStringLiteral("_upToDateAlertButton"));
    runAlert(alert, std::move(completion));
}

// ---------------------------------------------------------------------------
// The installation of a downloaded, verified and unpacked update: where
// this copy is installed decides whether it may replace itself; the
// replacement runs on a thread of its own and reports to the main thread.

void QVSUDriver::setApplicationHooks(ApplicationHooks newHooks)
{
    // The hooks are static, so they hold for all drivers of the process.
    hooks() = std::move(newHooks);
}

bool QVSUDriver::isInstallableInPlace() const
{
    return QVSUInstallationTarget::current().isInstallableInPlace();
}

bool QVSUDriver::isManagedInstallation() const
{
    return QVSUInstallationTarget::current().isManaged();
}

// Returns the reason against a replacement, or what checkNewTree() says, where a null string lets
// it go ahead. Whether the copy may replace itself was asked before the download and is asked
// again here.
QString QVSUDriver::checkReplacement(const QString &source) const
{
    if (!isInstallableInPlace())
        return QStringLiteral("this installation does not update itself");
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    if (!installed)
        return QStringLiteral("the installed version is not known");
    return QVSUInstaller::checkNewTree(source, m_selectedUpdate->version(), *installed);
}

// Answers in the same way as checkReplacement(), but hands over the top of the unpacked content
// rather than the one item to be run.
QString QVSUDriver::checkInstaller() const
{
    const std::optional<QVSUVersion> installed = QVSUVersion::installedVersion();
    if (!installed)
        return QStringLiteral("the installed version is not known");
    if (!m_unarchiver || m_unarchiver->unarchivedContentPath().isEmpty())
        return QStringLiteral("nothing was unpacked");
    return QVSUInstaller::checkInstallerUpdate(m_unarchiver->unarchivedContentPath(), m_selectedUpdate->version(), *installed);
}

// True means that the installer has started, not that it succeeded; how it ended arrives later
// through finished().
bool QVSUDriver::runInstaller(const QString &installerPath)
{
    // Only a program that the unpacked archive itself holds.
    const QString content = QFileInfo(m_unarchiver ? m_unarchiver->unarchivedContentPath() : QString()).canonicalFilePath();
    const QFileInfo installer(installerPath);
    const QString canonical = installer.canonicalFilePath();
    // Canonical paths have links resolved, so a link that leads out of the content fails here, and
    // a missing file gives an empty path and fails too. The added slash matters: content
    // "/x/update" must not match "/x/update2/run". An empty content is tested first, since every
    // absolute path starts with "/".
    if (content.isEmpty() || !canonical.startsWith(content + u'/') || !installer.isFile() || !installer.isExecutable()) {
        QVSULog(QStringLiteral("Installer %1 is no program of the update").arg(installerPath));
        return false;
    }
    QVSUDebugLog(QStringLiteral("Launching installer: %1").arg(canonical));
    if (m_windowController)
        m_windowController->hideWindow();
    auto *process = new QProcess(this);
    process->setProgram(canonical);
    process->setArguments({QStringLiteral("-startedBySoftwareUpdate"), QStringLiteral("YES")});
    process->setWorkingDirectory(QFileInfo(canonical).absolutePath());
    process->start();
    // Blocks the main thread for up to ten seconds, so that a program that cannot start is
    // reported by the return value.
    if (!process->waitForStarted(10'000)) {
        QVSULog(QStringLiteral("Cannot start installer %1: %2").arg(canonical, process->errorString()));
        delete process;
        return false;
    }
    // Comes while the state is usually AwaitingClose. Success quits Zinnor, and the aboutToQuit
    // handler then removes the download folder; a failure brings back the window hidden above and
    // moves on to ShowingError.
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus status) {
        process->deleteLater();
        // The exit code means nothing after a crash, so the status is tested with it.
        if (status == QProcess::NormalExit && exitCode == 0) {
            QVSUDebugLog(QStringLiteral("Installer terminated, we quit as well"));
            if (hooks().terminate)
                hooks().terminate();
            else
                QCoreApplication::quit();
            return;
        }
        // The installer failed: Zinnor stays, and says so.
        const QString reason = status == QProcess::NormalExit ? QStringLiteral("The installer ended with status %1.").arg(exitCode)
                                                                : QStringLiteral("The installer crashed.");
        QVSULog(reason);
        if (m_windowController)
            m_windowController->showWindow();
        showError(QStringLiteral("errorAlert"), {reason});
    });
    return true;
}

// Tells the delegate before the first file changes, then replaces the parts on a detached thread
// so that the window stays alive. The thread uses its own copies of both paths and touches no
// member of the driver.
void QVSUDriver::replaceInstallation(const QString &source)
{
    const QString prefix = QVSUInstallationTarget::current().prefix();
    if (m_delegate)
        m_delegate->driverWillReplaceApplication(this, prefix, source);
    // The driver may be gone before the copying ends. The pointer is tested only in the lambda on
    // the main thread, where the driver lives.
    QPointer<QVSUDriver> self(this);
    std::thread([self, source, prefix] {
        QVError error;
        const bool replaced = QVSUInstaller::replaceParts(source, prefix, &error);
        // Queued to the application object, which runs the lambda on the main thread even if the
        // driver no longer exists.
        QMetaObject::invokeMethod(
            qApp,
            [self, replaced, error, source, prefix] {
                // Without a driver there is neither an alert nor a relaunch; the parts on disk
                // stay as the thread left them.
                if (!self)
                    return;
                if (!replaced) {
                    QVSULog(QStringLiteral("Installing %1 into %2 failed: %3").arg(source, prefix, error.localizedDescription()));
                    if (self->m_windowController)
                        self->m_windowController->runAlertWithName(QStringLiteral("errorCopyingOverSelf"), {source, prefix});
                    Event event;
                    event.installationError = QStringLiteral("errorCopyingOverSelf");
                    // The alert is already showing, so this event only moves the state from
                    // Installing to ShowingError.
                    self->handleEvent(event);
                    return;
                }
                QVSUDebugLog(QStringLiteral("Terminating in order to allow relaunch"));
                // Success sends no event: the state stays Installing until the process ends. A
                // prefix of "/opt/zinnor" gives "/opt/zinnor/bin/zinnor", started from the place
                // that was just replaced.
                const QString program = prefix + QStringLiteral("/bin/zinnor");
                // The new program starts once this process has ended.
                if (hooks().terminateAndLaunch)
                    hooks().terminateAndLaunch(program);
                else
                    QVTerminateAndLaunchApplication(program);
            },
            Qt::QueuedConnection);
    }).detach();
}

} // namespace zinnor

#include "moc_QVSUDriver.cpp"
