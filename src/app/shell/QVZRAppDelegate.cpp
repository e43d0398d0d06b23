#include "QVZRAppDelegate.h"

#include "QVApplicationUtilities.h"
#include "QVBundle.h"
#include "QVDateHelpers.h"
#include "QVFileTypeSets.h"
#include "QVLocalization.h"
#include "QVModalAlert.h"
#include "QVPasteboard.h"
#include "QVPathExtensions.h"
#include "QVPropertyList.h"
#include "QVSearchCharacters.h"
#include "QVStringFormat.h"
#include "QVSystemFacts.h"
#include "QVTimestamp.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRApplication.h"
#include "QVZRApplicationReopen.h"
#include "QVZRApplicationSupport.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRAppLogging.h"
#include "QVZRComponentInstallation.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZRDebugController.h"
#include "QVZRDebugOptions.h"
#include "QVZRHabitsStore.h"
#include "QVZRHelpManager.h"
#include "QVZRIndexingCenter.h"
#include "QVZRIndexingRule.h"
#include "QVZRMainLoopWatchdog.h"
#include "QVZRScripting.h"
#include "QVZRSettingsController.h"
#include "QVZRShellStrings.h"
#include "QVZRSingleInstance.h"
#include "QVZRStartUpTimeline.h"
#include "QVZRUserNotificationCenter.h"
#include "QVZRWelcomeWindow.h"
#include "QVZRWindowManager.h"
#include "ZRStatisticsWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrlQuery>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace zinnor {

namespace {

// Runs an alert of the shell's table; the chosen button's index, or
// QVAlertNotShown when nobody could be asked.
int runAlert(QVAlertRequest::Style style, const QString &message, const QString &info, const QStringList &buttons)
{
    QVAlertRequest request;
    request.style = style;
    request.messageText = message;
    request.informativeText = info;
    for (const QString &button : buttons)
        request.buttonTitles.append(QVZRShellString(button));
    return QVRunModalAlert(request);
}

QString bundleVersion()
{
    return QVBundle::resourceBundle()
        ->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))
        .toString();
}

int &signalPipeWriteEnd()
{
    static int descriptor = -1;
    return descriptor;
}

void forwardSignal(int signalNumber)
{
    const char byte = char(signalNumber);
    if (signalPipeWriteEnd() >= 0) [[maybe_unused]]
        const auto written = ::write(signalPipeWriteEnd(), &byte, 1);
}

} // namespace

QUrl QVZRAppDelegate::productPageURL()
{
    return QUrl(QStringLiteral("https://zinnor.org/"));
}

QUrl QVZRAppDelegate::releaseNotesPageURL()
{
    return QUrl(QStringLiteral("https://zinnor.org/releasenotes.html"));
}

QUrl QVZRAppDelegate::supportPageURL()
{
    return QUrl(QStringLiteral("https://zinnor.org/support.html"));
}

QUrl QVZRAppDelegate::updateFeedURL()
{
    return QUrl(QStringLiteral("https://zinnor.org/update/feed.xml"));
}

QVZRAppDelegate::QVZRAppDelegate(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    if (m_options.bundlePath.isEmpty())
        m_options.bundlePath = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    if (!m_options.exit)
        m_options.exit = [](int code) { QCoreApplication::exit(code); };
    if (!m_options.openURL)
        m_options.openURL = [](const QUrl &url) { return QVWorkspace::sharedWorkspace().openURL(url); };
    if (!m_options.timeIntervalSinceLogin)
        m_options.timeIntervalSinceLogin = [] { return QVDate::timeIntervalSinceLogin(); };
    if (m_options.workingFolder.isEmpty())
        m_options.workingFolder = QDir::currentPath();
    if (!m_options.readStandardInput)
        m_options.readStandardInput = [](qsizetype maximumBytes) {
            QFile input;
            if (!input.open(stdin, QIODevice::ReadOnly))
                return QByteArray();
            return input.read(maximumBytes);
        };
    // A second start that runs zinnor again asks the running one to show
    // its window, as a desktop shortcut in place of a global hot key does.
    QVZRApplicationReopen::setHandler(
        [this](bool hasVisibleWindows) { return applicationShouldHandleReopen(hasVisibleWindows); });
}

QVZRAppDelegate::~QVZRAppDelegate()
{
    QVZRApplicationReopen::setHandler(nullptr);
}

