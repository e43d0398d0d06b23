/*
 * Builds the tables of regular expressions for times, durations and dates, each pattern paired
 * with the type code of what it matches. Patterns are assembled from small text pieces through
 * fill(), and the table methods gather them for a locale's language, country and date format.
 * Language picks the words, with English as the fallback, while country picks the special date
 * forms. dateRegularExpressionsForLocale combines the date tables in a fixed order, which the
 * pattern table keeps. No state is held between calls; the caller gets a new table each time.
 */
#include "QVDateParserRegularExpressions.h"

#include "QVDateParser.h"
#include "QVICURegularExpression.h"

#include <algorithm>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

namespace zinnor {

namespace {

// "%@" placeholders replaced in order by the arguments, as plain text.
QString fill(const QString &format, const QStringList &arguments)
{
    // The search goes on in the format only, behind the placeholder just replaced, so a %@ inside
    // an argument is left as it is. Surplus placeholders stay in the text and surplus arguments
    // are dropped: "a%@b%@" with the one argument "x" gives "axb%@".
    QString result;
    qsizetype argument = 0;
    qsizetype position = 0;
    while (true) {
        const qsizetype placeholder = format.indexOf(QStringLiteral("%@"), position);
        if (placeholder < 0 || argument >= arguments.size())
            break;
        result += QStringView(format).mid(position, placeholder - position);
        result += arguments.at(argument++);
        position = placeholder + 2;
    }
    result += QStringView(format).mid(position);
    return result;
}

QString fill(const QString &format, const QString &argument)
{
    return fill(format, QStringList{argument});
}

icu::Locale icuLocale(const QString &identifier)
{
    return icu::Locale(identifier.toUtf8().constData());
}

QString formatPattern(icu::DateFormat *format)
{
    // Takes over the format, which is deleted on every return path. A null format, ICU's answer to
    // a failed creation, fails the cast below and gives an empty pattern.
    std::unique_ptr<icu::DateFormat> owner(format);
    auto *simple = dynamic_cast<icu::SimpleDateFormat *>(owner.get());
    if (!simple)
        return QString();
    icu::UnicodeString pattern;
    simple->toPattern(pattern);
    return QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length());
}

// The layout letters of a date type: day, month, two-digit year (Y) and
// four-digit year (X).
QString layoutOf(quint32 dateType)
{
    // The letters also give the order of the capture groups, since the builders emit one group per
    // letter: DMX has the day in group 1, the month in group 2 and the year in group 3. Types
    // without a letter layout, such as weekdays, give an empty string, on which the builders
    // return an empty table.
    switch (dateType) {
    case QVDateParserDateTypeD:
        return QStringLiteral("D");
    case QVDateParserDateTypeDM:
        return QStringLiteral("DM");
    case QVDateParserDateTypeMD:
        return QStringLiteral("MD");
    case QVDateParserDateTypeYDM:
        return QStringLiteral("YDM");
    case QVDateParserDateTypeDMY:
        return QStringLiteral("DMY");
    case QVDateParserDateTypeYMD:
        return QStringLiteral("YMD");
    case QVDateParserDateTypeMDY:
        return QStringLiteral("MDY");
    case QVDateParserDateTypeXDM:
        return QStringLiteral("XDM");
    case QVDateParserDateTypeDMX:
        return QStringLiteral("DMX");
    case QVDateParserDateTypeXMD:
        return QStringLiteral("XMD");
    case QVDateParserDateTypeMDX:
        return QStringLiteral("MDX");
    default:
        return QString();
    }
}

const QString fourDigitYear = QStringLiteral("([0-9]{4})");
const QString twoDigitYear = QStringLiteral("([0-9]{2})");
// Two-digit months come first because the first alternative that fits wins: with the order
// reversed, "12" would be read as 1 with a 2 left over. The day pattern below follows the same
// rule.
const QString numericMonth = QStringLiteral("((?:1[0-2])|(?:0?[1-9]))");
const QString dayOfMonth = QStringLiteral("((?:[12][0-9])|(?:3[01])|(?:0?[1-9]))");

// Time pieces.
const QString timeTemplateA = QStringLiteral("([%@12]{0,1}[0-9])%@([012345][0-9])\\s*%@");
// Hour only, in group 1. The first alternative takes a zero with a digit after it, as in "07"; the
// second takes "7" or "17". Hours up to 29 fit, so a match alone does not prove a valid hour.
const QString timeTemplateB = QStringLiteral("((?:(?:[0][1-9])|(?:[12]{0,1}[0-9])))\\s*%@");
// Longer spellings stand before shorter ones, so that "p.m." is consumed whole and not only up to
// its first letter.
const QString suffixPM = QStringLiteral("(?:(?:p\\.m\\.)|(?:p\\.m)|(?:pm\\.)|(?:pm)|(?:p\\.)|(?:p))");
const QString suffixAM = QStringLiteral("(?:(?:a\\.m\\.)|(?:a\\.m)|(?:am\\.)|(?:am)|(?:a\\.)|(?:a))");
const QString suffixH = QStringLiteral("(?:(?:h\\.)|(?:h))");
const QString suffixHRS = QStringLiteral("(?:(?:hrs\\.)|(?:hrs)|(?:hr\\.)|(?:hr)|(?:h\\.)|(?:h))");

// Hour in group 1, minutes in group 2. The prefix only widens the class of the optional first
// digit: an empty prefix gives [12], which fits "9" and "19", while "0" gives [012], which fits
// "09" as well. Separator and suffix are regular expression text, not literals, and may be empty.
QString templateA(const QString &hourPrefix, const QString &separator, const QString &suffix)
{
    return fill(timeTemplateA, {hourPrefix, separator, suffix});
}

QString templateB(const QString &suffix)
{
    return fill(timeTemplateB, suffix);
}

// The tokens of a full date format: runs of one repeated pattern letter or
// character outside quotes (white space deleted), and quoted literal text.
struct FormatToken
{
    QString text;
    bool literal = false;
};

// White space is removed before the runs are cut, so "EEEE, d. MMMM y" becomes the tokens EEEE, a
// comma, d, a full stop, MMMM and y.
void appendOutsideTokens(QList<FormatToken> &tokens, const QString &outside)
{
    QString compact;
    for (const QChar character : outside)
        if (!character.isSpace())
            compact += character;
    qsizetype start = 0;
    // The loop goes one step past the last character to emit the final run, and the size test
    // comes first so that at() is not called there. Empty text gives no token.
    for (qsizetype index = 1; index <= compact.size(); ++index) {
        if (index == compact.size() || compact.at(index) != compact.at(start)) {
            tokens.append({compact.mid(start, index - start), false});
            start = index;
        }
    }
}

// Splits an ICU pattern at its quotes: "d 'de' MMMM" gives d, the literal de and MMMM. A quote
// that is not closed runs to the end of the text and is still kept as a literal.
QList<FormatToken> formatTokens(const QString &format)
{
    QList<FormatToken> tokens;
    QString outside;
    qsizetype index = 0;
    while (index < format.size()) {
        const QChar character = format.at(index);
        if (character != u'\'') {
            outside += character;
            ++index;
            continue;
        }
        if (index == format.size() - 1)
            break; // a last, unpaired apostrophe says nothing
        appendOutsideTokens(tokens, outside);
        outside.clear();
        QString literal;
        ++index;
        bool closed = false;
        while (index < format.size()) {
            if (format.at(index) == u'\'') {
                // Inside a literal a doubled apostrophe is one character of text: 'o''clock' gives
                // o'clock. While the literal is still empty, the apostrophe closes it instead,
                // which is how '' is recognized below.
                if (index + 1 < format.size() && format.at(index + 1) == u'\'' && !literal.isEmpty()) {
                    literal += u'\'';
                    index += 2;
                    continue;
                }
                ++index;
                closed = true;
                break;
            }
            literal += format.at(index++);
        }
        // Two apostrophes with nothing between them stand for one apostrophe.
        if (literal.isEmpty() && closed)
            literal = QStringLiteral("'");
        if (!literal.isEmpty())
            tokens.append({literal, true});
    }
    appendOutsideTokens(tokens, outside);
    return tokens;
}

} // namespace

