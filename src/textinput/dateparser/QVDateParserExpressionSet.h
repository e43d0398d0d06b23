// Everything the date parser knows of one locale, built once when its locales
// are set: the preferred numeric date order and delimiter, the month and
// weekday names, the clock style, and the time, short-duration and date tables
// with every entry already compiled. A set is immutable once built, so
// parses on any thread share it.
#pragma once

#include "QVDateParserRegularExpressions.h"

#include <QHash>
#include <QString>
#include <memory>
#include <unicode/regex.h>
#include <vector>

namespace zinnor {

// One table entry: the pattern as the table gives it, its type code, and the
// two compiled forms. Either compiled form is null when the pattern does not
// compile; such an entry matches nothing.
struct QVDateParserExpression
{
    QString pattern;
    quint32 type = 0;
    // Anchored at the start of the searched range, white space skipped:
    // "^\s*<pattern>(?=(\b))" for times and dates, "^\s*<pattern>" for
    // durations.
    std::unique_ptr<const icu::RegexPattern> searchPattern;
    // The pattern alone, for reading its capture groups from the matched text.
    std::unique_ptr<const icu::RegexPattern> capturePattern;
};

// Names in the order they were first met, each mapped to its number.
using QVDateParserNameTable = QList<std::pair<QString, int>>;

class QVDateParserExpressionSet
{
public:
    // The expression set of a locale identifier ("de_DE").
    static std::shared_ptr<const QVDateParserExpressionSet> parserExpressionsForLocale(const QString &localeIdentifier);

    // Month names (lowercase, trimmed of "." and ",") → 1–12: wide, wide
    // stand-alone, "sept", abbreviated and abbreviated stand-alone; a later
    // list overwrites an equal name.
    static QVDateParserNameTable monthNamesForLocale(const QString &localeIdentifier);
    // Weekday names → Monday-based index, 0 Monday … 6 Sunday.
    static QVDateParserNameTable weekdayNamesForLocale(const QString &localeIdentifier);
    // The date order (a date type: YDM, DMY, YMD or MDY) and the delimiter of
    // a short date format pattern such as "dd.MM.yy".
    static quint32 preferredDateFormat(const QString &shortDateFormat, QString *dateComponentDelimiter);

    QString localeIdentifier;
    quint32 dateFormat = QVDateParserDateTypeYDM;
    QString dateComponentDelimiter;
    // Whether the locale's short time format shows AM/PM.
    bool usesAMPM = false;
    QHash<QString, int> monthNames;
    QHash<QString, int> weekdayNames;
    std::vector<QVDateParserExpression> timeExpressions;
    std::vector<QVDateParserExpression> shortDurationExpressions;
    std::vector<QVDateParserExpression> dateExpressions;
};

} // namespace zinnor
