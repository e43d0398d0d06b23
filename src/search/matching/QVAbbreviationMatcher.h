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
#include "QVAbbreviationSearchSwitches.h"
#include "QVSearchCharacters.h"
#include "QVSearchThreads.h"
#include "QVWeightedArray.h"
#include "QVZRSearchCharacterCountSteps.h"
#include "QVZRSearchCharactersProvider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace zinnor {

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

// Whether a search of candidates of type T that is given no switches reads
// them from the user defaults. A program whose searches always pass them
// says false for its candidates: it then links neither the user defaults nor
// the libraries that store them, and a search without switches is a
// programming error.
template<typename T> inline constexpr bool QVAbbreviationSearchReadsUserDefaults = true;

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
    // The switches; absent: read from the user defaults at the start of the
    // search (see QVAbbreviationSearchReadsUserDefaults).
    std::optional<QVAbbreviationSearchSwitches> switches;
    // Set by QVUseSearchCharactersProviderFilters: the candidates point to
    // search-character providers, and the matcher reads their characters and
    // masks itself, as the two filters would, without calling the filters (a
    // caller that replaces those filters clears it).
    bool readsSearchCharactersProviders = false;
    // Whether the characterFilter gives every candidate the same characters
    // for abbreviations of both lengths (the shorter first). A search narrowed
    // to the candidates of a shorter abbreviation relies on it; without it, a
    // search with a characterFilter is never narrowed. Characters from a
    // stringFilter or the text itself do not depend on the length.
    std::function<bool(qsizetype shorterLength, qsizetype longerLength)> charactersAgreeForLengths;
    // Threads that may score a large walk side by side (from the pool's
    // minimum of candidates on; see QVSearchThreads), with
    // the same results. The candidates' characters and masks, and the
    // character, string and mask filters, are then read from several threads
    // at once; the other filters, the habit tables and the break condition
    // stay on the calling thread. Null: the calling thread alone. A search
    // with a breakCount, or one that keeps its candidates for the next
    // keystroke, walks on the calling thread; the search table walks in
    // parallel either way.
    QVSearchThreads *threads = nullptr;
};

// Candidates that point to search-character providers: items, or any object
// that answers the provider's three questions with the same names (the light
// candidates of zinnor-filter and the benchmarks). Through a pointer to a
// concrete type the matcher's reads are direct calls, inline where the type
// makes them so.
template<typename T>
concept QVPointsToSearchCharactersProvider = requires(const T &object, qsizetype &count) {
    { (*object).getSearchCharacters() } -> std::convertible_to<QVSearchCharacterRun>;
    { (*object).aasHash() } -> std::convertible_to<quint64>;
    (*object).adjustSearchCharacterCount(count, qsizetype(0));
};

// The lesser matches of one search in the order they were met, with their
// bands; placed band by band behind the best matches when the search ends.
// The buffer keeps its capacity from search to search (main thread only, so
// one per kind of candidate suffices); a search started while another holds it
// gets a fresh one.
template<typename T> class QVOverflowBuffer
{
public:
    struct Entry
    {
        T object;
        int band;
    };

    QVOverflowBuffer() { m_entries.swap(spare()); }
    ~QVOverflowBuffer()
    {
        m_entries.clear();
        if (m_entries.capacity() > spare().capacity())
            m_entries.swap(spare());
    }
    QVOverflowBuffer(const QVOverflowBuffer &) = delete;
    QVOverflowBuffer &operator=(const QVOverflowBuffer &) = delete;

    void append(T object, int band)
    {
        m_entries.push_back(Entry{std::move(object), band});
        ++m_bandCounts[size_t(band)];
    }
    qsizetype size() const { return qsizetype(m_entries.size()); }

    // Appends the entries to the list, from band 9 down to 0, each band in
    // the order its entries arrived.
    void moveInto(QList<T> &list)
    {
        if (m_entries.empty())
            return;
        std::array<qsizetype, 10> next;
        qsizetype offset = list.size();
        for (int band = 9; band >= 0; --band) {
            next[size_t(band)] = offset;
            offset += m_bandCounts[size_t(band)];
        }
        list.resize(offset);
        T *places = list.data();
        for (Entry &entry : m_entries)
            places[next[size_t(entry.band)]++] = std::move(entry.object);
    }

private:
    static std::vector<Entry> &spare()
    {
        static std::vector<Entry> buffer;
        return buffer;
    }

    std::vector<Entry> m_entries;
    std::array<qsizetype, 10> m_bandCounts{};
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
    static int overflowBand(float weight)
    {
        // Relevance weights are not negative; a base rating below 0 (or NaN) from
        // a priority filter lands in the lowest band rather than outside the bands.
        const float scaled = weight * 10.0f;
        if (!(scaled >= 0.0f))
            return 0;
        return scaled >= 9.0f ? 9 : int(scaled);
    }
    // Now, in whole seconds since 1 January 2001 UTC.
    static qint64 currentTimestamp();
};

