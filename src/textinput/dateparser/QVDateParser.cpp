/*
 * Turns a short text into ranked date and time readings. The text is normalized, then each locale
 * is paired with each result path, a sequence of parts such as "d t - t". A Parse moves these
 * readings forward one part per round and splits a reading when a part matches in several ways.
 * Readings that end exactly where the text ends go to the result builder, get a score from their
 * probabilities and some penalties, and come back best first without duplicates. Each parse works
 * on a configuration copied from the parser when it starts.
 */
#include "QVDateParser.h"

#include "QVDateParserParsingStatus.h"
#include "QVDateParserResultBuilder.h"
#include "QVDispatchQueue.h"
#include "QVICURegularExpression.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <vector>

namespace zinnor {

namespace {

// ---------------------------------------------------------------------------
// Tunables: how sure each kind of match is, and how readings are weighed.

// Readings in a locale other than the preferred one.
constexpr float kOtherLocaleFactor = 0.75f;
// A time whose clock style differs from the preferred locale's.
constexpr float kOtherClockStyleFactor = 0.5f;
// Time ranges: every reading halved, and those longer than the shortest
// halved again.
constexpr float kTimeRangeFactor = 0.5f;
// A bare time with no suffix: most likely the 24-hour clock.
constexpr float kBareTime24H = 0.75f;
// Given to the morning and to the afternoon reading alike, so a bare time adds up to 0.75 + 0.15 +
// 0.15 = 1.05: these are weights for ranking, not shares of one.
constexpr float kBareTime12H = 0.15f;
// Four bare digits: more likely 24-hour "1430" than military.
constexpr float kFourDigits24H = 0.75f;
// Together with the 24-hour weight this splits one match into two readings of 0.75 and 0.25.
constexpr float kFourDigitsMilitary = 0.25f;

// The weight that rankedResults multiplies into the score of a reading. A negative value makes
// computeMatches drop the match, so a new date type is not read until it has a case here.
float dateProbability(quint32 type)
{
    switch (type) {
    case QVDateParserDateTypeD:
        return 0.25f;
    case QVDateParserDateTypeDM:
    case QVDateParserDateTypeMD:
        return 0.5f;
    // With a bare 24-hour time after it, such a date starts at 0.1 * 0.75 = 0.075, where a weekday
    // starts at 1.0 * 0.75 = 0.75.
    case QVDateParserDateTypeYDM:
    case QVDateParserDateTypeDMY:
    case QVDateParserDateTypeYMD:
    case QVDateParserDateTypeMDY:
        return 0.1f;
    case QVDateParserDateTypeXDM:
    case QVDateParserDateTypeDMX:
    case QVDateParserDateTypeXMD:
    case QVDateParserDateTypeMDX:
    case QVDateParserDateTypeWDMY:
    case QVDateParserDateTypeWMDY:
    case QVDateParserDateTypeYMDW:
    case QVDateParserDateTypeToday:
    case QVDateParserDateTypeYesterday:
    case QVDateParserDateTypeTomorrow:
    case QVDateParserDateTypeWeekday:
    case QVDateParserDateTypeNextWeekday:
    case QVDateParserDateTypeLastWeekday:
    case QVDateParserDateTypeThisWeekday:
    case QVDateParserDateTypeWeekdayNextWeek:
    case QVDateParserDateTypeWeekdayLastWeek:
        return 1.0f;
    default:
        return -1.0f; // no reading
    }
}

// ---------------------------------------------------------------------------

const QString localesKey = QStringLiteral("QVDateParserLocalesKeys");

// Used by buildResultPath when the settings name no paths. The tokens in a key give the parts in
// the order the text must have them; the value is the result type that the builder and the ranking
// see.
const QMap<QString, int> &defaultPathTable()
{
    static const QMap<QString, int> table{
        {QStringLiteral("t"), QVDateResultType_TimeOnly},
        {QStringLiteral("t - t"), QVDateResultType_TimeTime},
        {QStringLiteral("t trs"), QVDateResultType_TimeTimeRange},
        {QStringLiteral("d"), QVDateResultType_DateOnly},
        {QStringLiteral("d t"), QVDateResultType_DateTime},
        {QStringLiteral("d t - t"), QVDateResultType_DateTimeTime},
        {QStringLiteral("d t trs"), QVDateResultType_DateTimeTimeRange},
        {QStringLiteral("d - d"), QVDateResultType_DateDate},
        {QStringLiteral("d drs"), QVDateResultType_DateDateRange},
        {QStringLiteral("d t - d t"), QVDateResultType_DateTimeDateTime},
    };
    return table;
}

// The patterns every parse uses whatever its locales: compiled on first use,
// which the constructor forces, so that no parse compiles anything.
struct SharedExpressions
{
    std::unique_ptr<const icu::RegexPattern> manySpaces;
    std::unique_ptr<const icu::RegexPattern> punctuationBetweenSpaces;
    std::unique_ptr<const icu::RegexPattern> punctuationBeforeSpace;
    // Takes optional white space, at most one comma or full stop, then a symbol. On " - 11:00" it
    // consumes " -" and leaves the following space to the next part.
    std::unique_ptr<const icu::RegexPattern> durationSymbol;
};

// The local static is built once even when several threads arrive together. The compiled patterns
// are never changed afterwards and can be shared between threads; the matchers made from them
// cannot, which is why each Parse has its own.
const SharedExpressions &sharedExpressions()
{
    static const SharedExpressions expressions = [] {
        SharedExpressions made;
        made.manySpaces = QVICURegularExpression::compile(QStringLiteral("\\s{2,}"));
        // Punctuation standing alone between spaces goes together with them: "3 , 4" becomes "3
        // 4".
        made.punctuationBetweenSpaces = QVICURegularExpression::compile(QStringLiteral("\\s+[.,]*\\s+"));
        made.punctuationBeforeSpace = QVICURegularExpression::compile(QStringLiteral("[.,]*\\s"));
        // The symbols are patterns themselves, put in as they are.
        made.durationSymbol = QVICURegularExpression::compile(
            QStringLiteral("^\\s*[,.]{0,1}(?:%1)").arg(QVDateParser::defaultDurationSymbols().join(u'|')));
        return made;
    }();
    return expressions;
}

using ExpressionSets = QList<std::shared_ptr<const QVDateParserExpressionSet>>;

// What one parse needs of its parser, copied when it starts: a parse running
// on another thread is not disturbed by later changes to the parser, nor by
// its end.
struct ParseConfiguration
{
    // From result type to the parts its text must have, in order.
    QMap<int, QList<QVDateParserState>> validResultPaths;
    // setLocales puts a new list in place of the old one instead of changing it, so a running
    // parse keeps the list it started with.
    std::shared_ptr<const ExpressionSets> expressionSets;
    // Taken once per parse, so all its readings are worked out from the same moment.
    QDateTime today;
    bool recognizerCacheEnabled = true;
};

// One parse: the readings, the matchers of this parse and what the
// recognizers found at each position.
class Parse
{
public:
    // Keeps a reference to the configuration, which must outlive the parse. m_text is built from
    // m_input, since the parameter has been moved from by then; this relies on m_input being
    // declared before m_text.
    Parse(const ParseConfiguration &configuration, QString input)
        : m_configuration(configuration)
        , m_input(std::move(input))
        , m_text(QVICURegularExpression::aliasing(m_input))
    {
        const ExpressionSets &sets = *m_configuration.expressionSets;
        m_matchers.resize(sets.size());
        for (qsizetype index = 0; index < sets.size(); ++index) {
            m_matchers[index][0].resize(sets.at(index)->timeExpressions.size());
            m_matchers[index][1].resize(sets.at(index)->dateExpressions.size());
            m_matchers[index][2].resize(sets.at(index)->shortDurationExpressions.size());
        }
        // One slot per locale, recognizer and position. Two locales and a text of 10 characters
        // give 2 * 4 * 11 = 88 slots. The vector is not resized later, so references into it stay
        // valid.
        m_recognized.resize(size_t(sets.size()) * kRecognizers * size_t(m_input.size() + 1));
    }

