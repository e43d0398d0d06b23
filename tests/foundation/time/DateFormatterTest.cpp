/*
 * Checks the texts of the date formatter for styles and fixed patterns, in several languages and
 * with relative day names on and off. Most dates are fixed, so their texts can be written out,
 * while those for today, yesterday and tomorrow are taken from the real clock. Local time is Paris
 * unless a test replaces it. The flag that reports a relative text is often set to the opposite
 * value beforehand, which shows that the formatter really writes it.
 */
#include "QVDateFormatter.h"

#include "QVBundle.h"
#include "QVDateHelpers.h"
#include "QtPrinters.h"
#include "ScopedTimeZone.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace zinnor {

namespace {

// Every test reads its texts in Paris time, whatever the machine's zone.
class DateFormatter : public ::testing::Test
{
protected:
    ScopedTimeZone zone{QStringLiteral("Europe/Paris")};
};

// Tuesday 5 March 2024, 09:07 in Paris: a day far from today, so no
// formatter ever names it relatively.
QDateTime tuesdayMorning()
{
    // Given in UTC: Paris is one hour ahead until summer time starts at the end of March, so 08:07
    // becomes 09:07.
    return QDateTime(QDate(2024, 3, 5), QTime(8, 7), Qt::UTC);
}

QDateTime todayAt(int hour, int minute)
{
    // The date is read at each call and is the current day in the test's zone, which is what makes
    // the formatter say "today".
    return QDateTime(QDate::currentDate(), QTime(hour, minute), Qt::LocalTime);
}

} // namespace

TEST_F(DateFormatter, RelativeDayNameIsLowerCasedInsideASentence)
{
    const QVDateFormatter formatter(QVDateStyle::Medium, QVDateStyle::None, true, QStringLiteral("en_US"));
    const QDateTime now = QDateTime::currentDateTimeUtc();

    bool relative = false;
    // The second argument asks for the form at the start of a sentence, and the third receives
    // whether a day name was used.
    EXPECT_EQ(formatter.stringFromDate(now, true, &relative), QStringLiteral("Today"));
    EXPECT_TRUE(relative);
    EXPECT_EQ(formatter.stringFromDate(now, false, &relative), QStringLiteral("today"));
    EXPECT_TRUE(relative);
    EXPECT_EQ(formatter.stringFromDate(QVDate::yesterday(), false), QStringLiteral("yesterday"));
    EXPECT_EQ(formatter.stringFromDate(QVDate::tomorrow(), true), QStringLiteral("Tomorrow"));

    const QDateTime monthAgo = QVDate::dateByAddingMonths(now, -1);
    // The day a month ago depends on when the test runs, so the expected text comes from a
    // formatter without relative names.
    const QString plain = QVDateFormatter(QVDateStyle::Medium, QVDateStyle::None, false, QStringLiteral("en_US"))
                              .stringFromDate(monthAgo);
    EXPECT_EQ(formatter.stringFromDate(monthAgo, false, &relative), plain);
    EXPECT_FALSE(relative);
    EXPECT_EQ(formatter.stringFromDate(tuesdayMorning(), false, &relative), QStringLiteral("Mar 5, 2024"));
    EXPECT_FALSE(relative);
}

TEST_F(DateFormatter, RelativeDateWithTime)
{
    const QVDateFormatter formatter(QVDateStyle::Medium, QVDateStyle::Short, true, QStringLiteral("en_US"));
    // Only the date is replaced by the day name, while the time keeps its own style. The en_US
    // time has a narrow no-break space, U+202F, before AM.
    EXPECT_EQ(formatter.stringFromDate(todayAt(10, 0), false), QStringLiteral("today, 10:00\u202FAM"));
    EXPECT_EQ(formatter.stringFromDate(todayAt(10, 0), true), QStringLiteral("Today, 10:00\u202FAM"));
    EXPECT_EQ(formatter.stringFromDate(tuesdayMorning(), true), QStringLiteral("Mar 5, 2024, 9:07\u202FAM"));
}

