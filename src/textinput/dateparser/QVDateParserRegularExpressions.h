// The pattern tables behind the date parser's readings, by locale: times,
// short durations and dates in English, German or Japanese wording (chosen by
// the locale's language), with the locale's numeric date order, month and
// weekday names, full date layout and a few country conventions. The parser
// builds them once when its locales are set (QVDateParserExpressionSet) and
// compiles every entry then.
//
// All patterns are lowercase, since the input is lowercased before matching,
// and use ICU syntax. Capture groups carry the numbers the result building
// reads: hour and minute of a time, the fields of a date in layout order.
#pragma once

#include "QVDateParserTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace zinnor {

// Pattern → type code, in the order entries are tried. Adding a pattern that
// is already there replaces its type in place.
class QVDateParserPatternTable
{
public:
    using Entry = std::pair<QString, quint32>;

    void insert(const QString &pattern, quint32 type);
    void insert(const QVDateParserPatternTable &table);
    const QList<Entry> &entries() const { return m_entries; }
    qsizetype size() const { return m_entries.size(); }
    // The type of the pattern, or nothing.
    std::optional<quint32> typeOf(const QString &pattern) const;

private:
    QList<Entry> m_entries;
};

class QVDateParserRegularExpressions
{
public:
    // The locale's language as the wording is chosen: "de", "ja", or "en" for
    // every other one; and its country code ("DE", "" when none).
    static QString wordingLanguage(const QString &localeIdentifier);
    static QString countryCode(const QString &localeIdentifier);

    static QVDateParserPatternTable timeRegularExpressionsForLocal(const QString &localeIdentifier);
    // The words people put before a date, a time or a duration ("tomorrow
    // at 5pm", "am Montag um 14 Uhr", "in 3 days", "明日の午後3時"), as a
    // pattern that ends with the white space after a word (none in Japanese).
    static QString connectingWordsForLocale(const QString &localeIdentifier);
    // What may follow a part directly, without a word boundary: the Japanese
    // particles and range word that are written without spaces.
    static QString connectingSuffixes();
    static QVDateParserPatternTable durationDateRegularExpressionsForLocal(const QString &localeIdentifier);
    // The merged date table: relative words, weekdays, numeric and month-name
    // dates of the preferred format, the day alone, the full date, the
    // country's own forms and ISO 8601.
    static QVDateParserPatternTable dateRegularExpressionsForLocale(const QString &localeIdentifier, quint32 dateFormat,
                                                                    const QString &dateComponentDelimiter,
                                                                    const QStringList &monthNames,
                                                                    const QStringList &weekdayNames);

    static QVDateParserPatternTable relativeTextualDateExpressionsForLocale(const QString &localeIdentifier);
    static QVDateParserPatternTable textualDateExpressionsForWeekdays(const QStringList &weekdayNames,
                                                                      const QString &localeIdentifier);
    // Templates with one "%@" where the weekday group goes.
    static QVDateParserPatternTable timeRelativeKeywordsForLocale(const QString &localeIdentifier);
    static QVDateParserPatternTable numericDateExpressionsForFormat(quint32 dateFormat,
                                                                    const QString &componentDelimiter);
    static QVDateParserPatternTable mixedDateExpressionsForDateFormat(quint32 dateFormat, const QStringList &monthNames,
                                                                      const QString &localeIdentifier);
    // From a full-style date format such as "EEEE, d. MMMM y": an entry only
    // when its layout is weekday-day-month-year, weekday-month-day-year or
    // year-month-day-weekday.
    static QVDateParserPatternTable fullDateExpressionsForDateFormatString(const QString &dateFormat,
                                                                           const QStringList &weekdayNames,
                                                                           const QStringList &monthNames,
                                                                           const QString &countryCode);
    static QVDateParserPatternTable specialDateExpressionsForLocale(const QString &localeIdentifier,
                                                                    const QStringList &weekdayNames,
                                                                    const QStringList &monthNames);
    static QVDateParserPatternTable ISO8601FormatDateExpressions();

    // The locale's full-style and short-style date format patterns.
    static QString fullDateFormat(const QString &localeIdentifier);
    static QString shortDateFormat(const QString &localeIdentifier);
    // The locale's short time format pattern ("h:mm a").
    static QString shortTimeFormat(const QString &localeIdentifier);

    // The names as one alternation, longest first, each escaped.
    static QString alternation(const QStringList &names);
};

} // namespace zinnor
