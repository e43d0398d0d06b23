/*
 * Checks that two rules, one for calendars and one for reminder lists, take their validity from
 * .ics files on disk. A test writes calendar files below the home folder, asks a rule to update or
 * switches it on, and then reads isValid() along with the values that hang on it. The folders set
 * on a rule act beyond that rule: a QVEventStore made later, the other rule and the observed paths
 * see them too, so the order of writing, setting and asking matters.
 */
#include "ConfigurationTestSupport.h"
#include "QVEventStore.h"
#include "QVZREventStoreRule.h"

#include <QDir>
#include <QFile>

namespace zinnor {

namespace {

class EventStoreRules : public ConfigurationTest
{
protected:
    // A calendar left behind would make a rule valid in a later test that expects nothing to be
    // found yet, so both folders the tests write to go before the base class tears down.
    void TearDown() override
    {
        QDir(QDir::homePath() + QStringLiteral("/.calendars")).removeRecursively();
        QDir(QDir::homePath() + QStringLiteral("/Elsewhere")).removeRecursively();
        ConfigurationTest::TearDown();
    }
    // Writes one calendar holding a single entry; with "VTODO" the file has BEGIN:VTODO and
    // END:VTODO around UID:1. The file name is fixed, so a second call for the same folder
    // replaces the first. A failed open ends this helper but not the calling test, since
    // ASSERT_TRUE just returns from the function it stands in.
    static void writeCalendar(const QString &folder, const QByteArray &component)
    {
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/1.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:" + component + "\r\nUID:1\r\nEND:" + component
                   + "\r\nEND:VCALENDAR\r\n");
    }
};

} // namespace

TEST_F(EventStoreRules, EachRuleIsValidWhileACalendarOfItsKindCanBeRead)
{
    auto calendars = makeRule<QVZRCalendarsRule>();
    auto lists = makeRule<QVZRReminderListsRule>();
    calendars->setEnabled(true);
    lists->setEnabled(true);
    EXPECT_FALSE(calendars->isValid());
    EXPECT_FALSE(lists->isValid());
    EXPECT_EQ(lists->localizedInvalidityInfo(), QStringLiteral("No calendars found"));
    EXPECT_FALSE(lists->canAttemptInvalidityRecovery());
    EXPECT_FALSE(lists->shouldBeIncludedInFactoryConfiguration());

    // A task list appears: a change of the calendars reads the validity again.
    writeCalendar(QDir::homePath() + QStringLiteral("/.calendars/todo"), "VTODO");
    // The VTODO file must count for one rule and not for the other: both are asked to read again,
    // and the calendars rule stays invalid.
    lists->updateIndexForReason(QStringLiteral("test"));
    calendars->updateIndexForReason(QStringLiteral("test"));
    EXPECT_TRUE(lists->isValid());
    EXPECT_TRUE(lists->valueForKey(QVZREventStoreRule::ValidKey).toBool());
    EXPECT_FALSE(calendars->isValid());
    EXPECT_TRUE(lists->shouldBeIncludedInFactoryConfiguration());

    // A disabled rule keeps what it last saw.
    calendars->setEnabled(false);
    writeCalendar(QDir::homePath() + QStringLiteral("/.calendars/work"), "VEVENT");
    calendars->updateIndexForReason(QStringLiteral("test"));
    EXPECT_FALSE(calendars->isValid());
    // Switching the rule on reads the validity by itself; no further update is asked for.
    calendars->setEnabled(true);
    EXPECT_TRUE(calendars->isValid());
}