// The candidates of one search, kept for the next keystroke. Typing mostly
// adds characters at the end of the abbreviation, and an object that does not
// contain the shorter abbreviation in order cannot contain the longer one: the
// next search walks only the objects the last one found to contain it (every
// one of them, not only those it kept as results), in the order they were
// met, and so gives exactly what a walk over all candidates would give.
//
// The caller keeps one per place it searches and clears it whenever the
// candidates can have changed: another index or subsearch, other filters,
// other habit tables or switches. A search abandoned by its break condition,
// or stopped by a break count, leaves it empty. Main thread only.
template<typename T> class QVAbbreviationCandidates
{
public:
    // Forgets the kept candidates: the next search walks all of them.
    void clear()
    {
        m_valid = false;
        m_abbreviation.clear();
        m_objects.clear();
    }

    // Whether candidates are kept.
    bool isValid() const { return m_valid; }
    // The abbreviation (precomposed) they were kept for.
    const QString &abbreviation() const { return m_abbreviation; }
    // The objects that contained it in order, in the order they were met.
    const std::vector<T> &objects() const { return m_objects; }

    // Whether the kept candidates hold every match of the prepared
    // abbreviation: it extends theirs at the end, compares with the same
    // folding, and the candidates' characters are the same for both lengths.
    // An empty abbreviation matches nothing and so says nothing of the rest.
    bool cover(const QVPreparedAbbreviation &prepared, const QVAbbreviationSearchOptions<T> &options) const
    {
        return extend(prepared) && charactersAgree(options, m_abbreviation.size(), prepared.characters.size());
    }
    // The first half of that: the prepared abbreviation extends the kept one
    // at its end and compares with the same folding.
    bool extend(const QVPreparedAbbreviation &prepared) const
    {
        return m_valid && !m_abbreviation.isEmpty() && prepared.scoreOptions == m_scoreOptions
            && prepared.characters.startsWith(m_abbreviation);
    }

    // Whether the characters a search reads do not depend on the abbreviation's
    // length between these two.
    static bool charactersAgree(const QVAbbreviationSearchOptions<T> &options, qsizetype shorter, qsizetype longer)
    {
        if (!options.characterFilter)
            return true;
        return options.charactersAgreeForLengths && options.charactersAgreeForLengths(shorter, longer);
    }

    // Used by the search: starts keeping the candidates of a search, and
    // marks the kept ones complete once the search has walked them all.
    void begin(const QVPreparedAbbreviation &prepared)
    {
        clear();
        m_abbreviation = prepared.characters;
        m_scoreOptions = prepared.scoreOptions;
    }
    void add(const T &object) { m_objects.push_back(object); }
    void complete() { m_valid = true; }
    // Hands the kept objects over for a search that walks them (and keeps
    // its own); nothing is kept afterwards.
    std::vector<T> take()
    {
        std::vector<T> objects = std::move(m_objects);
        clear();
        return objects;
    }
    // Keeps the objects of a narrowed search, which it has gathered at the
    // front of the walked ones: the first `count` of `walked`. Their room
    // stays for the searches that follow.
    void adopt(std::vector<T> &&walked, size_t count)
    {
        walked.resize(count);
        m_objects = std::move(walked);
    }

private:
    QString m_abbreviation;
    unsigned m_scoreOptions = 0;
    bool m_valid = false;
    std::vector<T> m_objects;
};

