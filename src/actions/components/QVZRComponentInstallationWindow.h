// The window where a component file opened with Zinnor arrives: it names the
// component with its version, summary and author, asks whether to install
// it, shows a sheet when it collides with installed components, runs the
// installation (QVZRComponentInstallationController) and reports every
// failure in an alert. Everything the component's Info.plist says is shown
// as plain text, never as markup; only its web (http, https) and mail links
// can be followed.
//
// It also reviews an action that reached the Actions folder without it (an
// unpacked download, a synced folder): the refusal alert of such an action
// offers "Review…", which shows the action here; "Allow" records its
// digest, so it runs.
//
// One shared instance; the start-up hands it the component files that other
// programs open with Zinnor. While the window is up, another component opened beeps and
// is refused. Main thread only.
#pragma once

#include "QVError.h"
#include "QVZRComponentInstallationController.h"

#include <QDialog>

#include <QObject>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTextBrowser;

namespace zinnor {

class QVZRComponentInstallationWindow : public QObject
{
    Q_OBJECT
public:
    static QVZRComponentInstallationWindow &sharedInstance();
    // Installs the review of unapproved actions.
    static void install();

    // At most one path, each accepted as a component.
    static bool canInstallFilesAtPaths(const QStringList &paths);
    // True when the request was taken (the window shows, or the action went
    // to the editor); false when refused or failed (the error is shown).
    bool installFilesAtPaths(const QStringList &paths);
    // Shows the error in an alert, then closes the window.
    void showError(const QVError &error);

    // Shows the action bundle for review, modally; true when the user
    // allowed it (its digest is recorded).
    bool reviewActionBundle(const QString &bundlePath, const QString &bundleIdentifier);

    // The window and its parts (tests look at them).
    QDialog *window() const { return m_window; }
    QDialog *conflictSheet() const { return m_sheet; }
    QTextBrowser *textView() const { return m_text; }
    QTextBrowser *singleConflictTextView() const { return m_singleConflictText; }
    QTableWidget *conflictsTable() const { return m_table; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *conflictsConfirmButton() const { return m_sheetConfirm; }
    bool isInstalling() const { return m_controller != nullptr; }

    void confirmInstallationAlert();
    void cancelInstallationAlert();

signals:
    // The window closed after an installation, with its outcome.
    void installationEnded(bool installed);

private:
    QVZRComponentInstallationWindow();
    void build();
    bool showInstallationAlert(bool review);
    void showConflictSheet();
    void sheetEnded(int code);
    void cleanUpAndClose(bool installed);
    void closeLater(bool installed);

    QPointer<QDialog> m_window;
    QLabel *m_icon = nullptr;
    QTextBrowser *m_text = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    QPointer<QDialog> m_sheet;
    QStackedWidget *m_sheetPages = nullptr;
    QLabel *m_multipleConflictsText = nullptr;
    QTableWidget *m_table = nullptr;
    QTextBrowser *m_singleConflictText = nullptr;
    QPushButton *m_sheetConfirm = nullptr;
    // The sheet's end is acted on once.
    bool m_sheetHandled = false;
    // Counts the installations, so that a late close finds its own.
    quint64 m_generation = 0;
    std::unique_ptr<QVZRComponentInstallationController> m_controller;
};

} // namespace zinnor
