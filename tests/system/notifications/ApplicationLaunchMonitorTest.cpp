#include "QVApplicationLaunchMonitor.h"
#include "QVNotificationCenter.h"

#include "FakeRunningApplications.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

class ApplicationLaunchMonitor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        observer = QVNotificationCenter::defaultCenter().addObserver(
            QVWorkspaceDidLaunchApplicationNotification, nullptr,
            [this](const QVNotification &notification) {
                launched.append(
                    notification.userInfo.value(QVApplicationBundleIdentifierKey).toString());
                userInfos.append(notification.userInfo);
            },
            &monitor());
    }
    void TearDown() override
    {
        QVNotificationCenter::defaultCenter().removeObserver(observer);
        while (monitor().isWatching())
            monitor().endWatching();
    }
    static QVApplicationLaunchMonitor &monitor() { return QVApplicationLaunchMonitor::sharedMonitor(); }

    FakeRunningApplications running;
    QVNotificationCenter::Token observer = 0;
    QStringList launched;
    QList<QVariantMap> userInfos;
};

} // namespace

TEST_F(ApplicationLaunchMonitor, PostsApplicationsThatStartWhileWatched)
{
    running.add(300001, QStringLiteral("/apps/org.test.Early.desktop"), QStringLiteral("org.test.Early"));
    monitor().beginWatching();
    running.add(300002, QStringLiteral("/apps/org.test.Late.desktop"), QStringLiteral("org.test.Late"));
    running.add(300003, QString(), QString()); // a process without an application
    monitor().checkForLaunchedApplications();
    ASSERT_EQ(launched, QStringList{QStringLiteral("org.test.Late")});
    EXPECT_EQ(userInfos.first().value(QVApplicationPathKey),
              QStringLiteral("/apps/org.test.Late.desktop"));
    EXPECT_EQ(userInfos.first().value(QVApplicationProcessIdentifierKey), qint64(300002));

    // Each launch once.
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
    // A process that ended and started again is a new launch.
    running.remove(300002);
    monitor().checkForLaunchedApplications();
    running.add(300002, QStringLiteral("/apps/org.test.Late.desktop"), QStringLiteral("org.test.Late"));
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 2);
}

TEST_F(ApplicationLaunchMonitor, LooksOnItsOwnOnlyWhileSomeoneWatches)
{
    monitor().beginWatching();
    monitor().beginWatching();
    monitor().endWatching();
    running.add(300004, QStringLiteral("/apps/org.test.Timed.desktop"), QStringLiteral("org.test.Timed"));
    ASSERT_TRUE(QVTest::waitUntil([&] { return !launched.isEmpty(); }));
    EXPECT_EQ(launched, QStringList{QStringLiteral("org.test.Timed")});

    monitor().endWatching();
    EXPECT_FALSE(monitor().isWatching());
    running.add(300005, QStringLiteral("/apps/org.test.Unseen.desktop"), QStringLiteral("org.test.Unseen"));
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
    // Watching again starts from what runs then.
    monitor().beginWatching();
    monitor().checkForLaunchedApplications();
    EXPECT_EQ(launched.size(), 1);
}
