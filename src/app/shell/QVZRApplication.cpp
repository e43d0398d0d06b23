/*
 * Builds the application object in two stages: steps that need no Qt application run from the base
 * initializer, and the constructor body then records the instance and sets window and focus
 * behaviour. After that, events go through the shared QVZRApplicationEvents, and the flag setters
 * write to that same instance, so a handler can steer the event still being delivered. Quitting
 * runs from the menu item through askAndQuit() and confirmQuit() to the termination handler, or to
 * Qt's quit when none is set.
 */
#include "QVZRApplication.h"

#include "QVBundle.h"
#include "QVFile.h"
#include "QVModalAlert.h"
#include "QVPropertyList.h"
#include "QVQuitKeyEquivalent.h"
#include "QVUserDefaults.h"
#include "QVX11GrabFocus.h"
#include "QVZRAppLogging.h"
#include "QVZRApplicationEvents.h"
#include "QVZRApplicationSupport.h"
#include "QVZRApplicationWindowController.h"
#include "QVZRConfiguration.h"
#include "QVZRPointerState.h"
#include "QVZRShellStrings.h"
#include "QVZRUserDefaults.h"
#include "QVZRWindowManager.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QWidget>

namespace zinnor {

namespace {

QVZRApplication *&sharedApplication()
{
    static QVZRApplication *application = nullptr;
    return application;
}

// The install tree's resources, found from the executable itself: Qt cannot
// say where the program lies before its application object exists.
void prepareResourceBundle()
{
    if (!qEnvironmentVariableIsEmpty("ZINNOR_RESOURCE_DIR"))
        return;
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    const QString target = executable.canonicalFilePath();
    if (target.isEmpty())
        return;
    // The resources lie beside the program's folder: /opt/zinnor/bin/zinnor gives
    // /opt/zinnor/bin/../share/zinnor, which cleanPath() shortens to /opt/zinnor/share/zinnor.
    const QString resources = QDir::cleanPath(QFileInfo(target).absolutePath() + QStringLiteral("/../share/zinnor"));
    QVBundle::setResourceBundle(std::make_shared<QVBundle>(resources, true));
}

} // namespace

// Runs as an argument of the base constructor, so neither the application object nor this class's
// members exist yet, and nothing called from here may need them. The count goes back as the same
// reference, because QApplication keeps referring to it and a copy would dangle.
int &QVZRApplication::prepare(int &argc)
{
    prepareResourceBundle();
    // 1. The support folder, made and migrated from earlier generations.
    const QString supportFolder = QVZRApplicationSupport::sharedInstance().applicationSupportFolder();
    // 2. The user's own names for file types.
    if (!supportFolder.isEmpty()) {
        const QString path = QDir(supportFolder).filePath(QStringLiteral("TypeDescriptionReplacements.plist"));
        if (QFileInfo::exists(path)) {
            const QVariant replacements = QVPropertyList::readFile(path);
            if (replacements.typeId() == QMetaType::QVariantMap)
                QVFile::registerTypeDescriptionReplacements(replacements.toMap());
        }
    }
    // 3. Every setting has a value from here on, and stored ones have today's layout.
    QVZRUserDefaults::registerDefaults();
    return argc;
}

QVZRApplication::QVZRApplication(int &argc, char **argv)
    : QApplication(prepare(argc), argv)
{
    // Set only once the base is built, so shared() still answers null while prepare() and the
    // QApplication constructor run.
    sharedApplication() = this;
    // 5. A launcher lives without a taskbar entry of its own; "ShowDockIcon"
    // has no counterpart here beyond quitting when the last window closes.
    setQuitOnLastWindowClosed(false);
    // The hot key grabs the keyboard while it is down: that must not make
    // the application inactive on its way to showing the window.
    QVKeepFocusThroughKeyboardGrabs();
}

QVZRApplication::~QVZRApplication()
{
    sharedApplication() = nullptr;
}

QVZRApplication *QVZRApplication::shared()
{
    return sharedApplication();
}

// Wraps Qt's own delivery in a call that handleEvent() makes or leaves out. The base version is
// named explicitly because a plain notify() would come back here without end. The captured
// references stay valid because handleEvent() uses the call before it returns and does not store
// it.
bool QVZRApplication::notify(QObject *receiver, QEvent *event)
{
    return QVZRApplicationEvents::sharedInstance().handleEvent(receiver, event,
                                                               [&] { return QApplication::notify(receiver, event); });
}

void QVZRApplication::setKeyUpInvocation(std::function<void()> invocation)
{
    QVZRApplicationEvents::sharedInstance().setKeyUpInvocation(std::move(invocation));
}

void QVZRApplication::suppressSubsequentKeyRepeatEvents()
{
    QVZRApplicationEvents::sharedInstance().suppressSubsequentKeyRepeatEvents();
}

void QVZRApplication::preventUserInputNotificationForCurrentEvent()
{
    QVZRApplicationEvents::sharedInstance().preventUserInputNotificationForCurrentEvent();
}

void QVZRApplication::preventNextActivation()
{
    QVZRApplicationEvents::sharedInstance().preventNextActivation();
}

void QVZRApplication::activateIgnoringOtherApps(bool flag)
{
    Q_UNUSED(flag)
    QVZRApplicationEvents::sharedInstance().activateIgnoringOtherApps([] {
        QWidget *window = QApplication::activeWindow();
        if (!window) {
            // With no active window, the first visible one in Qt's list stands in, whatever window
            // that is; when none is visible, nothing is raised.
            for (QWidget *candidate : QApplication::topLevelWidgets()) {
                if (candidate->isVisible()) {
                    window = candidate;
                    break;
                }
            }
        }
        if (window) {
            window->raise();
            window->activateWindow();
        }
    });
}

void QVZRApplication::hide()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isWindow())
            window->hide();
    }
    QVZRWindowManager::windowManager().hideZinnorWindow();
}