void QVZRAppDelegate::applicationWillFinishLaunching()
{
    // Windows never join as tabs here: nothing to switch off.
}

void QVZRAppDelegate::applicationDidFinishLaunching()
{
    QTimer::singleShot(0, this, [this] { runStartUp(); });
}

bool QVZRAppDelegate::runStartUp()
{
    QVZRStartUpTimeline::mark(QStringLiteral("start-up begins"));
    // 1. The Quit item's key equivalent.
    if (QVZRApplication *application = QVZRApplication::shared())
        application->validateQuitMenuItem();

    // 2. A copy in a Trash folder is one the user threw away.
    if (isTrashFolderSubPath(m_options.bundlePath)) {
        const int answer
            = runAlert(QVAlertRequest::Style::critical,
                       QVStringWithFormat(QVZRShellString(QStringLiteral("_startedFromTrashAlertMessageFormat %@")),
                                          {bundleVersion()}),
                       QVZRShellString(QStringLiteral("_startedFromTrashAlertInfo")),
                       {QStringLiteral("_startedFromTrashAlertFirstButton"),
                        QStringLiteral("_startedFromTrashAlertSecondButton")});
        // Nobody to ask (no display): the copy from the Trash does not run.
        if (answer != 1) {
            qCWarning(lcApp).noquote() << "Started from the Trash:" << m_options.bundlePath;
            QTimer::singleShot(0, this, [this] { m_options.exit(0); });
            emit startUpStopped();
            return false;
        }
    }

    // 3. One instance per user and display.
    if (zinnorAlreadyRunning()) {
        emit startUpStopped();
        return false;
    }
    QVZRStartUpTimeline::mark(QStringLiteral("single-instance check done"));
    // 4. Diagnostics of this run.
    QVZRDebugController::initDebugOptions();
    QVZRStartUpTimeline::setLogging(QVZRDebugOptions::isOn());
    QVZRStartUpTimeline::mark(QStringLiteral("debug options read"));
    if (QVZRDebugOptions::isOn()) {
        m_mainLoopWatchdog = std::make_unique<QVZRMainLoopWatchdog>();
        noteFirstIndexingInTimeline();
    }
    // A settings file found damaged: the user hears where it went and what
    // took its place, now and whenever it happens later.
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    if (const std::optional<QVUserDefaults::DamagedFile> damaged = defaults.damagedFile())
        tellOfDamagedSettings(damaged->setAsidePath, damaged->restored);
    connect(&defaults, &QVUserDefaults::damagedFileSetAside, this, &QVZRAppDelegate::tellOfDamagedSettings,
            Qt::UniqueConnection);
    // 5. The welcome and its first-run choices.
    bool didSkip = false;
    const std::shared_ptr<QVZRInitialConfiguration> initialConfiguration
        = QVZRWelcomeWindow::sharedInstance().welcome(&didSkip);
    QVZRStartUpTimeline::mark(QStringLiteral("welcome done"));
    // Quit during the first-run choices: nothing is set up or saved, so the
    // next start asks them again.
    if (QVZRWelcomeWindow::sharedInstance().quitRequested()) {
        QTimer::singleShot(0, this, [this] { m_options.exit(0); });
        emit startUpStopped();
        return false;
    }
    // 6.
    m_launchFinished = true;
    // 7.
    QVBuildSearchFoldingTables();
    QVZRStartUpTimeline::mark(QStringLiteral("search folding tables built"));
    // 8. The index follows the main window (loadIndex()).
    // 9. The habits.
    QVZRHabitsStore::sharedStore();
    QVZRStartUpTimeline::mark(QStringLiteral("habits loaded"));
    // 10. The main window and its hot keys, before the index: the hot key
    // shows the window while the index is read, and the window says that it
    // is indexing while a search finds nothing yet.
    if (m_options.installWindowManager)
        m_options.installWindowManager();
    QVZRWindowManager &windowManager = QVZRWindowManager::windowManager();
    windowManager.preventShowingZinnorWindowWhenAppBecomesActive();
    // 11. Started at login, the window waits for the hot key.
    if (!QVZRWelcomeWindow::sharedInstance().isVisible()) {
        if (m_options.timeIntervalSinceLogin() > 60)
            windowManager.showZinnorWindow();
    } else {
        windowManager.preventMakeKeyWhenZinnorWindowIsShown();
    }
    // 12. URLs arrive through the single-instance hand-off from here on.
    if (!m_options.loadIndexBehindWindow) {
        loadIndex(initialConfiguration, didSkip);
        installClipboardHistory();
        finishStartUp();
        return true;
    }
    // The index, the window's drawing ahead, the clipboard history and the
    // rest follow in passes of their own, each after the input that waits
    // then, so that a hot key pressed meanwhile is handled before the next.
    // The index configuration comes before the drawing ahead: its rules start
    // reading their cached items on the scan thread then, while the main
    // thread draws (or shows the window the hot key asked for).
    afterPendingInput([this, initialConfiguration, didSkip] {
        installIndexingEngine();
        afterPendingInput([this, initialConfiguration, didSkip] {
            loadIndexConfiguration(initialConfiguration, didSkip);
            afterPendingInput([this] {
                if (m_options.prepareWindow)
                    m_options.prepareWindow();
                // The stored history is read on a pool thread meanwhile: the
                // main loop goes on until it is there.
                const auto install = [this] {
                    installClipboardHistory();
                    afterPendingInput([this] { finishStartUp(); });
                };
                if (m_options.whenClipboardHistoryReadable)
                    m_options.whenClipboardHistoryReadable(this, install);
                else
                    afterPendingInput(install);
            });
        });
    });
    return true;
}

