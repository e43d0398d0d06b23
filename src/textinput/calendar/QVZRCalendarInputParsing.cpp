/*
 * Reads a typed line into an entry by cutting it into tokens, finding the one the date parser
 * accepts and giving the others their roles by position. parseString drives this: it strips the
 * alarm marks from a token before the date is read, and reads them separately from the end of the
 * chosen token. The pattern table, the date parsers and the token cache are statics shared by all
 * calls. Cached results are keyed by token text alone, so resetParsedTokenCache has to run between
 * inputs of different kinds or reference dates.
 */
#include "QVZRCalendarInputParsing.h"

#include "QVCharacterSet.h"
#include "QVDateParser.h"
#include "QVLocalization.h"
#include "QVStringFormat.h"
#include "QVTokenEnumerator.h"

#include <QHash>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace zinnor {

namespace {

// Seconds of the units of alarm marks: weeks, days, hours, minutes.
constexpr float kUnitSeconds[] = {604800.0f, 86400.0f, 3600.0f, 60.0f};
// The values index kUnitSeconds, so both have to keep the same order.
enum Unit { Weeks = 0, Days = 1, Hours = 2, Minutes = 3 };

// One spelling of a mark, held in several expressions for different searches; group 1 is the
// number in each of them.
struct AlarmPattern
{
    QString pattern;
    int unit;
    // Searched at the end of a date part, and removed before the date part is read.
    QRegularExpression atEnd;
    // Looks at the blank after the mark without consuming it, because a following mark needs it as
    // its own leading blank: in " !1h! !2h!" both are found.
    QRegularExpression anywhere;
    QRegularExpression self;
};

// One "!" on either side is enough, but one is required: "15m!" and "!15m" are marks, while a
// plain "15m" stays part of the date text.
void addWrapped(QList<std::pair<QString, int>> &table, const QString &core, int unit)
{
    table.append({QStringLiteral("[!]%1[!]?").arg(core), unit});
    table.append({QStringLiteral("[!]?%1[!]").arg(core), unit});
}

// Takes exactly one digit after the comma or point: "!1,5h!" fits, "!1,25h!" does not.
void addDecimalHours(QList<std::pair<QString, int>> &table, const QString &word)
{
    table.append({QStringLiteral("[!]?([0-9]+[,.][0-9])\\s*(?:%1)[!]").arg(word), Hours});
    table.append({QStringLiteral("[!]([0-9]+[,.][0-9])\\s*(?:%1)[!]?").arg(word), Hours});
}

// The marks of one language: zero alarms, the unit letters, decimal hours
// and the language's unit words.
void addLanguage(QList<std::pair<QString, int>> &table, const QString &language)
{
    // A zero needs no unit: "!0!", "0!" and "!00" all count as zero minutes.
    table.append({QStringLiteral("[!]?([0]+)[!]"), Minutes});
    table.append({QStringLiteral("[!]([0]+)[!]?"), Minutes});
    // An "s" means hours here, not seconds: "!2s!" lies 7200 seconds before the start.
    const std::pair<const char16_t *, int> classes[]
        = {{u"w週", Weeks}, {u"td日", Days}, {u"sh時", Hours}, {u"m分", Minutes}};
    for (const auto &[letters, unit] : classes)
        addWrapped(table, QStringLiteral("([0-9]+)\\s*[%1][.,]?").arg(QString::fromUtf16(letters)), unit);
    addDecimalHours(table, QStringLiteral("[sh時]"));
    QList<std::pair<QString, int>> words;
    if (language == u"de")
        words = {{QStringLiteral("woche[n]?"), Weeks}, {QStringLiteral("tag[e]?"), Days},
                 {QStringLiteral("stunde[n]?"), Hours}, {QStringLiteral("min[s]?"), Minutes},
                 {QStringLiteral("minute[n]?"), Minutes}};
    else if (language == u"ja")
        words = {{QStringLiteral("週間"), Weeks}, {QStringLiteral("日[間]?"), Days},
                 {QStringLiteral("時間"), Hours}, {QStringLiteral("分[間]?"), Minutes}};
    else
        words = {{QStringLiteral("week[s]?"), Weeks}, {QStringLiteral("day[s]?"), Days},
                 {QStringLiteral("hour[s]?"), Hours}, {QStringLiteral("minute[s]?"), Minutes},
                 {QStringLiteral("min[s]?"), Minutes}};
    for (const auto &[word, unit] : words) {
        addWrapped(table, QStringLiteral("([0-9]+)\\s*(?:%1)[.,]?").arg(word), unit);
        if (unit == Hours)
            addDecimalHours(table, word);
    }
}

// The merged marks of the German, English and Japanese tables, each pattern
// once, in a fixed order; compiled once.
const QList<AlarmPattern> &alarmPatterns()
{
    static const QList<AlarmPattern> patterns = [] {
        QList<std::pair<QString, int>> table;
        for (const QString &language : {QStringLiteral("de"), QStringLiteral("en"), QStringLiteral("ja")})
            addLanguage(table, language);
        QList<AlarmPattern> result;
        QStringList seen;
        for (const auto &[pattern, unit] : table) {
            // The zero marks and unit letters come back with each language, so most repeats are
            // dropped here; the first one keeps its place in the order.
            if (seen.contains(pattern))
                continue;
            seen.append(pattern);
            // Both searches want a blank before the mark, so one glued to a time, as in
            // "12:00!15m!", is not found.
            AlarmPattern entry{pattern, unit, QRegularExpression(QStringLiteral("\\s+%1\\s*$").arg(pattern)),
                               QRegularExpression(QStringLiteral("\\s+%1(?=\\s+|$)").arg(pattern)),
                               QRegularExpression(pattern)};
            result.append(std::move(entry));
        }
        return result;
    }();
    return patterns;
}

// Empty result lists are kept as well: they record that a token is no date, so an unchanged title
// is not parsed again on the next key.
struct TokenCache
{
    QHash<QString, QList<QVDateParserResult>> results;
    std::optional<qsizetype> dateTokenIndex;
};

TokenCache &tokenCache()
{
    static TokenCache cache;
    return cache;
}

// The argument fills the reason text, which travels as the recovery suggestion; the description is
// used as it stands.
QVError parsingError(qint64 code, const QString &descriptionKey, const QString &reasonKey, const QString &argument)
{
    const QString table = QVZRCalendarTextInputHandlerParsingMethods::localizationTable();
    QVariantMap userInfo;
    userInfo.insert(QStringLiteral("NSLocalizedRecoverySuggestion"),
                    QVStringWithFormat(QVLocalizedStringFromTable(reasonKey, table), {argument}));
    return QVError(QVZRCalendarInputParsingErrorDomain, code, QVLocalizedStringFromTable(descriptionKey, table),
                   userInfo);
}

QVariantMap dateParserSettings(bool isReminderInput, const QDateTime &todayDate)
{
    QVariantMap settings;
    if (isReminderInput) {
        // Reminders take a point in time: no ranges.
        settings.insert(QVDateParserResultPaths, QVariantMap{{QStringLiteral("t"), 2},
                                                             {QStringLiteral("trs"), 0},
                                                             {QStringLiteral("drs"), 1},
                                                             {QStringLiteral("d"), 5},
                                                             {QStringLiteral("d t"), 6}});
    }
    if (todayDate.isValid())
        settings.insert(QVDateParserTodayDateKeys, todayDate);
    return settings;
}

// Building a parser builds the tables of every locale: one parser per kind
// of input and reference date is kept for the process. A parser without
// reference date reads the clock on every parse.
const QVDateParser &dateParser(bool isReminderInput, const QDateTime &todayDate)
{
    struct Kept
    {
        bool isReminderInput;
        QDateTime todayDate;
        std::shared_ptr<const QVDateParser> parser;
    };
    static QList<Kept> parsers;
    for (const Kept &kept : std::as_const(parsers)) {
        // Validity is compared too, so that a parser reading the clock is not handed out for a
        // fixed date, or the other way round.
        if (kept.isReminderInput == isReminderInput && kept.todayDate == todayDate
            && kept.todayDate.isValid() == todayDate.isValid())
            return *kept.parser;
    }
    // Reference dates change only in tests; a few parsers are plenty.
    if (parsers.size() >= 8)
        parsers.removeFirst();
    parsers.append({isReminderInput, todayDate,
                    std::make_shared<const QVDateParser>(dateParserSettings(isReminderInput, todayDate))});
    // The parser is held by a shared pointer, so the reference survives changes of the list until
    // its own entry is dropped as the oldest.
    return *parsers.last().parser;
}

} // namespace

