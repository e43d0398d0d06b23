// Orvelle's application delegate: the start (the user's Actions folder, the
// registered defaults, the author name from the login account, the editor
// window), the opening of action bundles (selected when installed, offered
// to Zinnor for installation when not), quitting, and the menu commands for
// the settings and about windows. One is made by main(); a later start of
// orvelle hands its files to it (QVZRSingleInstance).
#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace zinnor {

class QVZROrvelleWindowController;

class QVZROrvelleAppDelegate : public QObject
{
    Q_OBJECT
public:
    explicit QVZROrvelleAppDelegate(QObject *parent = nullptr);
    ~QVZROrvelleAppDelegate() override;

    // Creates the Actions folder, registers the defaults, reads the account's
    // name when asked to and shows the editor window.
    void start();
    QVZROrvelleWindowController *componentEditorWindowController() const { return m_windowController.get(); }

    // Shows an installed action bundle, offers to install one that is not;
    // true when it is shown.
    bool openFile(const QString &path);
    // The program that installs a bundle: Zinnor of the found tree, or empty.
    static QString zinnorProgramPath();

    bool shouldTerminate();
    void willTerminate();
    void showSettings();
    void showAboutWindow();
    void openOnlineDocumentation();
    void closeWindow();
    bool isMainWindowKey() const;

private:
    void installBundle(const QString &path);

    std::unique_ptr<QVZROrvelleWindowController> m_windowController;
};

} // namespace zinnor