// Languages that write day and month names in lower case keep them so: only
// a relative day name is given a capital, for the start of a sentence.
TEST_F(DateFormatter, OnlyRelativeDayNamesStartWithACapital)
{
    const struct
    {
        const char *locale;
        QVDateStyle dateStyle, timeStyle;
        // The French, Spanish and Russian texts begin with a small letter or a digit, and asking
        // for the start of a sentence must not change that.
        const char *text; // of Tuesday 5 March 2024, 09:07, relative or not
        const char *today; // today at 10:00 in the same styles, at the start of a sentence
    } cases[] = {
        {"fr_FR", QVDateStyle::Full, QVDateStyle::None, "mardi 5 mars 2024", "Aujourd’hui"},
        {"fr_FR", QVDateStyle::Long, QVDateStyle::Short, "5 mars 2024 à 09:07", "Aujourd’hui, 10:00"},
        {"es_ES", QVDateStyle::Full, QVDateStyle::None, "martes, 5 de marzo de 2024", "Hoy"},
        {"es_ES", QVDateStyle::Medium, QVDateStyle::Short, "5 mar 2024, 9:07", "Hoy, 10:00"},
        {"ru_RU", QVDateStyle::Full, QVDateStyle::None, "вторник, 5 марта 2024\u202Fг.", "Сегодня"},
        {"ru_RU", QVDateStyle::Long, QVDateStyle::Short, "5 марта 2024\u202Fг. в 09:07", "Сегодня, 10:00"},
        {"de_DE", QVDateStyle::Full, QVDateStyle::None, "Dienstag, 5. März 2024", "Heute"},
        {"en_US", QVDateStyle::Full, QVDateStyle::None, "Tuesday, March 5, 2024", "Today"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.text);
        const QString locale = QString::fromLatin1(c.locale);
        const QString text = QString::fromUtf8(c.text);
        const QString today = QString::fromUtf8(c.today);

        const QVDateFormatter plain(c.dateStyle, c.timeStyle, false, locale);
        // Starts as true, so the check below fails if the formatter leaves the flag untouched.
        bool relative = true;
        // A pointer as second argument selects the overload that takes the flag. It must not be
        // mistaken for the sentence case, although a pointer also converts to bool.
        EXPECT_EQ(plain.stringFromDate(tuesdayMorning(), &relative), text);
        EXPECT_FALSE(relative);
        EXPECT_EQ(plain.stringFromDate(tuesdayMorning(), true), text);
        EXPECT_EQ(plain.stringFromDate(tuesdayMorning(), false), text);

        const QVDateFormatter relativeFormatter(c.dateStyle, c.timeStyle, true, locale);
        // Even with relative names on, a date far from today gives the plain text, whichever case
        // is asked for.
        for (const bool sentenceCase : {true, false}) {
            EXPECT_EQ(relativeFormatter.stringFromDate(tuesdayMorning(), sentenceCase, &relative), text);
            EXPECT_FALSE(relative);
        }
        EXPECT_EQ(relativeFormatter.stringFromDate(todayAt(10, 0), true, &relative), today);
        EXPECT_TRUE(relative);
        // Inside a sentence only the first letter differs: "Aujourd’hui, 10:00" becomes
        // "aujourd’hui, 10:00". The rest is compared unchanged.
        EXPECT_EQ(relativeFormatter.stringFromDate(todayAt(10, 0), false), today.left(1).toLower() + today.mid(1));
    }
}