QString QVZRCalendarInputUnquotedString(const QString &string)
{
    const QString trimmed = string.trimmed();
    if (trimmed.isEmpty() || !trimmed.startsWith(u'"') || !trimmed.endsWith(u'"'))
        return trimmed;
    // Strips blanks and quotes from both ends together, so "\" Lunch \"" becomes "Lunch". Quotes
    // further inside stay, and a text of nothing but quotes becomes empty.
    qsizetype first = 0;
    qsizetype last = trimmed.size();
    while (first < last && (trimmed.at(first) == u' ' || trimmed.at(first) == u'"'))
        ++first;
    while (last > first && (trimmed.at(last - 1) == u' ' || trimmed.at(last - 1) == u'"'))
        --last;
    return trimmed.mid(first, last - first);
}

void QVZRCalendarTextInputHandlerParsingMethods::resetParsedTokenCache()
{
    tokenCache() = TokenCache();
}

qsizetype QVZRCalendarTextInputHandlerParsingMethods::parsedTokenCacheCount()
{
    return tokenCache().results.size();
}

QString QVZRCalendarTextInputHandlerParsingMethods::stringByRemovingAlarmMarks(const QString &token)
{
    QString rest = token;
    for (const AlarmPattern &pattern : alarmPatterns())
        rest.remove(pattern.anywhere);
    return rest;
}