namespace QVAbbreviationSearchDetail {

// A walk over candidates that lie side by side (a vector or list of
// pointers, such as the kept candidates of a narrowed search): the search can
// look ahead of its position.
template<typename Iterator, typename Sentinel>
concept ContiguousWalk = std::contiguous_iterator<Iterator> && std::sized_sentinel_for<Sentinel, Iterator>;

// The objects pointed to lie apart on the heap, and a search that reads one
// after the other mostly waits for memory: for each object's mask and count,
// then for its characters. While one candidate is scored, the object
// PrefetchDistance ahead is asked for: the cache lines it spans (it need not
// start at a line's start) hold what the search reads of an item, a path
// item's extension length included. An item's mask is computed from its
// characters, which every candidate's mask therefore reads: the characters
// of the object half as far ahead, which has arrived by then, are asked for
// too.
constexpr std::ptrdiff_t PrefetchDistance = 16;

// Candidates that can ask the processor to fetch their characters early.
template<typename T>
concept PrefetchesSearchCharacters = requires(const T &object) { (*object).prefetchSearchCharacters(); };

template<typename Iterator, typename Sentinel>
void prefetchAhead(const Iterator &position, const Sentinel &end)
{
    using Pointee = std::remove_cvref_t<decltype(*std::declval<std::iter_value_t<Iterator>>())>;
    constexpr size_t lines = std::min<size_t>(3, (sizeof(Pointee) + 63) / 64 + 1);
    const std::ptrdiff_t left = end - position;
    const auto *objects = std::to_address(position);
    if (left > PrefetchDistance) {
        const auto &object = objects[PrefetchDistance];
        const void *address;
        if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(object)>>)
            address = object;
        else
            address = object.get();
        // A prefetch never faults, even at a null address.
        const char *ahead = static_cast<const char *>(address);
        for (size_t line = 0; line < lines; ++line)
            __builtin_prefetch(ahead + 64 * line);
    }
    if constexpr (PrefetchesSearchCharacters<std::iter_value_t<Iterator>>) {
        if (left > PrefetchDistance / 2) {
            if (const auto &object = objects[PrefetchDistance / 2])
                (*object).prefetchSearchCharacters();
        }
    }
}

// The habit tables a search reads (null: not read, so also an empty one)
// and the weight they give a match.
struct HabitTables
{
    const QVHabitTable *objectHabits = nullptr;
    const QVHabitTable *abbreviationHabits = nullptr;
    const QVHabitTable *lastAccess = nullptr;
    qint64 now = 0;

    template<typename T>
    HabitTables(const QVAbbreviationSearchSwitches &switches, const QVAbbreviationSearchOptions<T> &options)
        : now(QVPreparedAbbreviation::currentTimestamp())
    {
        // An empty table is no table: its look-ups would find nothing.
        auto ifUsed = [](bool used, const QVHabitTable *table) { return used && table && !table->isEmpty() ? table : nullptr; };
        objectHabits = ifUsed(switches.useObjectHabits, options.objectHabits);
        abbreviationHabits = ifUsed(switches.useAbbreviationHabits, options.abbreviationHabits);
        lastAccess = ifUsed(switches.useLastAccess, options.lastAccessTimestamps);
    }
    bool used() const { return objectHabits || abbreviationHabits || lastAccess; }

    // The relevance of a match with this score and base rating whose key the
    // tables may hold.
    float weight(const QString &key, float score, float baseRating) const
    {
        qint64 useCount = 0, place = 0, seconds = -1;
        if (objectHabits)
            useCount = objectHabits->value(key, 0);
        if (abbreviationHabits)
            place = QVHabitPlace(*abbreviationHabits, key);
        if (lastAccess) {
            if (const auto found = lastAccess->constFind(key); found != lastAccess->cend())
                seconds = now - *found;
        }
        return QVAbbreviationRelevance(useCount, place, seconds, score, baseRating);
    }
};

