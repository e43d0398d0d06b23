/*
 * Decides at start-up whether the first-run choices or the tour must show, and runs the one window
 * that holds both. welcome() compares the stored version and the existence of the index, then
 * either returns at once, shows the tour without blocking, or spins a nested event loop over four
 * pages and hands back what was ticked. Inside the window an outer stack switches between the
 * choices and the getting-started half, and goForward(), goBack() and selectPage() move through
 * the pages while pageWillChange() starts and stops what a page watches. The loop ends through
 * stopModal(), which collects the choices first, or by a plain quit, which means skipped or
 * quitting. Closing goes from the widget's close event to windowShouldClose() and
 * windowWillClose(), after which the controller deletes itself and the next sharedInstance()
 * builds a new one.
 */
#include "QVZRWelcomeWindowController.h"

#include "QVAppearance.h"
#include "QVHotKeyTextField.h"
#include "QVLocalization.h"
#include "QVLoginItem.h"
#include "QVSettingsLogging.h"
#include "QVSystemAlert.h"
#include "QVSystemSettings.h"
#include "QVUserDefaults.h"
#include "QVZRConfiguration.h"
#include "QVZRHotKeyPicture.h"
#include "QVZRHotkey.h"
#include "QVZRIndexingRule.h"
#include "QVZRInitialConfiguration.h"
#include "QVZRModelObject.h"
#include "QVZRReriZazerRequirementsController.h"
#include "QVZRRuleFactory.h"
#include "QVZRTourView.h"
#include "QVZRWelcomeText.h"
#include "QVZRWelcomeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace zinnor {

