// The abbreviation search itself: walks any sequence of candidates, keeps those
// whose search characters contain the abbreviation in order, weights each by
// its relevance and returns them best first, followed by the lesser matches in
// ten coarse relevance bands.
//
// It knows nothing of items: their characters, masks and base ratings enter
// through the filter functions of the options, habits through three tables. The
// window controller calls it on every keystroke, on the main thread, with the
// index's candidates; a break condition lets it abandon the search when the
// user types on. The abbreviation input calls objectForAbbreviation() to test
// one item.
#pragma once

#include "QVAbbreviationMatchScore.h"
#include "QVAbbreviationRelevance.h"
#include "QVSearchCharacters.h"
#include "QVWeightedArray.h"
#include "QVZRSearchCharactersProvider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>

// Item key (identifier) to number: use counts, habit places, or last use in
// whole seconds since 1 January 2001 UTC.
using QVHabitTable = QHash<QString, qint64>;

// The place of the key in one abbreviation's habit table, 0 when it has none.
// Such a table holds a handful of keys (QVZRHabitsStore keeps five): comparing
// the key with each, which mostly stops at the length, is cheaper than hashing
// the key, which the search would do for every match.
inline qint64 QVHabitPlace(const QVHabitTable &places, const QString &key)
{
    constexpr qsizetype largestComparedTable = 8;
    if (places.size() > largestComparedTable)
        return places.value(key, 0);
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (it.key() == key)
            return it.value();
    }
    return 0;
}

// The user defaults that switch parts of the ranking off, read at the start of
// every search unless the caller passes them.
struct QVAbbreviationSearchSwitches
{
    bool usePriorityFilter = true; // "AAS_UsePriorityFilter": off, every base rating is 1.0
    bool useAbbreviationHabits = true; // "AAS_UseAbbreviationHabits": off, habit places are ignored
    bool useObjectHabits = false; // "AAS_UseObjectHabits": off, use counts are ignored
    bool useLastAccess = true; // "AAS_UseLastAccess": off, last-access times are ignored

    // The four values from the standard user defaults (registering their
    // defaults first, once per process).
    static QVAbbreviationSearchSwitches fromUserDefaults();
};

// Registers the defaults of the four switches in the standard user defaults,
// with those of the abbreviation collector ("RetypeDelay" 0.7,
// "UseCommaToStageItems" 1) and of the recent items
// ("MaximumNumberOfRecentItems" 30).
void QVRegisterAbbreviationSearchDefaults();

template<typename T> struct QVAbbreviationSearchOptions
{
    // Delivers the candidate's search characters without copying them; gets the
    // abbreviation's length so that the candidate can compare fewer characters.
    std::function<QVSearchCharacterRun(const T &object, qsizetype abbreviationLength)> characterFilter;
    // Used only without a characterFilter: the text whose precomposed form is
    // searched (as far as it is scored: precomposedPrefix). Without either, T
    // must convert to QString and that text is used.
    std::function<QString(const T &object)> stringFilter;
    // The candidate's character mask (QVSearchCharacterMask); without it no prefilter.
    std::function<quint64(const T &object)> hashFilter;
    // The candidate's base rating; without it (or with the switch off) 1.0.
    std::function<float(const T &object)> priorityFilter;
    // The key of the candidate in the habit tables; without it T must convert to QString.
    std::function<QString(const T &object)> habitsKeyFilter;
    // The habit tables; null: none. abbreviationHabits holds the places learned
    // for this one abbreviation.
    const QVHabitTable *objectHabits = nullptr;
    const QVHabitTable *abbreviationHabits = nullptr;
    const QVHabitTable *lastAccessTimestamps = nullptr;
    // How many of the best matches are ranked exactly (the registered result limit).
    quint64 maxCount = 64;
    // Stop after this many candidates (the enumeration position stays there); 0: no limit.
    quint64 breakCount = 0;
    // Polled on every (testBreakConditionEach + 2)-th candidate; true abandons the search.
    std::function<bool()> breakCondition;
    quint64 testBreakConditionEach = 0;
    // The switches; absent: read from the user defaults at the start of the search.
    std::optional<QVAbbreviationSearchSwitches> switches;
};