// Tells, while one chunk of a parallel walk is scored, which matches cannot
// change the result: the weighted array of a walk holds the maxCount best
// weights met so far, so its lowest weight is at least the maxCount-th best
// of any part of what came before, such as the chunk's earlier matches. A
// match at or below that is refused whatever the other chunks hold, and one
// whose band is not kept is then lost: the chunk need not pass it on. It
// knows nothing of the matches whose weight the calling thread finishes, and
// misses nothing by that.
class RefusalBound
{
public:
    void reset(quint64 capacity, int lowestOverflowBand)
    {
        m_capacity = capacity;
        m_lowestOverflowBand = lowestOverflowBand;
        m_best.clear();
        m_tracks = lowestOverflowBand > 0 && capacity > 0 && capacity <= LargestTrackedCapacity;
        m_full = false;
    }

    // Whether a match of this weight, met now, is refused and lost; it is
    // counted among those met either way.
    bool drops(float weight)
    {
        if (m_lowestOverflowBand == 0)
            return false;
        // Inline for the commonest case of a long walk: the bound is full
        // and the match no better than its lowest.
        if (m_full && weight <= m_lowest && weight > 0.0f)
            return QVPreparedAbbreviation::overflowBand(weight) < m_lowestOverflowBand;
        return dropsOtherwise(weight);
    }

private:
    [[gnu::noinline]] bool dropsOtherwise(float weight)
    {
        bool refused;
        if (m_capacity == 0 || !(weight > 0.0f)) {
            refused = true;
        } else if (!m_tracks) {
            refused = false;
        } else if (m_best.size() < m_capacity) {
            refused = false;
            m_best.push_back(weight);
            std::push_heap(m_best.begin(), m_best.end(), std::greater<float>());
        } else {
            refused = weight <= m_best.front();
            if (!refused) {
                std::pop_heap(m_best.begin(), m_best.end(), std::greater<float>());
                m_best.back() = weight;
                std::push_heap(m_best.begin(), m_best.end(), std::greater<float>());
            }
        }
        if (m_tracks && m_best.size() == m_capacity) {
            m_full = true;
            m_lowest = m_best.front();
        }
        return refused && QVPreparedAbbreviation::overflowBand(weight) < m_lowestOverflowBand;
    }

    // Beyond this a chunk keeps no bound (a caller's "every match").
    static constexpr quint64 LargestTrackedCapacity = 1024;
    quint64 m_capacity = 0;
    int m_lowestOverflowBand = 0;
    bool m_tracks = false;
    // Whether the heap holds `capacity` weights, and then its lowest.
    bool m_full = false;
    float m_lowest = 0.0f;
    // The best weights met, a heap with the lowest in front.
    std::vector<float> m_best;
};

// A match found by one chunk of a parallel walk: where it is in the walk,
// and its weight or, when the calling thread finishes the weight (base
// ratings or habits read through the caller's filters), its score. Eight
// bytes: a search of three or more characters passes on every match, and
// a short abbreviation matches most of a large index.
struct ChunkMatch
{
    // Walks in parallel go through at most MaxPosition + 1 candidates.
    static constexpr quint64 MaxPosition = (quint64(1) << 31) - 1;
    ChunkMatch(quint64 at, float matchValue, bool finishes)
        : position(quint32(at))
        , finishesOnCaller(finishes)
        , value(matchValue)
    { }
    quint32 position : 31;
    quint32 finishesOnCaller : 1;
    float value;
};
static_assert(sizeof(ChunkMatch) == 8);

// The matches of one search by weight: the maxCount best in a weighted array,
// the lesser ones of the admitted bands in the order they were met.
template<typename C> class Ranking
{
public:
    Ranking(const QVPreparedAbbreviation &prepared, quint64 maxCount)
        : m_weighted(maxCount)
        , m_lowestOverflowBand(prepared.lowestOverflowBand)
    { }

    // Inline in every walk: it runs for every match.
    [[gnu::always_inline]] void add(C candidate, float weight)
    {
        if (!m_weighted.wouldKeep(weight)) {
            // Refused: straight to the lesser matches, without a detour through the array.
            const int band = QVPreparedAbbreviation::overflowBand(weight);
            if (band >= m_lowestOverflowBand)
                m_overflow.append(std::move(candidate), band);
        } else if (auto lost = m_weighted.addObject(std::move(candidate), weight)) {
            const int band = QVPreparedAbbreviation::overflowBand(lost->weight);
            if (band >= m_lowestOverflowBand)
                m_overflow.append(std::move(lost->object), band);
        }
    }

    // The best first, then the lesser ones band by band.
    QList<C> results()
    {
        QList<C> result = m_weighted.objects(m_overflow.size());
        m_overflow.moveInto(result);
        return result;
    }

private:
    QVWeightedArray<C> m_weighted;
    QVOverflowBuffer<C> m_overflow;
    int m_lowestOverflowBand;
};

