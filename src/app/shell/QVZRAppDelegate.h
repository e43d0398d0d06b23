// The start-up and termination of zinnor. One pass of the event loop after
// the application object exists, start-up runs in a fixed order: the Quit
// key equivalent, the Trash check, the check for a running instance (which
// takes over this start's files and URLs; see QVZRSingleInstance), the debug
// options, the welcome, the search tables, the habits, the main window with
// its hot keys; then, behind the window (in passes of the event loop of
// their own in the program), the indexing engine and the index
// configuration, the clipboard history, the hot-key conflict check, the software update, the
// plain-text types; then files handed in are opened. Files that arrive
// before that are held (the first batch) or refused (any further batch).
//
// A start with "--send-to" sends its files, or the text on its standard
// input, to Zinnor (the running one, or itself once started): they become
// the selection as with instant send. When nothing is left to send it exits
// at once with status 1 (2 for text that is not UTF-8), showing nothing.
//
// It also performs what other programs hand in: "x-zinnor:" command URLs
// (as outside data, never local, without showing the window), web and mail
// URLs through the desktop, nothing else; and the application menu's
// actions. Quitting asks about unsaved index changes, except when a signal
// (SIGTERM, SIGINT, SIGHUP) asks to quit: the changes are saved. The time
// of quitting is stored as "LastTerminationTimestamp".
//
// main() makes one; tests make their own with their options. Main thread only.
#pragma once

#include "QVSUUpdateManager.h"
#include "QVZRHandOffMessage.h"

#include "QVUserNotification.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace zinnor {

class QVZRInitialConfiguration;
class QVZRMainLoopWatchdog;
class QVZRSingleInstance;

class QVZRAppDelegate : public QObject, public QVSUReminder::Delegate
{
    Q_OBJECT
public:
    struct Options
    {
        // The install tree (bin/.., the "bundle"); the executable's by default.
        QString bundlePath;
        // This start's files and URLs (program name excluded) and the folder
        // relative paths are taken from.
        QStringList arguments;
        QString workingFolder;
        // The single-instance server; none: no check.
        QVZRSingleInstance *singleInstance = nullptr;
        // Starts the indexing engine before the configuration loads.
        std::function<void()> installIndexingEngine;
        // Called once the index configuration is loaded (or made).
        std::function<void()> configurationLoaded;
        // Quits the program with the exit code.
        std::function<void(int exitCode)> exit;
        // Opens a web or mail URL with the desktop; whether it was opened.
        std::function<bool(const QUrl &url)> openURL;
        // Seconds since the user logged in.
        std::function<double()> timeIntervalSinceLogin;
        // Makes the main window with its manager and controller and
        // registers its hot keys (before the shared window manager is asked
        // for, and before the index configuration loads); none: the inert
        // manager.
        std::function<void()> installWindowManager;
        // Draws ahead what the main window's first show draws (its fonts,
        // icons and background), in a pass of its own after the index
        // configuration.
        std::function<void()> prepareWindow;
        // Starts the clipboard history (after the index configuration).
        std::function<void()> installClipboardHistory;
        // Calls `then` on the context's thread, in a pass of its own, once
        // what installClipboardHistory needs has been read off the main
        // thread; none: in the next pass.
        std::function<void(QObject *context, std::function<void()> then)> whenClipboardHistoryReadable;
        // The index configuration, the clipboard history and the rest of the
        // start-up follow the main window in passes of the event loop of
        // their own, so that the hot key shows the window while they load;
        // false: all in runStartUp() (tests that look at what it made).
        bool loadIndexBehindWindow = false;
        // The hot-key conflict check with the desktop's launcher.
        std::function<void()> checkHotKeyConflict;
        // Reads a "--send-to" start's text (standard input by default).
        QVZRHandOffMessage::InputReader readStandardInput;
        // Shows a notification on the desktop; none: the desktop's
        // notification server.
        std::function<void(const QVUserNotification &notification)> notifyUser;
    };