TEST_F(EventStoreRules, CalendarFoldersAndReadOnlyCalendarsArePersistedAndReachTheStore)
{
    auto lists = makeRule<QVZRReminderListsRule>(
        {{QVZREventStoreRule::CalendarFoldersKey, QStringList{QStringLiteral("~/Elsewhere")}},
         {QVZREventStoreRule::IncludeReadOnlyCalendarsKey, true}});
    EXPECT_TRUE(lists->includeReadOnlyCalendars());
    EXPECT_EQ(lists->valueForKey(QVZREventStoreRule::CalendarFoldersKey).toStringList(),
              QStringList{QStringLiteral("~/Elsewhere")});
    // The setting keeps the tilde as it was given; the expansion happens when the folders are
    // asked for here.
    EXPECT_EQ(lists->expandedCalendarFolders(), QStringList{QDir::homePath() + QStringLiteral("/Elsewhere")});
    writeCalendar(QDir::homePath() + QStringLiteral("/Elsewhere/shopping"), "VTODO");
    lists->setEnabled(true);
    EXPECT_TRUE(lists->isValid());
    // Every store made afterwards reads the folder too.
    EXPECT_EQ(QVEventStore().calendarsForEntityType(QVEventStoreEntityType::Reminder).size(), 1);
    // The observer watches it.
    lists->indexObservers();
    EXPECT_TRUE(observers->observedPaths.contains(QDir::homePath() + QStringLiteral("/Elsewhere")))
        << observers->observedPaths.join(u' ').toStdString();
    // The calendar file is still on disk at this point, so the empty result comes from the dropped
    // folder setting.
    lists->setCalendarFolders({});
    EXPECT_TRUE(QVEventStore().calendarsForEntityType(QVEventStoreEntityType::Reminder).isEmpty());

    lists->setValueForKey(false, QVZREventStoreRule::IncludeReadOnlyCalendarsKey);
    EXPECT_FALSE(lists->includeReadOnlyCalendars());
}

TEST_F(EventStoreRules, KindsNameTheirItemsIconsAndCheckBox)
{
    auto calendars = makeRule<QVZRCalendarsRule>();
    auto lists = makeRule<QVZRReminderListsRule>();
    EXPECT_EQ(calendars->calendarItemType(), 0u);
    EXPECT_EQ(lists->calendarItemType(), 3u);
    EXPECT_EQ(calendars->nonLocalizedRuleName(), QStringLiteral("Calendars"));
    EXPECT_EQ(lists->nonLocalizedRuleName(), QStringLiteral("Reminder Lists"));
    EXPECT_EQ(calendars->ruleIconName(QVariant()), QStringLiteral("CalendarTemplate"));
    EXPECT_EQ(lists->ruleIconName(QVariant()), QStringLiteral("ReminderListTemplate"));
    // The first pair spells out its type because a braced element cannot supply one for deduction;
    // the second takes the type from it.
    for (const auto &[rule, title] : {std::pair<QVZREventStoreRule *, const char *>{calendars.get(), "Include read-only calendars"},
                                      {lists.get(), "Include read-only reminder lists"}}) {
        // value(0) gives an empty value when the list has no entry, so a missing section shows as
        // a failed comparison and not as an access past the end.
        const QVariantMap section = rule->inspectorUIConfiguration().value(0).toMap();
        EXPECT_EQ(section.value(QStringLiteral("QVZRInspector_CheckboxMatrixTitles")).toList().value(0).toString(),
                  QString::fromUtf8(title));
        EXPECT_EQ(section.value(QStringLiteral("QVZRInspector_CheckboxMatrixKeyPaths")).toList().value(0).toString(),
                  QStringLiteral("includeReadOnlyCalendars"));
        EXPECT_EQ(rule->indexScannerClass(), QStringLiteral("QVZREventStoreScanner"));
    }
}

TEST_F(EventStoreRules, ValidityReadsTheFoldersTheScannerReads)
{
    // The reminder-lists rule names a folder that holds a calendar: the
    // scanner of the calendars rule lists it, so that rule is valid too.
    auto lists = makeRule<QVZRReminderListsRule>(
        {{QVZREventStoreRule::CalendarFoldersKey, QStringList{QStringLiteral("~/Elsewhere")}}});
    auto calendars = makeRule<QVZRCalendarsRule>();
    writeCalendar(QDir::homePath() + QStringLiteral("/Elsewhere/work"), "VEVENT");
    calendars->setEnabled(true);
    EXPECT_EQ(QVEventStore().calendarsForEntityType(QVEventStoreEntityType::Event).size(), 1);
    EXPECT_TRUE(calendars->isValid());
    EXPECT_TRUE(calendars->shouldBeIncludedInFactoryConfiguration());
    // And it watches that folder.
    calendars->indexObservers();
    EXPECT_TRUE(observers->observedPaths.contains(QDir::homePath() + QStringLiteral("/Elsewhere")))
        << observers->observedPaths.join(u' ').toStdString();

    // The folder dropped: nothing left to read.
    lists->setCalendarFolders({});
    // The folder was dropped on the other rule, so this one is asked to read again before its
    // validity is checked.
    calendars->updateIndexForReason(QStringLiteral("test"));
    EXPECT_FALSE(calendars->isValid());
}

} // namespace zinnor