void QVDateParserPatternTable::insert(const QString &pattern, quint32 type)
{
    // Patterns are unique by their exact text. Inserting one again keeps its place in the order
    // and replaces its type, so the later insertion decides the type but not the position.
    for (Entry &entry : m_entries) {
        if (entry.first == pattern) {
            entry.second = type;
            return;
        }
    }
    m_entries.append({pattern, type});
}

void QVDateParserPatternTable::insert(const QVDateParserPatternTable &table)
{
    for (const Entry &entry : table.m_entries)
        insert(entry.first, entry.second);
}

std::optional<quint32> QVDateParserPatternTable::typeOf(const QString &pattern) const
{
    for (const Entry &entry : m_entries)
        if (entry.first == pattern)
            return entry.second;
    return std::nullopt;
}

QString QVDateParserRegularExpressions::wordingLanguage(const QString &localeIdentifier)
{
    // Only the language part counts: "de_AT" gives de, while "fr_FR" gives en, so languages
    // without words of their own get the English ones.
    const QString language = QString::fromLatin1(icuLocale(localeIdentifier).getLanguage());
    if (language == u"de" || language == u"ja")
        return language;
    return QStringLiteral("en");
}

// The alternatives are non-capturing, so the text can be joined to another pattern without moving
// its group numbers. The German and English words need white space after them, the Japanese
// particles do not.
QString QVDateParserRegularExpressions::connectingWordsForLocale(const QString &localeIdentifier)
{
    const QString language = wordingLanguage(localeIdentifier);
    if (language == u"ja")
        return QString::fromUtf16(u"(?:の|に)");
    if (language == u"de")
        return QStringLiteral("(?:(?:am|um|an|im|in|ab)\\s+)");
    return QStringLiteral("(?:(?:at|on|in)\\s+)");
}