QList<double> QVZRCalendarTextInputHandlerParsingMethods::alarmOffsetsOfDateToken(const QString &token)
{
    QList<double> offsets;
    QString rest = token;
    bool found = true;
    // Marks are read from the end backwards, so each pass starts with the
    // first pattern again.
    while (found) {
        // Each pass takes one mark off the end. From " tomorrow 12:00 !1h! !15m!" the first pass
        // takes -900 and the second -3600, which is prepended, giving -3600, -900 in text order. A
        // match removes at least a digit, so the loop ends.
        found = false;
        for (const AlarmPattern &pattern : alarmPatterns()) {
            const QRegularExpressionMatch match = pattern.atEnd.match(rest);
            if (!match.hasMatch())
                continue;
            const QRegularExpressionMatch mark = pattern.self.match(match.captured(0));
            // toFloat knows only the point as decimal sign, so "1,5" is turned into "1.5" first;
            // with hours this gives 1.5 * -3600 = -5400.
            const float number = mark.captured(1).replace(u',', u'.').toFloat();
            const float offset = number * -kUnitSeconds[pattern.unit];
            // "!0!" is an alarm at the start, not one "-0" seconds before it.
            offsets.prepend(offset == 0 ? 0.0 : double(offset));
            rest.remove(match.capturedStart(0), match.capturedLength(0));
            found = true;
            break;
        }
    }
    return offsets;
}