// A call posted to the loop is delivered in its next pass before the sockets'
// events that are waiting (the hot keys arrive on one); a timer's comes after
// them.
void QVZRAppDelegate::afterPendingInput(std::function<void()> work)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, work = std::move(work)] {
        timer->deleteLater();
        work();
    });
    timer->start(0);
}

void QVZRAppDelegate::loadIndex(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration, bool didSkip)
{
    installIndexingEngine();
    loadIndexConfiguration(initialConfiguration, didSkip);
}

void QVZRAppDelegate::installIndexingEngine()
{
    // The indexing engine, then the index configuration, which hands it its
    // rules: their cached items arrive from the scans it starts.
    if (m_options.installIndexingEngine)
        m_options.installIndexingEngine();
    QVZRStartUpTimeline::mark(QStringLiteral("indexing engine installed"));
}

void QVZRAppDelegate::loadIndexConfiguration(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration,
                                             bool didSkip)
{
    const bool disableRules = QVZRDebugOptions::isSet(QVZRDebugOptions::DisableRules);
    if (disableRules)
        QVZRIndexingCenter::ignoreIndexingRequests(true);
    QVZRConfiguration &configuration = QVZRConfiguration::configurationWithInitialConfiguration(initialConfiguration);
    if (initialConfiguration || didSkip)
        configuration.save();
    if (m_options.configurationLoaded)
        m_options.configurationLoaded();
    if (disableRules) {
        for (const std::shared_ptr<QVZRIndexingRule> &rule : configuration.indexingRules()) {
            if (rule->isEnabled())
                rule->setEnabled(false);
        }
        QVZRIndexingCenter::ignoreIndexingRequests(false);
        showConfigurationWindow();
    }
    QVZRStartUpTimeline::mark(QStringLiteral("index configuration loaded"));
}

void QVZRAppDelegate::installClipboardHistory()
{
    // The clipboard history's stored entries stand for items of the
    // configuration's store: it comes after the configuration.
    if (m_options.installClipboardHistory)
        m_options.installClipboardHistory();
}

void QVZRAppDelegate::finishStartUp()
{
    // 13. The activation hot key against the desktop's launcher keys.
    if (m_options.checkHotKeyConflict)
        m_options.checkHotKeyConflict();
    QVZRStartUpTimeline::mark(QStringLiteral("hot-key conflict checked"));
    // 14. The software update.
    m_softwareUpdateReminder = QVSUUpdateFactory::sharedFactory().makeReminder(this, QString());
    m_softwareUpdateManager = QVSUUpdateFactory::sharedFactory().makeUpdateManager();
    m_softwareUpdateManager->setFeedURL(updateFeedURL());
    m_softwareUpdateManager->setWebsiteURL(productPageURL());
    m_softwareUpdateManager->setSoftwareUpdateIcon([] { return QApplication::windowIcon().pixmap(64, 64).toImage(); });
    QVZRStartUpTimeline::mark(QStringLiteral("software update set up"));
    // 15. The user's plain-text types.
    const QString supportFolder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    if (!supportFolder.isEmpty()) {
        const QString path = QDir(supportFolder).filePath(QStringLiteral("PlainTextFileTypes.plist"));
        if (QFileInfo::exists(path)) {
            const QVariant types = QVPropertyList::readFile(path);
            if (types.typeId() == QMetaType::QVariantList)
                QVRegisterPlainTextFileTypes(types.toList());
        }
    }
    // 16. Ready: what was handed in before opens on the next pass.
    m_readyToOpenFiles = true;
    if (!m_filenamesToOpen.isEmpty()) {
        const QStringList waiting = std::exchange(m_filenamesToOpen, {});
        QTimer::singleShot(0, this, [this, waiting] { performOpenFiles(waiting); });
    }
    QVZRStartUpTimeline::mark(QStringLiteral("start-up finished"));
    emit startUpFinished();
}

