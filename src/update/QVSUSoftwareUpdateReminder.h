// Reminds a user who switched automatic update checks off, once, a week
// after it first noticed, with a small floating box that offers to open the
// update settings. Polls the defaults every five minutes and stops for good
// once it has reminded or found automatic checks on; the date it keeps
// ("KTSURemindSoftwareUpdateDate") carries this across restarts. Made by the
// update factory at the end of start-up; main thread only.
#pragma once

#include "QVSUUpdateManager.h"

#include <QDateTime>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace zinnor {

class QVUserDefaults;

class QVSUSoftwareUpdateReminder : public QObject, public QVSUReminder
{
    Q_OBJECT
public:
    static const QString RemindDateKey; // "KTSURemindSoftwareUpdateDate"
    // The reminder is done (property lists hold dates up to 2069 only).
    static QDateTime distantFuture();

    // Null domain: the application's own defaults, registered ones included.
    QVSUSoftwareUpdateReminder(Delegate *delegate, const QString &defaultsDomain);
    ~QVSUSoftwareUpdateReminder() override;

    // One poll, as the timer runs it.
    void poll();
    bool isPolling() const { return m_timer.isActive(); }
    // The box on screen, or null.
    QMessageBox *alert() const { return m_alert; }

private:
    QVUserDefaults &defaults() const;
    void showReminder();

    QTimer m_timer;
    std::unique_ptr<QVUserDefaults> m_domainDefaults;
    QPointer<QMessageBox> m_alert;
};

} // namespace zinnor