template<std::input_iterator Iterator, std::sentinel_for<Iterator> Sentinel>
std::optional<QList<std::iter_value_t<Iterator>>>
search(Iterator &position, const Sentinel &end, const QVPreparedAbbreviation &prepared,
       const QVAbbreviationSearchOptions<std::iter_value_t<Iterator>> &options,
       QVAbbreviationCandidates<std::iter_value_t<Iterator>> *kept,
       std::vector<std::iter_value_t<Iterator>> *walked = nullptr);

} // namespace QVAbbreviationSearchDetail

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
    const bool prefilters = options.hashFilter
        || (QVPointsToSearchCharactersProvider<std::iter_value_t<Iterator>> && options.readsSearchCharactersProviders);
    return QVAbbreviationSearchDetail::search(position, end, QVPreparedAbbreviation::prepare(abbreviation, prefilters),
                                              options, nullptr);
}

// The same over a whole range, narrowed by the candidates kept from the last
// search when they hold every possible match (see QVAbbreviationCandidates),
// and keeping this search's candidates for the next one. The results are
// those of the search over the whole range.
template<std::ranges::input_range Range>
std::optional<QList<std::ranges::range_value_t<Range>>>
objectsForAbbreviation(Range &&candidates, const QString &abbreviation,
                       const QVAbbreviationSearchOptions<std::ranges::range_value_t<Range>> &options,
                       QVAbbreviationCandidates<std::ranges::range_value_t<Range>> &kept)
{
    using T = std::ranges::range_value_t<Range>;
    const bool prefilters
        = options.hashFilter || (QVPointsToSearchCharactersProvider<T> && options.readsSearchCharactersProviders);
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, prefilters);
    // What a counted search did not reach is not known; characters that change
    // with every length can never be narrowed.
    QVAbbreviationCandidates<T> *keeps
        = options.breakCount == 0 && QVAbbreviationCandidates<T>::charactersAgree(options, 0, 0) ? &kept : nullptr;
    if (keeps && kept.cover(prepared, options)) {
        // The search gathers the matches at the front of the objects it
        // walks and hands them back: no copy of a candidate, no new room.
        std::vector<T> previous = kept.take();
        auto position = previous.begin();
        return QVAbbreviationSearchDetail::search(position, previous.end(), prepared, options, keeps, &previous);
    }
    kept.clear();
    auto position = std::ranges::begin(candidates);
    return QVAbbreviationSearchDetail::search(position, std::ranges::end(candidates), prepared, options, keeps);
}

