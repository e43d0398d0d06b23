/*
 * Fills the application menu with actions that call the delegate, and separately gives a window
 * the keys that open the settings. The two halves belong together: the menu only displays the
 * settings keys, so they do nothing in a window that was not passed to addKeys(). Both keep a bare
 * pointer to the delegate, which must therefore outlive the menu and the window.
 */
#include "QVZRApplicationMenu.h"

#include "QVLocalization.h"
#include "QVZRAboutPanel.h"
#include "QVZRAppDelegate.h"
#include "QVZRApplication.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

namespace zinnor {

namespace {

QString title(const QString &key)
{
    return QVLocalizedStringFromTable(key, QStringLiteral("MainMenu"));
}

} // namespace

void QVZRApplicationMenu::populate(QMenu *menu, QVZRAppDelegate &delegate)
{
    QVZRAppDelegate *target = &delegate;
    // The key is looked up for the visible title, while the object name stays the same in every
    // language. The menu is the connection's context, so the slot is dropped when the menu is
    // destroyed.
    const auto add = [menu](const QString &key, const QString &name, auto slot) {
        QAction *action = menu->addAction(title(key));
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, menu, slot);
        return action;
    };
    add(QStringLiteral("About Zinnor"), QStringLiteral("aboutZinnor"),
        [] { QVZRAboutPanel::sharedAboutPanel().showWindow(); });
    menu->addSeparator();
    QAction *settings
        = add(QStringLiteral("Settings…"), QStringLiteral("settings"), [target] { target->showSettings(); });
    // Shown with the desktop's key; Super+, answers as well.
    settings->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence(Qt::META | Qt::Key_Comma)});
    // The menu shows the keys; the main window answers them (see below).
    settings->setShortcutContext(Qt::WidgetShortcut);
    add(QStringLiteral("Index…"), QStringLiteral("index"), [target] { target->showConfigurationWindow(); });
    add(QStringLiteral("Statistics…"), QStringLiteral("statistics"), [target] { target->showStatistics(); });
    add(QStringLiteral("Welcome…"), QStringLiteral("welcome"), [target] { target->showWelcomeWindow(); });
    add(QStringLiteral("Help"), QStringLiteral("help"), [target] { target->showZinnorHelp(); });
    add(QStringLiteral("Check for Updates…"), QStringLiteral("checkForUpdates"),
        [target] { target->checkForUpdate(); });
    menu->addSeparator();
    QAction *progress = add(QStringLiteral("Show Indexing Progress"), QStringLiteral("indexingProgress"),
                            [target] { target->toggleIndexingProgress(); });
    // The title is fetched anew each time the menu is about to open, so the one set at creation is
    // only a placeholder.
    QObject::connect(menu, &QMenu::aboutToShow, progress,
                     [progress] { progress->setText(QVZRAppDelegate::indexingProgressMenuTitle()); });
    add(QStringLiteral("Update Index"), QStringLiteral("updateIndex"), [target] { target->updateIndexForAllRules(); });
    add(QStringLiteral("Orvelle"), QStringLiteral("orvelle"), [target] { target->showOrvelle(); });
    menu->addSeparator();
    add(QStringLiteral("Quit Zinnor"), QStringLiteral("quit"), [] {
        // With any other application class the cast gives null, and the program quits directly
        // without going through askAndQuit().
        if (auto *application = qobject_cast<QVZRApplication *>(QCoreApplication::instance()))
            application->askAndQuit();
        else
            QCoreApplication::quit();
    });
}

void QVZRApplicationMenu::addKeys(QWidget *window, QVZRAppDelegate &delegate)
{
    QVZRAppDelegate *target = &delegate;
    for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_Comma), QKeySequence(Qt::META | Qt::Key_Comma)}) {
        // The window owns the shortcut. Were the menu's action to answer the same keys in this
        // window too, Qt would find them ambiguous and would not emit activated. The key list must
        // match the one shown in populate().
        auto *shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, [target] { target->showSettings(); });
    }
}

} // namespace zinnor
