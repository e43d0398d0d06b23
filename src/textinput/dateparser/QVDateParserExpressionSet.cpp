/*
 * Turns a locale identifier into the name tables and compiled patterns that the parser matches
 * with. parserExpressionsForLocale() drives the work: it reads the numeric order and delimiter
 * from the short date format, collects month and weekday names from ICU, and feeds both into the
 * date patterns, which is why those are compiled last. Names pass through ordered tables first,
 * because the pattern builder gets them as a list while lookups use a hash made from the same
 * table. No state is kept between calls, so each call builds a new set.
 */
#include "QVDateParserExpressionSet.h"

#include "QVDateParser.h"
#include "QVDateParserRegularExpressions.h"
#include "QVICURegularExpression.h"

#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>

namespace zinnor {

namespace {

QString fromUnicodeString(const icu::UnicodeString &string)
{
    // The length is passed because ICU's buffer need not end in a null; the constructor copies the
    // text, so the result outlives the ICU string.
    return QString(reinterpret_cast<const QChar *>(string.getBuffer()), string.length());
}

// Lowercased and trimmed of "." and "," at both ends.
QString cleanedName(const icu::UnicodeString &name)
{
    // Uses the same lowercasing as the input, so names and typed text compare equal. "Jan."
    // becomes "jan"; dots inside a name stay, and a name of only dots and commas becomes empty,
    // which insertName() drops.
    QString cleaned = QVDateParser::lowercaseString(fromUnicodeString(name));
    qsizetype start = 0;
    qsizetype end = cleaned.size();
    const auto isTrimmed = [](QChar character) { return character == u'.' || character == u','; };
    while (start < end && isTrimmed(cleaned.at(start)))
        ++start;
    while (end > start && isTrimmed(cleaned.at(end - 1)))
        --end;
    return cleaned.mid(start, end - start);
}

void insertName(QVDateParserNameTable &table, const QString &name, int value)
{
    if (name.isEmpty())
        return;
    // An equal name takes the new value but keeps its old place, so names stay unique and in
    // first-met order.
    for (auto &entry : table) {
        if (entry.first == name) {
            entry.second = value;
            return;
        }
    }
    table.append({name, value});
}

// Keeps the table order, wide names ahead of newly met abbreviated ones, which a hash would lose.
QStringList namesOf(const QVDateParserNameTable &table)
{
    QStringList names;
    for (const auto &entry : table)
        names.append(entry.first);
    return names;
}

QHash<QString, int> hashOf(const QVDateParserNameTable &table)
{
    QHash<QString, int> hash;
    for (const auto &entry : table)
        hash.insert(entry.first, entry.second);
    return hash;
}

// Puts each pattern in place of "%@" as raw text, so an entry with alternatives at its top level
// must group them itself, or the anchor and the end condition would each bind to one alternative
// only.
std::vector<QVDateParserExpression> compiled(const QVDateParserPatternTable &table, const QString &searchTemplate)
{
    std::vector<QVDateParserExpression> expressions;
    expressions.reserve(table.size());
    for (const auto &[pattern, type] : table.entries()) {
        QVDateParserExpression expression;
        expression.pattern = pattern;
        expression.type = type;
        expression.searchPattern
            = QVICURegularExpression::compile(QString(searchTemplate).replace(QStringLiteral("%@"), pattern));
        // Compiled without the template, so group numbers are the table's own, whatever groups the
        // connecting words or the end condition add.
        expression.capturePattern = QVICURegularExpression::compile(pattern);
        expressions.push_back(std::move(expression));
    }
    return expressions;
}

} // namespace

QVDateParserNameTable QVDateParserExpressionSet::monthNamesForLocale(const QString &localeIdentifier)
{
    QVDateParserNameTable table;
    UErrorCode error = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(localeIdentifier.toUtf8().constData()), error);
    if (U_FAILURE(error))
        return table;
    const auto addList = [&](icu::DateFormatSymbols::DtContextType context, icu::DateFormatSymbols::DtWidthType width) {
        int32_t count = 0;
        const icu::UnicodeString *names = symbols.getMonths(count, context, width);
        // The cap keeps values within 1–12 even where ICU's calendar lists more months.
        for (int32_t index = 0; names && index < count && index < 12; ++index)
            insertName(table, cleanedName(names[index]), index + 1);
    };
    addList(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    addList(icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    // Added for every locale, ahead of the abbreviated lists.
    insertName(table, QStringLiteral("sept"), 9);
    addList(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    addList(icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    return table;
}

QVDateParserNameTable QVDateParserExpressionSet::weekdayNamesForLocale(const QString &localeIdentifier)
{
    QVDateParserNameTable table;
    UErrorCode error = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(localeIdentifier.toUtf8().constData()), error);
    if (U_FAILURE(error))
        return table;
    const auto addList = [&](icu::DateFormatSymbols::DtContextType context, icu::DateFormatSymbols::DtWidthType width) {
        int32_t count = 0;
        const icu::UnicodeString *names = symbols.getWeekdays(count, context, width);
        // ICU's list has an empty first entry; Sunday is at UCAL_SUNDAY (1).
        for (int32_t day = UCAL_SUNDAY; names && day < count && day <= UCAL_SATURDAY; ++day) {
            const int position = day - UCAL_SUNDAY; // 0 = Sunday
            // Shifts a Sunday-based position to a Monday-based one: Sunday 0 becomes 6, Monday 1
            // becomes 0, Saturday 6 becomes 5.
            insertName(table, cleanedName(names[day]), position == 0 ? 6 : position - 1);
        }
    };
    addList(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    addList(icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::WIDE);
    addList(icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
    addList(icu::DateFormatSymbols::STANDALONE, icu::DateFormatSymbols::ABBREVIATED);
    return table;
}

// Reduces the format to its order of fields by dropping delimiters and merging repeated letters:
// "dd.MM.yy" gives "DMY" and delimiter ".". Only the first delimiter met is reported, and the
// output pointer may be null.
quint32 QVDateParserExpressionSet::preferredDateFormat(const QString &shortDateFormat, QString *dateComponentDelimiter)
{
    const QString delimiters = QVDateParser::defaultDateComponentDelimiters();
    QString delimiter;
    QString letters;
    // No field letter to be kept is "A", so the first one always counts as a change.
    QChar last = u'A';
    for (const QChar character : shortDateFormat.toUpper()) {
        if (delimiters.contains(character)) {
            if (delimiter.isEmpty())
                delimiter = character;
            continue;
        }
        if (character != last) {
            letters += character;
            last = character;
        }
    }
    if (dateComponentDelimiter)
        *dateComponentDelimiter = delimiter.isEmpty() ? QVDateParser::defaultDateComponentDelimiter() : delimiter;
    if (letters == u"MDY" || letters == u"MD")
        return QVDateParserDateTypeMDY;
    if (letters == u"DMY")
        return QVDateParserDateTypeDMY;
    if (letters == u"YMD")
        return QVDateParserDateTypeYMD;
    // Also the answer for an empty format, or one with other characters left among the letters.
    return QVDateParserDateTypeYDM;
}

std::shared_ptr<const QVDateParserExpressionSet>
QVDateParserExpressionSet::parserExpressionsForLocale(const QString &localeIdentifier)
{
    auto set = std::make_shared<QVDateParserExpressionSet>();
    set->localeIdentifier = localeIdentifier;
    set->dateFormat = preferredDateFormat(QVDateParserRegularExpressions::shortDateFormat(localeIdentifier),
                                          &set->dateComponentDelimiter);
    set->usesAMPM = QVDateParserRegularExpressions::shortTimeFormat(localeIdentifier).contains(u'a');

    // A part may start with a connecting word and end where a connecting
    // particle follows; both are optional, so every reading of the tables
    // alone stays as it was.
    const QString connector = QVDateParserRegularExpressions::connectingWordsForLocale(localeIdentifier);
    // The lookahead consumes nothing, so a following particle stays for the next step. In
    // "10時から12時" there is no word boundary between "時" and "から", so the particle alternative lets
    // the time end there. "%@" survives arg(), which replaces only numbered markers.
    const QString boundedSearch = QStringLiteral("^\\s*%1?%@(?=(\\b)|%2)")
                                      .arg(connector, QVDateParserRegularExpressions::connectingSuffixes());
    set->timeExpressions
        = compiled(QVDateParserRegularExpressions::timeRegularExpressionsForLocal(localeIdentifier), boundedSearch);
    // Without the lookahead, a duration may end in the middle of a word unless its own pattern
    // prevents it.
    set->shortDurationExpressions
        = compiled(QVDateParserRegularExpressions::durationDateRegularExpressionsForLocal(localeIdentifier),
                   QStringLiteral("^\\s*%1?%@").arg(connector));

    const QVDateParserNameTable months = monthNamesForLocale(localeIdentifier);
    const QVDateParserNameTable weekdays = weekdayNamesForLocale(localeIdentifier);
    set->monthNames = hashOf(months);
    set->weekdayNames = hashOf(weekdays);
    set->dateExpressions = compiled(
        QVDateParserRegularExpressions::dateRegularExpressionsForLocale(
            localeIdentifier, set->dateFormat, set->dateComponentDelimiter, namesOf(months), namesOf(weekdays)),
        boundedSearch);
    return set;
}

} // namespace zinnor