namespace {

using QVZRWelcomeText::text;

// The one controller now in use, or null. It is not an owner: the controller deletes itself once
// its window has closed, and windowWillClose() and the destructor clear this pointer so that no
// caller is given one on its way out.
QVZRWelcomeWindowController *gInstance = nullptr;
// Hooks set from outside. An empty one falls back: the platform's name decides about windows, and
// QCoreApplication::quit() does the quitting.
std::function<bool()> gPlatformCanShowWindows;
std::function<void()> gApplicationQuit;
std::function<bool()> gWelcomeAccessibilityTrustCheck;
// The user quit during the first-run choices.
bool gQuitRequested = false;

bool platformCanShowWindows()
{
    // A hook that is set decides alone; the platform's name is then not looked at.
    if (gPlatformCanShowWindows)
        return gPlatformCanShowWindows();
    // These two Qt platforms draw nothing a user could see, so a modal run on them would wait for
    // clicks that cannot come.
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The last pages: the clipboard page stands right before the completed one.
enum Page { HotKeyPage, SourcesPage, ClipboardPage, CompletedPage };

// The source kinds a box may stand for, in the order of the page.
struct SourceKind
{
    // The class name does several jobs: it is matched against the factory rules, names the check
    // box and its warning button, and is the key by which sourceCheckbox() finds the box. The
    // title is a key of the string table, not the shown text.
    QString className;
    const char *title;
};
const QList<SourceKind> &sourceKinds()
{
    // Built at the first call and kept. The order here is the order of the boxes, since both
    // availableSourceRuleClasses() and buildSourcesPage() walk this list.
    static const QList<SourceKind> kinds = {
        {QStringLiteral("QVZRContactsRule"), "Contacts"},
        {QStringLiteral("QVZRCalendarsRule"), "Calendars"},
        {QStringLiteral("QVZRReminderListsRule"), "Reminders"},
        {QStringLiteral("QVZRCloudDocumentsRule"), "Cloud Documents"},
        {QStringLiteral("QVZRTagsRule"), "Tags"},
    };
    return kinds;
}
// Kinds that get a warning button beside their box. showAccessWarning() knows these three and
// treats whatever is neither contacts nor calendars as reminders, so a kind added here needs a
// case there too.
bool needsAccess(const QString &className)
{
    return className == QLatin1String("QVZRContactsRule") || className == QLatin1String("QVZRCalendarsRule")
        || className == QLatin1String("QVZRReminderListsRule");
}

// The pages' look: on the window's white ground a large title, centred,
// with its explanation under it and the page's controls in a column
// centred below, the whole a little above the page's middle.
QLabel *pageTitle(const QString &text)
{
    // Made without a parent; the layout it is added to gives it one, and the page then deletes it.
    // A 10 point default font comes out at 16 points.
    auto *title = new QLabel(text);
    QFont font = title->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    title->setAlignment(Qt::AlignHCenter);
    title->setWordWrap(true);
    return title;
}

QLabel *pageInfo(const QString &text)
{
    auto *info = new QLabel(text);
    info->setAlignment(Qt::AlignHCenter);
    info->setWordWrap(true);
    return info;
}

QVBoxLayout *pageLayout(QWidget *page)
{
    // The stretch of 2 on top pairs with the 3 that endPage() adds below: of 100 spare pixels 40
    // go above the column and 60 below. A page that never calls endPage() would have its spare
    // height at the top, pushing its content down.
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(40, 12, 40, 12);
    layout->setSpacing(10);
    layout->addStretch(2);
    return layout;
}

// Ends a page's column: the space below is a little larger than above.
void endPage(QVBoxLayout *layout)
{
    layout->addStretch(3);
}

// A column of controls, centred on the page.
QVBoxLayout *addChoices(QVBoxLayout *page)
{
    // The stretches on both sides squeeze the column to the width of its widest control, so the
    // boxes line up at their left edges while the column as a whole stays centred. The page's
    // layout owns the returned one.
    auto *row = new QHBoxLayout;
    auto *choices = new QVBoxLayout;
    choices->setSpacing(8);
    row->addStretch();
    row->addLayout(choices);
    row->addStretch();
    page->addSpacing(8);
    page->addLayout(row);
    return choices;
}

// The factory rules, made without a configuration, for what they say.
QList<std::shared_ptr<QVZRIndexingRule>> factoryRules()
{
    // Registered before the factory is asked, because the callers go on to compare the rules'
    // classes by name. With a null configuration the rules serve for reading their class, path,
    // name and availability.
    QVZRRegisterModelClasses();
    return QVZRRuleFactory::factoryRulesForConfiguration(nullptr);
}

// The seam the application's start-up asks.
class WelcomeSeam : public QVZRWelcomeWindow
{
public:
    // Plain forwarding to the controller's static methods. No controller is held here, since the
    // current one changes whenever a window has closed; showWindow() builds one if there is none,
    // while the questions about state do not.
    std::shared_ptr<QVZRInitialConfiguration> welcome(bool *didSkip) override
    {
        return QVZRWelcomeWindowController::welcome(didSkip);
    }
    bool isShowingInitialConfiguration() const override
    {
        return QVZRWelcomeWindowController::isShowingInitialConfiguration();
    }
    bool isVisible() const override { return QVZRWelcomeWindowController::isVisible(); }
    void showWindow() override { QVZRWelcomeWindowController::sharedInstance().showWindow(); }
    bool quitRequested() const override { return QVZRWelcomeWindowController::quitRequested(); }
};

} // namespace

// The window: closing goes through the controller, which may ask first; a
// click beside the recording hot-key field ends the recording.
class QVZRWelcomeWindowWidget : public QWidget
{
public:
    explicit QVZRWelcomeWindowWidget(QVZRWelcomeWindowController &controller)
        : m_controller(controller)
    {
        setObjectName(QStringLiteral("QVZRWelcomeWindow"));
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // Once the user has confirmed skipping, m_mayClose lets the second close through without
        // asking again. A refused close must be ignored, or the window would vanish under the
        // question windowShouldClose() has just opened.
        if (!m_controller.m_mayClose && !m_controller.windowShouldClose()) {
            event->ignore();
            return;
        }
        event->accept();
        m_controller.windowWillClose();
    }
    // Return and Enter go forward, as the window's default button (on the
    // getting-started greeting: on to the tour).
    void keyPressEvent(QKeyEvent *event) override
    {
        // The window is a plain QWidget, and Qt gives default buttons their Return key only in
        // dialogs, so it is handled here. The event arrives here when the focused child has left
        // it unhandled.
        const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (returnKey && m_controller.m_container->currentWidget() == m_controller.m_initialConfigurationTab) {
            m_controller.m_forwardButton->click();
            return;
        }
        // On the greeting only. Once the tour's own pages show, Return takes the ordinary way.
        if (returnKey && m_controller.isShowingTour() && !m_controller.isShowingTourPages()) {
            m_controller.m_gettingStartedWelcomeButton->click();
            return;
        }
        QWidget::keyPressEvent(event);
    }
    // Watches the application's clicks: one in this window beside the
    // recording hot-key field ends the recording.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // As a filter on the application this sees events for plain QObjects and windows too,
        // hence the type test before the cast. Clicks in other windows, such as an alert's, leave
        // the recording alone. The event is passed on, so the clicked control still reacts.
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            QVHotKeyTextField *field = m_controller.m_hotKeyField;
            if (field && field->isRecording() && widget->window() == this && widget != field)
                field->clearFocus();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QVZRWelcomeWindowController &m_controller;
};

void QVZRWelcomeWindowController::install()
{
    // Has to run before the start-up asks the shared QVZRWelcomeWindow; from then on the calls
    // arrive here.
    QVZRWelcomeWindow::setSharedInstance(std::make_shared<WelcomeSeam>());
}

void QVZRWelcomeWindowController::setPlatformCanShowWindowsForTesting(std::function<bool()> canShow)
{
    gPlatformCanShowWindows = std::move(canShow);
}

bool QVZRWelcomeWindowController::quitRequested()
{
    return gQuitRequested;
}

void QVZRWelcomeWindowController::setQuitRequestedForTesting(bool requested)
{
    gQuitRequested = requested;
}

void QVZRWelcomeWindowController::setAccessibilityTrustCheckForTesting(std::function<bool()> trustCheck)
{
    gWelcomeAccessibilityTrustCheck = std::move(trustCheck);
}

void QVZRWelcomeWindowController::setApplicationQuitHandler(std::function<void()> quit)
{
    gApplicationQuit = std::move(quit);
}

QStringList QVZRWelcomeWindowController::pageIdentifiers()
{
    return {QStringLiteral("hotKey"), QStringLiteral("sources"), QStringLiteral("clipboard"),
            QStringLiteral("completed")};
}

// Returns the choices, or null when there are none to apply. *skipped becomes true only when the
// user closed the first-run pages without finishing; for a quit it stays false and quitRequested()
// tells. Nothing blocks unless the index is missing.
std::shared_ptr<QVZRInitialConfiguration> QVZRWelcomeWindowController::welcome(bool *skipped)
{
    if (skipped)
        *skipped = false;
    // The tests of the whole program that are not about the welcome start
    // as a user who has passed it.
    if (qEnvironmentVariableIsSet("ZINNOR_TEST_SKIP_WELCOME")) {
        qCInfo(lcSettings) << "No welcome window: ZINNOR_TEST_SKIP_WELCOME is set";
        return nullptr;
    }
    if (!platformCanShowWindows()) {
        qCInfo(lcSettings) << "No welcome window: the platform" << QGuiApplication::platformName()
                           << "shows no windows";
        return nullptr;
    }
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The index, not the settings, tells an earlier user from a new one: with it there is at most
    // a tour, without it the first-run choices.
    const bool configurationExists = QFileInfo::exists(QVZRConfiguration::configurationPath());
    // A user whose settings file was damaged is no new one: the settings that
    // took its place may lack the version seen, but not the index.
    if (configurationExists && defaults.damagedFile()) {
        // Marks the welcome as seen so that the next start does not take this user for one who has
        // yet to see it. A higher stored number is left as it is.
        if (defaults.integerForKey(versionKey()) < currentVersion)
            defaults.setInteger(currentVersion, versionKey());
        return nullptr;
    }
    // The version is stored before a window shows, so a tour comes up once per version however it
    // ends. With an index and the current version nothing shows; with an index and an older one,
    // the tour. Without an index the flow goes on to the modal run, even when the version is
    // already current.
    if (defaults.integerForKey(versionKey()) < currentVersion)
        defaults.setInteger(currentVersion, versionKey());
    else if (configurationExists)
        return nullptr;
    // An earlier user who has not seen this welcome: the tour, not blocking.
    if (configurationExists) {
        // Returns at once; the tour lives on in the application's own event loop.
        sharedInstance().showWindow();
        return nullptr;
    }
    return sharedInstance().runModalForInitialConfiguration(skipped);
}

QVZRWelcomeWindowController &QVZRWelcomeWindowController::sharedInstance()
{
    // Builds the window with the controller but does not show it. A reference from here must not
    // be kept past the closing of the window, after which the controller is deleted and a later
    // call makes another.
    if (!gInstance)
        gInstance = new QVZRWelcomeWindowController(false);
    return *gInstance;
}

QVZRWelcomeWindowController *QVZRWelcomeWindowController::existingInstance()
{
    return gInstance;
}

bool QVZRWelcomeWindowController::isVisible()
{
    return gInstance && gInstance->m_window && gInstance->m_window->isVisible();
}

bool QVZRWelcomeWindowController::isShowingInitialConfiguration()
{
    // True while the nested loop of runModalForInitialConfiguration() runs. After Done this turns
    // false although the window may still stand on the completed page.
    return gInstance && gInstance->m_runningModal;
}

QList<QVZRWelcomeWindowController::FolderChoice> QVZRWelcomeWindowController::factoryFolderChoices()
{
    // The paths come out cleaned and without repeats, the first rule for a path giving its title.
    // For example a rule for "/home/u/Music/" yields "/home/u/Music", and a second rule for that
    // folder is dropped.
    QList<FolderChoice> choices;
    const QString home = QDir::cleanPath(QDir::homePath());
    for (const std::shared_ptr<QVZRIndexingRule> &rule : factoryRules()) {
        if (!QVZRModelObject::isModelClassKindOf(rule->className(), QStringLiteral("QVZRFolderContentsRule")))
            continue;
        const QString path = QDir::cleanPath(rule->valueForKey(QStringLiteral("path")).toString());
        // The home folder has its own fixed box on the page, so it is left out here, as are
        // folders that do not exist on this system.
        if (path.isEmpty() || path == home || !QFileInfo(path).isDir())
            continue;
        if (std::ranges::any_of(choices, [&path](const FolderChoice &choice) { return choice.path == path; }))
            continue;
        choices.append({path, rule->name()});
    }
    return choices;
}

QStringList QVZRWelcomeWindowController::availableSourceRuleClasses()
{
    const QList<std::shared_ptr<QVZRIndexingRule>> rules = factoryRules();
    QStringList classes;
    for (const SourceKind &kind : sourceKinds()) {
        // A kind is offered when at least one factory rule is of that class or derived from it and
        // also says it is available. The result keeps the order of sourceKinds().
        const bool offered = std::ranges::any_of(rules, [&kind](const std::shared_ptr<QVZRIndexingRule> &rule) {
            return QVZRModelObject::isModelClassKindOf(rule->className(), kind.className) && rule->isAvailable();
        });
        if (offered)
            classes.append(kind.className);
    }
    return classes;
}

QVZRWelcomeWindowController::QVZRWelcomeWindowController(bool startWithTour)
    : m_reriZazerRequirements(new QVZRReriZazerRequirementsController(gWelcomeAccessibilityTrustCheck, this))
    , m_startWithTour(startWithTour)
{
    buildWindow();
}

QVZRWelcomeWindowController::~QVZRWelcomeWindowController()
{
    // Compared first, because after a close the pointer may already belong to a newer controller,
    // which must stay reachable.
    if (gInstance == this)
        gInstance = nullptr;
    if (m_modalLoop)
        m_modalLoop->quit();
    // Set before the window is deleted, so that windowWillClose() would return at once should it
    // still be reached from there.
    m_closed = true;
    delete m_window;
}

// ----------------------------------------------------------------------
// The window and its pages.

void QVZRWelcomeWindowController::buildWindow()
{
    // m_window is assigned before the pages are built, because buildHotKeyPage() installs it as
    // the application's event filter.
    auto *window = new QVZRWelcomeWindowWidget(*this);
    m_window = window;
    window->setWindowTitle(text(QStringLiteral("welcomeTitle")));
    window->resize(640, 480);
    // Its pages stand on white (on the dark window colour while the desktop
    // is dark, where its text is light).
    window->setAutoFillBackground(true);
    QVAppearance::followWithWindowColor(window, Qt::white);
    auto *layout = new QVBoxLayout(window);
    m_container = new QStackedWidget(window);
    layout->addWidget(m_container);

    m_initialConfigurationTab = new QWidget;
    m_initialConfigurationTab->setObjectName(QStringLiteral("initialConfigurationTab"));
    auto *initialLayout = new QVBoxLayout(m_initialConfigurationTab);
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("initialConfigurationTabView"));
    // The order must match the Page enum, whose values are used as indexes into this stack, and
    // the order of pageIdentifiers().
    m_pages->addWidget(buildHotKeyPage());
    m_pages->addWidget(buildSourcesPage());
    m_pages->addWidget(buildClipboardPage());
    m_pages->addWidget(buildCompletedPage());
    initialLayout->addWidget(m_pages, 1);
    auto *navigation = new QHBoxLayout;
    m_backButton = new QPushButton(text(QStringLiteral("Back")));
    m_backButton->setObjectName(QStringLiteral("backButton"));
    m_forwardButton = new QPushButton(text(QStringLiteral("Next")));
    m_forwardButton->setObjectName(QStringLiteral("forwardButton"));
    m_forwardButton->setDefault(true);
    navigation->addStretch();
    navigation->addWidget(m_backButton);
    navigation->addWidget(m_forwardButton);
    navigation->addStretch();
    initialLayout->addLayout(navigation);
    connect(m_backButton, &QPushButton::clicked, this, &QVZRWelcomeWindowController::goBack);
    connect(m_forwardButton, &QPushButton::clicked, this, &QVZRWelcomeWindowController::goForward);
    m_container->addWidget(m_initialConfigurationTab);
    m_gettingStartedTab = buildGettingStarted();
    m_container->addWidget(m_gettingStartedTab);