QString QVDateParserRegularExpressions::connectingSuffixes()
{
    return QString::fromUtf16(u"(?:の|に|から|まで)");
}

QString QVDateParserRegularExpressions::countryCode(const QString &localeIdentifier)
{
    return QString::fromLatin1(icuLocale(localeIdentifier).getCountry());
}

QString QVDateParserRegularExpressions::fullDateFormat(const QString &localeIdentifier)
{
    return formatPattern(icu::DateFormat::createDateInstance(icu::DateFormat::kFull, icuLocale(localeIdentifier)));
}

QString QVDateParserRegularExpressions::shortDateFormat(const QString &localeIdentifier)
{
    return formatPattern(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, icuLocale(localeIdentifier)));
}

QString QVDateParserRegularExpressions::shortTimeFormat(const QString &localeIdentifier)
{
    return formatPattern(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, icuLocale(localeIdentifier)));
}

QString QVDateParserRegularExpressions::alternation(const QStringList &names)
{
    // Empty names are left out because an empty alternative would fit at any position. The names
    // "Mar", "", "March" and "Mar" give March|Mar.
    QStringList sorted;
    for (const QString &name : names)
        if (!name.isEmpty() && !sorted.contains(name))
            sorted.append(name);
    // Longest first, so that a capture read again over the matched text
    // finds the whole name rather than a shorter name it begins with.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &left, const QString &right) { return left.size() > right.size(); });
    QStringList escaped;
    for (const QString &name : sorted)
        escaped.append(QVICURegularExpression::escapedLiteral(name));
    return escaped.join(u'|');
}

// With ":" as the delimiter, "9:30 pm" gives 9 and 30 under the 12HPM type. One text can fit
// several entries: "9:30" matches both delimiter patterns without a suffix, one typed 24H and the
// other NotSet.
QVDateParserPatternTable QVDateParserRegularExpressions::timeRegularExpressionsForLocal(const QString &localeIdentifier)
{
    QVDateParserPatternTable table;
    for (const QString &delimiter : QVDateParser::defaultTimeDelimitersArray()) {
        // The delimiters are fixed characters that stand for themselves in a class.
        const QString separator = fill(QStringLiteral("[%@]"), delimiter);
        table.insert(templateA(QString(), separator, suffixPM), QVDateParserTimeSuffixType12HPM);
        table.insert(templateA(QString(), separator, suffixAM), QVDateParserTimeSuffixType12HAM);
        table.insert(templateA(QString(), separator, suffixH), QVDateParserTimeSuffixType24H);
        table.insert(templateA(QStringLiteral("0"), separator, suffixH), QVDateParserTimeSuffixType24H);
        table.insert(templateA(QStringLiteral("0"), separator, QString()), QVDateParserTimeSuffixType24H);
        table.insert(templateA(QString(), separator, QString()), QVDateParserTimeSuffixTypeNotSet);
    }
    // The h between hour and minutes is optional here, so "0930am" and "09h30am" both give 09 and
    // 30.
    table.insert(templateA(QStringLiteral("0"), QStringLiteral("h?"), suffixAM), QVDateParserTimeSuffixType12HAM);
    table.insert(templateA(QStringLiteral("0"), QStringLiteral("h?"), suffixPM), QVDateParserTimeSuffixType12HPM);
    table.insert(templateA(QStringLiteral("0"), QStringLiteral("h"), QString()), QVDateParserTimeSuffixType24H);
    table.insert(templateB(suffixPM), QVDateParserTimeSuffixType12HPM);
    table.insert(templateB(suffixAM), QVDateParserTimeSuffixType12HAM);
    table.insert(templateB(suffixH), QVDateParserTimeSuffixType24H);
    table.insert(templateB(QString()), QVDateParserTimeSuffixTypeNotSet);
    // Digits without a separator: the last two are the minutes, so "930" gives 9 and 30, and
    // "1530" gives 15 and 30. Without a suffix the type stays open between 24-hour and military;
    // with one such as "hrs" the next entry makes it military.
    table.insert(templateA(QStringLiteral("0"), QString(), QString()), QVDateParserTimeSuffixType24HOrMilitary);
    table.insert(templateA(QStringLiteral("0"), QString(), suffixHRS), QVDateParserTimeSuffixTypeMilitary);

    const QString language = wordingLanguage(localeIdentifier);
    if (language == u"ja") {
        // The minutes are optional as a whole, so group 2 stays unset for "午後3時" and holds 30 for
        // "午後3時30分"; the final 分 may be missing.
        table.insert(QStringLiteral("午後([1]?[0-9])時(?:([0-5]?[0-9])分?)?"), QVDateParserTimeSuffixType12HPM);
        table.insert(QStringLiteral("午前([1]?[0-9])時(?:([0-5]?[0-9])分?)?"), QVDateParserTimeSuffixType12HAM);
        table.insert(QStringLiteral("([12]?[0-9])時(?:([0-5]?[0-9])分?)?"), QVDateParserTimeSuffixType24H);
    } else if (language == u"de") {
        table.insert(QStringLiteral("(?:(?:vormittags)|(?:vorm[.,]?)|(?:vm[.,]?))\\s+([12]?[0-9])(?:[:.h]([0-5][0-9]))?"
                                    "(?:\\s*uhr)?"),
                     QVDateParserTimeSuffixType12HAM);
        table.insert(
            QStringLiteral("(?:(?:nachmittags)|(?:nachm[.,]?)|(?:nm[.,]?))\\s+([12]?[0-9])(?:[:.h]([0-5][0-9]))?"
                           "(?:\\s*uhr)?"),
            QVDateParserTimeSuffixType12HPM);
        table.insert(QStringLiteral("([12]?[0-9])(?:[.:h]([0-5][0-9]))?(?:\\s*uhr)"), QVDateParserTimeSuffixType24H);
    } else if (QString::fromLatin1(icuLocale(localeIdentifier).getLanguage()) == u"en") {
        // The test above uses the locale's real language, because wordingLanguage also answers en
        // for languages without words of their own, and those do not get this entry.
        table.insert(QStringLiteral("([12]?[0-9])(?:[.:h]([0-5][0-9]))?\\s*(?:o[']clock)"),
                     QVDateParserTimeSuffixType24H);
    }
    return table;
}