    // Every reading that consumed the whole input, in the order they finished.
    // In check-only mode it stops at the first one.
    std::vector<QVDateParserParsingStatus> finishedReadings(bool stopAtFirst)
    {
        const ExpressionSets &sets = *m_configuration.expressionSets;
        // Starts with one reading per locale and path: five locales and the ten default paths make
        // 50. The locale index travels along because recognize needs it to find the right tables.
        std::vector<std::pair<QVDateParserParsingStatus, qsizetype>> live; // reading, locale index
        for (qsizetype locale = 0; locale < sets.size(); ++locale) {
            const QVDateParserExpressionSet &set = *sets.at(locale);
            for (auto path = m_configuration.validResultPaths.cbegin(); path != m_configuration.validResultPaths.cend();
                 ++path)
                live.emplace_back(QVDateParserParsingStatus(path.key(), path.value(), set.localeIdentifier,
                                                            set.dateFormat, set.dateComponentDelimiter),
                                  locale);
        }

        std::vector<QVDateParserParsingStatus> finished;
        const qsizetype length = m_input.size();
        // In each round a reading either leaves the list or moves on by one part, which is what
        // ends the loop.
        while (!live.empty()) {
            std::vector<std::pair<QVDateParserParsingStatus, qsizetype>> kept;
            std::vector<std::pair<QVDateParserParsingStatus, qsizetype>> added;
            for (auto &[reading, locale] : live) {
                const qsizetype position = reading.currentLocationInString();
                // Completion is tested before the end of the text, or a reading that has just
                // consumed the last character would be dropped as unfinished. One that completes
                // early is dropped instead: for "tomorrow 9:00" the path "d" ends after
                // "tomorrow", while "d t" goes on.
                if (reading.hasCompleted()) {
                    if (position == length) {
                        finished.push_back(std::move(reading));
                        if (stopAtFirst)
                            return finished;
                    }
                    continue;
                }
                if (position == length)
                    continue; // the text ran out before the path did
                const std::vector<QVDateParserMatch> &matches
                    = recognize(locale, reading.currentState().state, position);
                if (matches.empty())
                    continue;
                // The further matches are split off first, while the reading still stands before
                // this part; once it has advanced, a copy could no longer take another match for
                // the same part.
                for (size_t index = 1; index < matches.size(); ++index) {
                    // A copy carries the first match until this one replaces it.
                    QVDateParserParsingStatus copy = reading;
                    record(copy, matches.front());
                    record(copy, matches[index]);
                    copy.incrementProgressStatus();
                    added.emplace_back(std::move(copy), locale);
                }
                record(reading, matches.front());
                reading.incrementProgressStatus();
                kept.emplace_back(std::move(reading), locale);
            }
            // First matches stay ahead of the split-off ones. This order carries through to the
            // finished list, where it decides between equal scores.
            live = std::move(kept);
            std::move(added.begin(), added.end(), std::back_inserter(live));
        }
        return finished;
    }

