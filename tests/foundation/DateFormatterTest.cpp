/*
 * Checks the texts a formatter makes from date and time styles or from a fixed pattern, and
 * whether it reports a text as relative. Relative dates are taken from the clock at run time,
 * while the other expected texts use fixed local dates. Locales are named wherever an exact text
 * is compared, except for one purely numeric pattern.
 */
#include "QVDateFormatter.h"

#include "QVDateHelpers.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(DateFormatter, RelativeDayNameIsLowerCasedInsideASentence)
{
    const QVDateFormatter formatter(QVDateStyle::Medium, QVDateStyle::None, true, QStringLiteral("en_US"));
    const QDateTime now = QDateTime::currentDateTimeUtc();

    bool relative = false;
    EXPECT_EQ(formatter.stringFromDate(now, true, &relative), QStringLiteral("Today"));
    EXPECT_TRUE(relative);
    EXPECT_EQ(formatter.stringFromDate(now, false, &relative), QStringLiteral("today"));
    EXPECT_TRUE(relative);
    EXPECT_EQ(formatter.stringFromDate(QVDate::yesterday(), false), QStringLiteral("yesterday"));

    // A month back is too far for a relative name, so the text must equal that of a formatter
    // without relative names.
    const QDateTime monthAgo = QVDate::dateByAddingMonths(now, -1);
    const QString plain = QVDateFormatter(QVDateStyle::Medium, QVDateStyle::None, false, QStringLiteral("en_US"))
                              .stringFromDate(monthAgo);
    EXPECT_EQ(formatter.stringFromDate(monthAgo, false, &relative), plain);
    EXPECT_FALSE(relative);
}

TEST(DateFormatter, RelativeDateWithTime)
{
    const QVDateFormatter formatter(QVDateStyle::Medium, QVDateStyle::Short, true, QStringLiteral("en_US"));
    const QDateTime tenOClock = QDateTime(QDate::currentDate(), QTime(10, 0), Qt::LocalTime);
    // The character before AM is a narrow no-break space; an ordinary blank would not match.
    EXPECT_EQ(formatter.stringFromDate(tenOClock, false), QStringLiteral("today, 10:00\u202FAM"));
}

TEST(DateFormatter, NonRelativeFormatterNeverReportsRelative)
{
    const QVDateFormatter formatter(QVDateStyle::Short, QVDateStyle::None, false, QStringLiteral("en_US"));
    // Starts as true, so the false below shows that the call has written it.
    bool relative = true;
    const QDateTime date(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(formatter.stringFromDate(date, &relative), QStringLiteral("3/5/24"));
    EXPECT_FALSE(relative);
    // An invalid date gives a null string, not just an empty one.
    EXPECT_TRUE(formatter.stringFromDate(QDateTime()).isNull());
}

TEST(DateFormatter, FixedPatternsAndLocalizedRelativeTexts)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime);
    EXPECT_EQ(QVDateFormatter(QStringLiteral("EEEE d MMMM"), QStringLiteral("de_DE")).stringFromDate(date),
              QStringLiteral("Dienstag 5 März"));
    EXPECT_EQ(QVDateFormatter::localizedStringFromDate(date, QStringLiteral("yyyy/MM/dd")),
              QStringLiteral("2024/03/05"));
    // No locale is given here, so just the presence of a text is checked.
    EXPECT_FALSE(QVDateFormatter::localizedRelativeStringFromDate(QDateTime::currentDateTimeUtc(), QVDateStyle::Long,
                                                                  QVDateStyle::None)
                     .isEmpty());
}