QVDateParserPatternTable
QVDateParserRegularExpressions::durationDateRegularExpressionsForLocal(const QString &localeIdentifier)
{
    QVDateParserPatternTable table;
    // Each class pairs a Latin letter with a Japanese character, so "2h" and "2時" are covered for
    // every locale. These four forms have no capture group, unlike the word forms below, which
    // hold the number in group 1.
    const QString letterForm = QStringLiteral("[0-9]+[%@][.,]?");
    table.insert(fill(letterForm, QStringLiteral("w週")), QVDateParserDurationTypeWeeks);
    table.insert(fill(letterForm, QStringLiteral("d日")), QVDateParserDurationTypeDays);
    table.insert(fill(letterForm, QStringLiteral("h時")), QVDateParserDurationTypeHours);
    table.insert(fill(letterForm, QStringLiteral("m分")), QVDateParserDurationTypeMinutes);
    // A fraction has exactly one digit after the point or comma, as in "1.5h" or "1,5h", and
    // exists for hours only.
    table.insert(fill(QStringLiteral("([0-9]+[,.][0-9])(?:[%@])"), QStringLiteral("h時")),
                 QVDateParserDurationTypeHours);

    QList<std::pair<QString, quint32>> words;
    const QString language = wordingLanguage(localeIdentifier);
    if (language == u"de") {
        // The endings are optional, so "t", "tag" and "tage" all mean days, and a lone "s" stands
        // for hours here, not seconds.
        words = {{QStringLiteral("woche[n]?"), QVDateParserDurationTypeWeeks},
                 {QStringLiteral("t(?:ag[e]?)?"), QVDateParserDurationTypeDays},
                 {QStringLiteral("s(?:tunde[n]?)?"), QVDateParserDurationTypeHours},
                 {QStringLiteral("min(?:(?:s)|(?:ute[n]?))?"), QVDateParserDurationTypeMinutes}};
    } else if (language == u"ja") {
        words = {{QStringLiteral("週間"), QVDateParserDurationTypeWeeks},
                 {QStringLiteral("日"), QVDateParserDurationTypeDays},
                 {QStringLiteral("時間"), QVDateParserDurationTypeHours},
                 {QStringLiteral("分"), QVDateParserDurationTypeMinutes}};
    } else {
        words = {{QStringLiteral("week[s]?"), QVDateParserDurationTypeWeeks},
                 {QStringLiteral("day[s]?"), QVDateParserDurationTypeDays},
                 {QStringLiteral("hour[s]?"), QVDateParserDurationTypeHours},
                 {QStringLiteral("minute[s]?"), QVDateParserDurationTypeMinutes},
                 {QStringLiteral("min[s]?"), QVDateParserDurationTypeMinutes}};
    }
    // Each word is wrapped in a non-capturing group, which keeps its own optional parts apart from
    // the number. "3 weeks" gives 3 in group 1; hours get a second entry for forms such as "1.5
    // hours".
    for (const auto &[word, type] : words) {
        table.insert(fill(QStringLiteral("([0-9]+)\\s*(?:%@)[.,]?"), word), type);
        if (type == QVDateParserDurationTypeHours)
            table.insert(fill(QStringLiteral("([0-9]+[,.][0-9])\\s*(?:%@)"), word), QVDateParserDurationTypeHours);
    }
    return table;
}