    const QString &input() const { return m_input; }

private:
    // Time, date, short duration (both kinds), duration symbol.
    static constexpr size_t kRecognizers = 4;

    static void record(QVDateParserParsingStatus &reading, const QVDateParserMatch &match)
    {
        reading.updateCurrentStateWithDetails(match.type, match.range, match.probability, match.expression);
        // Asks whether the optional holds a value, not what the value is: the false of a bare time
        // is passed on as well.
        if (match.timeSuffixSet)
            reading.updateCurrentStateWithTimeSuffixSet(match.timeSuffixSet);
    }

    // The numbers 0 to 2 also index m_matchers, so they must agree with the sizes set in the
    // constructor. Both short range states share one table and therefore one cache entry.
    static size_t recognizerOf(QVDateParserState state)
    {
        switch (state) {
        case QVDateParserStateTime:
            return 0;
        case QVDateParserStateDate:
            return 1;
        case QVDateParserStateDateRangeShortFormat:
        case QVDateParserStateTimeRangeShortFormat:
            return 2;
        case QVDateParserStateDurationSymbol:
            return 3;
        }
        return 3;
    }

    // The result is a reference. With the cache off it points to m_uncached, which the next call
    // overwrites, so the caller must be done with it before asking again.
    const std::vector<QVDateParserMatch> &recognize(qsizetype locale, QVDateParserState state, qsizetype position)
    {
        const size_t recognizer = recognizerOf(state);
        if (!m_configuration.recognizerCacheEnabled) {
            m_uncached = computeMatches(locale, recognizer, position);
            return m_uncached;
        }
        // With a text of 10 characters, locale 1, recognizer 1 and position 3 give (1 * 4 + 1) *
        // 11 + 3 = 58.
        std::optional<std::vector<QVDateParserMatch>> &slot
            = m_recognized[(size_t(locale) * kRecognizers + recognizer) * size_t(m_input.size() + 1)
                           + size_t(position)];
        // An unset slot has not been looked up yet; an empty list means that nothing matched
        // there. Misses are thus remembered too.
        if (!slot)
            slot = computeMatches(locale, recognizer, position);
        return *slot;
    }

