#include "QVZRStart.h"

#include "QVAlertPresenters.h"
#include "QVAppearance.h"
#include "QVBundle.h"
#include "QVCrashRecord.h"
#include "QVFileBrowserServices.h"
#include "QVFontConfigurationWarmUp.h"
#include "QVHotKeyCenter.h"
#include "QVIconTheme.h"
#include "QVLayerShellWindow.h"
#include "QVLoginItem.h"
#include "QVMainLoopStepBudget.h"
#include "QVRelaunch.h"
#include "QVSUDriver.h"
#include "QVSUInstallationTarget.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVServiceConnection.h"
#include "QVUserDefaults.h"
#include "QVWaylandDrawing.h"
#include "QVZRAbbreviationSearch.h"
#include "QVZRAboutPanel.h"
#include "QVZRActions.h"
#include "QVZRAppDelegate.h"
#include "QVZRApplication.h"
#include "QVZRApplicationMenu.h"
#include "QVZRApplicationSupport.h"
#include "QVZRClipboard.h"
#include "QVZRClipboardHistory.h"
#include "QVZRClipboardHistoryAction.h"
#include "QVZRClipboardHistoryActions.h"
#include "QVZRCommandURLScripting.h"
#include "QVZRComponentInstallation.h"
#include "QVZRComponentInstallationController.h"
#include "QVZRComponentInstallationWindow.h"
#include "QVZRConfiguration.h"
#include "QVZRConfigurationManager.h"
#include "QVZREjectAction.h"
#include "QVZREjectActions.h"
#include "QVZRExtensionManager.h"
#include "QVZRHotkey.h"
#include "QVZRIndexInspector.h"
#include "QVZRIndexWindowManager.h"
#include "QVZRIndexingEngine.h"
#include "QVZRInputAreaView.h"
#include "QVZRInstalledThemeLookup.h"
#include "QVZRItemFactories.h"
#include "QVZRItemStore.h"
#include "QVZRLargeTypeDisplay.h"
#include "QVZRMainScriptingWindow.h"
#include "QVZRMainWindowController.h"
#include "QVZRMainWindowManager.h"
#include "QVZRPreferencesMigration.h"
#include "QVZRProcessItem.h"
#include "QVZRProcessItems.h"
#include "QVZRQuenmarkServiceConnection.h"
#include "QVZRScriptingBusService.h"
#include "QVZRSettingsWindowController.h"
#include "QVZRSharingServiceActions.h"
#include "QVZRSingleInstance.h"
#include "QVZRStartUpTimeline.h"
#include "QVZRStatusIcon.h"
#include "QVZRTagAction.h"
#include "QVZRTagActions.h"
#include "QVZRTextInputHandlers.h"
#include "QVZRTheme.h"
#include "QVZRThemeItem.h"
#include "QVZRThemeRowDrawing.h"
#include "QVZRThemesRule.h"
#include "QVZRThemesScanner.h"
#include "QVZRWelcomeWindowController.h"
#include "QVZRWindow.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace zinnor {

