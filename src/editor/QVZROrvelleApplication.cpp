/*
 * Runs the program from its arguments to the event loop. The arguments become absolute paths and
 * are offered to an instance that may already be running; if this process is to be that instance,
 * it builds the window, the menu and the alert presenter. One delegate opens both this process's
 * own files and those handed over later. The order in the main function matters: the menu goes
 * into a window that delegate.start() creates, and handed-over requests are refused until both
 * exist.
 */
#include "QVZROrvelleApplication.h"

#include "QVAppearance.h"
#include "QVModalAlert.h"
#include "QVZRHandOffMessage.h"
#include "QVZROrvelleAboutWindowController.h"
#include "QVZROrvelleAppDelegate.h"
#include "QVZROrvelleLocations.h"
#include "QVZROrvelleShorthands.h"
#include "QVZROrvelleWindowController.h"
#include "QVZRSingleInstance.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>

namespace zinnor {

namespace {

using QVZROrvelleShorthands::L;

// The alerts of the libraries, shown as message boxes on the active window.
int presentAlert(const QVAlertRequest &request)
{
    // The parent is null while no window is active, and the box then stands alone.
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(request.style == QVAlertRequest::Style::critical            ? QMessageBox::Critical
                    : request.style == QVAlertRequest::Style::informational ? QMessageBox::Information
                                                                            : QMessageBox::Warning);
    box.setText(request.messageText);
    box.setInformativeText(request.informativeText);
    QList<QAbstractButton *> buttons;
    // The list keeps the order of buttonTitles however the platform arranges the buttons, so the
    // result can be matched to the request: with {Install, Cancel}, Cancel gives 1.
    for (const QString &title : request.buttonTitles)
        buttons << box.addButton(title, buttons.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole);
    // Guarantees one button, which first() below relies on.
    if (buttons.isEmpty())
        buttons << box.addButton(QMessageBox::Ok);
    box.setDefaultButton(qobject_cast<QPushButton *>(buttons.first()));
    box.exec();
    // Gives -1 when no listed button was clicked, so a caller that tests for 0 takes it as a
    // refusal.
    return int(buttons.indexOf(box.clickedButton()));
}

// Needs the window, so delegate.start() must have run.
void addApplicationMenu(QVZROrvelleAppDelegate &delegate)
{
    QVZRComponentEditorWindow *window = delegate.componentEditorWindowController()->window();
    QMenu *menu = new QMenu(QStringLiteral("Orvelle"), window);
    // Placed before the first menu. On an empty menu bar value(0) is null, and insertMenu() then
    // appends.
    window->menuBar()->insertMenu(window->menuBar()->actions().value(0), menu);
    QAction *about = menu->addAction(L("About Orvelle"));
    QObject::connect(about, &QAction::triggered, &delegate, &QVZROrvelleAppDelegate::showAboutWindow);
    QAction *settings = menu->addAction(L("Settings…"));
    settings->setShortcuts({QKeySequence(Qt::META | Qt::Key_Comma), QKeySequence::Preferences});
    QObject::connect(settings, &QAction::triggered, &delegate, &QVZROrvelleAppDelegate::showSettings);
    if (!QVZRMainApplicationBundle()) {
        // Without Zinnor the actions made here run nowhere.
        QAction *getZinnor = menu->addAction(L("Get Zinnor…"));
        QObject::connect(getZinnor, &QAction::triggered, &delegate, [] {
            QDesktopServices::openUrl(QUrl(QStringLiteral("https://zinnor.org/download/")));
        });
    }
    QAction *help = menu->addAction(L("Online Documentation"));
    QObject::connect(help, &QAction::triggered, &delegate, &QVZROrvelleAppDelegate::openOnlineDocumentation);
    menu->addSeparator();
    QAction *close = menu->addAction(L("Close Window"));
    close->setShortcuts({QKeySequence(Qt::META | Qt::Key_W), QKeySequence::Close});
    // Works in whichever window of the program is active; closeWindow() then decides whether that
    // window may be closed.
    close->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(close, &QAction::triggered, &delegate, &QVZROrvelleAppDelegate::closeWindow);
    QAction *quit = menu->addAction(L("Quit Orvelle"));
    quit->setShortcuts({QKeySequence(Qt::META | Qt::Key_Q), QKeySequence::Quit});
    quit->setShortcutContext(Qt::ApplicationShortcut);
    // The editor window can refuse here, before quit() is called. Its closing work follows from
    // aboutToQuit.
    QObject::connect(quit, &QAction::triggered, &delegate, [&delegate] {
        if (delegate.shouldTerminate())
            QApplication::quit();
    });
}

} // namespace

QStringList QVZROrvelleFilesFromArguments(const QStringList &arguments, const QString &folder)
{
    // With the folder "/home/u", "../A.zraction" becomes "/home/A.zraction", and an absolute
    // argument keeps its place. An empty argument is dropped, since it would resolve to the folder
    // itself.
    QStringList files;
    for (const QString &argument : arguments) {
        if (!argument.isEmpty())
            files << QDir::cleanPath(QDir(folder).absoluteFilePath(argument));
    }
    return files;
}

int QVZROrvelleApplicationMain(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setDesktopFileName(QStringLiteral("org.zinnor.Orvelle"));
    QApplication::setQuitOnLastWindowClosed(true);
    // Asked without waiting; the stock widgets take its palette when the
    // answer comes.
    QVAppearance::matchStandardPalette(QVAppearance::shared());

    // Paths are resolved against this process's current folder, since the running instance may
    // have another one. Without files the message asks it to show its window.
    QVZRHandOffMessage message;
    message.files = QVZROrvelleFilesFromArguments(application.arguments().mid(1), QDir::currentPath());
    message.kind = message.files.isEmpty() ? QVZRHandOffMessage::Kind::Reopen : QVZRHandOffMessage::Kind::Open;

    QVZROrvelleAppDelegate delegate;
    QVZRSingleInstance instance(QVZRSingleInstance::defaultFolder(QStringLiteral("orvelle")));
    // Shared with the handler by reference. Until it is true the delegate may have no window
    // controller, and the handler refuses the request.
    bool started = false;
    instance.setHandler([&delegate, &started](const QVZRHandOffMessage &handed) {
        if (!started)
            return false;
        if (handed.kind == QVZRHandOffMessage::Kind::Reopen) {
            delegate.componentEditorWindowController()->showWindow();
            return true;
        }
        // Answered before the files are opened: opening may ask the user.
        QMetaObject::invokeMethod(
            &delegate,
            [&delegate, files = handed.files] {
                for (const QString &file : files)
                    delegate.openFile(file);
            },
            Qt::QueuedConnection);
        return true;
    });
    // The answer counts for HandedOver alone, where it becomes the exit code. Failed goes on like
    // Primary, so the editor still opens when the single-instance setup does not work.
    bool answer = false;
    switch (instance.start(message, &answer)) {
    case QVZRSingleInstance::Role::HandedOver:
        return answer ? 0 : 1;
    case QVZRSingleInstance::Role::NoAnswer:
    case QVZRSingleInstance::Role::TooLarge:
        return 1;
    case QVZRSingleInstance::Role::Primary:
    case QVZRSingleInstance::Role::Failed:
        break;
    }

    // Set before start(), which may already show an alert about the Actions folder.
    QVSetAlertPresenter(presentAlert);
    delegate.start();
    addApplicationMenu(delegate);
    // An alert during start() runs its own event loop, and a request handled in that time is still
    // refused.
    started = true;
    // The list may still be loading here; openFile() then leaves the path for later selection.
    for (const QString &file : std::as_const(message.files))
        delegate.openFile(file);
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &delegate, &QVZROrvelleAppDelegate::willTerminate);
    return application.exec();
}

} // namespace zinnor
