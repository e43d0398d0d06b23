/*
 * Checks the figures behind the statistics page as plain functions: use counters or counts per day
 * go in, and powers, hero titles, feature entries, time saved, averages and graph days come out.
 * Tests that start from counters pass them through a lookup function built on a small table, so a
 * key left out of the table stands for zero uses. Tests with dates pass today in as an argument
 * and give the same result on whatever day they run. The fixture puts the test resource folder
 * into the environment once, before its first test.
 */
#include "QVBundle.h"
#include "TestPaths.h"
#include "ZRStatisticsData.h"

#include <QHash>
#include <gtest/gtest.h>

namespace zinnor {

// A namespace of the file's own: the names the directive below makes visible
// reach no other source compiled in the same unit.
namespace StatisticsDataTest {

using namespace ZRStatisticsData;

namespace {

FeatureCounter counts(const QHash<QString, quint64> &table)
{
    // The lambda captures its own copy of the table, so callers may pass a braced temporary that
    // is gone before the first lookup.
    return [table](const QString &key) { return table.value(key, 0); };
}

quint64 valueOf(const QList<std::pair<QString, quint64>> &list, const QString &name)
{
    for (const auto &[key, value] : list) {
        if (key == name)
            return value;
    }
    // A missing name fails the test but still returns 0, so a check against 0u also proves that
    // the entry exists.
    ADD_FAILURE() << "no entry " << name.toStdString();
    return 0;
}

class StatisticsData : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        qputenv("ZINNOR_RESOURCE_DIR", QVTest::resourceFolder().toLocal8Bit());
        QVBundle::setResourceBundle(nullptr);
    }
};

} // namespace

TEST_F(StatisticsData, InstantSendAddsItsTwoKeysAndEarnsItsTitle)
{
    // 15 + 15 uses make 30 and score 200, the same rate as the 3 uses of SendTo that score 20 in
    // the next test. 200 is above the hundred a title needs, so no veteran flag is involved.
    const Powers p = powers(counts({{QStringLiteral("InstantSendPath"), 15}, {QStringLiteral("InstantSendText"), 15}}));
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Instant Send")), 200u);
    EXPECT_EQ(valueOf(p.hero, QStringLiteral("Instant Send")), 200u);
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Search")), 0u);
    EXPECT_EQ(heroTitleKeys(p.hero, false),
              std::pair(QStringLiteral("HeroTitle_InstantSend"), QStringLiteral("HeroSubtitle_InstantSend")));
}

TEST_F(StatisticsData, PowersAreKeyedForDisplayAndForTheHero)
{
    // The two lists name the same power differently, as in "Sub-search" and "Subsearch". Rates
    // differ too: 20 points take 3 uses of SendTo, 21 of Browsing or 63 of FullIndexSearch, whose
    // uses are listed as Search.
    const Powers p = powers(counts({{QStringLiteral("SendTo"), 3},
                                    {QStringLiteral("Browsing"), 21},
                                    {QStringLiteral("Subsearch"), 7},
                                    {QStringLiteral("FullIndexSearch"), 63}}));
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Send To")), 20u);
    EXPECT_EQ(valueOf(p.hero, QStringLiteral("SendTo")), 20u);
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Browsing")), 20u);
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Sub-search")), 14u);
    EXPECT_EQ(valueOf(p.hero, QStringLiteral("Subsearch")), 14u);
    EXPECT_EQ(valueOf(p.display, QStringLiteral("Search")), 20u);
}

TEST_F(StatisticsData, APowerNeedsMoreThanAHundredForItsTitle)
{
    // The limit is exclusive: with 100 as the best value the veteran flag alone picks the title,
    // with 101 the power does, even for a veteran.
    const struct
    {
        quint64 value;
        bool veteran;
        QString title;
    } cases[] = {
        {100, true, QStringLiteral("HeroTitle_Veteran")},
        {100, false, QStringLiteral("HeroTitle_Newbie")},
        {101, true, QStringLiteral("HeroTitle_Subsearch")},
        {0, false, QStringLiteral("HeroTitle_Newbie")},
    };
    for (const auto &c : cases) {
        // Search stays one below Subsearch so that the best value is unique. The test for zero
        // matters because 0 - 1 in quint64 wraps to the largest value, and Search would then win
        // the title.
        const QList<std::pair<QString, quint64>> hero{{QStringLiteral("Search"), c.value > 0 ? c.value - 1 : 0},
                                                      {QStringLiteral("Subsearch"), c.value}};
        EXPECT_EQ(heroTitleKeys(hero, c.veteran).first, c.title) << c.value;
    }
    // Equal values: the first met wins.
    EXPECT_EQ(heroTitleKeys({{QStringLiteral("Browsing"), 300}, {QStringLiteral("Search"), 300}}, false).second,
              QStringLiteral("HeroSubtitle_Browsing"));
}

