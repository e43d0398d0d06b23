#include "QVDelayedCall.h"
#include "QVNotificationCenter.h"
#include "QVPropertyList.h"
#include "QVZRApplicationSupport.h"
#include "QVZRHabitsStore.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

class UsageCounters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(QVZRApplicationSupportPath(QStringLiteral("Habits.plist")));
        QFile::remove(QVZRApplicationSupportPath(QStringLiteral("CustomShortcuts.plist")));
        store = load();
        invocationObserver = QVNotificationCenter::defaultCenter().addObserver(
            QVZRHabitsStore::InvocationCountDidChangeNotification, nullptr,
            [this](const QVNotification &) { ++invocationNotifications; }, store.get());
        featureObserver = QVNotificationCenter::defaultCenter().addObserver(
            QVZRHabitsStore::FeatureAccessCountDidChangeNotification, nullptr,
            [this](const QVNotification &notification) {
                featureNotifications.append(notification.userInfo.value(QStringLiteral("featureKeys")).toStringList());
            },
            store.get());
    }
    void TearDown() override
    {
        QVNotificationCenter::defaultCenter().removeObserver(invocationObserver);
        QVNotificationCenter::defaultCenter().removeObserver(featureObserver);
    }

    std::shared_ptr<QVZRHabitsStore> load()
    {
        return QVZRHabitsStore::load([this] { return now; });
    }
    double nowSeconds() const { return QVPropertyList::timeIntervalSinceReferenceDate(now); }

    // Noon local time, so that a few hours either way stay on the same day.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(12, 0)).toUTC();
    std::shared_ptr<QVZRHabitsStore> store;
    QVNotificationCenter::Token invocationObserver = 0;
    QVNotificationCenter::Token featureObserver = 0;
    int invocationNotifications = 0;
    QList<QStringList> featureNotifications;
};

} // namespace

TEST_F(UsageCounters, ShowingTheWindowAloneCountsNoActivation)
{
    store->incrementInvocationCountAtNextFeatureAccess();
    store->resetAccessCountIncrementSuspension();
    EXPECT_EQ(store->totalInvocationCount(), 0u);
    EXPECT_TRUE(store->invocationCountsByDay().isEmpty());
    EXPECT_EQ(invocationNotifications, 0);

    // The first feature use after showing counts one activation and the feature.
    store->incrementInvocationCountAtNextFeatureAccess();
    store->incrementAccessCountForFeature(QStringLiteral("Calculator"));
    store->incrementAccessCountForFeature(QStringLiteral("Calculator"));
    EXPECT_EQ(store->totalInvocationCount(), 1u);
    EXPECT_EQ(invocationNotifications, 1);
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Calculator")), 2u);
    EXPECT_EQ(store->invocationCountsByDay(), (QMap<QDate, quint64>{{QDate(2026, 5, 4), 1}}));
    EXPECT_TRUE(store->hasChanges());
}

TEST_F(UsageCounters, BrowsingCountsOncePerRun)
{
    for (int i = 0; i < 3; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Browsing")), 1u);
    store->incrementAccessCountForFeature(QStringLiteral("OpenLocation"));
    store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    store->incrementAccessCountForFeature(QStringLiteral("Browsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("Browsing")), 2u);
    // Another browsing feature counts once in the same run; showing the window ends the run.
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    store->resetAccessCountIncrementSuspension();
    store->incrementAccessCountForFeature(QStringLiteral("InfoBrowsing"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("InfoBrowsing")), 2u);
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("OpenLocation")), 1u);
}

TEST_F(UsageCounters, InstantSendIsTheSumOfTextAndPathSends)
{
    for (int i = 0; i < 2; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("InstantSendText"));
    for (int i = 0; i < 3; ++i)
        store->incrementAccessCountForFeature(QStringLiteral("InstantSendPath"));
    EXPECT_EQ(store->accessCountForFeature(QStringLiteral("InstantSend")), 5u);
}

TEST_F(UsageCounters, ActivationsOlderThanTwentyEightDaysArePruned)
{
    constexpr double day = 86400;
    const double today = nowSeconds();
    QVPropertyList::writeFile(QVZRApplicationSupportPath(QStringLiteral("Habits.plist")),
                              QVariantMap{{QStringLiteral("version"), 4},
                                          {QStringLiteral("itemIdentifierVersion"), qint64(4294967303ll)},
                                          {QStringLiteral("totalInvocationCount"), 3},
                                          {QStringLiteral("invocationTimestamps"),
                                           QVariantList{today - 29 * day, today - 28 * day, today - day}}},
                              QVPropertyList::Format::XML);
    store = load();
    const QMap<QDate, quint64> byDay = store->invocationCountsByDay();
    EXPECT_EQ(byDay, (QMap<QDate, quint64>{{QDate(2026, 4, 6), 1}, {QDate(2026, 5, 3), 1}}));
    EXPECT_EQ(store->invocationTimestamps(), (QList<double>{today - 28 * day, today - day}));
    EXPECT_EQ(store->totalInvocationCount(), 3u);

    // The next day drops the day that left the window; today's first
    // activation counts once.
    now = now.addDays(1);
    store->incrementInvocationCountAtNextFeatureAccess();
    store->incrementAccessCountForFeature(QStringLiteral("Actions"));
    EXPECT_EQ(store->invocationCountsByDay(), (QMap<QDate, quint64>{{QDate(2026, 5, 3), 1}, {QDate(2026, 5, 5), 1}}));
    EXPECT_EQ(store->invocationTimestamps().size(), 2);
    EXPECT_EQ(store->totalInvocationCount(), 4u);
}

TEST_F(UsageCounters, UsesOfOneTurnPostOneNotification)
{
    const char *keys[] = {"Calculator", "Actions", "Calculator", "Snippets", "Actions",
                          "Calculator", "Emoji",   "Snippets",   "Actions",  "Calculator"};
    for (const char *key : keys)
        store->incrementAccessCountForFeature(QString::fromLatin1(key));
    EXPECT_TRUE(featureNotifications.isEmpty()) << "posted on the next turn of the event loop";
    QVTest::spinEventLoop(10);
    ASSERT_EQ(featureNotifications.size(), 1);
    EXPECT_EQ(featureNotifications.front(),
              (QStringList{QStringLiteral("Actions"), QStringLiteral("Calculator"), QStringLiteral("Emoji"),
                           QStringLiteral("Snippets")}));
    store->incrementAccessCountForFeature(QStringLiteral("Tags"));
    QVTest::spinEventLoop(10);
    ASSERT_EQ(featureNotifications.size(), 2);
    EXPECT_EQ(featureNotifications.back(), QStringList{QStringLiteral("Tags")});
}

TEST_F(UsageCounters, FeatureTable)
{
    const QSet<QString> keys = QVZRHabitsStore::featureKeys();
    EXPECT_EQ(keys.size(), 43);
    EXPECT_FALSE(keys.contains(QStringLiteral("SystemPreferences")));
    EXPECT_TRUE(keys.contains(QStringLiteral("ReriZazer")));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Staging")),
              QStringLiteral("Multiple Selection"));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("InstantSendPath")),
              QStringLiteral("Instant Send (Files & Folders)"));
    EXPECT_EQ(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("FastUserSwitching")),
              QStringLiteral("Fast User Switching"));
    EXPECT_TRUE(QVZRHabitsStore::nonlocalizedDisplayNameOfFeature(QStringLiteral("Nothing")).isNull());
}
