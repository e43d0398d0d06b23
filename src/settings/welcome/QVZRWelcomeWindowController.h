// The welcome window: once per launch, before the index configuration
// exists, it decides whether to take a new user through the first-run
// choices (which hot key, which folders and sources to index, the clipboard
// history), to show the getting-started pages to an earlier user who has not
// seen this welcome yet, or to do nothing (welcome()). The first-run choices
// run modally: a nested event loop before the main window exists, ended
// (stopped) one second after the user leaves the clipboard page with Done,
// or (aborted) when the user closes the window and skips. Done also starts
// Zinnor at login from then on, which the completed page's box takes back.
// The same window shows the getting-started pages on demand (the
// application menu's "Welcome…"), after a greeting that leads on to them.
//
// The application's start-up installs it as the shared QVZRWelcomeWindow
// (install()). On a platform without a screen (offscreen) nobody could
// answer it: there is no welcome, and the log says so. Its texts come from
// the string table "Welcome". Main thread only.
#pragma once

#include "QVHotKeyTextFieldDelegate.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QEventLoop;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QWidget;

namespace zinnor {

class QVHotKeyTextField;
class QVZRInitialConfiguration;
class QVZRReriZazerRequirementsController;
class QVZRTourView;

class QVZRWelcomeWindowController : public QObject, public QVHotKeyTextFieldDelegate
{
    Q_OBJECT
public:
    static QString localizationTable() { return QStringLiteral("Welcome"); }
    // The welcome version the user has seen (user default, not registered)
    // and the version of this welcome.
    static QString versionKey() { return QStringLiteral("WelcomeWindowVersion"); }
    static constexpr qint64 currentVersion = 2;
    // How long after Done the modal run ends (the completed page shows meanwhile).
    static constexpr int stopDelayMs = 1000;
    // How often the hot-key page looks again for a conflicting desktop shortcut.
    static constexpr int conflictCheckIntervalMs = 2000;
    // The page identifiers of the first-run choices, in order.
    static QStringList pageIdentifiers();

    // Installs the shared QVZRWelcomeWindow that runs this window.
    static void install();

    // The welcome decision: the first-run choices to use (null for none),
    // and in skipped whether the user skipped them.
    static std::shared_ptr<QVZRInitialConfiguration> welcome(bool *skipped);

    static QVZRWelcomeWindowController &sharedInstance();
    static QVZRWelcomeWindowController *existingInstance();
    static bool isVisible();
    static bool isShowingInitialConfiguration();

    // A folder whose factory rule the user may keep (one box each).
    struct FolderChoice
    {
        QString path;
        QString title;
    };
    // The factory folder rules besides the home folder's, of folders that exist.
    static QList<FolderChoice> factoryFolderChoices();
    // The sources (contacts, calendars, reminders, cloud documents, tags)
    // whose rule kinds are registered and available here, by rule class name.
    static QStringList availableSourceRuleClasses();

    ~QVZRWelcomeWindowController() override;

    QWidget *window() const { return m_window; }
    bool isRunningModal() const { return m_runningModal; }

    // Opens the getting-started pages without blocking.
    void showWindow();
    // Runs the first-run choices modally; their result (null when aborted,
    // with skipped set).
    std::shared_ptr<QVZRInitialConfiguration> runModalForInitialConfiguration(bool *skipped);
    // The choices as the pages show them now.
    std::shared_ptr<QVZRInitialConfiguration> initialConfiguration() const;

    // The Quit command in the window: during the modal run it asks first.
    void askAndQuit();

    // Navigation.
    void goForward();
    void goBack();
    QString currentPageIdentifier() const;
    // Whether the getting-started half shows (its welcome page or the tour),
    // and whether the tour's pages show.
    bool isShowingTour() const;
    bool isShowingTourPages() const;
    // The getting-started welcome page's button that goes on to the tour.
    QPushButton *gettingStartedWelcomeButton() const { return m_gettingStartedWelcomeButton; }

    // The controls tests look at.
    QPushButton *backButton() const { return m_backButton; }
    QPushButton *forwardButton() const { return m_forwardButton; }
    QVHotKeyTextField *hotKeyTextField() const { return m_hotKeyField; }
    QWidget *hotKeyConflictWarningBox() const { return m_hotKeyWarningBox; }
    QLabel *hotKeyConflictWarningTextField() const { return m_hotKeyWarningText; }
    QCheckBox *folderCheckbox(const QString &path) const;
    QCheckBox *sourceCheckbox(const QString &ruleClass) const;
    QPushButton *reriZazerWarningButton() const { return m_reriZazerWarningButton; }
    // The completed page's "Start Zinnor at login" (Done turns it on).
    QCheckBox *startAtLoginCheckbox() const { return m_startAtLoginCheckbox; }
    // Whether ReriZazer can work here; the clipboard page follows its changes.
    QVZRReriZazerRequirementsController *reriZazerRequirementsController() const { return m_reriZazerRequirements; }
    QVZRTourView *tourView() const { return m_tourView; }
    bool hasHotKeyConflict() const { return m_hasHotKeyConflict; }