TEST_F(StatisticsData, EveryFeatureIsListedAlsoUnused)
{
    const auto entries = featureEntries(counts({{QStringLiteral("Emoji"), 4}, {QStringLiteral("InstantSendPath"), 9}}));
    // The size does not depend on the two counters passed in; features without a counter are
    // entries with count 0.
    EXPECT_EQ(entries.size(), 36);
    EXPECT_EQ(entries.value(QStringLiteral("Emoji")).count, 4u);
    EXPECT_EQ(entries.value(QStringLiteral("Emoji")).key, QStringLiteral("Emoji"));
    // Entries are found by display name, while their key field holds the name of the counter,
    // which can be quite different.
    EXPECT_EQ(entries.value(QStringLiteral("Multiple Selection")).key, QStringLiteral("Staging"));
    EXPECT_EQ(entries.value(QStringLiteral("Multiple Selection")).count, 0u);
    // Instant Send stays out although its counter was given 9 uses above, so being used does not
    // bring a name into this list.
    for (const QString &hidden : {QStringLiteral("System Preferences"), QStringLiteral("Network Locations"),
                                  QStringLiteral("Fast User Switching"), QStringLiteral("Instant Send"),
                                  QStringLiteral("Send To"), QStringLiteral("Browsing")})
        EXPECT_FALSE(entries.contains(hidden)) << hidden.toStdString();
}

TEST_F(StatisticsData, TimeSavedWeighsEachFeature)
{
    const auto entries = featureEntries(counts({{QStringLiteral("Workflows"), 100}, {QStringLiteral("Emoji"), 10}}));
    // 100 workflows and 10 emoji together give 2020 seconds, and 33 * 60 + 40 = 2020.
    EXPECT_EQ(totalSecondsSaved(entries), 2020u);
    EXPECT_EQ(timeSavedString(totalSecondsSaved(entries)), QStringLiteral("33m 40s"));
    EXPECT_EQ(secondsSavedPerUse(QStringLiteral("Clipboard History")), 15);
    EXPECT_EQ(secondsSavedPerUse(QStringLiteral("Web History")), 2);
}

TEST_F(StatisticsData, TimeSavedFormats)
{
    // Seconds are dropped from one hour on, minutes from 1001 hours on. 3603599 is 1000 h 59 m 59
    // s, and one second more shows hours alone, although "1h 0m" does keep its zero minutes.
    const std::pair<quint64, QString> cases[] = {
        {0, QStringLiteral("0m 0s")},           {3599, QStringLiteral("59m 59s")},  {3600, QStringLiteral("1h 0m")},
        {3603599, QStringLiteral("1000h 59m")}, {3603600, QStringLiteral("1001h")},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(timeSavedString(seconds), text) << seconds;
}

TEST_F(StatisticsData, AverageNeedsACompleteDay)
{
    const QDate start(2026, 3, 10);
    const QMap<QDate, quint64> byDay{{start, 40}, {start.addDays(1), 7}, {start.addDays(2), 100}};
    // Neither the first day nor today counts as complete, so the day after the start still has no
    // average. The result is an empty optional then, not an average of 0.
    EXPECT_FALSE(invocationsPerDay(byDay, start, start));
    EXPECT_FALSE(invocationsPerDay(byDay, start, start.addDays(1)));
    // Only the middle day lies between start and today: the 40 of the first day and the 100 of
    // today are left out.
    EXPECT_EQ(invocationsPerDay(byDay, start, start.addDays(2)), 7u);
    // (7 + 100 + 0) / 3, rounded.
    EXPECT_EQ(invocationsPerDay(byDay, start, start.addDays(4)), 36u);
    EXPECT_EQ(invocationsPerDayString(std::nullopt), QStringLiteral("Average: not yet available"));
    EXPECT_EQ(invocationsPerDayString(12u), QStringLiteral("Average: 12 × per day"));
}

TEST_F(StatisticsData, AverageCoversAtMostTheLast27Days)
{
    const QDate today(2026, 6, 30);
    QMap<QDate, quint64> byDay;
    for (int i = 1; i <= 27; ++i)
        byDay.insert(today.addDays(-i), 10);
    // The two huge counts sit just outside the window on either side. The 27 days between give 270
    // / 27 = 10; letting in one of the outer days would push the average into the thousands.
    byDay.insert(today.addDays(-28), 100000);
    byDay.insert(today, 100000);
    EXPECT_EQ(invocationsPerDay(byDay, QDate(2025, 1, 1), today), 10u);
}

TEST_F(StatisticsData, DaysOfTheGraphAreLabelledWeekly)
{
    const QDate today(2026, 6, 30);
    const auto days = invocationDays({{today.addDays(-3), 5}}, today);
    // Today plus 28 days back, newest first, so an index is the number of days ago. The 5 stored
    // for today - 3 is therefore at index 3, and days without data are filled in with 0.
    ASSERT_EQ(days.size(), 29);
    EXPECT_EQ(days.first().day, today);
    EXPECT_EQ(days.last().day, today.addDays(-28));
    EXPECT_EQ(days[3].count, 5u);
    EXPECT_EQ(days[4].count, 0u);
    EXPECT_EQ(days[0].label, QStringLiteral("Today"));
    EXPECT_EQ(days[7].label, QStringLiteral("One week ago"));
    EXPECT_EQ(days[14].label, QStringLiteral("2 weeks ago"));
    EXPECT_EQ(days[28].label, QStringLiteral("4 weeks ago"));
    EXPECT_TRUE(days[1].label.isEmpty());
}

} // namespace StatisticsDataTest

} // namespace zinnor