void QVZRAppDelegate::noteFirstIndexingInTimeline()
{
    // Each rule's first result of this run (from its cache or its source),
    // and the moment the queue first runs empty.
    QVZRIndexingAnnouncements &announcements = QVZRIndexingCenter::announcements();
    auto completions = std::make_shared<QMetaObject::Connection>();
    auto progress = std::make_shared<QMetaObject::Connection>();
    *completions
        = connect(&announcements, &QVZRIndexingAnnouncements::indexingCompleted, this,
                  [](const std::shared_ptr<QVZRIndexingRule> &rule) {
                      if (rule)
                          QVZRStartUpTimeline::markOnce(QStringLiteral("rule \"%1\" indexed").arg(rule->name()));
                  });
    // Both end at once: the completion told right after this progress is
    // not the first indexing's any more.
    *progress = connect(&announcements, &QVZRIndexingAnnouncements::progressDidChange, this, [completions, progress] {
        if (QVZRIndexingCenter::defaultCenter().isIndexingAnyRule())
            return;
        QVZRStartUpTimeline::markOnce(QStringLiteral("first indexing done"));
        disconnect(*completions);
        disconnect(*progress);
    });
}

bool QVZRAppDelegate::zinnorAlreadyRunning()
{
    if (!m_options.singleInstance)
        return false;
    QString error;
    const bool sendTo = QVZRHandOffMessage::isSendTo(m_options.arguments);
    const bool settings = QVZRHandOffMessage::isSettings(m_options.arguments);
    int sendToStatus = 0;
    const std::optional<QVZRHandOffMessage> message = sendTo
        ? QVZRHandOffMessage::sendToFromArguments(m_options.arguments.mid(1), m_options.workingFolder,
                                                  m_options.readStandardInput, &error, &sendToStatus)
        : settings ? QVZRHandOffMessage::settingsFromArguments(m_options.arguments, &error)
                   : QVZRHandOffMessage::fromArguments(m_options.arguments, m_options.workingFolder, &error);
    if (settings && !message) {
        // Told to whoever ran "zinnor --settings=…".
        std::fputs(qPrintable(QStringLiteral("zinnor: ") + error + QLatin1Char('\n')), stderr);
        std::fflush(stderr);
        QTimer::singleShot(0, this, [this] { m_options.exit(1); });
        return true;
    }
    if (sendTo) {
        // Told to whoever ran "zinnor --send-to" in a terminal or script.
        if (!error.isEmpty()) {
            std::fputs(qPrintable(QStringLiteral("zinnor: ") + error + QLatin1Char('\n')), stderr);
            std::fflush(stderr);
        }
        if (!message) {
            QTimer::singleShot(0, this, [this, sendToStatus] { m_options.exit(sendToStatus); });
            return true;
        }
    }
    m_options.singleInstance->setHandler(
        [this](const QVZRHandOffMessage &received) { return handleHandOff(received); });
    bool answer = false;
    const QVZRHandOffMessage handed = message.value_or(QVZRHandOffMessage{});
    const QVZRSingleInstance::Role role = m_options.singleInstance->start(handed, &answer);
    switch (role) {
    case QVZRSingleInstance::Role::Primary:
        if (!message) {
            qCWarning(lcApp).noquote() << error;
        } else if (message->kind == QVZRHandOffMessage::Kind::Open
                   || message->kind == QVZRHandOffMessage::Kind::SendTo
                   || message->kind == QVZRHandOffMessage::Kind::Settings) {
            // This start's own files and URLs (or settings request), once
            // start-up has ended.
            const QVZRHandOffMessage own = *message;
            connect(
                this, &QVZRAppDelegate::startUpFinished, this, [this, own] { handleHandOff(own); },
                Qt::SingleShotConnection);
        }
        return false;
    case QVZRSingleInstance::Role::HandedOver:
        if (!message) {
            qCWarning(lcApp).noquote() << error;
            answer = false;
        }
        QTimer::singleShot(0, this, [this, answer] { m_options.exit(answer ? 0 : 1); });
        return true;
    case QVZRSingleInstance::Role::NoAnswer: {
        QVZRApplication *application = QVZRApplication::shared();
        if (application)
            application->activateIgnoringOtherApps(true);
        const int button = runAlert(
            QVAlertRequest::Style::critical, QVZRShellString(QStringLiteral("_alreadyRunningAlertMessage")),
            QVZRShellString(QStringLiteral("_alreadyRunningAlertInfo")),
            {QStringLiteral("_alreadyRunningAlertFirstButton"), QStringLiteral("_alreadyRunningAlertSecondButton")});
        if (button == 1)
            return false;
        QTimer::singleShot(0, this, [this] { m_options.exit(1); });
        return true;
    }
    case QVZRSingleInstance::Role::TooLarge:
        // Running beside the instance that is there would be a second one.
        qCCritical(lcApp).noquote()
            << QStringLiteral("Zinnor is already running, and this start's %1 files and %2 URLs are more than can "
                              "be handed to it (at most %3 of each, %4 KiB in all): nothing was opened")
                   .arg(handed.files.size())
                   .arg(handed.urls.size())
                   .arg(QVZRHandOffMessage::maximumEntries)
                   .arg(QVZRHandOffMessage::maximumSize / 1024);
        QTimer::singleShot(0, this, [this] { m_options.exit(1); });
        return true;
    case QVZRSingleInstance::Role::Failed:
        qCWarning(lcApp) << "Running without the single-instance check";
        return false;
    }
    return false;
}