    // QVHotKeyTextFieldDelegate
    bool hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &field) override;
    bool hotKeyTextFieldShouldRunConflictAlertForShortcut(QVHotKeyTextField &field,
                                                          const QVKeyboardShortcut &shortcut) override;

    // Whether the platform can show the welcome (tests replace the answer).
    static void setPlatformCanShowWindowsForTesting(std::function<bool()> canShow);
    // What Quit does outside the modal run (the application's Quit command).
    static void setApplicationQuitHandler(std::function<void()> quit);
    // Whether Quit was confirmed during the modal run: the start-up that
    // waited for it then ends the program.
    static bool quitRequested();
    static void setQuitRequestedForTesting(bool requested);
    // How a new window's ReriZazer requirements ask for accessibility
    // (null: the system's answer).
    static void setAccessibilityTrustCheckForTesting(std::function<bool()> trustCheck);

    // The explanation of what ReriZazer needs, as a sheet on the window.
    void showAccessibilityAlert();
    bool didShowAccessibilityAlert() const { return m_didShowAccessibilityAlert; }

signals:
    // The modal run is about to end with the choices of the pages.
    void modalRunStopped();

private:
    explicit QVZRWelcomeWindowController(bool startWithTour);
    friend class QVZRWelcomeWindowWidget;

    void buildWindow();
    QWidget *buildHotKeyPage();
    QWidget *buildSourcesPage();
    QWidget *buildClipboardPage();
    QWidget *buildCompletedPage();
    QWidget *buildGettingStarted();
    void selectPage(int index);
    void pageWillChange(int from, int to);
    void updateNavigationButtons();
    void updateHasHotKeyConflict();
    void beginHotKeyConflictAlert();
    void updateReriZazerWarning();
    void sourceCheckboxClicked(const QString &ruleClass, bool on);
    void showAccessWarning(const QString &ruleClass);
    // Writes or removes the entry that starts Zinnor at login; the box then
    // shows what is.
    void setStartsAtLogin(bool on);
    void showTour();
    void showGettingStartedTab(QWidget *page);
    // Whether closing may go on now (asks first on a first-run page).
    bool windowShouldClose();
    void windowWillClose();
    void stopModal();

    QPointer<QWidget> m_window;
    QStackedWidget *m_container = nullptr;
    QWidget *m_initialConfigurationTab = nullptr;
    QWidget *m_gettingStartedTab = nullptr;
    QStackedWidget *m_gettingStartedTabView = nullptr;
    QWidget *m_gettingStartedWelcomeTab = nullptr;
    QWidget *m_gettingStartedTourTab = nullptr;
    QPushButton *m_gettingStartedWelcomeButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_backButton = nullptr;
    QPushButton *m_forwardButton = nullptr;
    QVHotKeyTextField *m_hotKeyField = nullptr;
    QWidget *m_hotKeyWarningBox = nullptr;
    QLabel *m_hotKeyWarningText = nullptr;
    QList<std::pair<QString, QCheckBox *>> m_folderBoxes;
    QList<std::pair<QString, QCheckBox *>> m_sourceBoxes;
    QList<std::pair<QString, QPushButton *>> m_sourceWarnings;
    QPushButton *m_reriZazerWarningButton = nullptr;
    QCheckBox *m_startAtLoginCheckbox = nullptr;
    QVZRReriZazerRequirementsController *m_reriZazerRequirements = nullptr;
    QVZRTourView *m_tourView = nullptr;
    QTimer *m_conflictTimer = nullptr;
    QMetaObject::Connection m_hotKeyObservation;
    QList<QMetaObject::Connection> m_clipboardObservations;
    QEventLoop *m_modalLoop = nullptr;
    bool m_runningModal = false;
    bool m_stopped = false;
    bool m_startWithTour = false;
    bool m_hasHotKeyConflict = false;
    bool m_didShowHotkeyAlert = false;
    bool m_didShowAccessibilityAlert = false;
    bool m_mayClose = false;
    bool m_closed = false;
    int m_forwardButtonWidth = 0;
};

} // namespace zinnor