QVDateParserPatternTable
QVDateParserRegularExpressions::relativeTextualDateExpressionsForLocale(const QString &localeIdentifier)
{
    QVDateParserPatternTable table;
    const QString language = wordingLanguage(localeIdentifier);
    if (language == u"de") {
        table.insert(QStringLiteral("gestern"), QVDateParserDateTypeYesterday);
        table.insert(QStringLiteral("heute"), QVDateParserDateTypeToday);
        table.insert(QStringLiteral("morgen"), QVDateParserDateTypeTomorrow);
    } else if (language == u"ja") {
        for (const char16_t *word : {u"きのう", u"さくじつ", u"昨日"})
            table.insert(QString::fromUtf16(word), QVDateParserDateTypeYesterday);
        for (const char16_t *word : {u"きょう", u"ほんじつ", u"今日", u"本日"})
            table.insert(QString::fromUtf16(word), QVDateParserDateTypeToday);
        for (const char16_t *word : {u"あす", u"あした", u"明日"})
            table.insert(QString::fromUtf16(word), QVDateParserDateTypeTomorrow);
    } else {
        table.insert(QStringLiteral("yesterday"), QVDateParserDateTypeYesterday);
        table.insert(QStringLiteral("today"), QVDateParserDateTypeToday);
        table.insert(QStringLiteral("tomorrow"), QVDateParserDateTypeTomorrow);
    }
    return table;
}

QVDateParserPatternTable QVDateParserRegularExpressions::timeRelativeKeywordsForLocale(const QString &localeIdentifier)
{
    // Every template has one %@ for the weekday group and uses only non-capturing groups of its
    // own, so the weekday is capture 1 wherever the name stands in the phrase.
    QVDateParserPatternTable table;
    const QString language = wordingLanguage(localeIdentifier);
    const auto add = [&table](std::initializer_list<const char16_t *> templates, quint32 type) {
        for (const char16_t *keyword : templates)
            table.insert(QString::fromUtf16(keyword), type);
    };
    if (language == u"de") {
        add({u"nächste[rn] %@", u"kommende[rn] %@"}, QVDateParserDateTypeNextWeekday);
        add({u"nächste woche %@", u"%@ nächste[r]? woche", u"(?:(?:n[.,]w[.,])|(?:n[.,]w)|(?:nw[.,])|(?:nw))\\s+%@"},
            QVDateParserDateTypeWeekdayNextWeek);
        // Phrases with and without the word for week share one type here, whereas for next and
        // last they have separate types.
        add({u"diese[rn] %@", u"diese woche %@", u"%@ diese[r]? woche",
             u"(?:(?:d[.,]w[.,])|(?:d[.,]w)|(?:dw[.,])|(?:dw))\\s+%@"},
            QVDateParserDateTypeThisWeekday);
        add({u"letzte[rn] %@", u"vorige[rn] %@"}, QVDateParserDateTypeLastWeekday);
        add({u"letzte woche %@", u"%@ letzte[r]? woche", u"(?:(?:l[.,]w[.,])|(?:l[.,]w)|(?:lw[.,])|(?:lw))\\s+%@"},
            QVDateParserDateTypeWeekdayLastWeek);
    } else if (language == u"ja") {
        add({u"次の%@", u"今度の%@"}, QVDateParserDateTypeNextWeekday);
        add({u"来週の%@"}, QVDateParserDateTypeWeekdayNextWeek);
        add({u"この%@", u"今週の%@"}, QVDateParserDateTypeThisWeekday);
        add({u"前の%@"}, QVDateParserDateTypeLastWeekday);
        add({u"先週の%@"}, QVDateParserDateTypeWeekdayLastWeek);
    } else {
        add({u"next %@", u"upcoming %@"}, QVDateParserDateTypeNextWeekday);
        add({u"next week %@", u"%@ next week", u"(?:(?:n[.,]w[.,])|(?:n[.,]w)|(?:nw[.,])|(?:nw))\\s+%@"},
            QVDateParserDateTypeWeekdayNextWeek);
        add({u"this %@", u"this week %@", u"%@ this week", u"(?:(?:t[.,]w[.,])|(?:t[.,]w)|(?:tw[.,])|(?:tw))\\s+%@"},
            QVDateParserDateTypeThisWeekday);
        add({u"last %@", u"prev(?:ious)? %@"}, QVDateParserDateTypeLastWeekday);
        add({u"last week %@", u"%@ last week", u"(?:(?:l[.,]w[.,])|(?:l[.,]w)|(?:lw[.,])|(?:lw))\\s+%@"},
            QVDateParserDateTypeWeekdayLastWeek);
    }
    return table;
}