bool QVZRAppDelegate::applicationShouldTerminate()
{
    if (!QVZRConfiguration::isConfigurationInitialized() || !QVZRConfiguration::sharedConfiguration().hasChanges())
        return true;
    const int answer
        = runAlert(QVAlertRequest::Style::warning, QVZRShellString(QStringLiteral("_unsavedConfigurationAlertMessage")),
                   QVZRShellString(QStringLiteral("_unsavedConfigurationAlertInfo")),
                   {QStringLiteral("_unsavedConfigurationAlertFirstButton"),
                    QStringLiteral("_unsavedConfigurationAlertSecondButton"), QStringLiteral("Cancel")});
    if (answer == 0)
        return QVZRConfiguration::sharedConfiguration().save();
    return answer == 1;
}

void QVZRAppDelegate::applicationWillTerminate()
{
    if (std::exchange(m_terminating, true))
        return;
    QVUserDefaults::standardUserDefaults().setDouble(
        QVTimestamp::now().secondsSince2001(),
        QStringLiteral("LastTerminationTimestamp"));
}

void QVZRAppDelegate::terminate()
{
    if (!applicationShouldTerminate())
        return;
    applicationWillTerminate();
    m_options.exit(0);
}

void QVZRAppDelegate::terminateWithoutQuestions()
{
    bool saved = true;
    if (QVZRConfiguration::isConfigurationInitialized() && QVZRConfiguration::sharedConfiguration().hasChanges())
        saved = QVZRConfiguration::sharedConfiguration().save();
    // Nobody is there to ask: the lost changes are logged, and the exit code
    // tells whoever sent the signal.
    if (!saved)
        qCCritical(lcApp) << "Quitting without the unsaved index changes: the configuration could not be saved";
    applicationWillTerminate();
    m_options.exit(saved ? 0 : 1);
}

void QVZRAppDelegate::installTerminationSignalHandlers()
{
    int descriptors[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, descriptors) != 0)
        return;
    signalPipeWriteEnd() = descriptors[0];
    auto *notifier = new QSocketNotifier(descriptors[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier] {
        char byte = 0;
        [[maybe_unused]] const auto read = ::read(int(notifier->socket()), &byte, 1);
        notifier->setEnabled(false);
        qCInfo(lcApp) << "Quitting on signal" << int(byte);
        terminateWithoutQuestions();
    });
    struct sigaction action
    {
    };
    action.sa_handler = forwardSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
}

bool QVZRAppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows)
{
    Q_UNUSED(hasVisibleWindows)
    QVZRWindowManager::windowManager().showZinnorWindow();
    return false;
}

