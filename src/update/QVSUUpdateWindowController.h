// The update window as the driver drives it: presents one update with its
// release notes and three answers (skip this version, remind me later,
// install or download), then turns into the progress view for downloading,
// checking and unpacking, the offer to install, and errors. Every button
// goes to the driver. Main thread only.
//
// The release notes are fetched by the update's own network rules (https,
// a megabyte at most) and shown as HTML that loads nothing else: no images,
// no style sheets, no scripts. Their links open in the browser when they are
// http or https; any other scheme is refused; anchors scroll in place.
#pragma once

#include "QVAutoresizingButton.h"
#include "QVSUWindowController.h"

#include <QObject>
#include <QPointer>
#include "QVAppearanceForwardingTextBrowser.h"
#include <memory>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;

namespace zinnor {

class QVWindowResizingView;
class QVSUDriver;
class QVSUWindow;

// The release notes view: shows HTML in the light or dark appearance's
// style sheet and never loads a resource itself.
class QVSUReleaseNotesView : public QVAppearanceForwardingTextBrowser
{
    Q_OBJECT
public:
    explicit QVSUReleaseNotesView(QWidget *parent = nullptr);
    QVariant loadResource(int type, const QUrl &name) override;

    // Where the shown page came from: same-page anchors are resolved against it.
    void setPageURL(const QUrl &url) { m_pageURL = url; }

signals:
    // A link to another page (http or https only).
    void openInBrowser(const QUrl &url);

private:
    void followLink(const QUrl &link);
    QUrl m_pageURL;
};

class QVSUUpdateWindowController : public QObject, public QVSUWindowController
{
    Q_OBJECT
public:
    static const QString WindowSizeKey; // "SoftwareUpdateWindowSize"

    // Makes and shows the window for the driver's check.
    QVSUUpdateWindowController(std::shared_ptr<const QVSUUpdate> update, QVSUDriver *driver);
    ~QVSUUpdateWindowController() override;

    // QVSUWindowController
    void setUpdate(std::shared_ptr<const QVSUUpdate> update) override;
    void showWindow() override;
    void switchToPresentationView() override;
    void switchToDownloadView() override;
    void setProgressDescription(const QString &description) override;
    void downloadStarted() override;
    void downloadProgress(qint64 received, qint64 total) override;
    void processingAborted() override;
    void offerInstallation(QVSUUpdate::InstallationMechanism mechanism) override;
    void resetDownloadView() override;
    void runAlertWithName(const QString &name, const QVariantList &arguments) override;
    void hideWindow() override;
    void close() override;
    QWidget *window() const override;

    std::shared_ptr<const QVSUUpdate> update() const { return m_update; }
    QString updateAvailableMessageText() const;
    // HTML of the presentation's text.
    QString updateAvailableInformativeText() const;
    QString commitButtonTitle() const;

    // The parts the tests reach.
    QVSUReleaseNotesView *releaseNotesView() const { return m_releaseNotes; }
    QPushButton *commitButton() const { return m_commitButton; }
    QPushButton *skipButton() const { return m_skipButton; }
    QPushButton *remindButton() const { return m_remindButton; }
    QPushButton *downloadActionButton() const { return m_actionButton; }
    QProgressBar *progressBar() const { return m_progressBar; }
    QLabel *progressText() const { return m_progressText; }
    QLabel *errorTitle() const { return m_errorTitle; }
    bool isShowingPresentation() const;
    // Whether the notes finished loading (or failed, showing the error page).
    bool releaseNotesLoaded() const { return m_notesLoaded; }

    void downloadAction();

private:
    void buildWindow();
    void refreshPresentation();
    void loadReleaseNotes();
    void showLoadError(const QString &description);

    std::shared_ptr<const QVSUUpdate> m_update;
    QPointer<QVSUDriver> m_driver;
    std::unique_ptr<QVSUWindow> m_window;
    // The two views the window swaps; the one not shown belongs to no window.
    QVWindowResizingView *m_presentation = nullptr;
    QVWindowResizingView *m_downloadView = nullptr;
    QVWindowResizingView *m_shownView = nullptr;
    void showView(QVWindowResizingView *view);
    QLabel *m_icon = nullptr;
    QLabel *m_messageText = nullptr;
    QLabel *m_informativeText = nullptr;
    QVSUReleaseNotesView *m_releaseNotes = nullptr;
    QPushButton *m_skipButton = nullptr;
    QPushButton *m_remindButton = nullptr;
    QVDynamicAutoresizingButton *m_commitButton = nullptr;
    QLabel *m_downloadDescription = nullptr;
    QProgressBar *m_progressBar = nullptr;
    QLabel *m_progressText = nullptr;
    QVDynamicAutoresizingButton *m_actionButton = nullptr;
    QWidget *m_alertArea = nullptr;
    QLabel *m_errorTitle = nullptr;
    QLabel *m_errorText = nullptr;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_notesReply;
    qint64 m_downloadSize = 0;
    bool m_waitingForInstall = false;
    bool m_showingAlert = false;
    bool m_willPerformBundleReplacement = false;
    bool m_closing = false;
    bool m_notesLoaded = false;
};

} // namespace zinnor