TEST_F(DateFormatter, NonRelativeFormatterNeverReportsRelative)
{
    const QVDateFormatter formatter(QVDateStyle::Short, QVDateStyle::None, false, QStringLiteral("en_US"));
    bool relative = true;
    const QDateTime date(QDate(2024, 3, 5), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(formatter.stringFromDate(date, &relative), QStringLiteral("3/5/24"));
    EXPECT_FALSE(relative);
    // The moment lies in today, but without relative names it still gives the date in digits. The
    // expected text uses the local date, because the formatter converts from UTC to local time.
    EXPECT_EQ(formatter.stringFromDate(QDateTime::currentDateTimeUtc(), false, &relative),
              QDate::currentDate().toString(QStringLiteral("M/d/yy")));
    EXPECT_FALSE(relative);
    // An invalid date gives a null string.
    EXPECT_TRUE(formatter.stringFromDate(QDateTime()).isNull());
}

TEST_F(DateFormatter, TextsAreInTheLocalTimeZone)
{
    // 23:30 UTC is already the next day in Paris, and was the day before in New York.
    const QDateTime lateEvening(QDate(2024, 3, 5), QTime(23, 30), Qt::UTC);
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm zzzz");
    // 23:30 UTC is 00:30 on the 6th in Paris, and the pattern's zone name has to follow the local
    // zone too.
    EXPECT_EQ(QVDateFormatter(pattern, QStringLiteral("en_US")).stringFromDate(lateEvening),
              QStringLiteral("2024-03-06 00:30 Central European Standard Time"));
    // Takes over from the fixture's zone until the end of the test. New York is five hours behind
    // UTC here, so the same moment is 18:30 on the 5th. The formatter is built anew after the
    // change.
    ScopedTimeZone newYork(QStringLiteral("America/New_York"));
    EXPECT_EQ(QVDateFormatter(pattern, QStringLiteral("en_US")).stringFromDate(lateEvening),
              QStringLiteral("2024-03-05 18:30 Eastern Standard Time"));
}

TEST_F(DateFormatter, FixedPatternsAndLocalizedRelativeTexts)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(9, 7), Qt::LocalTime);
    // The pattern fixes the order and the punctuation, and the locale supplies only the names.
    // Hence "5 März" here, without the full stop that the German styles put after the day.
    EXPECT_EQ(QVDateFormatter(QStringLiteral("EEEE d MMMM"), QStringLiteral("de_DE")).stringFromDate(date),
              QStringLiteral("Dienstag 5 März"));
    EXPECT_EQ(QVDateFormatter(QStringLiteral("EEEE d MMMM"), QStringLiteral("fr_FR")).stringFromDate(date),
              QStringLiteral("mardi 5 mars"));
    EXPECT_EQ(QVDateFormatter::localizedStringFromDate(date, QStringLiteral("yyyy/MM/dd")),
              QStringLiteral("2024/03/05"));
    // The default locale (American English here) names the month.
    EXPECT_EQ(QVDateFormatter::localizedStringFromDate(date, QStringLiteral("MMMM d")), QStringLiteral("March 5"));

    // Relative texts follow the language of the interface, not the locale.
    const std::shared_ptr<QVBundle> previousMain = QVBundle::resourceBundle();
    // The resource bundle and the preferred languages hold for the whole process, so both are put
    // back at the end of the test.
    QVBundle::setResourceBundle(QVBundle::bundleWithPath(QVTest::resourceFolder()));
    QVBundle::setPreferredLanguages({QStringLiteral("de")});
    EXPECT_EQ(QVDateFormatter::localizedRelativeStringFromDate(QDateTime::currentDateTimeUtc(), QVDateStyle::Long,
                                                               QVDateStyle::None),
              QStringLiteral("Heute"));
    // A date that is not relative follows the interface language as well, here with the German
    // "um" between date and time.
    EXPECT_EQ(QVDateFormatter::localizedRelativeStringFromDate(date, QVDateStyle::Long, QVDateStyle::Short),
              QStringLiteral("5. März 2024 um 09:07"));
    // Changing the language takes effect on the next call, with the same bundle still in place.
    QVBundle::setPreferredLanguages({QStringLiteral("en")});
    EXPECT_EQ(
        QVDateFormatter::localizedRelativeStringFromDate(QVDate::yesterday(), QVDateStyle::Long, QVDateStyle::None),
        QStringLiteral("Yesterday"));
    // An empty list takes the test's choice of language away again, so later tests do not run in
    // it.
    QVBundle::setPreferredLanguages({});
    QVBundle::setResourceBundle(previousMain);
}

} // namespace zinnor