std::optional<QVZRCalendarInputEntry> QVZRCalendarTextInputHandlerParsingMethods::parseString(
    const QString &string, bool isReminderInput, const QDateTime &todayDate, QVError *error)
{
    QStringList tokens;
    QVTokenEnumerator enumerator = tokenEnumerator(string, QVCharacterSet::fromCharacters(u"@"), 0);
    while (const std::optional<QString> token = enumerator.nextObject()) {
        if (!token->isEmpty())
            tokens.append(*token);
    }
    if (tokens.isEmpty() || tokens.size() > 3)
        return std::nullopt;

    // These defaults fit a line whose date comes last; they are changed below when another
    // position wins.
    QString title = tokens.at(0);
    QString location = tokens.size() == 3 ? tokens.at(1) : QString();
    QString dateToken;
    QList<QVDateParserResult> dateResults;
    const bool hasDateToken = tokens.size() >= 2;
    if (hasDateToken) {
        TokenCache &cache = tokenCache();
        // Positions to try, best guess first. For three tokens and no remembered position this is
        // 2, 0, 1. A position may occur twice, which costs only a second cache lookup.
        QList<qsizetype> order;
        if (cache.dateTokenIndex && *cache.dateTokenIndex < tokens.size())
            order.append(*cache.dateTokenIndex);
        order.append(tokens.size() - 1);
        order.append(0);
        if (tokens.size() == 3)
            order.append(1);
        // Made only when a token has to be read.
        const QVDateParser *parser = nullptr;
        qsizetype winner = -1;
        for (const qsizetype position : order) {
            const QString &token = tokens.at(position);
            auto cached = cache.results.constFind(token);
            if (cached == cache.results.cend()) {
                if (!parser)
                    parser = &dateParser(isReminderInput, todayDate);
                // The key keeps the alarm marks although the parser does not see them, so editing
                // a mark parses the token again.
                cached = cache.results.insert(token, parser->parseFromString(stringByRemovingAlarmMarks(token)));
            }
            if (!cached->isEmpty()) {
                winner = position;
                // Copied out, so the results do not depend on the cache entry afterwards.
                dateResults = *cached;
                break;
            }
        }
        // "tomorrow @ Lunch @ Cafe" has its date at 0, so title and location move up to 1 and 2.
        // In "Lunch @ tomorrow @ Cafe" only the location changes.
        if (winner == 0 && tokens.size() == 2) {
            title = tokens.at(1);
        } else if (winner == 0) {
            title = tokens.at(1);
            location = tokens.at(2);
        } else if (winner == 1 && tokens.size() == 3) {
            location = tokens.at(2);
        }
        // When no token reads as a date, the last one stands in for it, so the checks below still
        // have a date part to examine and to quote in an error.
        dateToken = tokens.at(winner < 0 ? tokens.size() - 1 : winner);
        cache.dateTokenIndex = tokens.indexOf(dateToken);
    }

    const QString trimmedInput = string.trimmed();
    QVZRCalendarInputEntry entry;
    if (!isReminderInput) {
        if (!hasDateToken)
            return std::nullopt;
        entry.title = QVZRCalendarInputUnquotedString(title);
        // Missing dates and titles are turned away before any error is set, so a line that is
        // still being typed raises no complaint.
        if (entry.title.isEmpty())
            return std::nullopt;
        if (!location.isEmpty())
            entry.location = location.trimmed();
        const QList<double> offsets = alarmOffsetsOfDateToken(dateToken);
        if (dateResults.isEmpty()) {
            QVSetError(error, parsingError(3, QStringLiteral("_dateParsingError"),
                                           QStringLiteral("_dateParsingErrorReasonFormat %@"), trimmedInput));
            return std::nullopt;
        }
        // Written as a negated "<=" so that NaN is refused along with infinity. The limit is
        // 31622400 seconds: "!52w!" (31449600) passes, "!53w!" (32054400) does not.
        const auto tooFar = [](double offset) { return !(std::abs(offset) <= maximumAlarmOffset); };
        if (std::any_of(offsets.cbegin(), offsets.cend(), tooFar)) {
            QVSetError(error, parsingError(4, QStringLiteral("_alarmTooFarError"),
                                           QStringLiteral("_alarmTooFarErrorReasonFormat %@"), dateToken.trimmed()));
            return std::nullopt;
        }
        const QVDateParserResult &result = dateResults.first();
        // The end shown to the user and the alarm texts are left unset here; the text input
        // handler fills them in.
        entry.startOrDueDate = result.startDate();
        entry.endDate = result.endDate();
        for (const double offset : offsets)
            entry.alarms.append(QVZRCalendarAlarm{offset, QDateTime()});
        entry.isAllDay = result.isAllDayEvent();
        entry.isReminder = false;
        return entry;
    }

    if (tokens.size() == 3)
        return std::nullopt;
    // Of four or more marks only the last three are taken; the rest stay in the title.
    static const QRegularExpression priorityMarks(QStringLiteral("([!]{1,3})\\s*$"));
    const QRegularExpressionMatch marks = priorityMarks.match(title);
    if (marks.hasMatch()) {
        const qsizetype count = marks.capturedLength(1);
        // A smaller number is a higher priority: "Call !!!" gives 1, "Call !" gives 9.
        entry.reminderPriority = count == 1 ? 9 : count == 2 ? 5 : 1;
        title.remove(marks.capturedStart(0), marks.capturedLength(0));
    }
    title = title.trimmed();
    // Catches what is left of a title such as "!!!!", where one mark remains after the priority is
    // cut off.
    static const QRegularExpression onlyMarks(QStringLiteral("^[!]*$"));
    if (title.isEmpty() || onlyMarks.match(title).hasMatch())
        return std::nullopt;
    entry.isReminder = true;
    entry.title = QVZRCalendarInputUnquotedString(title);
    // A reminder needs no date: without one it is complete here and has no due date.
    if (!hasDateToken)
        return entry;
    // Checked before the date itself, so a date part with both problems reports the alarm marks.
    if (!alarmOffsetsOfDateToken(dateToken).isEmpty()) {
        QVSetError(error, parsingError(1, QStringLiteral("_reminderAlarmError"),
                                       QStringLiteral("_reminderAlarmErrorReasonFormat %@"), dateToken.trimmed()));
        return std::nullopt;
    }
    if (dateResults.isEmpty()) {
        QVSetError(error, parsingError(2, QStringLiteral("_reminderParsingError"),
                                       QStringLiteral("_reminderParsingErrorReasonFormat %@"), trimmedInput));
        return std::nullopt;
    }
    const QDateTime now = todayDate.isValid() ? todayDate : QDateTime::currentDateTime();
    const QVDateParserResult &result = dateResults.first();
    QDateTime due = result.startDate();
    if (result.isAllDayEvent()) {
        // An all-day date becomes nine hours (32400 seconds) after its start.
        due = result.startDate().addSecs(32400);
        if (now.toLocalTime().date() == due.toLocalTime().date()) {
            // Due today: at nine, or at the next full hour once nine has passed.
            const int hour = now.toLocalTime().time().hour();
            // At 14:20 the hour is 14, so the reminder is due 15 * 3600 seconds after the start,
            // at 15:00; at 23:10 this reaches the following midnight. Returning here skips the
            // past check below.
            due = result.startDate().addSecs(hour < 9 ? 32400 : qint64(hour + 1) * 3600);
            entry.startOrDueDate = due;
            return entry;
        }
    }
    // Equal times pass; only a due time strictly before now is refused, such as an all-day date of
    // yesterday.
    if (due < now) {
        QVSetError(error,
                   parsingError(3, QStringLiteral("_reminderPastReminderCreationError"),
                                QStringLiteral("_reminderPastReminderCreationReasonFormat %@"), trimmedInput));
        return std::nullopt;
    }
    entry.startOrDueDate = due;
    return entry;
}

} // namespace zinnor