QVDateParserPatternTable
QVDateParserRegularExpressions::textualDateExpressionsForWeekdays(const QStringList &weekdayNames,
                                                                  const QString &localeIdentifier)
{
    QVDateParserPatternTable table;
    // The names form one group that is used alone and inside every keyword phrase: "monday" and
    // "mon" give (monday|mon), and "next %@" becomes next (monday|mon).
    const QString group = fill(QStringLiteral("(%@)"), alternation(weekdayNames));
    table.insert(group, QVDateParserDateTypeWeekday);
    const QVDateParserPatternTable keywords = timeRelativeKeywordsForLocale(localeIdentifier);
    for (const auto &[keyword, type] : keywords.entries())
        table.insert(fill(keyword, group), type);
    return table;
}

QVDateParserPatternTable
QVDateParserRegularExpressions::numericDateExpressionsForFormat(quint32 dateFormat, const QString &componentDelimiter)
{
    QVDateParserPatternTable table;
    const QString layout = layoutOf(dateFormat);
    if (layout.isEmpty())
        return table;
    // The delimiter is one of ".-/", which stand for themselves in a class.
    const QString &delimiter = componentDelimiter;
    // For DMX and "." the loop yields day, [.], month, [.], four-digit year and an optional [.],
    // so "24.12.2024" gives 24, 12 and 2024.
    QString pattern;
    for (qsizetype index = 0; index < layout.size(); ++index) {
        switch (layout.at(index).unicode()) {
        case u'X':
            pattern += fourDigitYear;
            break;
        case u'Y':
            pattern += twoDigitYear;
            break;
        case u'M':
            pattern += numericMonth;
            break;
        default:
            pattern += dayOfMonth;
            break;
        }
        // The delimiter is required between fields but optional after the last one, which lets DM
        // accept both "24.12" and "24.12.".
        pattern += fill(index == layout.size() - 1 ? QStringLiteral("[%@]{0,1}") : QStringLiteral("[%@]"), delimiter);
    }
    table.insert(pattern, dateFormat);
    return table;
}

QVDateParserPatternTable
QVDateParserRegularExpressions::mixedDateExpressionsForDateFormat(quint32 dateFormat, const QStringList &monthNames,
                                                                  const QString & /*localeIdentifier*/)
{
    QVDateParserPatternTable table;
    const QString layout = layoutOf(dateFormat);
    // A lone day has no month that could be written as a word, so D is left to the numeric
    // patterns.
    if (layout.isEmpty() || layout == u"D")
        return table;
    // Every part of the separator is optional, so "24. dec", "24 dec" and "24dec" all fit when
    // "dec" is among the names. It also follows the last field, where it takes in a trailing mark
    // and white space.
    const QString separator = QStringLiteral("(?:(?:[.,])|(?:[.][,]))?\\s*");
    const QString months = fill(QStringLiteral("(%@)"), alternation(monthNames));
    QString pattern;
    for (const QChar letter : layout) {
        switch (letter.unicode()) {
        case u'X':
            pattern += fourDigitYear;
            break;
        case u'Y':
            pattern += twoDigitYear;
            break;
        case u'M':
            pattern += months;
            break;
        default:
            pattern += dayOfMonth;
            break;
        }
        pattern += separator;
    }
    table.insert(pattern, dateFormat);
    return table;
}

