// The software update as the rest of the program talks to it: owns the check
// schedule, polls it every five minutes while automatic checks are on,
// starts one driver per check, mirrors the driver's activity and emits
// finished() when a check ended (or a poll found none due) and
// willShowWindow() before an update window or alert appears. Made by the
// factory that this library installs at start-up; main thread only.
#pragma once

#include "QVSUDriver.h"
#include "QVSUUpdateManager.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

namespace zinnor {

class QVSUSchedule;
class QVUserDefaults;

class QVSUSoftwareUpdateManager : public QObject, public QVSUUpdateManager, public QVSUDriverDelegate
{
    Q_OBJECT
public:
    // Makes the driver of a check; tests give drivers of their own.
    using DriverFactory = std::function<std::unique_ptr<QVSUDriver>(QVSUSoftwareUpdateManager *, const QUrl &)>;

    // The standard user defaults unless others are given.
    explicit QVSUSoftwareUpdateManager(QVUserDefaults *defaults = nullptr, QObject *parent = nullptr);
    ~QVSUSoftwareUpdateManager() override;

    void setDriverFactory(DriverFactory factory) { m_driverFactory = std::move(factory); }

    // QVSUUpdateManager: a user-started check (the menu's command) has no
    // sheet parent; false polls as the timer does.
    void checkForUpdate(bool userInitiated) override;
    // An interactive check whose alerts appear over the sender's window when
    // the sender is a widget (a button), else over no window (a menu item).
    void checkForUpdateFrom(QObject *sender);
    // The poll: starts a background check when one is due and none runs.
    void checkForUpdateInBackgroundIfNecessary();

    bool isCheckingForUpdate() const { return m_checkingForUpdate; }
    bool isCheckingForUpdateInteractively() const { return m_checkingForUpdateInteractively; }
    bool canSkipPreReleaseVersions() const { return m_canSkipPreReleaseVersions; }
    void setCanSkipPreReleaseVersions(bool skip);
    // The icon that was set, else the application's.
    QImage softwareUpdateIcon() const;

    QVSUSchedule &schedule() const { return *m_schedule; }
    QVSUDriver *driver() const { return m_driver.get(); }
    // Whether the poll timer runs (exactly while automatic checks are on).
    bool isPolling() const { return m_timer.isActive(); }

    // For the driver: announce a window or an alert about to be shown.
    void announceWindow(QObject *window) { emit willShowWindow(window, false); }
    void announceAlert(QObject *alert) { emit willShowWindow(alert, true); }

    // QVSUDriverDelegate
    void driverDidTerminate(QVSUDriver *driver, QVSUTermination code) override;

signals:
    void checkingForUpdateChanged(bool checking);
    void checkingForUpdateInteractivelyChanged(bool checking);
    // A check ended, or a poll found none due.
    void finished();
    // An update window (isAlert false) or an alert is about to be shown.
    void willShowWindow(QObject *window, bool isAlert);

private:
    void reschedule();
    void startCheck(bool interactively, QWidget *sheetParentWindow);
    void attachDriver(std::unique_ptr<QVSUDriver> driver);
    void refreshMirroredProperties();

    QVUserDefaults &m_defaults;
    std::unique_ptr<QVSUSchedule> m_schedule;
    QTimer m_timer;
    std::unique_ptr<QVSUDriver> m_driver;
    DriverFactory m_driverFactory;
    bool m_checkingForUpdate = false;
    bool m_checkingForUpdateInteractively = false;
    bool m_canSkipPreReleaseVersions = true;
};

// The factory installed at start-up: the manager above, and the reminder.
class QVSUSoftwareUpdateFactory : public QVSUUpdateFactory
{
public:
    // Installs this factory as the shared one.
    static void install();
    std::unique_ptr<QVSUUpdateManager> makeUpdateManager() override;
    std::unique_ptr<QVSUReminder> makeReminder(QVSUReminder::Delegate *delegate, const QString &defaultsDomain) override;
};

} // namespace zinnor