    // The forward button's width as laid out: the last page widens both by 120.
    m_forwardButtonWidth = std::max({m_forwardButton->sizeHint().width(), m_backButton->sizeHint().width(), 100});
    // Hidden explicitly, since children otherwise come up together with their window.
    // updateHasHotKeyConflict() and updateReriZazerWarning() show them when there is something to
    // warn of.
    m_hotKeyWarningBox->hide();
    m_reriZazerWarningButton->hide();

    // The platform's own quit keys are added to Meta+Q, leaving out repeats: two shortcuts with
    // the same keys in one window are ambiguous to Qt, and neither would then send activated().
    // The close keys below are gathered the same way.
    QList<QKeySequence> quitKeys{QKeySequence(Qt::META | Qt::Key_Q)};
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Quit)) {
        if (!quitKeys.contains(keys))
            quitKeys.append(keys);
    }
    for (const QKeySequence &keys : std::as_const(quitKeys)) {
        auto *shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, this, &QVZRWelcomeWindowController::askAndQuit);
    }
    QList<QKeySequence> closeKeys{QKeySequence(Qt::META | Qt::Key_W)};
    for (const QKeySequence &keys : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closeKeys.contains(keys))
            closeKeys.append(keys);
    }
    for (const QKeySequence &keys : std::as_const(closeKeys)) {
        auto *shortcut = new QShortcut(keys, window);
        connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    // Comes last, as it needs the page stack filled and m_forwardButtonWidth measured.
    updateNavigationButtons();
}