// Turns each known field of the format into a capture, so the groups stand in the order of the
// locale's own format. For "EEEE, MMMM d, y" the layout becomes WMDY, with weekday, month, day and
// year in groups 1 to 4. For GB and AT the day capture can carry an ordinal ending, as in "24th",
// so it is not purely digits.
QVDateParserPatternTable QVDateParserRegularExpressions::fullDateExpressionsForDateFormatString(
    const QString &dateFormat, const QStringList &weekdayNames, const QStringList &monthNames,
    const QString &countryCode)
{
    QVDateParserPatternTable table;
    // The literals between the fields are optional, so every number ends
    // where its digits end: "15日" is the 15th, never month 1, day 5 and the
    // weekday 日.
    const QString dayPattern = (countryCode == u"GB" || countryCode == u"AT")
        ? fill(QStringLiteral("(%@)(?:%@)?"),
               {QStringLiteral("[0123]?[0-9](?![0-9])(?:st|nd|rd|th)?"), QStringLiteral("[.;]?\\s*of\\s*")})
        : QStringLiteral("((?:(?:[12][0-9])|(?:3[01])|(?:0?[0-9]))(?![0-9]))");
    // Four digits are tried before two, and no digit may follow. "2024" is taken whole, while
    // "202" fits neither length and leaves the optional group unset.
    const QString yearPattern = QStringLiteral("((?:(?:[0-9]{4})|(?:[0-9]{2}))(?![0-9]))?");
    // The lookahead demands a word boundary after the name, so "mon" does not match the front of
    // "monday".
    const QString weekdayPattern = fill(QStringLiteral("(%@)(?=\\b)"), alternation(weekdayNames));
    const QString monthNumberPattern = QStringLiteral("((?:(?:1[012])|(?:[1-9]))(?![0-9]))");
    const QString monthNamePattern = fill(QStringLiteral("(%@)"), alternation(monthNames));

    QString layout;
    QString pattern;
    for (const FormatToken &token : formatTokens(dateFormat)) {
        QString tokenPattern;
        QChar letter;
        if (!token.literal) {
            if (token.text == u"EEEE") {
                tokenPattern = weekdayPattern;
                letter = u'W';
            } else if (token.text == u"y" || token.text == u"yyyy") {
                tokenPattern = yearPattern;
                letter = u'Y';
            } else if (token.text == u"d" || token.text == u"dd") {
                tokenPattern = dayPattern;
                letter = u'D';
            } else if (token.text == u"M") {
                tokenPattern = monthNumberPattern;
                letter = u'M';
            } else if (token.text == u"MMMM") {
                tokenPattern = monthNamePattern;
                letter = u'M';
            }
        }
        // The letter is still null when no branch recognized the token, for example "MMM"; such a
        // token adds nothing to the layout.
        if (!letter.isNull())
            layout += letter;
        if (!tokenPattern.isEmpty())
            pattern += fill(QStringLiteral("%@(?:[., ]*)?"), tokenPattern);
        else
            pattern += fill(QStringLiteral("(?:[%@])?"), QVICURegularExpression::escapedLiteral(token.text));
    }
    // Only these three orders have a type; any other layout, including one that lacks a field
    // because its token was not recognized, leaves the table empty. "y年M月d日EEEE" gives YMDW.
    if (layout == u"WDMY")
        table.insert(pattern, QVDateParserDateTypeWDMY);
    else if (layout == u"WMDY")
        table.insert(pattern, QVDateParserDateTypeWMDY);
    else if (layout == u"YMDW")
        table.insert(pattern, QVDateParserDateTypeYMDW);
    return table;
}

QVDateParserPatternTable QVDateParserRegularExpressions::specialDateExpressionsForLocale(
    const QString &localeIdentifier, const QStringList & /*weekdayNames*/, const QStringList &monthNames)
{
    QVDateParserPatternTable table;
    const QString country = countryCode(localeIdentifier);
    const auto addBritish = [&table, &monthNames] {
        const QString ordinals = QStringList{QStringLiteral("(?:1)(?:st)?"), QStringLiteral("(?:2)(?:nd)?"),
                                             QStringLiteral("(?:3)(?:rd)?"),
                                             QStringLiteral("(?:(?:[12][1-9])|(?:3[01])|(?:0?[4-9]))(?:th)?")}
                                     .join(u'|');
        const QString names = alternation(monthNames);
        // This pattern is typed DMY even when its optional year is absent, which leaves group 3
        // unset; the next one has no year group and is typed DM. "24th of december 2024" gives
        // "24th", "december" and "2024".
        table.insert(fill(QStringLiteral("(%@)(?:(?:\\s+of\\s+)|(?:\\s+))(%@)(?=\\b)[.,]?(?:\\s+([0-9]{4}))?"),
                          {ordinals, names}),
                     QVDateParserDateTypeDMY);
        table.insert(fill(QStringLiteral("(%@)(?:(?:\\s+of\\s+)|(?:\\s+))(%@)(?=\\b)[.,]?"), {ordinals, names}),
                     QVDateParserDateTypeDM);
    };
    // The country decides here, not the language: "ja_JP" and "en_JP" get these forms, plain "ja"
    // does not.
    if (country == u"JP") {
        // Typed YMD although the year has four digits, so this type fixes the order of the groups
        // and not the length of the year. "2024年12月24日" gives 2024, 12 and 24.
        table.insert(QString::fromUtf16(u"(?:([0-9]{4})年)(?:((?:0[1-9])|(?:1[0-2])|(?:[1-9]))月)"
                                        u"(?:((?:[12][0-9])|(?:3[01])|(?:[1-9]))日)"),
                     QVDateParserDateTypeYMD);
        table.insert(QString::fromUtf16(u"(?:((?:[12][0-9])|(?:3[01])|(?:[1-9]))日)"), QVDateParserDateTypeD);
        table.insert(QString::fromUtf16(u"(?:((?:0[1-9])|(?:1[0-2])|(?:[1-9]))月)"
                                        u"(?:((?:[12][0-9])|(?:3[01])|(?:[1-9]))日)"),
                     QVDateParserDateTypeMD);
    } else if (country == u"GB") {
        addBritish();
    } else if (country == u"AU") {
        addBritish();
        // Adds month-first readings beside the day-first ones above. The numeric ones use "/"
        // regardless of the delimiter chosen for the locale's other numeric dates.
        for (const quint32 format : {QVDateParserDateTypeMDY, QVDateParserDateTypeMD}) {
            table.insert(numericDateExpressionsForFormat(format, QStringLiteral("/")));
            table.insert(mixedDateExpressionsForDateFormat(format, monthNames, localeIdentifier));
        }
    }
    return table;
}

