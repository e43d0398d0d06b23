/*
 * Runs update checks, on request or when a timer finds one due, with at most one current driver at
 * a time. A check goes from startCheck() to the driver and comes back through
 * driverDidTerminate(), which records it in the schedule, lets the driver go and emits finished().
 * The timer only polls; whether a check is due is decided at each tick from the schedule's date.
 * The manager's checking properties are copies of the driver's, brought up to date by
 * refreshMirroredProperties().
 */
#include "QVSUSoftwareUpdateManager.h"

#include "QVSUSchedule.h"
#include "QVSUSoftwareUpdateReminder.h"
#include "QVUserDefaults.h"

#include <QApplication>
#include <QIcon>
#include <QWidget>

namespace zinnor {

QVSUSoftwareUpdateManager::QVSUSoftwareUpdateManager(QVUserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults ? *defaults : QVUserDefaults::standardUserDefaults())
    , m_schedule(std::make_unique<QVSUSchedule>(m_defaults))
    , m_driverFactory([](QVSUSoftwareUpdateManager *manager, const QUrl &feedURL) {
        return std::make_unique<QVSUDriver>(manager, feedURL);
    })
{
    m_timer.setInterval(QVSUSchedule::InternalCheckInterval * 1000);
    connect(&m_timer, &QTimer::timeout, this, &QVSUSoftwareUpdateManager::checkForUpdateInBackgroundIfNecessary);
    connect(m_schedule.get(), &QVSUSchedule::nextCheckDateChanged, this, &QVSUSoftwareUpdateManager::reschedule);
    // The schedule worked out its first date before the signal was connected, so the timer has to
    // be set once by hand.
    reschedule();
}

QVSUSoftwareUpdateManager::~QVSUSoftwareUpdateManager()
{
    // The driver must not report to a manager that is being torn down while it is itself
    // destroyed.
    if (m_driver)
        m_driver->setDelegate(nullptr);
}

// A running timer is left alone: restarting it at each date change would put off the next poll.
// With automatic checks off there is no date and the timer stops.
void QVSUSoftwareUpdateManager::reschedule()
{
    if (!m_schedule->nextCheckDate())
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
}

void QVSUSoftwareUpdateManager::checkForUpdate(bool userInitiated)
{
    if (userInitiated)
        startCheck(true, nullptr);
    else
        checkForUpdateInBackgroundIfNecessary();
}

void QVSUSoftwareUpdateManager::checkForUpdateFrom(QObject *sender)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    // A sender that is no widget, or null, gives no parent window; the check still runs as one the
    // user asked for.
    startCheck(true, widget ? widget->window() : nullptr);
}

void QVSUSoftwareUpdateManager::checkForUpdateInBackgroundIfNecessary()
{
    // A running check, or an update window still open, holds every poll.
    if (m_driver)
        return;
    // Without a date, or before it, finished() is emitted at once, so that a caller waiting for
    // the end of the check is not left hanging.
    const std::optional<QDateTime> next = m_schedule->nextCheckDate();
    if (next && *next < QVSUSchedule::now())
        startCheck(false, nullptr);
    else
        emit finished();
}

// A driver already at work is used again: a user's request during a background check reaches the
// same driver, now with the interactive flag. If the factory gives none, nothing starts.
void QVSUSoftwareUpdateManager::startCheck(bool interactively, QWidget *sheetParentWindow)
{
    if (!m_driver)
        attachDriver(m_driverFactory(this, feedURL()));
    if (m_driver)
        m_driver->checkForUpdateInteractively(interactively, sheetParentWindow);
}

// Takes ownership of the new driver; null just lets the old one go. The old one is cut off first,
// so that nothing it still sends reaches the manager before its deferred deletion.
void QVSUSoftwareUpdateManager::attachDriver(std::unique_ptr<QVSUDriver> driver)
{
    if (m_driver) {
        disconnect(m_driver.get(), nullptr, this, nullptr);
        m_driver->setDelegate(nullptr);
        // The old driver may be the caller (it reports its own end).
        m_driver.release()->deleteLater();
    }
    m_driver = std::move(driver);
    if (m_driver) {
        // The settings come before the delegate, so the driver has them before it can call back.
        m_driver->setCanSkipPreReleaseVersions(m_canSkipPreReleaseVersions);
        m_driver->setWebsiteURL(websiteURL());
        m_driver->setDelegate(this);
        connect(m_driver.get(), &QVSUDriver::checkingForUpdateChanged, this,
                &QVSUSoftwareUpdateManager::refreshMirroredProperties);
        connect(m_driver.get(), &QVSUDriver::runningInteractivelyChanged, this,
                &QVSUSoftwareUpdateManager::refreshMirroredProperties);
    }
    refreshMirroredProperties();
}

void QVSUSoftwareUpdateManager::refreshMirroredProperties()
{
    // The interactive flag counts only while a check runs, so it drops together with the checking
    // flag. Each copy is stored before its signal, so a slot that asks the manager sees the new
    // value.
    const bool checking = m_driver && m_driver->isCheckingForUpdate();
    const bool interactively = checking && m_driver->isRunningInteractively();
    if (checking != m_checkingForUpdate) {
        m_checkingForUpdate = checking;
        emit checkingForUpdateChanged(checking);
    }
    if (interactively != m_checkingForUpdateInteractively) {
        m_checkingForUpdateInteractively = interactively;
        emit checkingForUpdateInteractivelyChanged(interactively);
    }
}

void QVSUSoftwareUpdateManager::setCanSkipPreReleaseVersions(bool skip)
{
    m_canSkipPreReleaseVersions = skip;
    if (m_driver)
        m_driver->setCanSkipPreReleaseVersions(skip);
}

QImage QVSUSoftwareUpdateManager::softwareUpdateIcon() const
{
    const QImage icon = QVSUUpdateManager::softwareUpdateIcon();
    if (!icon.isNull())
        return icon;
    return QApplication::windowIcon().pixmap(64, 64).toImage();
}

void QVSUSoftwareUpdateManager::driverDidTerminate(QVSUDriver *driver, QVSUTermination code)
{
    // A driver that has been replaced may still report its end; it must not touch the schedule or
    // the current driver.
    if (driver != m_driver.get())
        return;
    // The order matters: this call clears the failure flag that the next may set. Only a failed
    // background check gets the shorter retry interval; after one the user started, the full
    // interval applies.
    m_schedule->noteUpdateCheckDidStart();
    if (code == QVSUTerminationFailed && !driver->isRunningInteractively())
        m_schedule->noteUpdateCheckFailed();
    // Done before finished(), so that a slot may start a new check at once with a fresh driver.
    // The old driver is only deleted later, since this call comes from inside it.
    attachDriver(nullptr);
    emit finished();
}

// Has to run before the shared factory is first asked for a manager or reminder, if those are to
// be the ones made here.
void QVSUSoftwareUpdateFactory::install()
{
    QVSUUpdateFactory::setSharedFactory(std::make_shared<QVSUSoftwareUpdateFactory>());
}

std::unique_ptr<QVSUUpdateManager> QVSUSoftwareUpdateFactory::makeUpdateManager()
{
    // No defaults are passed, so the manager works on the standard user defaults.
    return std::make_unique<QVSUSoftwareUpdateManager>();
}

std::unique_ptr<QVSUReminder> QVSUSoftwareUpdateFactory::makeReminder(QVSUReminder::Delegate *delegate,
                                                                      const QString &defaultsDomain)
{
    return std::make_unique<QVSUSoftwareUpdateReminder>(delegate, defaultsDomain);
}

} // namespace zinnor

#include "moc_QVSUSoftwareUpdateManager.cpp"