QWidget *QVZRWelcomeWindowController::buildHotKeyPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("hotKey"));
    auto *layout = pageLayout(page);
    layout->addWidget(pageTitle(text(QStringLiteral("hotKeyTitle"))));
    layout->addWidget(pageInfo(text(QStringLiteral("hotKeyInfo"))));
    layout->addSpacing(8);
    layout->addWidget(new QVZRHotKeyPicture, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    m_hotKeyField = new QVHotKeyTextField;
    m_hotKeyField->setObjectName(QStringLiteral("hotKeyTextField"));
    // The field works directly on the stored hot key. The observer set in pageWillChange() notices
    // a new key from there and checks it for conflicts.
    m_hotKeyField->bindValue(QVUserDefaults::standardUserDefaults(), QStringLiteral("ZinnorHotKey"));
    m_hotKeyField->setDelegate(this);
    layout->addWidget(m_hotKeyField, 0, Qt::AlignHCenter);
    m_hotKeyWarningBox = new QWidget;
    m_hotKeyWarningBox->setObjectName(QStringLiteral("hotKeyConflictWarningBox"));
    auto *warning = new QHBoxLayout(m_hotKeyWarningBox);
    m_hotKeyWarningText = new QLabel;
    m_hotKeyWarningText->setObjectName(QStringLiteral("hotKeyConflictWarningTextField"));
    m_hotKeyWarningText->setWordWrap(true);
    auto *warningButton = new QPushButton(text(QStringLiteral("hotKeyConflictMore")));
    warningButton->setObjectName(QStringLiteral("hotKeyConflictWarningButton"));
    connect(warningButton, &QPushButton::clicked, this, &QVZRWelcomeWindowController::beginHotKeyConflictAlert);
    warning->addWidget(m_hotKeyWarningText, 1);
    warning->addWidget(warningButton);
    layout->addWidget(m_hotKeyWarningBox);
    endPage(layout);
    // Installed after m_hotKeyField is set, as the filter looks at that field on mouse presses
    // anywhere in the application.
    QCoreApplication::instance()->installEventFilter(m_window);
    return page;
}

QWidget *QVZRWelcomeWindowController::buildSourcesPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("sources"));
    auto *layout = pageLayout(page);
    layout->addWidget(pageTitle(text(QStringLiteral("sourcesTitle"))));
    // Both lists are taken once, while the window is built. A folder created later gets a box only
    // in the next controller's window.
    const QList<FolderChoice> folders = factoryFolderChoices();
    const QStringList available = availableSourceRuleClasses();
    // Nothing else to choose on this system: the page says where more
    // folders can be added later.
    auto *info = pageInfo(text(folders.isEmpty() && available.isEmpty() ? QStringLiteral("sourcesHomeOnlyInfo")
                                                                        : QStringLiteral("sourcesHomeInfo")));
    info->setObjectName(QStringLiteral("sourcesInfo"));
    layout->addWidget(info);
    QVBoxLayout *choices = addChoices(layout);
    // The home folder, always indexed: shown ticked, not to be changed.
    auto *homeBox = new QCheckBox(text(QStringLiteral("sourcesHome")));
    // Not entered in m_folderBoxes, so initialConfiguration() never lists the home folder among
    // the chosen ones.
    homeBox->setObjectName(QStringLiteral("homeFolder"));
    homeBox->setToolTip(QDir::homePath());
    homeBox->setChecked(true);
    homeBox->setEnabled(false);
    choices->addWidget(homeBox);
    for (const FolderChoice &folder : folders) {
        // A rule without a name is shown by its folder's own name: "/home/u/Music" becomes
        // "Music". The full path is in the tool tip.
        auto *box = new QCheckBox(folder.title.isEmpty() ? QFileInfo(folder.path).fileName() : folder.title);
        box->setObjectName(QStringLiteral("folder:") + folder.path);
        box->setToolTip(folder.path);
        box->setChecked(true);
        choices->addWidget(box);
        // initialConfiguration() reads the ticked folders from this list, in page order.
        m_folderBoxes.append({folder.path, box});
    }
    for (const SourceKind &kind : sourceKinds()) {
        if (!available.contains(kind.className))
            continue;
        auto *row = new QHBoxLayout;
        auto *box = new QCheckBox(text(QString::fromLatin1(kind.title)));
        box->setObjectName(kind.className);
        box->setChecked(true);
        row->addWidget(box);
        m_sourceBoxes.append({kind.className, box});
        // Access is tried when the user clicks the box, not while the page is built. The clicked
        // signal is used because it does not fire for setChecked(), so ticking the box from code
        // starts no check.
        if (needsAccess(kind.className)) {
            auto *warning = new QPushButton(text(QStringLiteral("noAccess")));
            warning->setObjectName(kind.className + QStringLiteral("Warning"));
            warning->hide();
            connect(warning, &QPushButton::clicked, this,
                    [this, className = kind.className] { showAccessWarning(className); });
            row->addWidget(warning);
            m_sourceWarnings.append({kind.className, warning});
            connect(box, &QCheckBox::clicked, this,
                    [this, className = kind.className](bool on) { sourceCheckboxClicked(className, on); });
        }
        row->addStretch();
        choices->addLayout(row);
    }
    endPage(layout);
    return page;
}

QWidget *QVZRWelcomeWindowController::buildClipboardPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("clipboard"));
    auto *pageColumn = pageLayout(page);
    pageColumn->addWidget(pageTitle(text(QStringLiteral("clipboardTitle"))));
    pageColumn->addWidget(pageInfo(text(QStringLiteral("clipboardInfo"))));
    QVBoxLayout *layout = addChoices(pageColumn);
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // Ties a box to a stored setting in both directions. The initial state is set before toggled
    // is connected, so building the page writes nothing. The two directions do not chase each
    // other, since setChecked() with an unchanged state sends no signal. Both connections have the
    // box as context and end with it.
    const auto addBox = [this, &defaults, layout](const QString &key, const QString &title) {
        auto *box = new QCheckBox(text(title));
        box->setObjectName(key);
        box->setChecked(defaults.boolForKey(key));
        defaults.observe(key, box,
                         [box, key] { box->setChecked(QVUserDefaults::standardUserDefaults().boolForKey(key)); });
        connect(box, &QCheckBox::toggled, box,
                [key](bool on) { QVUserDefaults::standardUserDefaults().setBool(on, key); });
        layout->addWidget(box);
        return box;
    };
    addBox(QStringLiteral("ClipboardHistoryEnabled"), QStringLiteral("clipboardHistory"));
    auto *reriZazer = addBox(QStringLiteral("ReriZazerEnabled"), QStringLiteral("reriZazer"));
    // Reacts to clicks alone, so a change of the stored setting from elsewhere opens no alert. The
    // alert opens by itself once per controller; afterwards the warning button is the way back to
    // it.
    connect(reriZazer, &QCheckBox::clicked, this, [this](bool on) {
        if (on && !m_reriZazerRequirements->isAccessibilityEnabled() && !m_didShowAccessibilityAlert)
            showAccessibilityAlert();
    });
    m_reriZazerWarningButton = new QPushButton(text(QStringLiteral("reriZazerWarning")));
    m_reriZazerWarningButton->setObjectName(QStringLiteral("reriZazerWarningButton"));
    connect(m_reriZazerWarningButton, &QPushButton::clicked, this,
            &QVZRWelcomeWindowController::showAccessibilityAlert);
    layout->addWidget(m_reriZazerWarningButton, 0, Qt::AlignLeft);
    endPage(pageColumn);
    return page;
}

