#include "QVDateHelpers.h"

#include "QtPrinters.h"
#include "ScopedTimeZone.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <utmpx.h>

namespace zinnor {

namespace {

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

// Local time is Paris time (one hour ahead of UTC in winter, two in summer,
// changing on 31 March 2024) in every test.
class DateHelpers : public ::testing::Test
{
protected:
    ScopedTimeZone zone{QStringLiteral("Europe/Paris")};
};

} // namespace

TEST_F(DateHelpers, SameDayMeansSameLocalCalendarDay)
{
    EXPECT_TRUE(QVDate::isOnSameDayAsDate(local(2024, 3, 5, 0, 0), local(2024, 3, 5, 23, 59).toUTC()));
    EXPECT_FALSE(QVDate::isOnSameDayAsDate(local(2024, 3, 5), local(2023, 3, 5)));
    EXPECT_FALSE(QVDate::isOnSameDayAsDate(local(2024, 3, 5), QDateTime()));
    // 23:30 UTC is already the next day in Paris.
    EXPECT_TRUE(QVDate::isOnSameDayAsDate(utc(2024, 3, 5, 23, 30), local(2024, 3, 6, 8)));
    EXPECT_FALSE(QVDate::isOnSameDayAsDate(utc(2024, 3, 5, 23, 30), utc(2024, 3, 5, 12)));
}

TEST_F(DateHelpers, CalendarArithmetic)
{
    EXPECT_EQ(QVDate::dateByAddingMonths(local(2023, 1, 31, 10), 1), local(2023, 2, 28, 10));
    EXPECT_EQ(QVDate::dateByAddingMonths(local(2024, 1, 31, 10), 1), local(2024, 2, 29, 10));
    EXPECT_EQ(QVDate::dateByAddingDays(local(2024, 2, 28, 18, 30), 2), local(2024, 3, 1, 18, 30));
    EXPECT_EQ(QVDate::midnight(local(2024, 3, 5, 15, 45)), local(2024, 3, 5));
    EXPECT_EQ(QVDate::noon(local(2024, 3, 5, 15, 45)), local(2024, 3, 5, 12));
    EXPECT_EQ(QVDate::dateWithYears(1, local(2024, 2, 29, 15)), local(2025, 2, 28));
    EXPECT_EQ(QVDate::dateWithMonths(-1, local(2024, 3, 31, 15)), local(2024, 2, 29));
    EXPECT_EQ(QVDate::dateWithDays(0, local(2024, 3, 5, 15)), local(2024, 3, 5));
    EXPECT_EQ(QVDate::midnight(local(2024, 3, 5, 15)).timeSpec(), Qt::UTC);

    // The same instants in UTC, and across the change to summer time on 31
    // March: a day later is the same local time, 23 hours later.
    EXPECT_EQ(QVDate::midnight(utc(2024, 3, 5, 15, 45)), utc(2024, 3, 4, 23));
    EXPECT_EQ(QVDate::noon(utc(2024, 3, 5, 23, 30)), utc(2024, 3, 6, 11));
    EXPECT_EQ(QVDate::dateByAddingDays(utc(2024, 3, 30, 11), 1), utc(2024, 3, 31, 10));
    EXPECT_EQ(QVDate::dateByAddingMonths(utc(2024, 3, 15, 11), 1), utc(2024, 4, 15, 10));
    EXPECT_EQ(QVDate::dateWithDays(2, utc(2024, 3, 30, 22, 30)), utc(2024, 3, 31, 22));
    EXPECT_EQ(QVDate::dateWithMonths(1, utc(2024, 3, 5, 12)), utc(2024, 4, 4, 22));
    EXPECT_EQ(QVDate::dateWithYears(-1, utc(2024, 7, 1, 12)), utc(2023, 6, 30, 22));
}

TEST_F(DateHelpers, RelativeDaysStartAtMidnight)
{
    const QDate today = QDate::currentDate();
    EXPECT_EQ(QVDate::yesterday(), today.addDays(-1).startOfDay());
    EXPECT_EQ(QVDate::dateWithDaysSinceToday(-1), QVDate::yesterday());
    EXPECT_EQ(QVDate::today(), today.startOfDay());
    EXPECT_EQ(QVDate::tomorrow(), today.addDays(1).startOfDay());
}

TEST_F(DateHelpers, FixedFormatTexts)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                    .match(QVDate::descriptionWithISODateFormat(QDateTime::currentDateTimeUtc()))
                    .hasMatch());
    EXPECT_EQ(QVDate::descriptionWithISODateFormat(local(2024, 3, 5, 23, 59)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(QVDate::descriptionWithDateFormat(local(2024, 3, 5, 9, 7), QStringLiteral("yyyy-MM-dd HH:mm")),
              QStringLiteral("2024-03-05 09:07"));
    EXPECT_EQ(QVDate::descriptionWithISODateFormat(utc(2024, 3, 5, 23, 30)), QStringLiteral("2024-03-06"));
    EXPECT_EQ(QVDate::descriptionWithDateFormat(utc(2024, 7, 1, 8, 5), QStringLiteral("EEEE d MMMM HH:mm")),
              QStringLiteral("Monday 1 July 10:05"));
    EXPECT_EQ(QVDate::descriptionWithShortReadableFormat(utc(2024, 3, 5, 8, 7)),
              QStringLiteral("Mar 5, 2024, 9:07\u202FAM"));
    const QDateTime todayAtTen(QDate::currentDate(), QTime(10, 0), Qt::LocalTime);
    EXPECT_EQ(QVDate::descriptionWithShortReadableFormat(todayAtTen), QStringLiteral("Today, 10:00\u202FAM"));
    EXPECT_EQ(QVDate::descriptionWithShortReadableFormat(todayAtTen.addDays(-1)),
              QStringLiteral("Yesterday, 10:00\u202FAM"));

    // The current locale names the months.
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    EXPECT_EQ(QVDate::descriptionWithDateFormat(utc(2024, 7, 1, 8, 5), QStringLiteral("EEEE d MMMM HH:mm")),
              QStringLiteral("lundi 1 juillet 10:05"));
    EXPECT_EQ(QVDate::descriptionWithShortReadableFormat(utc(2024, 3, 5, 8, 7)), QStringLiteral("5 mars 2024, 09:07"));
}

TEST_F(DateHelpers, ISODateStringsOfEveryLengthParse)
{
    // A bare date after a full timestamp and again after it: the format
    // follows each text, not the first one ever read.
    const struct
    {
        const char *text;
        QDateTime expected; // invalid: does not parse
    } cases[] = {
        {"2024-03-05 14:30:00 +0100", utc(2024, 3, 5, 13, 30)},
        {"2024-03-05", utc(2024, 3, 4, 23)}, // midnight in Paris
        {"2024-03-05 14:30", utc(2024, 3, 5, 13, 30)},
        {"2024-07-01 14:30", utc(2024, 7, 1, 12, 30)}, // summer time
        {"2024-03-05 14:30:00 -0000", utc(2024, 3, 5, 14, 30)},
        {"2024-03-05 14:30:00 -0500", utc(2024, 3, 5, 19, 30)},
        {"2024-03-05", utc(2024, 3, 4, 23)},
        {"2024-03-05 14:30:00 +0100 and more", QDateTime()},
        {"2024-13-45", QDateTime()},
        {"not a date", QDateTime()},
        {"", QDateTime()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime parsed = QVDate::dateFromISODateString(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(parsed, c.expected);
        }
    }
}

TEST_F(DateHelpers, TimeSinceLoginComesFromTheUsersLocalLogin)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("utmp"));
    const passwd *account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    const auto record = [&](short type, const char *user, const char *line, qint64 time) {
        utmpx entry = {};
        entry.ut_type = type;
        strncpy(entry.ut_user, user, sizeof entry.ut_user);
        strncpy(entry.ut_line, line, sizeof entry.ut_line);
        entry.ut_tv.tv_sec = decltype(entry.ut_tv.tv_sec)(time);
        return QByteArray(reinterpret_cast<const char *>(&entry), sizeof entry);
    };
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record(BOOT_TIME, "reboot", "~", now - 1000));
    file.write(record(USER_PROCESS, "someone-else", "tty1", now - 900));
    file.write(record(USER_PROCESS, account->pw_name, "pts/3", now - 800)); // a remote shell
    file.write(record(USER_PROCESS, account->pw_name, "tty2", now - 600));
    file.write(record(USER_PROCESS, account->pw_name, ":0", now - 300));
    file.close();

    const double interval = QVDate::timeIntervalSinceLogin(path);
    EXPECT_GE(interval, 600);
    EXPECT_LT(interval, 660);

    QFile empty(folder.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(QVDate::timeIntervalSinceLogin(empty.fileName()), 0);
}

} // namespace zinnor