namespace {

// Component files handed to Zinnor go to the installation window.
class ComponentInstallation : public QVZRComponentInstallation
{
public:
    bool canInstallFilesAtPaths(const QStringList &paths) const override
    {
        return QVZRComponentInstallationWindow::canInstallFilesAtPaths(paths);
    }
    bool installFilesAtPaths(const QStringList &paths) override
    {
        return QVZRComponentInstallationWindow::sharedInstance().installFilesAtPaths(paths);
    }
};

// "zinnor --version": the version, and where this program finds its
// resources and helpers (as it does when it runs: beside its bin/ folder).
// Ends with 1, saying what is missing, when they are not there.
int printVersion()
{
    const QString resources = QVBundle::resourceBundle()->bundlePath();
    const QVariantMap info = QVBundle::resourceBundle()->infoDictionary();
    const QString version = info.value(QStringLiteral("CFBundleShortVersionString")).toString();
    if (version.isEmpty()) {
        std::fprintf(stderr, "zinnor: no resources at %s (it has no Info.plist naming a version)\n", qPrintable(resources));
        return 1;
    }
    std::printf("Zinnor %s (%s)\n", qPrintable(version),
                qPrintable(info.value(QStringLiteral("CFBundleVersion")).toString()));
    std::printf("program: %s\n", qPrintable(QCoreApplication::applicationFilePath()));
    std::printf("resources: %s\n", qPrintable(resources));
    const QString helpers = QVServiceConnection::helperFolder();
    std::printf("helpers: %s\n", qPrintable(helpers));
    const QVSUInstallationTarget target = QVSUInstallationTarget::inspect(QCoreApplication::applicationFilePath());
    const QString updates = target.isInstallableInPlace() ? QStringLiteral("installed in place")
        : target.isManaged() ? QStringLiteral("left to the package manager (%1)").arg(target.reason())
                             : QStringLiteral("offered as a download (%1)").arg(target.reason());
    std::printf("updates: %s\n", qPrintable(updates));
    int status = 0;
    for (const QString &helper : {QStringLiteral("quenmark"), QStringLiteral("glimsett")}) {
        const QFileInfo program(helpers + u'/' + helper);
        if (!program.isFile() || !program.isExecutable()) {
            std::fprintf(stderr, "zinnor: the helper %s is missing\n", qPrintable(program.filePath()));
            status = 1;
        }
    }
    return status;
}

// Requests that a program answers at once and ends, before it would start as
// the launcher: they touch no settings, start no instance and need no
// display. "--start-at-login" writes the entry that starts this program when
// the user logs in (the installer points an existing entry at the installed
// program with it), "--no-start-at-login" removes it. Nothing for any other
// start.
std::optional<int> answerCommandLineRequest(int argc, char **argv)
{
    if (argc != 2)
        return std::nullopt;
    const QByteArray request(argv[1]);
    if (request != "--version" && request != "--start-at-login" && request != "--no-start-at-login")
        return std::nullopt;
    QCoreApplication application(argc, argv);
    if (request == "--version")
        return printVersion();
    QVError error;
    if (!QVLoginItem::shared().setEnabled(request == "--start-at-login", &error)) {
        std::fprintf(stderr, "zinnor: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    return 0;
}

} // namespace

int QVZRStartApplication(int argc, char **argv, const std::function<void()> &started)
{
    QVZRStartUpTimeline::begin();
    QVZRStartUpTimeline::mark(QStringLiteral("main"));
    // Every line printed goes out at once, also to a pipe or a file, as it
    // does on a terminal: whoever reads it sees the start as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const std::optional<int> status = answerCommandLineRequest(argc, argv))
        return *status;
    const QVFontConfigurationWarmUp fonts;

    // Earlier generations' preference files take their present form before
    // anything reads a user default.
    QVZRMigratePreferenceFiles(QVZRPreferencesFolder());
    QVZRStartUpTimeline::mark(QStringLiteral("preference files migrated"));

    // Without any display Qt would abort; start without a window instead and
    // say so, so the program stays usable from a plain terminal.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fprintf(stderr, "No display found: starting without a window.\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The stored settings are checked (while the application starts) against the installed themes, so a
    // deleted theme falls back to the default one and a present one is kept.
    QVZRThemeLookup::setSharedLookup(std::make_shared<QVZRInstalledThemeLookup>());
    QVLayerShellWindow::prepareApplication();
    QVWaylandDrawing::prepareApplication();
    QVZRApplication app(argc, argv);
    QVWaylandDrawing::settleAfterApplication();
    QVZRStartUpTimeline::mark(QStringLiteral("application object made"));
    // A crash of this run is recorded for the next one's checks; what the
    // last run left is taken now.
    QVCrashRecord::install();
    // The work done in steps while the index loads keeps within each pass of
    // the loop what the window's own work (drawing, a keystroke's search) left.
    QVMainLoopStepBudget::followPasses();
    // The libraries' alerts appear as alerts from now on. On a platform
    // without a screen nobody could answer them: they stay logged and unconfirmed.
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        QVInstallAlertPresenters();
    // Path wells show their files in the desktop's file manager.
    QVInstallFileBrowserRevealHandlers();
    // Under a bare window manager items would otherwise show no icons.
    QVIconTheme::useInstalledThemeForMissingIcons();
    // The desktop's light or dark appearance is asked without waiting; the
    // stock widgets take its palette when the answer comes.
    QVAppearance::matchStandardPalette(QVAppearance::shared());
    const auto bundle = QVBundle::resourceBundle();
    const QString name = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    const QString version = bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString")).toString();
    QApplication::setApplicationName(name.isEmpty() ? QStringLiteral("Zinnor") : name);
    QApplication::setApplicationVersion(version.isEmpty() ? QStringLiteral(ZINNOR_VERSION) : version);

    // The item model makes path items through the factories.
    QVZRItemFactories::install();
    // Items make their text input handlers (and the calculator) from here on.
    QVZRInstallTextInputHandlers();
    // Snippet items and the Add Snippet action are made by class name from
    // here on.
    QVZRClipboard::registerClasses();
    // The window lists the history through the built-in action.
    QVZRClipboardHistoryAction::setSharedInstance(QVZRClipboardHistoryListAction::sharedInstance());
    // The window's running-applications list and send-to list the process
    // items.
    QVZRProcessItems::setProvider(&QVZRProcessItem::userProcessItemsSortedByActivation);
    // Large Type requests show the shared panel.
    QVZRLargeType::setSharedInstance(std::make_shared<QVZRLargeTypeDisplay>());
    // The result list and the input area draw icons, tags and badges in the
    // theme's style.
    QVZRThemeDrawing::setSharedInstance(std::make_shared<QVZRThemeRowDrawing>());
    QVZRStartUpTimeline::mark(QStringLiteral("item classes and drawing installed"));

    QVZRSingleInstance singleInstance;
    QVZRAppDelegate::Options options;
    options.arguments = QApplication::arguments().mid(1);
    options.singleInstance = &singleInstance;
    options.installIndexingEngine = [] {
        QVZRInstallIndexingEngine();
        // The actions rule scans action bundles with the actions' own scanner.
        QVZRActions::install();
        QVZRQuenmarkConnection::setConnectionMaker(&QVZRQuenmarkServiceConnection::make);
        // The window's Remove Tag command runs the tag actions.
        QVZRTagAction::setActionMaker(
            [](const std::shared_ptr<QVZRObject> &parent, qint64 kind, const QStringList &tagNames) {
                return std::static_pointer_cast<QVZRItem>(
                    QVZRBuiltInTagAction::tagActionWithParent(parent, quint64(kind), tagNames, true));
            });
        // Texts handed to share services as files do not outlive a run.
        QVZRSharingServiceAction::removeTemporaryFiles();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, &QVZRSharingServiceAction::removeTemporaryFiles);
        // The window's Eject command ejects what the disk service can.
        QVZREjectAction::setEjectablePathsFinder(&QVZRBuiltInEjectAction::ejectablePathsFromPaths);
        // The themes rule lists the installed themes.
        QVZRThemesScanner::install();
    };
    // Actions that were in use before approvals guarded them keep running.
    options.configurationLoaded = [] { QVZRActions::approveActionsOfEarlierVersions(); };
    options.loadIndexBehindWindow = true;
    // The application menu's commands go to the delegate, made below.
    QVZRAppDelegate *menuTarget = nullptr;
    options.installWindowManager = [&menuTarget] {
        // The stored clipboard history is read on a pool thread while the
        // window, the index configuration and the engine are made.
        QVZRClipboard::beginReadingHistory();
        QVZRMainWindowController::install();
        QVZRMainWindowManager::installWindowManager();
        // Command URLs and the session bus's scripting commands (offered on
        // the bus at the end of the start) drive it.
        QVZRMainScriptingWindow::install();
        QVZRCommandURLScripting::install();
        // Component files handed in ask in the installation window.
        QVZRComponentInstallationWindow::install();
        QVZRComponentInstallation::setSharedInstance(std::make_shared<ComponentInstallation>());
        QVZRComponentInstallationController::setThemeLookup(
            [](const QString &identifier) -> std::optional<QVZRComponentInstallationController::InstalledTheme> {
                const std::shared_ptr<QVZRThemesRule> rule = QVZRIndexingRule::firstExistingRule<QVZRThemesRule>();
                if (!rule)
                    return std::nullopt;
                for (const std::shared_ptr<QVZRItem> &item : rule->items()) {
                    const auto themeItem = std::dynamic_pointer_cast<QVZRThemeItem>(item);
                    if (themeItem && themeItem->theme() && themeItem->theme()->identifier() == identifier)
                        return QVZRComponentInstallationController::InstalledTheme{
                            themeItem->theme()->version(), themeItem->theme()->origin() == QVZRTheme::UserOrigin};
                }
                return std::nullopt;
            });
        QVZRStartUpTimeline::mark(QStringLiteral("main window made"));
        if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController()) {
            if (menuTarget) {
                QVZRApplicationMenu::populate(controller->window().inputAreaView()->zinnorMenu(), *menuTarget);
                QVZRApplicationMenu::addKeys(&controller->window(), *menuTarget);
            }
            controller->registerHotKeys(QVHotKeyCenter::defaultCenter());
            // The index follows the window.
            controller->abbreviationSearch().setWaitsForIndex(true);
        }
        QVZRStartUpTimeline::mark(QStringLiteral("hot keys registered"));
    };
    options.prepareWindow = [] {
        if (QVZRMainWindowController *controller = QVZRMainWindowController::sharedController()) {
            controller->window().prepareFirstShow();
            QVZRStartUpTimeline::mark(QStringLiteral("main window prepared"));
        }
    };
    options.installClipboardHistory = [] {
        // The clipboard history starts sampling, after the configuration is
        // loaded (its stored entries stand for items of the configuration's
        // store) and only in the instance that stays. The main window's
        // controller, made before it, answered the inert history's hot keys
        // until now: it answers this one's.
        QVZRClipboardHistory &inert = QVZRClipboardHistory::clipboardHistory();
        QVZRClipboardHistoryHotKeyResponder *responder = inert.hotKeyResponder();
        inert.setHotKeyResponder(nullptr);
        QVZRClipboard::installHistory();
        QVZRClipboardHistory::clipboardHistory().setHotKeyResponder(responder);
        QVZRStartUpTimeline::mark(QStringLiteral("clipboard history loaded"));
    };
    options.whenClipboardHistoryReadable = [](QObject *context, std::function<void()> then) {
        QVZRStartUpTimeline::mark(QStringLiteral("clipboard history loading"));
        QVZRClipboard::whenHistoryRead(context, std::move(then));
    };
    options.checkHotKeyConflict = [] { QVZRHotkey::checkSpotlightHotKeyConflictForWindow(nullptr); };
    // The software update replaces the shell's inert manager. After it has
    // put a new version in place, the new program starts only once this one
    // has ended (else it would find this instance running and hand over to
    // it); after an installer that succeeded, Zinnor quits as usual.
    QVSUSoftwareUpdateFactory::install();
    QVSUDriver::setApplicationHooks({.terminateAndLaunch = &QVTerminateAndLaunchApplication,
                                     .terminate = [] { QCoreApplication::quit(); }});
    // Show in Index, the debug options and the menus open the index window.
    QVZRIndexWindowManager::install();
    QVZRAppDelegate delegate(std::move(options));
    menuTarget = &delegate;
    // The settings window and the about panel answer the menu, the command
    // URLs and "zinnor --settings".
    QVZRSettingsWindowController::install();
    QVZRWelcomeWindowController::install();
    QVZRWelcomeWindowController::setApplicationQuitHandler([&app] { app.askAndQuit(); });
    QVZRSettingsWindowController::setCheckForUpdateHandler([&delegate] { delegate.checkForUpdate(); });
    QVZRIndexInspector::setExportHandler([](const QVariantList &items, QWidget *window) {
        QVZRExtensionManager::sharedInstance().exportExtensionItems(items, window);
    });
    QVZRAboutPanel::setActions({.openProductPage = [&delegate] { delegate.openProductPage(); },
                                .feedbackAndSupport = [&delegate] { delegate.feedbackAndSupport(); }});
    delegate.installTerminationSignalHandlers();
    app.setTerminationHandler([&delegate] { delegate.terminate(); });
    QObject::connect(&app, &QApplication::aboutToQuit, &delegate, [&delegate] {
        if (delegate.isLaunchFinished())
            delegate.applicationWillTerminate();
    });
    // The status icon follows its setting from the end of the start-up on.
    std::unique_ptr<QVZRStatusIcon> statusIcon;
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, &delegate,
                     [&statusIcon, &delegate] { statusIcon = std::make_unique<QVZRStatusIcon>(delegate); });
    // The scripting commands are offered on the session bus once the start
    // is done: taking the bus name is a round trip to the bus daemon that the
    // window and its hot key do not wait for.
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, &delegate,
                     [] { QVZRScriptingBusService::install(); });
    QObject::connect(&delegate, &QVZRAppDelegate::startUpFinished, [&singleInstance, started] {
        std::printf("%s %s\n", qPrintable(QApplication::applicationName()),
                    qPrintable(QApplication::applicationVersion()));
        std::printf(
            "support folder: %s\n",
            qPrintable(QDir::toNativeSeparators(QVZRApplicationSupport::sharedInstance().applicationSupportFolder())));
        std::printf("settings: %s\n", qPrintable(QVUserDefaults::standardUserDefaults().filePath()));
        std::printf("instance: %s\n", qPrintable(singleInstance.socketPath()));
        std::fflush(stdout);
        if (started)
            started();
    });
    delegate.applicationWillFinishLaunching();
    delegate.applicationDidFinishLaunching();
    const int status = QApplication::exec();
    statusIcon.reset();
    QVZRMainWindowManager::uninstallWindowManager();
    // Windows that shared instances keep (the Large Type panel, the index
    // windows) go while the application is still there: destroyed at exit,
    // after it, a window would use the application that is gone.
    QVZRLargeType::setSharedInstance(nullptr);
    QVZRConfigurationManager::setSharedInstance(nullptr);
    // The shared item store (the configuration) is let go while the tables
    // its objects read on release are still there; at exit their order is
    // not ours to choose. It goes while the application is still there:
    // its path observers end their file system streams on the thread that
    // runs them, and without an application that thread runs nothing more.
    QVZRClipboard::dropHistoryRead();
    QVZRItemStore::setSharedStore(nullptr);
    QVZRConfiguration::releaseSharedConfiguration();
    return status;
}

} // namespace zinnor