QWidget *QVZRWelcomeWindowController::buildCompletedPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("completed"));
    auto *layout = pageLayout(page);
    layout->addWidget(pageTitle(text(QStringLiteral("completedTitle"))));
    layout->addWidget(pageInfo(text(QStringLiteral("completedInfo"))));
    layout->addSpacing(8);
    layout->addWidget(new QVZRHotKeyPicture, 0, Qt::AlignHCenter);
    // Done has turned starting at login on; the box shows whether it is,
    // and takes it back.
    m_startAtLoginCheckbox = new QCheckBox(text(QStringLiteral("startAtLogin")));
    m_startAtLoginCheckbox->setObjectName(QStringLiteral("startAtLogin"));
    // The state is read when the window is built and later kept up by enabledChanged. User input
    // arrives through clicked, which setChecked() does not send, so following the login item does
    // not write to it again.
    m_startAtLoginCheckbox->setChecked(QVLoginItem::shared().isEnabled());
    connect(m_startAtLoginCheckbox, &QCheckBox::clicked, this, &QVZRWelcomeWindowController::setStartsAtLogin);
    connect(&QVLoginItem::shared(), &QVLoginItem::enabledChanged, m_startAtLoginCheckbox, [this](bool enabled) {
        const QSignalBlocker blocker(m_startAtLoginCheckbox);
        m_startAtLoginCheckbox->setChecked(enabled);
    });
    layout->addSpacing(16);
    layout->addWidget(m_startAtLoginCheckbox, 0, Qt::AlignHCenter);
    endPage(layout);
    return page;
}

void QVZRWelcomeWindowController::setStartsAtLogin(bool on)
{
    QVError error;
    // Also called by goForward() when Done is pressed, not just by the box. Whatever the outcome,
    // the box is then set from the login item's real state: if turning it on fails, the tick the
    // user made disappears again.
    if (!QVLoginItem::shared().setEnabled(on, &error))
        qCWarning(lcSettings) << "Zinnor could not change whether it starts at login:" << error.toString();
    const QSignalBlocker blocker(m_startAtLoginCheckbox);
    m_startAtLoginCheckbox->setChecked(QVLoginItem::shared().isEnabled());
}

QWidget *QVZRWelcomeWindowController::buildGettingStarted()
{
    auto *tab = new QWidget;
    // Holds a second stack of two pages, the greeting and the tour. showGettingStartedTab() picks
    // between them, and the greeting's button leads to the second.
    tab->setObjectName(QStringLiteral("gettingStartedTab"));
    auto *layout = new QVBoxLayout(tab);
    m_gettingStartedTabView = new QStackedWidget;
    m_gettingStartedTabView->setObjectName(QStringLiteral("gettingStartedTabView"));
    layout->addWidget(m_gettingStartedTabView);

    // A greeting that leads on to the tour.
    m_gettingStartedWelcomeTab = new QWidget;
    m_gettingStartedWelcomeTab->setObjectName(QStringLiteral("gettingStartedWelcomeTab"));
    auto *welcomeLayout = new QVBoxLayout(m_gettingStartedWelcomeTab);
    welcomeLayout->addStretch();
    welcomeLayout->addWidget(pageTitle(text(QStringLiteral("gettingStartedWelcomeTitle"))));
    welcomeLayout->addWidget(pageInfo(text(QStringLiteral("gettingStartedWelcomeInfo"))));
    welcomeLayout->addSpacing(8);
    m_gettingStartedWelcomeButton = new QPushButton(text(QStringLiteral("gettingStartedWelcomeButton")));
    m_gettingStartedWelcomeButton->setObjectName(QStringLiteral("gettingStartedWelcomeButton"));
    m_gettingStartedWelcomeButton->setDefault(true);
    connect(m_gettingStartedWelcomeButton, &QPushButton::clicked, this, &QVZRWelcomeWindowController::showTour);
    welcomeLayout->addWidget(m_gettingStartedWelcomeButton, 0, Qt::AlignHCenter);
    welcomeLayout->addStretch();
    m_gettingStartedTabView->addWidget(m_gettingStartedWelcomeTab);

    m_gettingStartedTourTab = new QWidget;
    m_gettingStartedTourTab->setObjectName(QStringLiteral("gettingStartedTourTab"));
    auto *tourLayout = new QVBoxLayout(m_gettingStartedTourTab);
    // No margins here, because the tour view brings its own layout; the outer ones would add up
    // with it.
    tourLayout->setContentsMargins(0, 0, 0, 0);
    m_tourView = new QVZRTourView;
    tourLayout->addWidget(m_tourView);
    m_gettingStartedTabView->addWidget(m_gettingStartedTourTab);
    return tab;
}

QCheckBox *QVZRWelcomeWindowController::folderCheckbox(const QString &path) const
{
    // The stored paths are cleaned, so the argument is cleaned too: "/home/u/Music/" finds the box
    // for "/home/u/Music".
    for (const auto &[folder, box] : m_folderBoxes) {
        if (folder == QDir::cleanPath(path))
            return box;
    }
    return nullptr;
}

QCheckBox *QVZRWelcomeWindowController::sourceCheckbox(const QString &ruleClass) const
{
    for (const auto &[className, box] : m_sourceBoxes) {
        if (className == ruleClass)
            return box;
    }
    return nullptr;
}

// ----------------------------------------------------------------------
// Showing and the modal run.

namespace {

void centre(QWidget *window)
{
    // The screen under the pointer is the one the user is working on. The pointer may lie on no
    // screen, then the primary one serves; without a screen the window stays where it is.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // On a free area of 1920 by 1040 at the origin, a frame of 640 by 480 gets its corner at (640,
    // 280) and, 50 lower, ends at (640, 330).
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    // A little below the centre, where the eye looks first.
    window->move(frame.topLeft() + QPoint(0, 50));
}

} // namespace

