/*
 * Checks calendar arithmetic, fixed date formats, the parsing of ISO dates and the time since
 * login. Most dates are built in the local time zone, because the helpers work on local calendar
 * days, so the expected values hold in whatever zone the tests run. The login test writes its own
 * record file and passes the path, which keeps the machine's real logins out of it.
 */
#include "QVDateHelpers.h"

#include "QtPrinters.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <utmpx.h>

namespace {

QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

TEST(DateHelpers, SameDayMeansSameLocalCalendarDay)
{
    // The second date is passed in UTC, where its day can differ: in a zone five hours behind,
    // 23:59 on the 5th is 04:59 on the 6th. The helper has to compare local days.
    EXPECT_TRUE(QVDate::isOnSameDayAsDate(local(2024, 3, 5, 0, 0), local(2024, 3, 5, 23, 59).toUTC()));
    EXPECT_FALSE(QVDate::isOnSameDayAsDate(local(2024, 3, 5), local(2023, 3, 5)));
    EXPECT_FALSE(QVDate::isOnSameDayAsDate(local(2024, 3, 5), QDateTime()));
}

TEST(DateHelpers, CalendarArithmetic)
{
    // January 31 plus one month is cut to the last day of February, 28 in 2023 and 29 in 2024, and
    // the hour is kept.
    EXPECT_EQ(QVDate::dateByAddingMonths(local(2023, 1, 31, 10), 1), local(2023, 2, 28, 10));
    EXPECT_EQ(QVDate::dateByAddingMonths(local(2024, 1, 31, 10), 1), local(2024, 2, 29, 10));
    // 2024 is a leap year, so two days after February 28 is March 1.
    EXPECT_EQ(QVDate::dateByAddingDays(local(2024, 2, 28, 18, 30), 2), local(2024, 3, 1, 18, 30));
    EXPECT_EQ(QVDate::midnight(local(2024, 3, 5, 15, 45)), local(2024, 3, 5));
    EXPECT_EQ(QVDate::noon(local(2024, 3, 5, 15, 45)), local(2024, 3, 5, 12));
    // The dateWith helpers drop the time, unlike the dateByAdding ones: 15:00 on February 29
    // becomes midnight on February 28 a year later.
    EXPECT_EQ(QVDate::dateWithYears(1, local(2024, 2, 29, 15)), local(2025, 2, 28));
    EXPECT_EQ(QVDate::dateWithMonths(-1, local(2024, 3, 31, 15)), local(2024, 2, 29));
    // An offset of zero still moves the time back to midnight.
    EXPECT_EQ(QVDate::dateWithDays(0, local(2024, 3, 5, 15)), local(2024, 3, 5));
    // The result is in UTC although it marks local midnight. The comparisons above hold all the
    // same, because QDateTime compares moments and not zones.
    EXPECT_EQ(QVDate::midnight(local(2024, 3, 5, 15)).timeSpec(), Qt::UTC);
}

TEST(DateHelpers, RelativeDaysStartAtMidnight)
{
    const QDate today = QDate::currentDate();
    // startOfDay gives the first moment of a day, even where a clock change skips midnight.
    EXPECT_EQ(QVDate::yesterday(), today.addDays(-1).startOfDay());
    EXPECT_EQ(QVDate::dateWithDaysSinceToday(-1), QVDate::yesterday());
    EXPECT_EQ(QVDate::today(), today.startOfDay());
    EXPECT_EQ(QVDate::tomorrow(), today.addDays(1).startOfDay());
}

TEST(DateHelpers, FixedFormatTexts)
{
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"))
                    .match(QVDate::descriptionWithISODateFormat(QDateTime::currentDateTimeUtc()))
                    .hasMatch());
    // Late in the evening, so a date taken from UTC would come out as the 6th in zones behind it.
    EXPECT_EQ(QVDate::descriptionWithISODateFormat(local(2024, 3, 5, 23, 59)), QStringLiteral("2024-03-05"));
    EXPECT_EQ(QVDate::descriptionWithDateFormat(local(2024, 3, 5, 9, 7), QStringLiteral("yyyy-MM-dd HH:mm")),
              QStringLiteral("2024-03-05 09:07"));
    EXPECT_FALSE(QVDate::descriptionWithShortReadableFormat(QDateTime::currentDateTimeUtc()).isEmpty());
}

// A text with an offset names a fixed moment, so 14:30 at +0100 is 13:30 UTC. One without an
// offset is read as local time, and a bare date as local midnight. Trailing words or an impossible
// month make the whole text fail.
TEST(DateHelpers, ISODateStringsOfEveryLengthParse)
{
    // A bare date after a full timestamp and again after it: the format
    // follows each text, not the first one ever read.
    const struct
    {
        const char *text;
        QDateTime expected; // invalid: does not parse
    } cases[] = {
        {"2024-03-05 14:30:00 +0100", QDateTime(QDate(2024, 3, 5), QTime(13, 30), Qt::UTC)},
        {"2024-03-05", local(2024, 3, 5)},
        {"2024-03-05 14:30", local(2024, 3, 5, 14, 30)},
        {"2024-03-05 14:30:00 -0000", QDateTime(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC)},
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

// Five records are written, and the one 600 seconds old must be chosen. The older ones do not
// count: a boot record, another user's login and a pts line. The login on :0 is the user's too,
// but later, so the earliest local login decides.
TEST(DateHelpers, TimeSinceLoginComesFromTheUsersLocalLogin)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("utmp"));
    const passwd *account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const qint64 now = QDateTime::currentSecsSinceEpoch();

    const auto record = [&](short type, const char *user, const char *line, qint64 time) {
        // Zeroed first, so the fields not set here hold no stray bytes.
        utmpx entry = {};
        entry.ut_type = type;
        strncpy(entry.ut_user, user, sizeof entry.ut_user);
        strncpy(entry.ut_line, line, sizeof entry.ut_line);
        // The type of tv_sec differs between platforms, so the cast takes it from the field
        // itself.
        entry.ut_tv.tv_sec = decltype(entry.ut_tv.tv_sec)(time);
        // The file is a plain row of these structures, so the raw bytes are the record.
        return QByteArray(reinterpret_cast<const char *>(&entry), sizeof entry);
    };
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(record(BOOT_TIME, "reboot", "~", now - 1000));
    file.write(record(USER_PROCESS, "someone-else", "tty1", now - 900));
    file.write(record(USER_PROCESS, account->pw_name, "pts/3", now - 800)); // a remote shell
    file.write(record(USER_PROCESS, account->pw_name, "tty2", now - 600));
    file.write(record(USER_PROCESS, account->pw_name, ":0", now - 300));
    // Closing writes out the buffered records before the helper opens the file by its path.
    file.close();

    const double interval = QVDate::timeIntervalSinceLogin(path);
    EXPECT_GE(interval, 600);
    // The extra minute allows for a slow run between taking the time and asking for the interval.
    EXPECT_LT(interval, 660);

    QFile empty(folder.filePath(QStringLiteral("empty")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // With no login on record the interval is 0.
    EXPECT_EQ(QVDate::timeIntervalSinceLogin(empty.fileName()), 0);
}
