/*
 * Drives the update manager through whole check cycles on a clock that the test sets, with a
 * driver that does no work of its own, then looks at the stored values, the signals and the number
 * of drivers made. The fixture holds the defaults, the clock and the manager; a factory hands each
 * driver to the manager and keeps a raw pointer to the newest, through which a test ends or
 * advances a check. makeManager() has to come before pollFor(), which polls the fixture's manager.
 * Clock and random source are static in QVSUSchedule, so TearDown() takes them back.
 */
#include "QVSUSchedule.h"
#include "QVSUSoftwareUpdateManager.h"
#include "QVUserDefaults.h"
#include "TestSupport.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace zinnor {

namespace {

// A driver that records how it was started and ends when the test says.
class FakeDriver : public QVSUDriver
{
public:
    using QVSUDriver::QVSUDriver;
    // Each call counts, so a second request that reaches the same driver shows as starts == 2. The
    // interactive flag is only raised here, so a later background request leaves it set.
    void checkForUpdateInteractively(bool interactively, QWidget *sheetParentWindow) override
    {
        ++starts;
        sheetParent = sheetParentWindow;
        if (interactively)
            setRunningInteractively(true);
        setCheckingForUpdate(true);
        // Has to stay last: the manager drops its driver when a check ends, so no member may be
        // touched after terminate().
        if (endAtOnce)
            terminate(*endAtOnce);
    }
    // Lowers the checking flag without ending the check; the manager keeps the driver until end()
    // is called.
    void presentUpdate() { setCheckingForUpdate(false); }
    void end(QVSUTermination code) { terminate(code); }

    int starts = 0;
    QWidget *sheetParent = nullptr;
    // Empty leaves the check open until end(); a code makes the whole check run inside the
    // starting call.
    std::optional<QVSUTermination> endAtOnce;
};

class UpdateManager : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_defaults = std::make_unique<QVUserDefaults>(QStringLiteral("org.zinnor.update-test"), m_folder.path());
        // Reads m_now at each call, so a test moves time by assigning to it.
        QVSUSchedule::setClock([this] { return m_now; });
    }
    void TearDown() override
    {
        // The manager goes before the clock it runs on is taken back.
        m_manager.reset();
        QVSUSchedule::setClock(nullptr);
        QVSUSchedule::setRandom(nullptr);
    }

    QVSUSoftwareUpdateManager &makeManager(std::optional<QVSUTermination> endAtOnce = std::nullopt)
    {
        m_manager = std::make_unique<QVSUSoftwareUpdateManager>(m_defaults.get());
        QObject::connect(m_manager.get(), &QVSUSoftwareUpdateManager::finished, [this] { ++m_finished; });
        // The code is captured by value because the factory runs after makeManager() has returned.
        m_manager->setDriverFactory([this, endAtOnce](QVSUSoftwareUpdateManager *manager, const QUrl &url) {
            auto driver = std::make_unique<FakeDriver>(manager, url);
            driver->endAtOnce = endAtOnce;
            // Ownership passes to the manager, so this pointer holds only as long as the manager
            // keeps that driver.
            m_lastDriver = driver.get();
            ++m_driversMade;
            return driver;
        });
        return *m_manager;
    }

    // Polls every five minutes of the test's clock for the given time and
    // returns the times at which checks started.
    QList<QDateTime> pollFor(qint64 seconds)
    {
        QList<QDateTime> starts;
        for (qint64 elapsed = 0; elapsed < seconds; elapsed += QVSUSchedule::InternalCheckInterval) {
            // Time moves before the poll, so the first poll comes one interval after the start, at
            // 9:05.
            m_now = m_now.addSecs(QVSUSchedule::InternalCheckInterval);
            // A started check shows as a new driver. The count still tells it when the check has
            // already ended inside the poll.
            const int before = m_driversMade;
            m_manager->checkForUpdateInBackgroundIfNecessary();
            if (m_driversMade != before)
                starts << m_now;
        }
        return starts;
    }

    QTemporaryDir m_folder;
    std::unique_ptr<QVUserDefaults> m_defaults;
    std::unique_ptr<QVSUSoftwareUpdateManager> m_manager;
    // UTC has no daylight saving jumps, so the sums in seconds come out the same on every machine.
    QDateTime m_now = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC);
    FakeDriver *m_lastDriver = nullptr;
    int m_driversMade = 0;
    int m_finished = 0;
};