// What the matcher works out from the abbreviation before the walk.
struct QVPreparedAbbreviation
{
    // The abbreviation's compatibility-precomposed UTF-16 characters.
    QString characters;
    quint64 mask = 0;
    unsigned scoreOptions = 0;
    // The lowest relevance band (0-9) whose lesser matches are kept.
    int lowestOverflowBand = 0;

    static QVPreparedAbbreviation prepare(const QString &abbreviation, bool withMask);
    // The band of a weight pushed out of or refused by the weighted array.
    static int overflowBand(float weight);
    // Now, in whole seconds since 1 January 2001 UTC.
    static qint64 currentTimestamp();
};

// Searches the candidates from `position` to `end` and returns the matches best
// first: the maxCount best by weight, then the lesser ones of the admitted
// bands (all of them for abbreviations of three or more characters), from band
// 9 down to 0 in the order they were met. Returns nothing when the break
// condition stopped the search. `position` is left after the last candidate
// examined, so that a search stopped by breakCount continues with a second
// call. The abbreviation has passed through abbreviationString(). The
// candidates must stay unchanged during the call; they are copied into the
// result (use pointers or other cheap handles).
template<std::input_iterator Iterator, std::sentinel_for<Iterator> Sentinel>
std::optional<QList<std::iter_value_t<Iterator>>>
objectsForAbbreviation(Iterator &position, const Sentinel &end, const QString &abbreviation,
                       const QVAbbreviationSearchOptions<std::iter_value_t<Iterator>> &options = {})
{
    using T = std::iter_value_t<Iterator>;

    const QVAbbreviationSearchSwitches switches
        = options.switches ? *options.switches : QVAbbreviationSearchSwitches::fromUserDefaults();
    const qint64 now = QVPreparedAbbreviation::currentTimestamp();
    QVWeightedArray<T> weighted(options.maxCount);
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, bool(options.hashFilter));
    const auto *abbreviationCharacters = reinterpret_cast<const char16_t *>(prepared.characters.utf16());
    const qsizetype m = prepared.characters.size();

    const bool usesPriority = options.priorityFilter && switches.usePriorityFilter;
    // An empty table is no table: its look-ups would find nothing.
    auto tableIfUsed
        = [](bool used, const QVHabitTable *table) { return used && table && !table->isEmpty() ? table : nullptr; };
    const QVHabitTable *objectHabits = tableIfUsed(switches.useObjectHabits, options.objectHabits);
    const QVHabitTable *abbreviationHabits = tableIfUsed(switches.useAbbreviationHabits, options.abbreviationHabits);
    const QVHabitTable *lastAccess = tableIfUsed(switches.useLastAccess, options.lastAccessTimestamps);
    const bool usesHabits = objectHabits || abbreviationHabits || lastAccess;

    std::array<QList<T>, 10> overflow;
    qsizetype overflowCount = 0;
    quint64 breakConditionCounter = 0;
    quint64 remaining = options.breakCount;

    for (; position != end;) {
        decltype(auto) object = *position;
        const T &candidate = object;
        const bool prefiltered = options.hashFilter && (options.hashFilter(candidate) & prepared.mask) != prepared.mask;
        if (!prefiltered) {
            QVSearchCharacterRun run;
            QString text;
            if (options.characterFilter) {
                run = options.characterFilter(candidate, m);
            } else {
                if (options.stringFilter)
                    text = options.stringFilter(candidate);
                else if constexpr (std::is_convertible_v<const T &, QString>)
                    text = QString(candidate);
                else
                    throw std::logic_error("objectsForAbbreviation: candidates without a text need a filter");
                text = precomposedPrefix(text).characters;
                run = {text.utf16(), text.size(), false};
            }
            const float score = QVAbbreviationMatchScore(abbreviationCharacters, m, run.characters, run.count,
                                                         run.eightBit, prepared.scoreOptions);
            if (score != 0.0f) {
                const float baseRating = usesPriority ? options.priorityFilter(candidate) : 1.0f;
                qint64 useCount = 0, place = 0, seconds = -1;
                if (usesHabits) {
                    QString key;
                    if (options.habitsKeyFilter)
                        key = options.habitsKeyFilter(candidate);
                    else if constexpr (std::is_convertible_v<const T &, QString>)
                        key = QString(candidate);
                    else
                        throw std::logic_error("objectsForAbbreviation: habit tables need a habitsKeyFilter");
                    if (objectHabits)
                        useCount = objectHabits->value(key, 0);
                    if (abbreviationHabits)
                        place = QVHabitPlace(*abbreviationHabits, key);
                    if (lastAccess) {
                        if (const auto found = lastAccess->constFind(key); found != lastAccess->cend())
                            seconds = now - *found;
                    }
                }
                const float weight = QVAbbreviationRelevance(useCount, place, seconds, score, baseRating);
                if (auto lost = weighted.addObject(candidate, weight)) {
                    const int band = QVPreparedAbbreviation::overflowBand(lost->weight);
                    if (band >= prepared.lowestOverflowBand) {
                        overflow[size_t(band)].append(std::move(lost->object));
                        ++overflowCount;
                    }
                }
            }
        }
        ++position;

        if (options.breakCondition) {
            if (breakConditionCounter > options.testBreakConditionEach) {
                if (options.breakCondition())
                    return std::nullopt;
                breakConditionCounter = 0;
            } else {
                ++breakConditionCounter;
            }
        }
        if (options.breakCount != 0 && --remaining == 0)
            break;
    }

    QList<T> result = weighted.objects();
    result.reserve(result.size() + overflowCount);
    for (int band = 9; band >= 0; --band)
        result.append(overflow[size_t(band)]);
    return result;
}

