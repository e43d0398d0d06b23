/*
 * Plays restarts of the program: each start makes a new reminder on the same defaults domain and
 * polls it once, so only stored values carry over from one to the next. The clock and the
 * installation target are static settings, which the fixture sets before each test and takes back
 * after it. The delegate counts how often the alert's button leads to the settings.
 */
#include "QVSUInstallationTarget.h"
#include "QVSUSchedule.h"
#include "QVSUSoftwareUpdateReminder.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

class SettingsOpener : public QVSUReminder::Delegate
{
public:
    void openSoftwareUpdateSettings() override { ++opened; }
    int opened = 0;
};

class UpdateReminder : public testing::Test
{
protected:
    void SetUp() override
    {
        // A user's own tree, because a managed copy cancels the reminder, as the last test shows.
        QVSUInstallationTarget::setCurrent(QVSUInstallationTarget(QVTest::homePath(), QVSUInstallationTarget::Kind::UserTree, {}));
        QVSUSchedule::setClock([this] { return m_now; });
        // Each test its own domain: what one stores never reaches another.
        m_domain = QStringLiteral("org.zinnor.reminder-test-%1").arg(++s_domains);
    }
    void TearDown() override
    {
        QVSUSchedule::setClock(nullptr);
        QVSUInstallationTarget::setCurrent(std::nullopt);
    }

    // A reminder as a new start of the program makes it, polled once.
    std::unique_ptr<QVSUSoftwareUpdateReminder> startAndPoll()
    {
        auto reminder = std::make_unique<QVSUSoftwareUpdateReminder>(&m_opener, m_domain);
        reminder->poll();
        return reminder;
    }
    // Gives a new object on the domain at each call, so a test reads and writes what a restarted
    // program would find.
    QVUserDefaults stored() const { return QVUserDefaults(m_domain); }

    // Static because the framework makes a new fixture object for each test; a plain member would
    // start at 0 each time and give the same domain again.
    static inline int s_domains = 0;
    QString m_domain;
    SettingsOpener m_opener;
    QDateTime m_now = QDateTime(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
};

TEST_F(UpdateReminder, AutomaticChecksOnNeverRemind)
{
    // The application's own defaults, where the schedule registers YES.
    QVUserDefaults::standardUserDefaults().registerDefaults({{QVSUSchedule::CheckAutomaticallyKey, true}});
    QVSUSoftwareUpdateReminder reminder(&m_opener, QString());
    reminder.poll();
    // With checks on, the poll stores a date that never comes and stops polling, instead of
    // leaving the key out.
    EXPECT_EQ(QVUserDefaults::standardUserDefaults().objectForKey(QVSUSoftwareUpdateReminder::RemindDateKey).toDateTime(),
              QVSUSoftwareUpdateReminder::distantFuture());
    EXPECT_FALSE(reminder.isPolling());
    EXPECT_EQ(reminder.alert(), nullptr);
    // This domain belongs to the whole process, so the date must not stay behind for other tests.
    QVUserDefaults::standardUserDefaults().removeObjectForKey(QVSUSoftwareUpdateReminder::RemindDateKey);
}

TEST_F(UpdateReminder, ChecksOffRemindOnceAWeekLaterAcrossRestarts)
{
    stored().setBool(false, QVSUSchedule::CheckAutomaticallyKey);
    auto first = startAndPoll();
    EXPECT_EQ(stored().objectForKey(QVSUSoftwareUpdateReminder::RemindDateKey).toDateTime(), m_now.addDays(7));
    EXPECT_EQ(first->alert(), nullptr);
    EXPECT_TRUE(first->isPolling());
    // The old reminder goes before the next is made, as in a real restart.
    first.reset();

    m_now = m_now.addDays(6);
    auto second = startAndPoll();
    EXPECT_EQ(second->alert(), nullptr);
    second.reset();

    // Seven days to the second after the first poll: the reminder is due at the stored date
    // itself, not only past it.
    m_now = m_now.addDays(1);
    auto third = startAndPoll();
    ASSERT_NE(third->alert(), nullptr);
    EXPECT_TRUE(third->alert()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Since the alert is not modal, poll() returns while it is open and the test can click its
    // button.
    EXPECT_FALSE(third->alert()->isModal());
    EXPECT_FALSE(third->isPolling());
    third->alert()->buttons().constFirst()->click();
    EXPECT_EQ(m_opener.opened, 1);
    third.reset();

    // The reminder comes once, not weekly: after the alert, a start 30 days later neither alerts
    // nor polls.
    m_now = m_now.addDays(30);
    auto fourth = startAndPoll();
    EXPECT_EQ(fourth->alert(), nullptr);
    EXPECT_FALSE(fourth->isPolling());
}

TEST_F(UpdateReminder, TurningChecksOnOrAManagedCopyCancelsTheReminder)
{
    // The managed round has to be last, as its target stays in force until TearDown().
    for (const bool managed : {false, true}) {
        SCOPED_TRACE(managed ? "managed" : "checks on");
        // A longer name gives each round its own domain, so the date stored in the first cannot
        // affect the second.
        m_domain += QStringLiteral("x");
        stored().setBool(false, QVSUSchedule::CheckAutomaticallyKey);
        // The reminder is dropped at once; what counts is the date it stored, seven days ahead.
        startAndPoll();
        if (managed)
            QVSUInstallationTarget::setCurrent(QVSUInstallationTarget(QVTest::homePath(), QVSUInstallationTarget::Kind::Managed, {}));
        else
            stored().setBool(true, QVSUSchedule::CheckAutomaticallyKey);
        // A day past the stored date, so only the change made above can keep the alert away.
        m_now = m_now.addDays(8);
        auto later = startAndPoll();
        EXPECT_EQ(later->alert(), nullptr);
        EXPECT_FALSE(later->isPolling());
    }
}

} // namespace

} // namespace zinnor