    // The end of a match of the pattern anchored at the position, or nothing.
    std::optional<qsizetype> matchEnd(std::unique_ptr<icu::RegexMatcher> &matcher, const icu::RegexPattern *pattern,
                                      qsizetype position)
    {
        if (!pattern)
            return std::nullopt;
        UErrorCode error = U_ZERO_ERROR;
        if (!matcher) {
            // The matcher refers to m_text instead of copying it, so m_text must stay unchanged
            // and in place as long as the matcher is used. A matcher that could not be made is
            // cleared, and the next call tries again.
            matcher.reset(pattern->matcher(m_text, error));
            if (U_FAILURE(error)) {
                matcher.reset();
                return std::nullopt;
            }
        }
        // ICU treats the start of a region as an anchor by default, so the ^ in the duration
        // symbol pattern holds at any position. lookingAt needs a match at the start but not up to
        // the end.
        matcher->region(int64_t(position), int64_t(m_input.size()), error);
        if (U_FAILURE(error) || !matcher->lookingAt(error) || U_FAILURE(error))
            return std::nullopt;
        // This index counts from the start of the whole text, not of the region; computeMatches
        // subtracts the position to get the length.
        const int32_t end = matcher->end(error);
        if (U_FAILURE(error) || end <= position)
            return std::nullopt; // every part consumes at least one character
        return qsizetype(end);
    }

    // Tries every expression of one table at one position and keeps each that fits, not just the
    // longest, because a shorter match may be the one that lets the rest of the path fit. Matches
    // come in table order, which later settles ties.
    std::vector<QVDateParserMatch> computeMatches(qsizetype locale, size_t recognizer, qsizetype position)
    {
        std::vector<QVDateParserMatch> matches;
        const QVDateParserExpressionSet &set = *m_configuration.expressionSets->at(locale);
        if (recognizer == 3) {
            // The duration symbol; the locale plays no part.
            if (const std::optional<qsizetype> end
                = matchEnd(m_symbolMatcher, sharedExpressions().durationSymbol.get(), position))
                matches.push_back({QVDateParserDurationSymbolType, {position, *end - position}, 1.0f, nullptr, {}});
            return matches;
        }
        const std::vector<QVDateParserExpression> &expressions = recognizer == 0 ? set.timeExpressions
            : recognizer == 1                                                    ? set.dateExpressions
                                                                                 : set.shortDurationExpressions;
        std::vector<std::unique_ptr<icu::RegexMatcher>> &matchers = m_matchers[size_t(locale)][recognizer];
        for (size_t index = 0; index < expressions.size(); ++index) {
            const QVDateParserExpression &expression = expressions[index];
            const std::optional<qsizetype> end = matchEnd(matchers[index], expression.searchPattern.get(), position);
            if (!end)
                continue;
            const QVRange range{position, *end - position};
            const auto add = [&](quint32 type, float probability, std::optional<bool> timeSuffixSet) {
                matches.push_back({type, range, probability, &expression, timeSuffixSet});
            };
            if (recognizer == 0) {
                switch (expression.type) {
                case QVDateParserTimeSuffixType12HAM:
                case QVDateParserTimeSuffixType12HPM:
                case QVDateParserTimeSuffixType24H:
                case QVDateParserTimeSuffixTypeMilitary:
                    add(expression.type, 1.0f, true);
                    break;
                // "1430" fits both notations, so one expression gives two matches over the same
                // range.
                case QVDateParserTimeSuffixType24HOrMilitary:
                    add(QVDateParserTimeSuffixType24H, kFourDigits24H, true);
                    add(QVDateParserTimeSuffixTypeMilitary, kFourDigitsMilitary, true);
                    break;
                case QVDateParserTimeSuffixTypeNotSet:
                    add(QVDateParserTimeSuffixType24H, kBareTime24H, false);
                    // Afternoon comes before morning: both weigh the same, and where nothing else
                    // separates them the stable sort keeps this order.
                    add(QVDateParserTimeSuffixType12HPM, kBareTime12H, false);
                    add(QVDateParserTimeSuffixType12HAM, kBareTime12H, false);
                    break;
                default:
                    break;
                }
            } else if (recognizer == 1) {
                const float probability = dateProbability(expression.type);
                if (probability >= 0)
                    add(expression.type, probability, std::nullopt);
            } else {
                add(expression.type, 1.0f, std::nullopt);
            }
        }
        return matches;
    }

