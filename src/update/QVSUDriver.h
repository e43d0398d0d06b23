// One update check, from the request of the feed to the hand-off of the
// installation. The update manager makes a driver per check, is its
// delegate, mirrors its two observable properties and drops it when it
// terminates. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QWidget;
class QVSUDriver;
class QVSUSoftwareUpdateManager;

// How a check ended.
enum QVSUTermination {
    QVSUTerminationFailed = 0,
    QVSUTerminationErrorDismissed = 1,
    QVSUTerminationCancelled = 2,
    QVSUTerminationFinished = 3,
};

class QVSUDriverDelegate
{
public:
    virtual ~QVSUDriverDelegate() = default;
    virtual void driverDidTerminate(QVSUDriver *driver, QVSUTermination code) = 0;
};

class QVSUDriver : public QObject
{
    Q_OBJECT
public:
    // Without a feed URL the main bundle's "SoftwareUpdateFeedURL" serves.
    QVSUDriver(QVSUSoftwareUpdateManager *manager, const QUrl &feedURL, QObject *parent = nullptr);
    ~QVSUDriver() override;

    // Starts the check, or makes a running one interactive; the alerts of
    // the check appear over the sheet parent when it is visible.
    virtual void checkForUpdateInteractively(bool interactively, QWidget *sheetParentWindow);

    bool isCheckingForUpdate() const { return m_checkingForUpdate; }
    bool isRunningInteractively() const { return m_runningInteractively; }
    bool canSkipPreReleaseVersions() const { return m_canSkipPreReleaseVersions; }
    void setCanSkipPreReleaseVersions(bool skip) { m_canSkipPreReleaseVersions = skip; }
    QVSUDriverDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVSUDriverDelegate *delegate) { m_delegate = delegate; }
    QUrl websiteURL() const { return m_websiteURL; }
    void setWebsiteURL(const QUrl &url) { m_websiteURL = url; }
    QUrl feedURL() const { return m_feedURL; }
    QVSUSoftwareUpdateManager *updateManager() const { return m_manager; }

signals:
    void checkingForUpdateChanged();
    void runningInteractivelyChanged();

protected:
    void setCheckingForUpdate(bool checking);
    void setRunningInteractively(bool interactively);
    // Ends the check and tells the delegate (which may delete the driver).
    virtual void terminate(QVSUTermination code);

private:
    QPointer<QVSUSoftwareUpdateManager> m_manager;
    QUrl m_feedURL;
    bool m_checkingForUpdate = false;
    bool m_runningInteractively = false;
    bool m_canSkipPreReleaseVersions = true;
    QVSUDriverDelegate *m_delegate = nullptr;
    QUrl m_websiteURL;
};