void QVZRApplication::requestUserAttention(QWidget *window)
{
    if (QVZRApplicationEvents::sharedInstance().ignoresUserAttentionRequests())
        return;
    QApplication::alert(window);
}

// A termination handler, once set, takes the place of quit() altogether, so ending the program is
// then its task. A refused question leaves everything running.
void QVZRApplication::askAndQuit()
{
    if (!confirmQuit())
        return;
    if (m_terminationHandler)
        m_terminationHandler();
    else
        QApplication::quit();
}

bool QVZRApplication::confirmQuit()
{
    if (!QVUserDefaults::standardUserDefaults().boolForKey(QStringLiteral("AlternativeQuitKeyEquivalent"))
        && QVZRApplicationEvents::sharedInstance().currentEventIsKeyDown()) {
        QVAlertRequest request;
        request.messageText = QVZRShellString(QStringLiteral("_quitZinnorAlertMessage"));
        request.informativeText = QVZRShellString(QStringLiteral("_quitZinnorAlertInfo"));
        request.buttonTitles = {QVZRShellString(QStringLiteral("Quit")), QVZRShellString(QStringLiteral("Cancel"))};
        request.buttonKeyEquivalents = {QKeySequence(), QKeySequence(Qt::Key_Escape)};
        // The result is compared with the position in buttonTitles: 0 is Quit, and an answer of 1
        // (Cancel, also reached by Escape) makes this false.
        return QVRunModalAlert(request) == 0;
    }
    return true;
}

QAction *QVZRApplication::quitMenuItem()
{
    if (!m_quitMenuItem) {
        m_quitMenuItem = new QAction(QVZRShellString(QStringLiteral("Quit Zinnor")), this);
        m_quitMenuItem->setMenuRole(QAction::QuitRole);
        connect(m_quitMenuItem, &QAction::triggered, this, &QVZRApplication::askAndQuit);
        QVUserDefaults::standardUserDefaults().observe(QStringLiteral("AlternativeQuitKeyEquivalent"), m_quitMenuItem,
                                                       [this] { validateQuitMenuItem(); });
        // The observer covers later changes of the setting; this call gives the new item its first
        // shortcuts.
        validateQuitMenuItem();
    }
    return m_quitMenuItem;
}