bool QVZRAppDelegate::openFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path) || !QFileInfo::exists(path)) {
            qCWarning(lcApp).noquote() << "Refused a file handed in that does not exist:" << path;
            return false;
        }
    }
    if (!m_readyToOpenFiles) {
        // The first batch waits for the end of start-up; any other is refused.
        if (m_holdingFiles)
            return false;
        m_holdingFiles = true;
        m_filenamesToOpen = paths;
        return true;
    }
    return performOpenFiles(paths);
}

bool QVZRAppDelegate::performOpenFiles(const QStringList &paths)
{
    QVZRComponentInstallation &installation = QVZRComponentInstallation::sharedInstance();
    if (installation.canInstallFilesAtPaths(paths)) {
        QVZRWindowManager::windowManager().preventShowingZinnorWindowWhenAppBecomesActive();
        return installation.installFilesAtPaths(paths);
    }
    QVZRApplicationWindowController &controller = QVZRApplicationWindowController::sharedInstance();
    controller.pastePaths(paths);
    controller.setShowsInstantSendIndication(true);
    QVZRWindowManager::windowManager().showZinnorWindow();
    return true;
}

bool QVZRAppDelegate::getURL(const QString &urlString)
{
    if (QVZRScripting::isCommandURLString(urlString)) {
        // From another program: outside data, and no window pops up for it.
        QVZRWindowManager::windowManager().preventShowingZinnorWindowWhenAppBecomesActive();
        return QVZRScripting::sharedInstance().openZinnorCommandURLString(urlString, false);
    }
    const QUrl url(urlString, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))) {
        return m_options.openURL(url);
    }
    qCWarning(lcApp).noquote() << "Refused a URL handed in:" << urlString.left(200);
    return false;
}

bool QVZRAppDelegate::handleHandOff(const QVZRHandOffMessage &message)
{
    if (message.kind == QVZRHandOffMessage::Kind::Reopen) {
        qCInfo(lcApp) << "Zinnor was started again: showing the main window";
        QVZRApplicationReopen::applicationShouldHandleReopen(
            QVZRWindowManager::windowManager().isZinnorWindowVisible());
        return true;
    }
    if (message.kind == QVZRHandOffMessage::Kind::SendTo)
        return sendToZinnor(message);
    if (message.kind == QVZRHandOffMessage::Kind::Settings) {
        qCInfo(lcApp).noquote() << "Showing the settings" << message.tab;
        QVZRSettingsController::sharedSettingsController().showTabWithIdentifier(message.tab);
        return true;
    }
    bool success = true;
    if (!message.files.isEmpty())
        success = openFiles(message.files);
    for (const QString &url : message.urls)
        success = getURL(url) && success;
    return success;
}

bool QVZRAppDelegate::sendToZinnor(const QVZRHandOffMessage &message)
{
    const std::shared_ptr<QVPasteboard> pasteboard = QVPasteboard::temporaryPasteboard();
    if (!message.files.isEmpty()) {
        // Checked again here: the files may have gone since they were sent.
        QStringList files;
        for (const QString &file : message.files) {
            if (QDir::isAbsolutePath(file) && QFileInfo::exists(file))
                files.append(file);
            else
                qCWarning(lcApp).noquote() << "Refused a file sent to Zinnor that does not exist:" << file;
        }
        if (files.isEmpty())
            return false;
        setPaths(*pasteboard, files);
        qCInfo(lcApp).noquote() << QStringLiteral("Received %1 files sent to Zinnor").arg(files.size());
    } else if (!message.text.isEmpty()) {
        setString(*pasteboard, message.text);
        // The text may be a secret: only its length is logged.
        qCInfo(lcApp).noquote()
            << QStringLiteral("Received a text of %1 characters sent to Zinnor").arg(message.text.size());
    } else {
        return false;
    }
    return QVZRApplicationWindowController::sharedInstance().sendToZinnor(pasteboard);
}

void QVZRAppDelegate::showZinnorHelp()
{
    QVZRHelpManager::showHelpWithAnchor();
}

