/*
 * Prepares the program at launch, decides what becomes of each path it is asked to open, and
 * answers the quit and window commands. start() has to run before openFile(), which uses the
 * window controller without testing it; the quit and close methods test the pointer first. A path
 * to open goes through checks for existence, suffix, place and folder, and reaches the window
 * controller when it passes them all. A bundle from elsewhere is offered for installation instead.
 */
#include "QVZROrvelleAppDelegate.h"

#include "QVBundle.h"
#include "QVModalAlert.h"
#include "QVUserDefaults.h"
#include "QVWorkspace.h"
#include "QVZRComponentEditorError.h"
#include "QVZROrvelleAboutWindowController.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleSettingsWindowController.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

} // namespace

QVZROrvelleAppDelegate::QVZROrvelleAppDelegate(QObject *parent)
    : QObject(parent)
{ }

// Defined here because the header just forward-declares the window controller, and the unique_ptr
// needs the complete type to delete it.
QVZROrvelleAppDelegate::~QVZROrvelleAppDelegate() = default;

void QVZROrvelleAppDelegate::start()
{
    // mkpath() also succeeds when the folder is already there, so the alert appears on a real
    // failure. The start goes on after it.
    const QString folder = QVZRUserActionsFolderPath();
    if (!QDir().mkpath(folder)) {
        QVAlertRequest request;
        request.style = QVAlertRequest::Style::critical;
        request.messageText = QStringLiteral("The folder “%1” could not be created.").arg(folder);
        request.buttonTitles = {L("OK")};
        QVRunModalAlert(request);
    }
    // Registered first, so that the steps below can rely on the registered values. When the name
    // update returns false, the query setting is stored as false.
    QVZRRegisterOrvelleDefaults();
    if (!QVZRUpdatePersonalInformationFromContacts())
        QVZROrvelleUserDefaults().setBool(false, QStringLiteral("queryPersonalInformationFromContacts"));
    m_windowController = std::make_unique<QVZROrvelleWindowController>();
    m_windowController->showWindow();
}

QString QVZROrvelleAppDelegate::zinnorProgramPath()
{
    // Without a found Zinnor tree there is no program to derive, and the empty result sends
    // installBundle() to the workspace.
    const auto main = QVZRMainApplicationBundle();
    if (!main)
        return QString();
    // "<prefix>/share/zinnor" belongs to "<prefix>/bin/zinnor".
    const QString program = QDir::cleanPath(main->bundlePath() + QStringLiteral("/../../bin/zinnor"));
    // A bundle path of "/usr/share/zinnor" gives "/usr/bin/zinnor". cleanPath() works on the text
    // alone, so links in the prefix are not resolved.
    return QFileInfo(program).isExecutable() ? program : QString();
}

bool QVZROrvelleAppDelegate::openFile(const QString &givenPath)
{
    // Cleaning also drops a trailing slash. With it, "Foo.zraction/" would have an empty file name
    // and fail the suffix check below.
    const QString path = QDir::cleanPath(QFileInfo(givenPath).absoluteFilePath());
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one. Such a link passes here and, when it
    // lies in an Actions folder, fails at the isDir() check.
    if (!info.exists() && !info.isSymLink()) {
        m_windowController->presentError(
            QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorOpenFileNotFound));
        return false;
    }
    // suffix() is the text after the last dot, compared with case: "A.b.zraction" passes,
    // "A.ZRACTION" does not.
    if (info.suffix() != QLatin1String("zraction")) {
        m_windowController->presentError(
            QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorOpenFileInvalidType));
        return false;
    }
    // Installed: inside the user's Actions folder or Zinnor's own, by whole
    // path components ("Actions-old" is another folder).
    const auto main = QVZRMainApplicationBundle();
    const bool installed = QVZRPathIsInsideFolder(path, QVZRUserActionsFolderPath())
        || (main && QVZRPathIsInsideFolder(path, main->resourcePath() + QStringLiteral("/Actions")));
    // The answer is the index in buttonTitles, so 0 is Install. The result is false either way,
    // because the editor shows nothing for this path.
    if (!installed) {
        QVAlertRequest request;
        request.messageText
            = L("This Action can not be opened because it is not installed. Do you want to install it now?");
        request.buttonTitles = {L("Install"), L("Cancel")};
        if (QVRunModalAlert(request) == 0)
            installBundle(path);
        return false;
    }
    if (!info.isDir()) {
        m_windowController->presentError(
            QVZRComponentEditorError::errorWithCode(QVZRComponentEditorErrorOpenFileInvalidBundle));
        return false;
    }
    // Before the list is loaded there is no row to select, so the path is left with the controller
    // until loading ends.
    if (m_windowController->isLoaded())
        m_windowController->selectComponentWithBundlePath(path);
    else
        m_windowController->setPathOfComponentToSelectAfterLoadingIsFinished(path);
    m_windowController->showWindow();
    return true;
}

void QVZROrvelleAppDelegate::installBundle(const QString &path)
{
    // Zinnor installs what it is given; the path is one argument, whatever it holds.
    const QString zinnor = zinnorProgramPath();
    // A true result says that the program started, not that the installation succeeded. When it
    // cannot start, the workspace opens the bundle instead.
    if (!zinnor.isEmpty() && QProcess::startDetached(zinnor, {path}))
        return;
    QVWorkspace::sharedWorkspace().openFile(path);
}

bool QVZROrvelleAppDelegate::shouldTerminate()
{
    // Asks just the editor window, and a refusal there stops the quit. Other top-level widgets are
    // passed over.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (m_windowController && window == m_windowController->window()
            && !m_windowController->windowShouldClose(window))
            return false;
    }
    return true;
}

void QVZROrvelleAppDelegate::willTerminate()
{
    // Connected to aboutToQuit by the application's main function. A window that is not visible
    // gets no closing call here.
    if (m_windowController && m_windowController->window() && m_windowController->window()->isVisible())
        m_windowController->windowWillClose(m_windowController->window());
}

void QVZROrvelleAppDelegate::showSettings()
{
    QVZROrvelleSettingsWindowController::sharedInstance().showWindow();
}

void QVZROrvelleAppDelegate::showAboutWindow()
{
    // Works as a toggle: a visible about window is closed, otherwise it is shown.
    if (QVZROrvelleAboutWindowController::hasSharedInstance()
        && QVZROrvelleAboutWindowController::sharedInstance().window()->isVisible()) {
        QVZROrvelleAboutWindowController::sharedInstance().close();
        return;
    }
    QVZROrvelleAboutWindowController::sharedInstance().showWindow();
}

void QVZROrvelleAppDelegate::openOnlineDocumentation()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("https://zinnor.org/help/actions/")));
}

void QVZROrvelleAppDelegate::closeWindow()
{
    // Null while no window of this application is active. The active window is closed if it is the
    // editor, settings or about window; a dialog stays open.
    QWidget *key = QApplication::activeWindow();
    if (!key)
        return;
    const bool ours = (m_windowController && key == m_windowController->window())
        || (QVZROrvelleSettingsWindowController::hasSharedInstance()
            && key == QVZROrvelleSettingsWindowController::sharedInstance().window())
        || (QVZROrvelleAboutWindowController::hasSharedInstance()
            && key == QVZROrvelleAboutWindowController::sharedInstance().window());
    if (ours)
        key->close();
}

bool QVZROrvelleAppDelegate::isMainWindowKey() const
{
    return m_windowController && QApplication::activeWindow() == m_windowController->window();
}

} // namespace zinnor

#include "moc_QVZROrvelleAppDelegate.cpp"