// The same over a whole range, from its start.
template<std::ranges::input_range Range>
std::optional<QList<std::ranges::range_value_t<Range>>>
objectsForAbbreviation(Range &&candidates, const QString &abbreviation,
                       const QVAbbreviationSearchOptions<std::ranges::range_value_t<Range>> &options = {})
{
    auto position = std::ranges::begin(candidates);
    return objectsForAbbreviation(position, std::ranges::end(candidates), abbreviation, options);
}

// The search with the abbreviation alone (no filters, no habits, maxCount 1):
// the last object of the result, or nothing. T must convert to QString.
template<std::input_iterator Iterator, std::sentinel_for<Iterator> Sentinel>
std::optional<std::iter_value_t<Iterator>> objectForAbbreviation(Iterator &position, const Sentinel &end,
                                                                 const QString &abbreviation)
{
    QVAbbreviationSearchOptions<std::iter_value_t<Iterator>> options;
    options.maxCount = 1;
    const auto result = objectsForAbbreviation(position, end, abbreviation, options);
    if (!result || result->isEmpty())
        return std::nullopt;
    return result->last();
}

// The character and mask filters for candidates that provide their search
// characters (pointers to items), as the window controller passes them: the
// item's characters, shortened by the item for the abbreviation's length, and
// its mask.
template<typename Pointer> void QVUseSearchCharactersProviderFilters(QVAbbreviationSearchOptions<Pointer> &options)
{
    options.characterFilter = [](const Pointer &object, qsizetype abbreviationLength) {
        const QVZRSearchCharactersProvider &provider = *object;
        QVSearchCharacterRun run = provider.getSearchCharacters();
        provider.adjustSearchCharacterCount(run.count, abbreviationLength);
        return run;
    };
    options.hashFilter
        = [](const Pointer &object) { return static_cast<const QVZRSearchCharactersProvider &>(*object).aasHash(); };
}