    const ParseConfiguration &m_configuration;
    const QString m_input;
    // Declared before the matchers, which refer to it, so that it is destroyed after them.
    const icu::UnicodeString m_text;
    // Per locale: the matchers of the time, date and duration tables, made on
    // first use.
    std::vector<std::array<std::vector<std::unique_ptr<icu::RegexMatcher>>, 3>> m_matchers;
    std::unique_ptr<icu::RegexMatcher> m_symbolMatcher;
    // Per locale, recognizer and position: what the recognizer found.
    std::vector<std::optional<std::vector<QVDateParserMatch>>> m_recognized;
    std::vector<QVDateParserMatch> m_uncached;
};

struct RankingEntry
{
    // Points into the finished list, which must not change while the entries are in use.
    const QVDateParserParsingStatus *reading;
    QVDateParserResult result;
    float score;
};

// Builds a result from each finished reading and weighs it. If the builder leaves the multiplier
// at 1, a bare "9:00" in the preferred locale scores 0.75 as 24-hour time; if that locale uses AM
// and PM, it is halved to 0.375, still ahead of 0.15 for the afternoon.
QList<QVDateParserResult> rankedResults(const ParseConfiguration &configuration,
                                        const std::vector<QVDateParserParsingStatus> &finished, const QString &input)
{
    const ExpressionSets &sets = *configuration.expressionSets;
    QHash<QString, std::shared_ptr<const QVDateParserExpressionSet>> byLocale;
    for (const auto &set : sets)
        byLocale.insert(set->localeIdentifier, set);
    // The first locale in the list is the preferred one; its clock style is the measure for the
    // times of all readings.
    const QString currentLocale = sets.isEmpty() ? QString() : sets.constFirst()->localeIdentifier;
    const bool currentUsesAMPM = !sets.isEmpty() && sets.constFirst()->usesAMPM;
    const QVDateParserResultBuilder builder(configuration.today, byLocale);

    // Scoring.
    std::vector<RankingEntry> entries;
    for (const QVDateParserParsingStatus &reading : finished) {
        float multiplier = 1.0f;
        // The multiplier starts at 1 for each reading and enters the score below. A reading for
        // which the builder has no result is left out, so a text that fits a path can still end
        // without results.
        std::optional<QVDateParserResult> result = builder.resultFromParsingStatus(reading, input, multiplier);
        if (!result)
            continue;
        float score = 1.0f;
        for (qsizetype index = 0; index < reading.numberOfStates(); ++index)
            score *= reading.statusForStateIndex(index).probability.value_or(1.0f);
        score *= multiplier;
        score *= reading.locale() == currentLocale ? 1.0f : kOtherLocaleFactor;
        for (qsizetype index = 0; index < reading.numberOfStates(); ++index) {
            const QVDateParserStateRecord &record = reading.statusForStateIndex(index);
            if (record.state != QVDateParserStateTime || !record.details)
                continue;
            const bool twelveHour = *record.details == QVDateParserTimeSuffixType12HAM
                || *record.details == QVDateParserTimeSuffixType12HPM;
            // Applies once per time: a range whose two times both differ in style is multiplied by
            // 0.5 * 0.5 = 0.25. Military time counts as 24-hour here.
            if (twelveHour != currentUsesAMPM)
                score *= kOtherClockStyleFactor;
        }
        entries.push_back({&reading, std::move(*result), score});
    }

    // Time ranges keep their shortest reading first.
    for (const int rangeType :
         {QVDateResultType_TimeTime, QVDateResultType_DateTimeTime, QVDateResultType_DateTimeDateTime}) {
        // Readings of one type are compared across all locales. For "9:00 - 11:00", 9 to 11 lasts
        // 2 hours and 9 to 23 lasts 14, so the first is halved once and the second twice. The
        // short range types are not in the list and keep their score.
        std::optional<qint64> shortest;
        const auto duration
            = [](const RankingEntry &entry) { return entry.result.startDate().msecsTo(entry.result.endDate()); };
        for (const RankingEntry &entry : entries)
            if (entry.reading->resultType() == rangeType)
                shortest = std::min(shortest.value_or(duration(entry)), duration(entry));
        for (RankingEntry &entry : entries) {
            if (entry.reading->resultType() != rangeType)
                continue;
            entry.score *= kTimeRangeFactor;
            if (duration(entry) != *shortest)
                entry.score *= kTimeRangeFactor;
        }
    }

    // Best score first; equal scores in the order their readings finished.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const RankingEntry &left, const RankingEntry &right) { return left.score > right.score; });
    // Duplicates are removed only after sorting, so the copy that stays is the one with the best
    // score, for example when two locales read the same date.
    QList<QVDateParserResult> results;
    for (const RankingEntry &entry : entries)
        if (!results.contains(entry.result))
            results.append(entry.result);
    return results;
}

} // namespace

QVDateParser::QVDateParser()
    : QVDateParser(std::nullopt, QDateTime())
{ }

QVDateParser::QVDateParser(const std::optional<QStringList> &locales, const QDateTime &todayDate)
{
    QVariantMap settings;
    if (todayDate.isValid())
        settings.insert(QVDateParserTodayDateKeys, todayDate);
    // Without given locales the default ones are used; an empty list ends up there too, through
    // setLocales.
    settings.insert(localesKey, locales.value_or(defaultLocales()));
    initWithSettings(settings);
}

QVDateParser::QVDateParser(const QVariantMap &settings)
{
    initWithSettings(settings);
}

// Common end of the constructors. A setting that is absent falls back: no paths to the default
// table, no date to the clock, no locales to defaultLocales.
void QVDateParser::initWithSettings(const QVariantMap &settings)
{
    sharedExpressions();
    QStringList locales = defaultLocales();
    if (settings.contains(localesKey)) {
        locales.clear();
        for (const QVariant &locale : settings.value(localesKey).toList()) {
            // The list may mix QLocale values and plain names; both become names, which is what
            // the expression sets are looked up by.
            if (locale.metaType() == QMetaType::fromType<QLocale>())
                locales.append(locale.toLocale().name());
            else
                locales.append(locale.toString());
        }
    }
    buildResultPath(settings.value(QVDateParserResultPaths));
    setTodayDate(settings.value(QVDateParserTodayDateKeys).toDateTime());
    setLocales(locales);
}

// Given paths replace the default table, they do not add to it. Paths are stored by result type,
// so of two paths with the same type the one whose key sorts last stays.
void QVDateParser::buildResultPath(const QVariant &paths)
{
    QMap<QString, int> table;
    const QVariantMap given = paths.toMap();
    for (auto entry = given.cbegin(); entry != given.cend(); ++entry)
        table.insert(entry.key(), entry.value().toInt());
    if (table.isEmpty())
        table = defaultPathTable();

    m_validResultPaths.clear();
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    for (auto entry = table.cbegin(); entry != table.cend(); ++entry) {
        QList<QVDateParserState> states;
        for (const QString &token : entry.key().split(whiteSpace, Qt::SkipEmptyParts)) {
            if (token == u"d")
                states.append(QVDateParserStateDate);
            else if (token == u"t")
                states.append(QVDateParserStateTime);
            else if (token == u"-")
                states.append(QVDateParserStateDurationSymbol);
            else if (token == u"drs")
                states.append(QVDateParserStateDateRangeShortFormat);
            else if (token == u"trs")
                states.append(QVDateParserStateTimeRangeShortFormat);
        }
        // A path without parts could never consume any text.
        if (!states.isEmpty())
            m_validResultPaths.insert(entry.value(), states);
    }
}

// The first occurrence of each locale stays, which keeps the preferred one in front. Repeats are
// removed because they would double the readings; the system locale, for one, may also be among
// the fixed defaults.
void QVDateParser::setLocales(const QStringList &locales)
{
    QStringList unique;
    for (const QString &locale : locales.isEmpty() ? defaultLocales() : locales)
        if (!unique.contains(locale))
            unique.append(locale);
    auto sets = std::make_shared<ExpressionSets>();
    for (const QString &locale : unique)
        sets->append(QVDateParserExpressionSet::parserExpressionsForLocale(locale));
    m_locales = unique;
    m_parserExpressions = std::move(sets);
}

// An invalid date clears the fixed one, and every parse then reads the clock when it starts.
void QVDateParser::setTodayDate(const QDateTime &todayDate)
{
    m_todayDate = todayDate.isValid() ? todayDate.toUTC() : QDateTime();
    m_todayDateCanBeUpdated = !todayDate.isValid();
}

// The name must match exactly, and the result is null when that locale is not in use.
std::shared_ptr<const QVDateParserExpressionSet> QVDateParser::expressionSetForLocale(const QString &locale) const
{
    for (const auto &set : *m_parserExpressions)
        if (set->localeIdentifier == locale)
            return set;
    return nullptr;
}

// The system locale comes first and so counts as the preferred one when readings are scored.
QStringList QVDateParser::defaultLocales()
{
    return {QLocale::system().name(), QStringLiteral("de_DE"), QStringLiteral("de_AT"), QStringLiteral("en_US"),
            QStringLiteral("ja_JP")};
}

QStringList QVDateParser::defaultTimeDelimitersArray()
{
    return {QStringLiteral(":"), QStringLiteral(".")};
}

QString QVDateParser::defaultTimeDelimiters()
{
    return QStringLiteral(".:");
}

QString QVDateParser::defaultDateComponentDelimiter()
{
    return QStringLiteral(".");
}

QString QVDateParser::defaultDateComponentDelimiters()
{
    return QStringLiteral(".-/");
}

// The Latin entries are in lower case because the text has been lowercased by the time they are
// matched.
QStringList QVDateParser::defaultDurationSymbols()
{
    return {QStringLiteral("-"), QStringLiteral("to"), QStringLiteral("bis"), QString::fromUtf16(u"から")};
}

// toLower does not depend on the system's language: "I" becomes "i" under a Turkish locale as
// well.
QString QVDateParser::lowercaseString(const QString &string)
{
    return string.toLower();
}

// The two steps must run in this order. They are separate because parse measures the text between
// them.
QString QVDateParser::normalizeInputString(const QString &string)
{
    return normalizeCollapsedString(collapseInputString(string));
}

QString QVDateParser::collapseInputString(const QString &string)
{
    qsizetype start = 0;
    qsizetype end = string.size();
    const auto isTrimmed = [](QChar character) { return character == u' ' || character == u'.' || character == u','; };
    // Only spaces, full stops and commas are trimmed, in any mixture: " ., tomorrow   9:00. " ends
    // as "tomorrow 9:00". A text made up of nothing else becomes empty.
    while (start < end && isTrimmed(string.at(start)))
        ++start;
    while (end > start && isTrimmed(string.at(end - 1)))
        --end;
    return QVICURegularExpression::replacingMatches(string.mid(start, end - start), sharedExpressions().manySpaces.get(),
                                                    QStringLiteral(" "));
}

// Brings a collapsed text into the form the expressions are matched against: "Dec. 17, 2026"
// becomes "dec 17 2026".
QString QVDateParser::normalizeCollapsedString(const QString &collapsed)
{
    const SharedExpressions &expressions = sharedExpressions();
    QString normalized
        = QVICURegularExpression::replacingMatches(collapsed, expressions.punctuationBetweenSpaces.get(),
                                                          QStringLiteral(" "));
    // Runs after the step above, since the other way round "3 , 4" would keep two spaces. The
    // punctuation may be absent, so a single tab becomes a space here too.
    normalized = QVICURegularExpression::replacingMatches(normalized, expressions.punctuationBeforeSpace.get(),
                                                          QStringLiteral(" "));
    // Comes before the noon replacement, whose pattern has only lower case letters.
    normalized = lowercaseString(normalized);
    // Half past the hour is spelled out in minutes: "9時半" becomes "9時30分".
    normalized.replace(QString::fromUtf16(u"時半"), QString::fromUtf16(u"時30分"));
    // Noon is a time of its own in every language; no table names it.
    static const QRegularExpression noon(QStringLiteral("\\b(?:noon|mittag)\\b"));
    normalized.replace(noon, QStringLiteral("12:00h"));
    normalized.replace(QString::fromUtf16(u"正午"), QString::fromUtf16(u"12時"));
    return normalized;
}

// The optional answers the check-only mode: nothing means no reading, an empty list means at least
// one. In full mode there is always a list, which may be empty. An empty text gives no reading, as
// every path needs at least one part.
std::optional<QList<QVDateParserResult>> QVDateParser::parse(const QString &string, bool checkForValidInputOnly) const
{
    ParseConfiguration configuration{m_validResultPaths, m_parserExpressions,
                                     m_todayDateCanBeUpdated ? QDateTime::currentDateTimeUtc() : m_todayDate,
                                     m_recognizerCacheEnabled};
    // The limit counts the text once its white space is collapsed: padding
    // around a date is no reason to refuse it.
    const QString collapsed = string.size() > kMaximumRawInputLength ? QString() : collapseInputString(string);
    // The raw size is tested again because an overlong text leaves the collapsed one empty, which
    // would pass the second test. The replacements made afterwards can still lengthen the text:
    // "noon" grows from 4 to 6 characters.
    if (string.size() > kMaximumRawInputLength || collapsed.size() > kMaximumInputLength)
        return checkForValidInputOnly ? std::nullopt : std::optional(QList<QVDateParserResult>());
    Parse parse(configuration, normalizeCollapsedString(collapsed));
    const std::vector<QVDateParserParsingStatus> finished = parse.finishedReadings(checkForValidInputOnly);
    if (checkForValidInputOnly)
        return finished.empty() ? std::nullopt : std::optional(QList<QVDateParserResult>());
    // The builder gets the normalized text, because the ranges recorded in the readings are
    // positions in that text and not in the caller's string.
    return rankedResults(configuration, finished, parse.input());
}

// The error is not set; a text that cannot be read shows only as an empty list.
QList<QVDateParserResult> QVDateParser::parseFromString(const QString &string, QVError * /*error*/) const
{
    return parse(string, false).value_or(QList<QVDateParserResult>());
}

// The whole text has to fit a path, not just its beginning. The result builder is not asked, so
// this can be true where parseFromString returns an empty list.
bool QVDateParser::stringBeginsWithValidDateOrTimeSequence(const QString &string) const
{
    return parse(string, true).has_value();
}

void QVDateParser::parseFromString(const QString &string, CompletionHandler handler) const
{
    // Without a handler nothing is parsed, since nobody would receive the results.
    if (!handler)
        return;
    // The parse works on a copy of this parser, so the parser may change or
    // go away while it runs.
    auto parser = std::make_shared<const QVDateParser>(*this);
    QVDispatchQueue::performOnGlobalQueueWithPriority(
        QVDispatchQueue::Priority::Default, [parser, string, handler = std::move(handler)]() mutable {
            // Runs on a worker thread, and the handler is then called on the main queue. It gets a
            // default QVError in every case, so an unreadable text reaches it as an empty list.
            QList<QVDateParserResult> results = parser->parseFromString(string);
            QVDispatchQueue::performAsyncOnMainQueue(
                [results = std::move(results), handler = std::move(handler)] { handler(results, QVError()); });
        });
}

} // namespace zinnor