void QVZRWelcomeWindowController::showWindow()
{
    m_startWithTour = true;
    // On demand the getting-started half opens on its greeting.
    showGettingStartedTab(m_gettingStartedWelcomeTab);
    // A window that is already up keeps the place the user gave it and merely comes to the front.
    if (!m_window->isVisible())
        centre(m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // Goes with showing the window: when the tour's half-second delay is over, it stops preparing
    // clips if its window is not visible.
    m_tourView->prepareClipsSoon();
}

void QVZRWelcomeWindowController::showTour()
{
    showGettingStartedTab(m_gettingStartedTourTab);
}

void QVZRWelcomeWindowController::showGettingStartedTab(QWidget *page)
{
    // Has to be worked out before the stacks are switched, since afterwards the tour would count
    // as already showing. Without this a repeated showTour() would replay the clip and start the
    // first page's reveal anew.
    const bool arrivingOnTour = page == m_gettingStartedTourTab && !isShowingTourPages();
    m_container->setCurrentWidget(m_gettingStartedTab);
    m_gettingStartedTabView->setCurrentWidget(page);
    m_window->setWindowTitle(text(QStringLiteral("tourTitle")));
    if (page == m_gettingStartedWelcomeTab) {
        m_gettingStartedWelcomeButton->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The tour handles the arrow keys in its own keyPressEvent(), so it needs the focus.
    m_tourView->setFocus(Qt::OtherFocusReason);
    if (arrivingOnTour)
        m_tourView->tourDidAppear();
}

bool QVZRWelcomeWindowController::isShowingTour() const
{
    return m_container->currentWidget() == m_gettingStartedTab;
}

bool QVZRWelcomeWindowController::isShowingTourPages() const
{
    return isShowingTour() && m_gettingStartedTabView->currentWidget() == m_gettingStartedTourTab;
}

// Blocks in a nested event loop and can end in three ways. Stopped by stopModal(), it returns the
// choices; after a confirmed quit it returns null and leaves *skipped alone; when the loop ends
// otherwise, as on a skip, it returns null with *skipped true. The window may stay open after the
// first way, on the completed page.
std::shared_ptr<QVZRInitialConfiguration> QVZRWelcomeWindowController::runModalForInitialConfiguration(bool *skipped)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // A known starting point, whatever was stored before. The clipboard page was built earlier, in
    // the constructor, and its boxes follow through their observers.
    defaults.setBool(true, QStringLiteral("ZinnorHotKeyEnabled"));
    defaults.setBool(true, QStringLiteral("ClipboardHistoryEnabled"));
    defaults.setBool(false, QStringLiteral("ReriZazerEnabled"));
    m_container->setCurrentWidget(m_initialConfigurationTab);
    // On a fresh window this page is already current, so selectPage() skips pageWillChange(). The
    // call after it starts the conflict check by hand, with -1 for no page left behind; if it is
    // already running, nothing starts twice.
    selectPage(HotKeyPage);
    pageWillChange(-1, HotKeyPage);
    centre(m_window);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();

    std::shared_ptr<QVZRInitialConfiguration> result;
    bool stopped = false;
    {
        // The loop lives on this stack frame, so m_modalLoop is cleared before the block ends; the
        // places that quit the run test it for null.
        QEventLoop loop;
        m_modalLoop = &loop;
        m_runningModal = true;
        m_stopped = false;
        // The choices are read when the run is stopped, while the pages are there.
        const QMetaObject::Connection stop
            = connect(this, &QVZRWelcomeWindowController::modalRunStopped, &loop, [&result, &stopped, this] {
                  result = initialConfiguration();
                  stopped = true;
              });
        loop.exec();
        disconnect(stop);
        m_modalLoop = nullptr;
        m_runningModal = false;
    }
    // The window was closed during the run. windowWillClose() then leaves the deletion to this
    // point, since the controller's members were still needed until the loop returned.
    if (m_closed && gInstance != this)
        deleteLater();
    if (!stopped && gQuitRequested)
        return nullptr;
    if (!stopped) {
        qCInfo(lcSettings) << "The first-run choices were skipped";
        if (skipped)
            *skipped = true;
        return nullptr;
    }
    return result;
}

void QVZRWelcomeWindowController::stopModal()
{
    // Reached from the timer that goForward() starts and from a close on the completed page,
    // whichever comes first. The flag makes the second call do nothing, as does a run that has
    // already ended.
    if (!m_runningModal || !m_modalLoop || m_stopped)
        return;
    m_stopped = true;
    // The signal is delivered directly, so the choices are read before quit() lets the run return.
    emit modalRunStopped();
    m_modalLoop->quit();
}

std::shared_ptr<QVZRInitialConfiguration> QVZRWelcomeWindowController::initialConfiguration() const
{
    auto configuration = std::make_shared<QVZRInitialConfiguration>();
    const auto on = [this](const QString &className) {
        // A kind not offered on this system has no box and therefore counts as off.
        QCheckBox *box = sourceCheckbox(className);
        return box && box->isChecked();
    };
    configuration->setContactsRuleEnabled(on(QStringLiteral("QVZRContactsRule")));
    configuration->setCalendarRuleEnabled(on(QStringLiteral("QVZRCalendarsRule")));
    configuration->setRemindersRuleEnabled(on(QStringLiteral("QVZRReminderListsRule")));
    configuration->setCloudsDocumentsRuleEnabled(on(QStringLiteral("QVZRCloudDocumentsRule")));
    configuration->setTagsRuleEnabled(on(QStringLiteral("QVZRTagsRule")));
    QStringList folders;
    for (const auto &[path, box] : m_folderBoxes) {
        if (box->isChecked())
            folders.append(path);
    }
    configuration->setFolderRulePaths(folders);
    return configuration;
}

void QVZRWelcomeWindowController::askAndQuit()
{
    // Outside the modal run there are no choices to lose, so it quits without asking.
    if (!m_runningModal) {
        if (gApplicationQuit)
            gApplicationQuit();
        else
            QCoreApplication::quit();
        return;
    }
    auto *alert = new QVSystemAlert(m_window);
    alert->setObjectName(QStringLiteral("quitAlert"));
    alert->setMessageText(text(QStringLiteral("quitZinnorAlertMessage")));
    alert->setInformativeText(text(QStringLiteral("quitZinnorAlertInfo")));
    alert->addButtonWithTitle(text(QStringLiteral("quitZinnorQuitButton")));
    alert->addButtonWithTitle(text(QStringLiteral("quitZinnorCancelButton")));
    // Let go once answered: an alert deleted on closing would never hand on
    // its answer.
    alert->beginSheetModalForWindow(m_window, [this, alert](int response) {
        alert->deleteLater();
        // The first button quits; any other answer returns to the pages.
        if (response != QVAlertFirstButtonReturn)
            return;
        qCInfo(lcSettings) << "Quitting during the first-run choices";
        // The start-up that waits for the choices ends the program: quitting
        // the application from in here would leave it running past them.
        gQuitRequested = true;
        if (m_modalLoop)
            m_modalLoop->quit();
    });
}

// ----------------------------------------------------------------------
// Navigation.

QString QVZRWelcomeWindowController::currentPageIdentifier() const
{
    return m_pages->currentWidget() ? m_pages->currentWidget()->objectName() : QString();
}

void QVZRWelcomeWindowController::selectPage(int index)
{
    // Indexes outside the stack are ignored, so goBack() on the first page, asking for -1, changes
    // nothing. For the current page only the buttons are refreshed.
    const int from = m_pages->currentIndex();
    if (index < 0 || index >= m_pages->count())
        return;
    if (index != from) {
        // Called before the switch, so a warning on the new page is already up to date when it
        // appears.
        pageWillChange(from, index);
        m_pages->setCurrentIndex(index);
        // The keyboard starts at the page's first box that can change: the
        // sources page's home folder box is only shown ticked, and a
        // disabled box takes no focus.
        QWidget *page = m_pages->currentWidget();
        // isVisibleTo(page) asks whether a box would show with its page, so the search also works
        // while the window itself is still hidden.
        const QList<QCheckBox *> boxes = page->findChildren<QCheckBox *>();
        const auto first = std::ranges::find_if(
            boxes, [page](const QCheckBox *box) { return box->isEnabled() && box->isVisibleTo(page); });
        if (first != boxes.end())
            (*first)->setFocus(Qt::TabFocusReason);
        else
            m_forwardButton->setFocus(Qt::OtherFocusReason);
    }
    updateNavigationButtons();
}

void QVZRWelcomeWindowController::goForward()
{
    const int page = m_pages->currentIndex();
    // On the completed page this button reads "Learn How to Use Zinnor". From the tour on,
    // windowShouldClose() no longer asks.
    if (page == CompletedPage) {
        showTour();
        return;
    }
    if (page == HotKeyPage) {
        // Checked afresh, as the last timed check may be a little old. A conflict holds the user
        // here once: the alert sets m_didShowHotkeyAlert, and the next press goes on even if the
        // conflict remains.
        updateHasHotKeyConflict();
        if (m_hasHotKeyConflict && !m_didShowHotkeyAlert) {
            beginHotKeyConflictAlert();
            return;
        }
    }
    if (page == ClipboardPage) {
        // A launcher is of use from the login on: Done starts Zinnor at
        // login from now on (the completed page's box takes it back).
        setStartsAtLogin(true);
        // The tour's clips get ready while the completed page shows, for
        // "Learn How to Use Zinnor".
        m_tourView->prepareClipsSoon();
        // The run ends a moment later rather than at once, so the completed page comes up before
        // the waiting start-up continues. The window is not closed by this.
        QTimer::singleShot(stopDelayMs, this, &QVZRWelcomeWindowController::stopModal);
    }
    selectPage(page + 1);
}

void QVZRWelcomeWindowController::goBack()
{
    const int page = m_pages->currentIndex();
    // Here the button reads "Start Using Zinnor", and on this page the close goes through without
    // a question.
    if (page == CompletedPage) {
        m_window->close();
        return;
    }
    selectPage(page - 1);
}

void QVZRWelcomeWindowController::updateNavigationButtons()
{
    // The texts by page index: 0 and 1 have "Next", 2 has "Done", 3 has "Learn How to Use Zinnor".
    // The back button is absent on 0 and turns into "Start Using Zinnor" on 3.
    const int page = m_pages->currentIndex();
    const bool last = page == m_pages->count() - 1;
    m_backButton->setText(text(last ? QStringLiteral("Start Using Zinnor") : QStringLiteral("Back")));
    m_forwardButton->setText(text(page == ClipboardPage ? QStringLiteral("Done")
                                      : last            ? QStringLiteral("Learn How to Use Zinnor")
                                                        : QStringLiteral("Next")));
    m_backButton->setVisible(page != 0);
    // The last page's two buttons are 120 points wider than the others.
    const int width = m_forwardButtonWidth + (last ? 120 : 0);
    // Both buttons share one fixed width, so they do not jump when their texts change. With a
    // measured width of 100 it is 100 on the earlier pages and 220 on the last.
    m_forwardButton->setFixedWidth(width);
    m_backButton->setFixedWidth(width);
}

// Starts the watching the new page needs and ends that of the old one. An index of -1 stands for
// no page: as from when the run begins, as to when the window closes. Watching therefore goes on
// only while its page is the current one.
void QVZRWelcomeWindowController::pageWillChange(int from, int to)
{
    if (from == HotKeyPage) {
        QObject::disconnect(m_hotKeyObservation);
        delete m_conflictTimer;
        m_conflictTimer = nullptr;
    }
    if (from == ClipboardPage) {
        // Clearing the list matters as much as disconnecting: an empty list is the sign by which a
        // return to this page sets the observers up again.
        for (const QMetaObject::Connection &connection : std::as_const(m_clipboardObservations))
            QObject::disconnect(connection);
        m_clipboardObservations.clear();
    }
    if (to == HotKeyPage && !m_conflictTimer) {
        updateHasHotKeyConflict();
        m_hotKeyObservation = QVUserDefaults::standardUserDefaults().observe(QStringLiteral("ZinnorHotKey"), this,
                                                                             [this] { updateHasHotKeyConflict(); });
        // The observer covers changes of Zinnor's own key. The timer covers the other side, a
        // system shortcut changed while the page is open, so that the warning goes away once the
        // user has resolved the conflict there.
        m_conflictTimer = new QTimer(this);
        m_conflictTimer->setInterval(conflictCheckIntervalMs);
        connect(m_conflictTimer, &QTimer::timeout, this, &QVZRWelcomeWindowController::updateHasHotKeyConflict);
        m_conflictTimer->start();
    }
    if (to == ClipboardPage && m_clipboardObservations.isEmpty()) {
        updateReriZazerWarning();
        QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
        for (const QString &key : {QStringLiteral("ClipboardHistoryEnabled"), QStringLiteral("ReriZazerEnabled")})
            m_clipboardObservations.append(defaults.observe(key, this, [this] { updateReriZazerWarning(); }));
        m_clipboardObservations.append(connect(m_reriZazerRequirements,
                                               &QVZRReriZazerRequirementsController::accessibilityEnabledChanged, this,
                                               &QVZRWelcomeWindowController::updateReriZazerWarning));
    }
}

// ----------------------------------------------------------------------
// The hot-key page.

void QVZRWelcomeWindowController::updateHasHotKeyConflict()
{
    const QVKeyboardShortcut shortcut = QVZRHotkey::zinnorHotKey();
    // An unset or invalid key is no conflict. The launcher's key is tested separately because it
    // has its own text and its own sheet, and it wins when both kinds of conflict apply.
    const bool launcherKey = shortcut.isValidShortcut() && QVZRHotkey::isSpotlightHotKey(shortcut);
    m_hasHotKeyConflict = shortcut.isValidShortcut() && (launcherKey || shortcut.isConflictingWithSystemShortcut());
    if (m_hasHotKeyConflict)
        m_hotKeyWarningText->setText(
            text(launcherKey ? QStringLiteral("hotKeySpotlightConflict") : QStringLiteral("hotKeySystemConflict")));
    m_hotKeyWarningBox->setVisible(m_hasHotKeyConflict);
}

void QVZRWelcomeWindowController::beginHotKeyConflictAlert()
{
    // Set whichever sheet follows and whether Next or the warning's button opened it, so
    // goForward() does not stop the user a second time.
    m_didShowHotkeyAlert = true;
    if (QVZRHotkey::isSpotlightHotKey(QVZRHotkey::zinnorHotKey()))
        QVZRHotkey::beginSpotlightHotkeyConflictSheetForWindow(m_window);
    else
        m_hotKeyField->runShortcutConflictAlert(m_window);
}

bool QVZRWelcomeWindowController::hotKeyTextFieldShouldOverrideRegisteredHotKeys(QVHotKeyTextField &field)
{
    Q_UNUSED(field)
    return true;
}

bool QVZRWelcomeWindowController::hotKeyTextFieldShouldRunConflictAlertForShortcut(QVHotKeyTextField &field,
                                                                                   const QVKeyboardShortcut &shortcut)
{
    Q_UNUSED(field)
    if (QVZRHotkey::isSpotlightHotKey(shortcut)) {
        // Returning false keeps the field from showing its own alert in place of the launcher's
        // sheet. The sheet waits for the next turn of the event loop, when the field is done with
        // the recording, because beginHotKeyConflictAlert() looks at the stored key and not at the
        // shortcut given here.
        QTimer::singleShot(0, this, &QVZRWelcomeWindowController::beginHotKeyConflictAlert);
        return false;
    }
    // The field's own alert now tells of the conflict, so Next need not repeat it.
    m_didShowHotkeyAlert = true;
    return true;
}

// ----------------------------------------------------------------------
// The sources and clipboard pages.

void QVZRWelcomeWindowController::sourceCheckboxClicked(const QString &ruleClass, bool on)
{
    // Unticking a box needs no access, so granted stays true and the warning is hidden.
    bool granted = true;
    if (on) {
        // A new rule of the kind is valid when its sources can be read.
        QVZRRegisterModelClasses();
        // A throwaway rule without a configuration, made just to be asked. If none can be made,
        // the cast gives null and that counts as no access.
        const auto rule = std::dynamic_pointer_cast<QVZRIndexingRule>(
            QVZRModelObject::modelObjectWithConfiguration(ruleClass, nullptr, QVariantMap{}));
        granted = rule && rule->isValid();
    }
    // The warning appears beside the box, which keeps its tick; the choice itself is not taken
    // back.
    for (const auto &[className, warning] : m_sourceWarnings) {
        if (className == ruleClass)
            warning->setVisible(on && !granted);
    }
}

void QVZRWelcomeWindowController::showAccessWarning(const QString &ruleClass)
{
    // This word is used twice: appended to the message's key, as in
    // "productivityAccessDeniedTitleContacts", and further down to choose which settings to open.
    const QString title = ruleClass == QLatin1String("QVZRContactsRule") ? QStringLiteral("Contacts")
        : ruleClass == QLatin1String("QVZRCalendarsRule")                ? QStringLiteral("Calendars")
                                                                         : QStringLiteral("Reminders");
    auto *alert = new QVSystemAlert(m_window);
    alert->setMessageText(text(QStringLiteral("productivityAccessDeniedTitle") + title));
    alert->setInformativeText(text(QStringLiteral("productivityAccessDeniedInfo")));
    alert->addButtonWithTitle(text(QStringLiteral("OK")));
    alert->addButtonWithTitle(text(QStringLiteral("productivityAccessDeniedOpenSystemSettings")));
    alert->beginSheetModalForWindow(m_window, [title, alert](int response) {
        alert->deleteLater();
        if (response != QVAlertFirstButtonReturn + 1)
            return;
        // Opened on the next turn of the event loop, after the alert's answer has been dealt with.
        // The application is the context, so it still happens if the window closes meanwhile.
        QTimer::singleShot(0, qApp, [title] {
            if (title == QLatin1String("Contacts"))
                QVSystemSettingsBridge::openPrivacyContactsSettings();
            else if (title == QLatin1String("Calendars"))
                QVSystemSettingsBridge::openPrivacyCalendarsSettings();
            else
                QVSystemSettingsBridge::openPrivacyRemindersSettings();
        });
    });
}

void QVZRWelcomeWindowController::updateReriZazerWarning()
{
    const QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    // The warning needs both settings on and the access missing; turning off the clipboard history
    // alone hides it. pageWillChange() has this run again whenever one of the three changes.
    m_reriZazerWarningButton->setVisible(defaults.boolForKey(QStringLiteral("ClipboardHistoryEnabled"))
                                         && defaults.boolForKey(QStringLiteral("ReriZazerEnabled"))
                                         && !m_reriZazerRequirements->isAccessibilityEnabled());
}

void QVZRWelcomeWindowController::showAccessibilityAlert()
{
    m_reriZazerRequirements->beginAccessibilityAlertSheetModalForWindow(m_window);
    // Remembered also when the warning button opened it, after which ticking the box no longer
    // brings the alert up by itself.
    m_didShowAccessibilityAlert = true;
}

// ----------------------------------------------------------------------
// Closing.

bool QVZRWelcomeWindowController::windowShouldClose()
{
    // In the getting-started half and on the completed page there is nothing left to skip. On the
    // earlier pages the answer is always false, and a confirmed skip closes the window by a second
    // attempt.
    if (m_container->currentWidget() != m_initialConfigurationTab || m_pages->currentIndex() == CompletedPage)
        return true;
    auto *alert = new QVSystemAlert(m_window);
    alert->setObjectName(QStringLiteral("skipAlert"));
    alert->setMessageText(text(QStringLiteral("skipConfigurationMessage")));
    alert->setInformativeText(text(QStringLiteral("skipConfigurationInfo")));
    alert->addButtonWithTitle(text(QStringLiteral("skipConfigurationReturnButton")));
    alert->addButtonWithTitle(text(QStringLiteral("skipConfigurationSkipButton")));
    alert->beginSheetModalForWindow(m_window, [this, alert](int response) {
        alert->deleteLater();
        // The second button skips. The first one, and any other answer, returns to the pages.
        if (response != QVAlertFirstButtonReturn + 1)
            return;
        m_mayClose = true;
        // Closes after the alert's callback has returned, not from inside it. With the window as
        // context nothing happens if it is gone by then.
        QTimer::singleShot(0, m_window, [this] { m_window->close(); });
    });
    return false;
}

void QVZRWelcomeWindowController::windowWillClose()
{
    // Runs its course once, even if further close events come.
    if (m_closed)
        return;
    m_closed = true;
    if (m_runningModal) {
        // Closing the completed page before the timer of goForward() has fired still counts as
        // finished, so the choices are collected now. On an earlier page the loop just ends and
        // the run reports a skip.
        if (m_pages->currentIndex() == CompletedPage && m_container->currentWidget() == m_initialConfigurationTab)
            stopModal();
        else if (m_modalLoop)
            m_modalLoop->quit();
    }
    // Ends the conflict timer and the observers, which would otherwise go on until the controller
    // is deleted.
    pageWillChange(m_pages->currentIndex(), -1);
    // From here on sharedInstance() builds a new controller, even while this one still waits for
    // its deletion.
    if (gInstance == this)
        gInstance = nullptr;
    // During the modal run the run itself lets the controller go.
    if (!m_runningModal)
        deleteLater();
}

} // namespace zinnor

#include "moc_QVZRWelcomeWindowController.cpp"