void QVZRAppDelegate::tellOfDamagedSettings(const QString &setAsidePath, bool restored)
{
    QVUserNotification notification;
    notification.title = QVLocalizedString(QStringLiteral("Zinnor’s settings file was damaged"));
    notification.informativeText = QVStringWithFormat(
        restored ? QVLocalizedString(QStringLiteral("It was set aside as “%@”; the settings Zinnor last read or "
                                                    "saved whole took its place."))
                 : QVLocalizedString(QStringLiteral("It was set aside as “%@”; Zinnor goes on with its standard "
                                                    "settings.")),
        {setAsidePath});
    notification.identifier = QStringLiteral("DamagedSettingsFile");
    if (m_options.notifyUser)
        m_options.notifyUser(notification);
    else
        QVZRUserNotificationCenter::defaultUserNotificationCenter().deliverNotification(notification);
}

void QVZRAppDelegate::showWelcomeWindow()
{
    QVZRWelcomeWindow::sharedInstance().showWindow();
}

void QVZRAppDelegate::showOrvelle()
{
    // The editor beside this program; a running one comes forward.
    const QString path = QVZROrvellePath();
    if (!path.isEmpty())
        QVWorkspace::sharedWorkspace().launchApplication(path, false);
}

void QVZRAppDelegate::showConfigurationWindow()
{
    QVZRConfigurationManager::sharedInstance().openConfigurationWindow();
}

void QVZRAppDelegate::toggleIndexingProgress()
{
    QVZRIndexingCenter &center = QVZRIndexingCenter::defaultCenter();
    center.showProgressWindow(!center.progressWindowIsVisible());
}

QString QVZRAppDelegate::indexingProgressMenuTitle()
{
    return QVLocalizedStringFromTable(QVZRIndexingCenter::defaultCenter().progressWindowIsVisible()
                                          ? QStringLiteral("Hide Indexing Progress")
                                          : QStringLiteral("Show Indexing Progress"),
                                      QStringLiteral("MainMenu"));
}

void QVZRAppDelegate::showSoftwareUpdateSettings()
{
    QVZRSettingsController::sharedSettingsController().showTabWithIdentifier(QStringLiteral("update"));
}

void QVZRAppDelegate::showSettings()
{
    QVZRSettingsController::sharedSettingsController().showTabWithIdentifier(QString());
}

void QVZRAppDelegate::showStatistics()
{
    ZRStatisticsWindowController::sharedInstance()->showWindow();
}

void QVZRAppDelegate::updateIndexForAllRules()
{
    if (QVZRConfiguration::isConfigurationInitialized())
        QVZRConfiguration::sharedConfiguration().updateIndexForAllRules();
}

void QVZRAppDelegate::openLocalizedPage(const QUrl &url)
{
    QString string = url.toString();
    const QStringList languages = QLocale().uiLanguages();
    if (!languages.isEmpty()
        && (languages.first().startsWith(QLatin1String("de")) || languages.first() == QLatin1String("German")))
        string.replace(QStringLiteral(".html"), QStringLiteral("-de.html"));
    QVWorkspace::sharedWorkspace().openURLString(string);
    QVZRWindowManager::windowManager().hideZinnorWindow();
}

void QVZRAppDelegate::openProductPage()
{
    openLocalizedPage(productPageURL());
}

void QVZRAppDelegate::openReleaseNotesPage()
{
    openLocalizedPage(releaseNotesPageURL());
}

void QVZRAppDelegate::feedbackAndSupport()
{
    const int answer
        = runAlert(QVAlertRequest::Style::informational, QVZRShellString(QStringLiteral("_feedbackAlertMessage")),
                   QVZRShellString(QStringLiteral("_feedbackAlertInfo")),
                   {QStringLiteral("OK"), QStringLiteral("_feedbackAlertAlternateButton"), QStringLiteral("Cancel")});
    QUrl url = supportPageURL();
    if (answer == 0) {
        const auto bundle = QVBundle::resourceBundle();
        url.setQuery(
            QVStringWithFormat(QStringLiteral("osversion=%@&version=%@.v%@&cpu=%@"),
                               {QVOperatingSystemVersionString(), bundleVersion(),
                                bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString(),
                                QVProcessorArchitectureName()}));
    } else if (answer != 1) {
        return;
    }
    openLocalizedPage(url);
}

void QVZRAppDelegate::checkForUpdate()
{
    if (m_softwareUpdateManager)
        m_softwareUpdateManager->checkForUpdate(true);
}

void QVZRAppDelegate::openSoftwareUpdateSettings()
{
    showSoftwareUpdateSettings();
}

} // namespace zinnor

#include "moc_QVZRAppDelegate.cpp"