template<std::input_iterator Iterator, std::sentinel_for<Iterator> Sentinel>
std::optional<QList<std::iter_value_t<Iterator>>>
QVAbbreviationSearchDetail::search(Iterator &position, const Sentinel &end, const QVPreparedAbbreviation &prepared,
                                   const QVAbbreviationSearchOptions<std::iter_value_t<Iterator>> &options,
                                   QVAbbreviationCandidates<std::iter_value_t<Iterator>> *kept,
                                   std::vector<std::iter_value_t<Iterator>> *walked)
{
    using T = std::iter_value_t<Iterator>;

    const QVAbbreviationSearchSwitches switches = [&options] {
        if (options.switches)
            return *options.switches;
        if constexpr (QVAbbreviationSearchReadsUserDefaults<T>)
            return QVAbbreviationSearchSwitches::fromUserDefaults();
        else
            throw std::logic_error("objectsForAbbreviation: these candidates are searched with the switches given");
    }();
    Ranking<T> ranking(prepared, options.maxCount);
    const bool readsProviders = QVPointsToSearchCharactersProvider<T> && options.readsSearchCharactersProviders;
    const bool prefilters = readsProviders || options.hashFilter;
    if (kept)
        kept->begin(prepared);
    const auto *abbreviationCharacters = reinterpret_cast<const char16_t *>(prepared.characters.utf16());
    const qsizetype m = prepared.characters.size();

    const bool usesPriority = options.priorityFilter && switches.usePriorityFilter;
    const HabitTables habits(switches, options);
    const bool usesHabits = habits.used();

    // With `walked`, the candidates are those of the kept vector (`position`
    // walks it from its start), and the matches move to its front.
    size_t walkedIndex = 0, gathered = 0;
    quint64 breakConditionCounter = 0;
    quint64 remaining = options.breakCount;

    // The candidate's mask and characters, read directly from a provider when
    // the options say so: the filters would do the same, one indirection away.
    auto maskOf = [&options, readsProviders](const T &candidate) -> quint64 {
        if constexpr (QVPointsToSearchCharactersProvider<T>) {
            if (readsProviders)
                return (*candidate).aasHash();
        }
        return options.hashFilter(candidate);
    };
    auto charactersOf = [&options, readsProviders, m](const T &candidate, QString &text) -> QVSearchCharacterRun {
        if constexpr (QVPointsToSearchCharactersProvider<T>) {
            if (readsProviders) {
                const auto &provider = *candidate;
                QVSearchCharacterRun run = provider.getSearchCharacters();
                provider.adjustSearchCharacterCount(run.count, m);
                return run;
            }
        }
        if (options.characterFilter)
            return options.characterFilter(candidate, m);
        if (options.stringFilter)
            text = options.stringFilter(candidate);
        else if constexpr (std::is_convertible_v<const T &, QString>)
            text = QString(candidate);
        else
            throw std::logic_error("objectsForAbbreviation: candidates without a text need a filter");
        text = precomposedPrefix(text).characters;
        return {text.utf16(), text.size(), false};
    };
    // The weight of a match with this score: through the caller's filters
    // and the habit tables, on the calling thread.
    auto weightOf = [&](const T &candidate, float score) {
        const float baseRating = usesPriority ? options.priorityFilter(candidate) : 1.0f;
        if (!usesHabits)
            return QVAbbreviationRelevance(0, 0, -1, score, baseRating);
        QString key;
        if (options.habitsKeyFilter)
            key = options.habitsKeyFilter(candidate);
        else if constexpr (std::is_convertible_v<const T &, QString>)
            key = QString(candidate);
        else
            throw std::logic_error("objectsForAbbreviation: habit tables need a habitsKeyFilter");
        return habits.weight(key, score, baseRating);
    };

    if constexpr (std::random_access_iterator<Iterator> && std::sized_sentinel_for<Sentinel, Iterator>) {
        const std::ptrdiff_t count = end - position;
        // What pays is the number of candidates to score: those whose masks
        // pass, counted first where a mask is cheap to read again.
        auto worthThreads = [&] {
            if (!options.threads || !options.threads->pays(count) || kept || walked || options.breakCount != 0
                || quint64(count) > ChunkMatch::MaxPosition + 1)
                return false;
            if (!readsProviders)
                return true;
            std::ptrdiff_t passing = 0;
            for (Iterator at = position; at != end; ++at) {
                decltype(auto) object = *at;
                passing += (maskOf(object) & prepared.mask) == prepared.mask;
            }
            return options.threads->pays(passing);
        };
        if (worthThreads()) {
            // The chunks score side by side; their matches then go into the
            // ranking here, chunk by chunk, as a walk on this thread would
            // have put them.
            const std::ptrdiff_t chunkCandidates = options.threads->chunkCandidates();
            const size_t chunkCount = size_t((count + chunkCandidates - 1) / chunkCandidates);
            struct alignas(64) Chunk
            {
                std::vector<ChunkMatch> matches;
                RefusalBound bound;
            };
            std::vector<Chunk> chunks(chunkCount);
            const bool finishesOnCaller = usesPriority || usesHabits;
            const Iterator first = position;
            auto work = [&](size_t c) {
                Chunk &chunk = chunks[c];
                chunk.bound.reset(options.maxCount, prepared.lowestOverflowBand);
                const std::ptrdiff_t from = std::ptrdiff_t(c) * chunkCandidates;
                const std::ptrdiff_t to = std::min(count, from + chunkCandidates);
                for (std::ptrdiff_t offset = from; offset < to; ++offset) {
                    if constexpr (ContiguousWalk<Iterator, Sentinel> && QVPointsToSearchCharactersProvider<T>) {
                        if (readsProviders)
                            prefetchAhead(first + offset, first + to);
                    }
                    decltype(auto) object = *(first + offset);
                    const T &candidate = object;
                    if (prefilters && (maskOf(candidate) & prepared.mask) != prepared.mask)
                        continue;
                    QString text;
                    const QVSearchCharacterRun run = charactersOf(candidate, text);
                    const float score = QVAbbreviationMatchScore(abbreviationCharacters, m, run.characters, run.count,
                                                                 run.eightBit, prepared.scoreOptions);
                    if (score == 0.0f)
                        continue;
                    if (finishesOnCaller) {
                        chunk.matches.push_back(ChunkMatch{size_t(offset), score, true});
                    } else {
                        const float weight = QVAbbreviationRelevance(0, 0, -1, score, 1.0f);
                        if (!chunk.bound.drops(weight))
                            chunk.matches.push_back(ChunkMatch{size_t(offset), weight, false});
                    }
                }
            };
            std::function<bool()> stop;
            if (options.breakCondition)
                stop = options.breakCondition;
            if (!options.threads->run(chunkCount, work, stop))
                return std::nullopt;
            for (const Chunk &chunk : chunks) {
                for (const ChunkMatch &match : chunk.matches) {
                    decltype(auto) object = *(first + std::ptrdiff_t(match.position));
                    const T &candidate = object;
                    ranking.add(candidate, match.finishesOnCaller ? weightOf(candidate, match.value) : match.value);
                }
            }
            position = first + count;
            return ranking.results();
        }
    }

    for (; position != end;) {
        if constexpr (ContiguousWalk<Iterator, Sentinel> && QVPointsToSearchCharactersProvider<T>) {
            if (readsProviders)
                prefetchAhead(position, end);
        }
        decltype(auto) object = *position;
        const T &candidate = object;
        const bool prefiltered = prefilters && (maskOf(candidate) & prepared.mask) != prepared.mask;
        if (!prefiltered) {
            QString text;
            const QVSearchCharacterRun run = charactersOf(candidate, text);
            const float score = QVAbbreviationMatchScore(abbreviationCharacters, m, run.characters, run.count,
                                                         run.eightBit, prepared.scoreOptions);
            if (score != 0.0f) {
                ranking.add(candidate, weightOf(candidate, score));
                // Last: with `walked`, the candidate moves away here.
                if (walked) {
                    if (gathered != walkedIndex)
                        (*walked)[gathered] = std::move((*walked)[walkedIndex]);
                    ++gathered;
                } else if (kept) {
                    kept->add(candidate);
                }
            }
        }
        ++position;
        ++walkedIndex;

        if (options.breakCondition) {
            if (breakConditionCounter > options.testBreakConditionEach) {
                if (options.breakCondition()) {
                    if (kept)
                        kept->clear();
                    return std::nullopt;
                }
                breakConditionCounter = 0;
            } else {
                ++breakConditionCounter;
            }
        }
        if (options.breakCount != 0 && --remaining == 0)
            break;
    }
    // Only an uncounted search keeps candidates, and it has walked them all.
    if (kept) {
        if (walked)
            kept->adopt(std::move(*walked), gathered);
        kept->complete();
    }

    return ranking.results();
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
template<QVPointsToSearchCharactersProvider Pointer>
void QVUseSearchCharactersProviderFilters(QVAbbreviationSearchOptions<Pointer> &options)
{
    options.readsSearchCharactersProviders = true;
    options.charactersAgreeForLengths = &QVZRComparesSameSearchCharacters;
    options.characterFilter = [](const Pointer &object, qsizetype abbreviationLength) {
        const auto &provider = *object;
        QVSearchCharacterRun run = provider.getSearchCharacters();
        provider.adjustSearchCharacterCount(run.count, abbreviationLength);
        return run;
    };
    options.hashFilter = [](const Pointer &object) { return quint64((*object).aasHash()); };
}

} // namespace zinnor