QVDateParserPatternTable QVDateParserRegularExpressions::ISO8601FormatDateExpressions()
{
    // Month and day need both digits and the hyphens are fixed: "2024-12-05" fits, "2024-12-5"
    // does not.
    QVDateParserPatternTable table;
    table.insert(fill(QStringLiteral("%@-%@-%@"),
                      {QStringLiteral("([0-9]{4})"), QStringLiteral("((?:0[1-9])|(?:1[012]))"),
                       QStringLiteral("((?:[12][0-9])|(?:3[01])|(?:0[1-9]))")}),
                 QVDateParserDateTypeYMD);
    return table;
}

// The order of the insertions matters in two ways: entries keep the order in which they first came
// in, and a later table replaces the type of a pattern text that is already there.
QVDateParserPatternTable QVDateParserRegularExpressions::dateRegularExpressionsForLocale(
    const QString &localeIdentifier, quint32 dateFormat, const QString &dateComponentDelimiter,
    const QStringList &monthNames, const QStringList &weekdayNames)
{
    QVDateParserPatternTable table;
    table.insert(relativeTextualDateExpressionsForLocale(localeIdentifier));
    table.insert(textualDateExpressionsForWeekdays(weekdayNames, localeIdentifier));

    // Both lists hold the same layouts, but in a different order for YMD and MDY, where the
    // month-name list starts with MD.
    QList<quint32> numericLayouts;
    QList<quint32> monthNameLayouts;
    switch (dateFormat) {
    case QVDateParserDateTypeDMY:
        numericLayouts = monthNameLayouts = {QVDateParserDateTypeDMY, QVDateParserDateTypeDMX, QVDateParserDateTypeDM};
        break;
    case QVDateParserDateTypeYMD:
        numericLayouts = {QVDateParserDateTypeYMD, QVDateParserDateTypeXMD, QVDateParserDateTypeMD};
        monthNameLayouts = {QVDateParserDateTypeMD, QVDateParserDateTypeYMD, QVDateParserDateTypeXMD};
        break;
    case QVDateParserDateTypeMDY:
        numericLayouts = {QVDateParserDateTypeMDY, QVDateParserDateTypeMDX, QVDateParserDateTypeMD};
        monthNameLayouts = {QVDateParserDateTypeMD, QVDateParserDateTypeMDY, QVDateParserDateTypeMDX};
        break;
    default:
        // Reached for any format other than the three above, so the YDM group also serves as the
        // fallback for unknown values.
        numericLayouts = monthNameLayouts = {QVDateParserDateTypeYDM, QVDateParserDateTypeXDM, QVDateParserDateTypeDM};
        break;
    }
    for (const quint32 layout : numericLayouts)
        table.insert(numericDateExpressionsForFormat(layout, dateComponentDelimiter));
    for (const quint32 layout : monthNameLayouts)
        table.insert(mixedDateExpressionsForDateFormat(layout, monthNames, localeIdentifier));
    // A day alone, such as "24" or, with "." as the delimiter, "24.", is added for every date
    // format.
    table.insert(numericDateExpressionsForFormat(QVDateParserDateTypeD, dateComponentDelimiter));
    table.insert(fullDateExpressionsForDateFormatString(fullDateFormat(localeIdentifier), weekdayNames, monthNames,
                                                        countryCode(localeIdentifier)));
    table.insert(specialDateExpressionsForLocale(localeIdentifier, weekdayNames, monthNames));
    table.insert(ISO8601FormatDateExpressions());
    return table;
}

} // namespace zinnor
