/*
 * Moves one stored date through three states on a timer: no date, a date a week ahead, and
 * distantFuture(), which means done. The constructor starts the timer, poll() reads and advances
 * the state, and showReminder() puts up the box when the week is over. The state lives in the
 * defaults rather than in members, so a restart resumes where the last poll left it.
 */
#include "QVSUSoftwareUpdateReminder.h"

#include "QVBundle.h"
#include "QVLocalization.h"
#include "QVSUInstallationTarget.h"
#include "QVSUSchedule.h"
#include "QVStringFormat.h"
#include "QVUserDefaults.h"

#include <QMessageBox>
#include <QPushButton>

namespace zinnor {

const QString QVSUSoftwareUpdateReminder::RemindDateKey = QStringLiteral("KTSURemindSoftwareUpdateDate");

namespace {

const QString ReminderTable = QStringLiteral("QVSUReminder");
constexpr qint64 OneWeek = 604800;

QString reminderString(const QString &key)
{
    return QVLocalizedStringFromTable(key, ReminderTable);
}

} // namespace

QDateTime QVSUSoftwareUpdateReminder::distantFuture()
{
    return QDateTime(QDate(2069, 1, 1), QTime(0, 0), Qt::UTC);
}

QVSUSoftwareUpdateReminder::QVSUSoftwareUpdateReminder(Delegate *delegate, const QString &defaultsDomain)
    : QVSUReminder(delegate, defaultsDomain)
{
    if (!defaultsDomain.isNull())
        m_domainDefaults = std::make_unique<QVUserDefaults>(defaultsDomain);
    // The interval constant counts seconds and QTimer milliseconds; the first poll comes one
    // interval after construction, not at once.
    m_timer.setInterval(QVSUSchedule::InternalCheckInterval * 1000);
    connect(&m_timer, &QTimer::timeout, this, &QVSUSoftwareUpdateReminder::poll);
    m_timer.start();
    if (QVBundle::resourceBundle()->pathForResource(ReminderTable, QStringLiteral("strings")).isEmpty()) {
        QMessageBox missing(QMessageBox::Warning, QString(), QStringLiteral("Localization not found"), QMessageBox::Ok);
        missing.exec();
    }
}

QVSUSoftwareUpdateReminder::~QVSUSoftwareUpdateReminder()
{
    // The box has no parent that would delete it; closing it does, by WA_DeleteOnClose. m_alert is
    // null if the user has closed it already.
    if (m_alert)
        m_alert->close();
}

QVUserDefaults &QVSUSoftwareUpdateReminder::defaults() const
{
    return m_domainDefaults ? *m_domainDefaults : QVUserDefaults::standardUserDefaults();
}

void QVSUSoftwareUpdateReminder::poll()
{
    QVUserDefaults &stored = defaults();
    const QVariant automatically = stored.objectForKey(QVSUSchedule::CheckAutomaticallyKey);
    QVariant date = stored.objectForKey(RemindDateKey);
    // A value that isn't a date counts as no date and is replaced below; a date beyond
    // distantFuture() counts as done.
    const bool done = date.typeId() == QMetaType::QDateTime && date.toDateTime() >= distantFuture();
    // Checks that are on, or updates that arrive through a package manager, need no reminder.
    const bool automatic = (automatically.typeId() == QMetaType::Bool || automatically.typeId() == QMetaType::LongLong
                            || automatically.typeId() == QMetaType::Double)
        && automatically.toBool();
    // The local date changes along with the stored one, so the checks below see the done state: no
    // box appears and the timer stops in this same poll.
    if ((automatic || QVSUInstallationTarget::current().isManaged()) && !done) {
        date = distantFuture();
        stored.setObject(date, RemindDateKey);
    }
    const QDateTime now = QVSUSchedule::now();
    // Noticed on 1 March at noon, it stores 8 March at noon (604800 seconds on). The local date
    // stays unset, so the timer keeps running.
    if (date.typeId() != QMetaType::QDateTime) {
        stored.setObject(now.addSecs(OneWeek), RemindDateKey);
    } else if (date.toDateTime() <= now) {
        // show() doesn't wait for an answer, so the done date is stored whether or not the user
        // reacts.
        showReminder();
        date = distantFuture();
        stored.setObject(date, RemindDateKey);
    }
    if (date.typeId() == QMetaType::QDateTime && date.toDateTime() >= distantFuture())
        m_timer.stop();
}

void QVSUSoftwareUpdateReminder::showReminder()
{
    if (m_alert)
        m_alert->close();
    const QString name = QVBundle::resourceBundle()->infoDictionary().value(QStringLiteral("CFBundleName")).toString();
    auto *alert = new QMessageBox;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowFlag(Qt::WindowStaysOnTopHint);
    alert->setModal(false);
    alert->setText(reminderString(QStringLiteral("_softwareUpdateReminderMessage")));
    alert->setInformativeText(QVStringWithFormat(reminderString(QStringLiteral("_softwareUpdateReminderInfoFormat %@")), {name}));
    QPushButton *open = alert->addButton(reminderString(QStringLiteral("Open @@Settings")).remove(QStringLiteral("@@")),
                                         QMessageBox::AcceptRole);
    alert->addButton(reminderString(QStringLiteral("Cancel")), QMessageBox::RejectRole);
    alert->setDefaultButton(open);
    connect(alert, &QMessageBox::buttonClicked, this, [this, open](QAbstractButton *button) {
        if (button == open && delegate())
            delegate()->openSoftwareUpdateSettings();
    });
    m_alert = alert;
    alert->show();
    alert->raise();
}

} // namespace zinnor

#include "moc_QVSUSoftwareUpdateReminder.cpp"