TEST_F(UpdateManager, ShortIntervalStillChecksTwiceADayAtMost)
{
    // Asks for a check each hour, which is below the floor of 43200 seconds that the gaps below
    // show.
    m_defaults->setInteger(3600, QVSUSchedule::CheckIntervalKey);
    makeManager(QVSUTerminationFinished);
    const QList<QDateTime> starts = pollFor(5 * 86400);
    // Must stop the test on failure, as first() needs a list that is not empty.
    ASSERT_GE(starts.size(), 5);
    // The first check ever comes at the first poll.
    EXPECT_EQ(starts.first(), QDateTime(QDate(2026, 3, 5), QTime(9, 5), Qt::UTC));
    for (qsizetype index = 1; index < starts.size(); ++index) {
        const qint64 apart = starts[index - 1].secsTo(starts[index]);
        EXPECT_GE(apart, 43200 - 512);
        // A check that falls due between two polls starts at the later one, hence the extra
        // interval. Due after 43711 seconds, it misses the poll at 43500 and starts at 43800,
        // within the limit of 44011.
        EXPECT_LE(apart, 43200 + 511 + QVSUSchedule::InternalCheckInterval);
    }
}

TEST_F(UpdateManager, JitterSpansMinus512To511)
{
    const QDateTime last(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    m_defaults->setObject(last, QVSUSchedule::LastCheckKey);
    // Only the low ten bits of the random number count, less 512: 0 gives -512, 0x3ff gives 1023 -
    // 512 = 511, and 0x7fff0200 keeps 0x200 = 512, which gives 0.
    for (const auto &[random, expected] : {std::pair{0, -512}, std::pair{0x3ff, 511}, std::pair{0x7fff0200, 0}}) {
        QVSUSchedule::setRandom([random] { return random; });
        QVSUSchedule schedule(*m_defaults);
        ASSERT_TRUE(schedule.nextCheckDate());
        // No interval is stored here, so the default of one day shows.
        EXPECT_EQ(last.secsTo(*schedule.nextCheckDate()), 86400 + expected);
    }
}

TEST_F(UpdateManager, FailedBackgroundCheckRetriesAfterAnHourAndInteractiveCheckClearsIt)
{
    QVSUSoftwareUpdateManager &manager = makeManager(QVSUTerminationFailed);
    // Three hours are enough for two checks: the first comes after 300 seconds, the second at most
    // 3600 + 511 + 300 = 4411 seconds later.
    const QList<QDateTime> starts = pollFor(3 * 3600);
    ASSERT_GE(starts.size(), 2);
    const qint64 apart = starts[0].secsTo(starts[1]);
    EXPECT_GE(apart, 3600 - 512);
    EXPECT_LE(apart, 3600 + 511 + QVSUSchedule::InternalCheckInterval);
    EXPECT_TRUE(m_defaults->boolForKey(QVSUSchedule::LastCheckFailedKey));

    // An interactive check, failed too, is not counted as a failure.
    manager.checkForUpdate(true);
    EXPECT_FALSE(m_defaults->boolForKey(QVSUSchedule::LastCheckFailedKey));
    EXPECT_EQ(m_defaults->objectForKey(QVSUSchedule::LastCheckKey).toDateTime(), m_now);
    ASSERT_TRUE(manager.schedule().nextCheckDate());
    // With the failure still marked, the next date would lie about an hour ahead. A day with the
    // lowest jitter is 86400 - 512 = 85888 seconds.
    EXPECT_GE(m_now.secsTo(*manager.schedule().nextCheckDate()), 86400 - 512);
}

TEST_F(UpdateManager, TurningAutomaticChecksOffStopsThePollTimer)
{
    QVSUSoftwareUpdateManager &manager = makeManager();
    EXPECT_TRUE(manager.isPolling());
    // Only the stored value changes; the manager has to notice it without being called.
    m_defaults->setBool(false, QVSUSchedule::CheckAutomaticallyKey);
    EXPECT_FALSE(manager.isPolling());
    EXPECT_FALSE(manager.schedule().nextCheckDate());
    m_defaults->setBool(true, QVSUSchedule::CheckAutomaticallyKey);
    EXPECT_TRUE(manager.isPolling());
}

TEST_F(UpdateManager, PollWithTheUpdateWindowOpenDoesNothing)
{
    QVSUSoftwareUpdateManager &manager = makeManager();
    manager.checkForUpdateInBackgroundIfNecessary();
    ASSERT_EQ(m_driversMade, 1);
    m_lastDriver->presentUpdate(); // the window shows the update, the check waits
    // The flag alone does not tell that a check is open, so the poll below must also heed the
    // driver that is still held.
    EXPECT_FALSE(manager.isCheckingForUpdate());
    const int finishedBefore = m_finished;
    // Three days make a check due by the clock, so only the open driver can hold it back.
    m_now = m_now.addDays(3);
    manager.checkForUpdateInBackgroundIfNecessary();
    EXPECT_EQ(m_driversMade, 1);
    EXPECT_EQ(m_lastDriver->starts, 1);
    EXPECT_EQ(m_finished, finishedBefore);

    // Once it is closed the check ends and the next poll waits for the interval.
    m_lastDriver->end(QVSUTerminationCancelled);
    EXPECT_EQ(m_finished, finishedBefore + 1);
    manager.checkForUpdateInBackgroundIfNecessary();
    EXPECT_EQ(m_driversMade, 1);
    // A poll that finds nothing due also emits finished, without making a driver. The poll during
    // the open check emitted nothing.
    EXPECT_EQ(m_finished, finishedBefore + 2);
}

TEST_F(UpdateManager, InteractiveRequestJoinsTheRunningCheck)
{
    QVSUSoftwareUpdateManager &manager = makeManager();
    QList<bool> interactiveChanges;
    QObject::connect(&manager, &QVSUSoftwareUpdateManager::checkingForUpdateInteractivelyChanged,
                     [&](bool value) { interactiveChanges << value; });
    manager.checkForUpdateInBackgroundIfNecessary();
    EXPECT_TRUE(manager.isCheckingForUpdate());
    EXPECT_FALSE(manager.isCheckingForUpdateInteractively());
    manager.checkForUpdate(true);
    EXPECT_EQ(m_driversMade, 1);
    // The running driver is asked again instead of being replaced: two starts, one driver.
    EXPECT_EQ(m_lastDriver->starts, 2);
    EXPECT_TRUE(manager.isCheckingForUpdateInteractively());
    m_lastDriver->end(QVSUTerminationFailed);
    EXPECT_FALSE(manager.isCheckingForUpdate());
    // The signal follows changes only, so the background start adds no entry.
    EXPECT_EQ(interactiveChanges, (QList<bool>{true, false}));
    // The check became interactive, so its failure does not count.
    EXPECT_FALSE(m_defaults->boolForKey(QVSUSchedule::LastCheckFailedKey));
    EXPECT_EQ(manager.driver(), nullptr);
}

TEST_F(UpdateManager, SheetParentIsTheSendersWindow)
{
    QVSUSoftwareUpdateManager &manager = makeManager();
    QWidget window;
    auto *button = new QPushButton(&window);
    manager.checkForUpdateFrom(button);
    EXPECT_EQ(m_lastDriver->sheetParent, &window);
    QAction menuItem(QStringLiteral("Check for Update"));
    // A QAction is not a widget and lies in no window, so the check gets a null parent.
    manager.checkForUpdateFrom(&menuItem);
    EXPECT_EQ(m_lastDriver->sheetParent, nullptr);
}

} // namespace

} // namespace zinnor