    // The maker's pages and update feed.
    static QUrl productPageURL();
    static QUrl releaseNotesPageURL();
    static QUrl supportPageURL();
    static QUrl updateFeedURL();

    explicit QVZRAppDelegate(Options options, QObject *parent = nullptr);
    ~QVZRAppDelegate() override;

    void applicationWillFinishLaunching();
    // Schedules the start-up for the next pass of the event loop.
    void applicationDidFinishLaunching();
    // The start-up itself (also for tests, at once); whether it went on to
    // the main window (and, unless the index loads behind the window, to its
    // end). startUpFinished() tells when it has ended.
    bool runStartUp();

    // Whether quitting may go on (asks about unsaved index changes).
    bool applicationShouldTerminate();
    // Stores the time of quitting (once).
    void applicationWillTerminate();
    // The Quit command after the application object's question.
    void terminate();
    // A signal asked to quit: unsaved index changes are saved, nothing is asked;
    // a failed save is logged and makes the exit code 1.
    void terminateWithoutQuestions();

    // Shows the main window; answers false as the desktop expects.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Files handed in; whether they were (or will be) opened.
    bool openFiles(const QStringList &paths);
    // A URL handed in; whether it was performed or opened.
    bool getURL(const QString &urlString);
    // A message of a second start; its answer.
    bool handleHandOff(const QVZRHandOffMessage &message);
    // Files or text sent to Zinnor; whether the main window took them.
    bool sendToZinnor(const QVZRHandOffMessage &message);

    bool isLaunchFinished() const { return m_launchFinished; }
    bool isReadyToOpenFiles() const { return m_readyToOpenFiles; }
    QStringList heldFiles() const { return m_filenamesToOpen; }
    QVSUUpdateManager *softwareUpdateManager() const { return m_softwareUpdateManager.get(); }

    // The application menu's actions.
    void showZinnorHelp();
    void showWelcomeWindow();
    void showOrvelle();
    void showConfigurationWindow();
    void toggleIndexingProgress();
    void showSoftwareUpdateSettings();
    void showSettings();
    void showStatistics();
    void updateIndexForAllRules();
    void openProductPage();
    void openReleaseNotesPage();
    void feedbackAndSupport();
    void checkForUpdate();
    // The indexing-progress item's title for the progress window's state.
    static QString indexingProgressMenuTitle();

    void openSoftwareUpdateSettings() override;

    // Installs handlers of SIGTERM, SIGINT and SIGHUP that quit through
    // terminateWithoutQuestions() on the event loop.
    void installTerminationSignalHandlers();

signals:
    // Start-up stopped early (Trash, another instance) or ran to its end.
    void startUpStopped();
    void startUpFinished();

private:
    // Tells the user that a damaged settings file was set aside, and what
    // took its place.
    void tellOfDamagedSettings(const QString &setAsidePath, bool restored);
    bool zinnorAlreadyRunning();
    void loadIndex(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration, bool didSkip);
    void installClipboardHistory();
    void afterPendingInput(std::function<void()> work);
    void installIndexingEngine();
    void loadIndexConfiguration(const std::shared_ptr<QVZRInitialConfiguration> &initialConfiguration, bool didSkip);
    void finishStartUp();
    void noteFirstIndexingInTimeline();
    void loadInitialConfiguration();
    bool performOpenFiles(const QStringList &paths);
    void openLocalizedPage(const QUrl &url);

    Options m_options;
    std::unique_ptr<QVSUReminder> m_softwareUpdateReminder;
    bool m_readyToOpenFiles = false;
    bool m_launchFinished = false;
    QStringList m_filenamesToOpen;
    bool m_holdingFiles = false;
    bool m_terminating = false;
    std::unique_ptr<QVSUUpdateManager> m_softwareUpdateManager;
    // With the debug options on: the main loop's longest steps while indexing.
    std::unique_ptr<QVZRMainLoopWatchdog> m_mainLoopWatchdog;
};

} // namespace zinnor