void QVZRApplication::validateQuitMenuItem()
{
    if (!m_quitMenuItem)
        return;
    // Comes before the list is read, so the shortcuts it leaves on the item stay ahead of the
    // desktop's; Qt treats the first in the list as the primary one.
    QVZRUpdateQuitKeyEquivalent(m_quitMenuItem);
    // The desktop's own Quit key answers as well.
    QList<QKeySequence> shortcuts = m_quitMenuItem->shortcuts();
    for (const QKeySequence &standard : QKeySequence::keyBindings(QKeySequence::Quit)) {
        if (!shortcuts.contains(standard))
            shortcuts.append(standard);
    }
    m_quitMenuItem->setShortcuts(shortcuts);
}

QVariant QVZRApplication::selection() const
{
    return QVZRApplicationWindowController::sharedInstance().selection();
}

void QVZRApplication::setSelection(const QVariant &selection)
{
    QVZRApplicationWindowController::sharedInstance().setSelection(selection);
}

QString QVZRApplication::selectionAsText() const
{
    return QVZRApplicationWindowController::sharedInstance().selectionAsText();
}

void QVZRApplication::setSelectionAsText(const QString &text)
{
    QVZRApplicationWindowController::sharedInstance().setSelectionAsText(text);
}

QVariantList QVZRApplication::selectionAsList() const
{
    return QVZRApplicationWindowController::sharedInstance().selectionAsList();
}

void QVZRApplication::setSelectionAsList(const QVariantList &list)
{
    QVZRApplicationWindowController::sharedInstance().setSelectionAsList(list);
}

bool QVZRApplication::expectsAbbreviationInput() const
{
    return QVZRWindowManager::windowManager().zinnorWindowExpectsAbbreviationInput();
}

bool QVZRApplication::hasKeyboardFocus() const
{
    return QVZRWindowManager::windowManager().zinnorWindowHasFocus();
}

// Answers an empty list until the configuration exists. The sort works on a local list, so the
// configuration's own order is untouched.
QList<std::shared_ptr<QVZRIndexingRule>> QVZRApplication::orderedIndexingRules() const
{
    if (!QVZRConfiguration::isConfigurationInitialized())
        return {};
    QList<std::shared_ptr<QVZRIndexingRule>> rules = QVZRConfiguration::sharedConfiguration().indexingRules();
    // Only Ascending counts as less, so equal rules answer false both ways, as the sort requires,
    // and keep the order they had in the configuration.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const auto &a, const auto &b) { return a->compare(*b) == QVComparisonResult::Ascending; });
    return rules;
}

void QVZRApplication::handleHideCommand()
{
    QVZRWindowManager::windowManager().hideZinnorApplication();
}

void QVZRApplication::handleRemainActiveCommand()
{
    QVZRApplicationWindowController::sharedInstance().preventHidingZinnorForCurrentAction();
}

void QVZRApplication::handlePlaySoundEffectCommand(quint32 soundIdentifier)
{
    // The desktop has no numbered system sounds: every identifier is the bell.
    Q_UNUSED(soundIdentifier)
    QApplication::beep();
}

// Alternates query and sleep until the key is up, the query has no answer, or the limit is
// reached. The default sleep blocks the calling thread, so it handles no events in the meantime.
// The interval must be above zero for the total to reach the limit.
bool QVZRApplication::waitUntilOptionKeyUp(const OptionKeyWait &wait)
{
    const auto isDown = wait.isOptionKeyDown ? wait.isOptionKeyDown : [] { return QVZROptionKeyIsDown(); };
    const auto sleep = wait.sleep ? wait.sleep : [](std::chrono::milliseconds interval) {
        QThread::msleep(static_cast<unsigned long>(interval.count()));
    };
    std::chrono::milliseconds waited{0};
    for (;;) {
        const std::optional<bool> down = isDown();
        if (!down)
            return false;
        if (!*down)
            return true;
        // Checked after the query, so a release during the last sleep still counts. With 100 ms
        // and 5000 ms, a key held throughout is queried 51 times with 50 sleeps between.
        if (waited >= wait.limit) {
            qCWarning(lcApp) << "Option key still held after" << wait.limit.count() << "ms: no longer waiting";
            return false;
        }
        sleep(wait.interval);
        waited += wait.interval;
    }
}

} // namespace zinnor

#include "moc_QVZRApplication.cpp"
