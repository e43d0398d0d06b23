// The index as the search keeps it between keystrokes: every candidate's
// mask, character counts, base rating and key read once, side by side, and
// its characters folded as the score compares them.
//
// A search over the candidates themselves waits on memory for each one (its
// mask, then its characters, then its rating, each in another place on the
// heap) and folds every character through a table again at every keystroke.
// The table reads all of that once when it is filled and then walks flat
// arrays: the masks one after the other, the folded characters of those
// that pass. Most names are short 8-bit text; for them the score works on
// the folded bytes and the word starts found when the table was filled
// (QVAbbreviationShortItemScore), and every other candidate is scored from
// its own characters as before, read from the candidate again (the table
// keeps no pointer to them: a word per item that few searches need). The
// results are exactly those of objectsForAbbreviation() over the same
// candidates in the same order with the same options.
//
// What is read once is taken to stay as it was: the owner fills the table
// again whenever the candidates, their characters, ratings or keys can have
// changed. The candidates are handles (moving one keeps what it points to),
// and a search reads the characters of those it scores in full from them,
// on several threads at once: a candidate's getSearchCharacters() must then
// only read what the fill had it build. A candidate that offers
// builtSearchCharacters() is read through that instead, which never builds
// them (characters dropped since the fill count as none).
//
// The table also narrows: the candidates that contain one abbreviation in
// order within the most characters they compare for any abbreviation length
// are kept, and the next search for an abbreviation that extends it at its
// end (with the same folding) walks only those: nothing else can match it,
// whatever length it has. Filling the table forgets them. A table can also
// be filled a few candidates at a time (beginFilling()) and then handed to
// the table that searches (adopt()), so that a large fill need not hold up
// the searches in between; the candidates of such a fill can also be read
// by a pool's threads side by side (fillWith() of a span). Main thread only;
// a search with threads lets them score side by side, and one of them may
// still read the arrays and the candidates after the search has returned
// (see QVSearchThreads::runRedoable()): filling, adopting, emptying and
// destroying the table wait for it.
#pragma once

#include "QVAbbreviationMatcher.h"

#include <QHash>
#include <QStringView>
#include <atomic>
#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <limits>
#include <memory>
#include <span>
#include <stdexcept>

namespace zinnor {

// ---- Tunables: when a fill is read in parallel -------------------------------
// Reading a candidate for the table (its characters folded, its rating, key
// and duplicate key) takes some 0.3-0.9 µs, several times a score's time, so
// the threads pay far earlier than for a search: from a few thousand
// candidates, a couple of milliseconds of work.
inline constexpr qsizetype QVParallelFillMinimumCandidates = 4096;
// The candidates of one chunk of a parallel fill, about half a millisecond:
// a thread kept off its processor holds up that much only.
inline constexpr qsizetype QVParallelFillChunkCandidates = 1024;
// -----------------------------------------------------------------------------

namespace QVAbbreviationSearchDetail {

// Asks the processor for the reference count of a shared object: an object
// made by std::make_shared lies right behind its count, so the line before
// the object holds it. Other handles are left alone.
template<typename T> void prefetchReferenceCount(const T &object)
{
    if constexpr (requires { object.get(); object.use_count(); })
        __builtin_prefetch(reinterpret_cast<const char *>(object.get()) - 16);
}

} // namespace QVAbbreviationSearchDetail

// Lets go of a list of search results that nobody else holds (else only of
// this hold on it). The reference count of every object in a long list lies
// in another place on the heap, and the list's destructor would wait for each
// in turn; here the counts a few objects ahead are asked for while one is let
// go of. Objects whose last reference goes are destroyed here, as by the
// destructor.
template<typename T> void QVReleaseSearchResults(QList<T> &&list)
{
    QList<T> held = std::move(list);
    if (!held.isDetached())
        return;
    // Far enough ahead for a count to arrive from memory while the objects
    // in between are let go of (the keystroke benchmark at a million items:
    // 8 and 32 were no faster).
    constexpr qsizetype CountAhead = 16;
    T *rows = held.data();
    const qsizetype count = held.size();
    for (qsizetype r = 0; r < count; ++r) {
        if (count - r > CountAhead)
            QVAbbreviationSearchDetail::prefetchReferenceCount(rows[r + CountAhead]);
        rows[r] = T();
    }
}

template<typename T> class QVAbbreviationSearchTable
{
public:
    using Index = quint32;

    // What the table reads of each candidate besides its characters.
    struct Readers
    {
        // The candidate's base rating: what the searches' priority filter
        // answers. Without it every rating is 1.
        std::function<float(const T &)> rating;
        // The key that the habit tables know the candidate by, which also
        // makes candidates one: of candidates with the same key, a search
        // lists only the first it ranks. Without it no candidate is left out
        // and the habit tables are not read.
        std::function<QString(const T &)> key;
        // What makes candidates one instead of the key, where two keys can
        // stand for one thing: of candidates with the same duplicate key a
        // search lists only the first it ranks. Read only with a key.
        std::function<QString(const T &)> duplicateKey;
    };

    QVAbbreviationSearchTable() = default;
    ~QVAbbreviationSearchTable() { settleWalk(); }
    QVAbbreviationSearchTable(const QVAbbreviationSearchTable &) = delete;
    QVAbbreviationSearchTable &operator=(const QVAbbreviationSearchTable &) = delete;

    // Fills the table with the candidates of the range, in its order; null
    // candidates are left out.
    template<std::ranges::input_range Range>
        requires QVPointsToSearchCharactersProvider<T>
    void assign(Range &&candidates, Readers readers);

    // The same a few candidates at a time, for a fill spread over several
    // passes of the event loop: beginFilling(), then fillWith() for each
    // candidate in order, then endFilling(). The candidates' characters,
    // ratings and keys are read as each is added; the table is not to be
    // searched until the fill has ended. assign() is these three at once.
    void beginFilling(Readers readers, size_t expectedCount = 0);
    void fillWith(const T &candidate) { addEntry(candidate); }
    void fillWith(T &&candidate) { addEntry(std::move(candidate)); }
    // Adds the candidates of the span in their order, as fillWith() one by
    // one would, and takes them out of it (each left as a moved-from T).
    // With a pool of threads and enough candidates, the pool's threads read
    // them in chunks side by side while this thread waits, and this thread
    // then adds what each chunk read, in order: the table is the one the
    // fill one by one makes. The threads read each candidate's characters,
    // mask, count adjustments, rating, key and duplicate key: characters
    // built lazily must have been built on this thread before (or be safe to
    // build on any), and the readers must be safe to call on several threads
    // at once.
    void fillWith(std::span<T> candidates, QVSearchThreads *threads);
    void endFilling();
    // Takes the candidates of a filled table, which is left empty; this
    // table's kept candidates are forgotten, as by assign(). Answers this
    // table's old candidates, for the caller to let go of when it suits it.
    std::vector<T> adopt(QVAbbreviationSearchTable &&filled);

    // Parts. While filling, the candidates added after beginPart() form a
    // part of that key, up to the next part: a key that stays the same while
    // the part's candidates, their order and all that the table reads of
    // them do (0: a part never taken over). A later fill takes such a part
    // from a table filled before (the one that searches) instead of reading
    // its candidates again: fillWithPart() adds them with what that table
    // read of them, as a fill that reads them again would. A table without
    // parts (filled by assign()) has none to give.
    void beginPart(quint64 key);
    // The candidates of the part of the key, or -1 when the table has none
    // (or the key is 0).
    qsizetype partSize(quint64 key) const;
    // Adds `count` candidates of `from`'s part of the key, from its
    // `offset`-th on (while filling; `from` is filled, with the same
    // readers).
    void fillWithPart(const QVAbbreviationSearchTable &from, quint64 key, qsizetype offset, qsizetype count);

    // Empties the table.
    void clear();
    // Forgets the candidates kept from the last search: the next one walks
    // the whole table.
    void forgetKeptCandidates() { m_kept.forget(); }
    // Lets go of the room the searches keep between keystrokes (the walks'
    // sets and lists), which a launcher waiting for its hot key does not
    // need; the candidates kept for the next keystroke stay. The next search
    // makes the room again.
    void releaseSearchRoom()
    {
        settleWalk();
        m_walks.clear();
    }

    qsizetype size() const { return qsizetype(m_objects.size()); }
    bool isEmpty() const { return m_objects.empty(); }
    const std::vector<T> &objects() const { return m_objects; }

    // The matches for the abbreviation, best first (see objectsForAbbreviation()),
    // each key once; nothing when the break condition stopped the search.
    // The options' priority filter is not called: when it is set (and the
    // switch allows it) the ratings read when the table was filled stand for
    // it; the habit tables are read by the table's key, and the character and
    // mask filters are those of the candidates themselves. breakCount is not
    // used.
    std::optional<QList<T>> search(const QString &abbreviation, const QVAbbreviationSearchOptions<T> &options);

private:
    // Adds a candidate while filling (copied or moved into the table);
    // whether it was added (null candidates are left out).
    template<typename Candidate> bool addEntry(Candidate &&candidate);

    // The abbreviation lengths between which a candidate compares the same
    // characters: 1–2, 3–8, 9 and more.
    static int lengthClass(qsizetype m)
    {
        return m < QVZRExtensionSearchedFromLength ? 0 : m < QVZRAllCharactersComparedFromLength ? 1 : 2;
    }
    static constexpr quint32 NoForm = std::numeric_limits<quint32>::max();
    static constexpr int LengthClasses = 3;
    // The classes that have a short form: their counts fit it.
    static constexpr int ShortClasses = 2;
    static constexpr qint32 NoGroup = -1;
    static constexpr Index NoIndex = std::numeric_limits<Index>::max();
    // A walk over the whole table scores in parallel without a pass over
    // the masks first when a quarter of the table would be worth the
    // threads: a first letter passes a third to two thirds of the names, and
    // the masks are then tested by the chunks, side by side.
    static constexpr qsizetype EveryCandidateInChunksFraction = 4;

    // Bits of Entry::flags. Bit c, for each length class c: the short form
    // stands for class c (never for the classes past ShortClasses, whose bits
    // stay clear).
    // The counts do not all fit a byte: the count bytes hold where in
    // m_wideCounts they are.
    static constexpr quint8 WideCounts = 0x40;
    static_assert(WideCounts >> LengthClasses != 0);
    static constexpr size_t MaxWideCounts = size_t(1) << 24;
    using WideCount = std::array<quint16, LengthClasses>;
    // Bit ShortLastNoWordStart << c, for each short class c: the class
    // compares fewer characters than the longest short form, and its last
    // one starts a word there only because of the character after it, which
    // the class does not see (see wordStartsOf()).
    static constexpr quint8 ShortLastNoWordStart = 0x10;
    static_assert(ShortLastNoWordStart >= 1 << LengthClasses
                  && (ShortLastNoWordStart << (ShortClasses - 1)) < WideCounts);
    // The candidate's duplicate key is not its key: the hash of that one is
    // in m_ownDuplicateHashes (for the fills that take its part over).
    static constexpr quint8 OwnDuplicateKey = 0x80;
    static_assert(OwnDuplicateKey > WideCounts);

    // 24 bytes: a table holds one per indexed item. The candidate's own
    // characters, for the full score, are read from its object (see
    // charactersOf()).
    struct Entry
    {
        // Where its folded characters start in m_folded, or NoForm.
        quint32 folded = NoForm;
        float rating = 1.0f;
        quint32 keyHash = 0;
        // Its characters compared for each length class (see count()).
        quint8 counts[LengthClasses] = {};
        quint8 flags = 0;
        // The word starts of the longest short form, as bits; the shorter
        // classes' are the bits below their counts (see wordStartsOf()).
        quint64 wordStarts = 0;
    };

    static_assert(sizeof(Entry) == 24);

    // What a fill reads of one candidate before it takes its place in the
    // table: its entry (whose folded characters and wide counts lie in the
    // reader's own arrays until then), its mask and, with a key, the hash
    // of the duplicate key that makes candidates one.
    struct ReadCandidate
    {
        Entry entry;
        quint64 mask = 0;
        quint32 duplicateHash = 0;
    };
    // Reads a non-null candidate, appending its folded characters to
    // `folded` and its counts, when they do not fit the entry, to
    // `wideCounts` (the entry says where in those). Reads nothing of the
    // table: calls on several threads at once, each with arrays of its own,
    // are safe when the readers are.
    static void readCandidate(const T &candidate, const Readers &readers,
                              const std::function<QString(const T &)> &key, std::vector<quint8> &folded,
                              std::vector<WideCount> &wideCounts, ReadCandidate &read);
    // Adds the entry of a read candidate whose folded characters and wide
    // counts are the table's already, and whose object is the last one.
    void placeEntry(const ReadCandidate &read);
    // The duplicate key of candidate i, read again from its object: the fill
    // keeps only the hashes and compares keys where they are equal.
    QString duplicateKeyOf(Index i) const;
    // Takes the key table's slot of candidate i's duplicate key when it is
    // the first with it; otherwise answers the first.
    Index placeKey(Index i);
    // Gives candidate i the group of the first candidate with its duplicate
    // key, if there is one.
    void groupWithFirstOfKey(Index i);
    // Places the keys of the first `placed` candidates again in a key table
    // of this many slots.
    void growKeySlots(size_t slotCount, Index placed);

    // The characters the entry compares for a length class.
    qsizetype count(const Entry &entry, int lengthClass) const
    {
        if (Q_UNLIKELY(entry.flags & WideCounts))
            return m_wideCounts[wideIndex(entry)][size_t(lengthClass)];
        return entry.counts[lengthClass];
    }
    // The most characters it compares for any length class.
    qsizetype widest(const Entry &entry) const
    {
        if (Q_UNLIKELY(entry.flags & WideCounts)) {
            const WideCount &wide = m_wideCounts[wideIndex(entry)];
            return *std::max_element(wide.begin(), wide.end());
        }
        return std::max({entry.counts[0], entry.counts[1], entry.counts[2]});
    }
    static size_t wideIndex(const Entry &entry)
    {
        return size_t(entry.counts[0]) | size_t(entry.counts[1]) << 8 | size_t(entry.counts[2]) << 16;
    }
    // The characters of candidate i, from its object: those the fill read,
    // since the owner fills the table again when they can change. Read on
    // a search's threads, so never built here (see the class comment).
    QVSearchCharacterRun charactersOf(Index i) const
    {
        const auto &provider = *m_objects[i];
        if constexpr (requires { provider.builtSearchCharacters(); })
            return provider.builtSearchCharacters();
        else
            return provider.getSearchCharacters();
    }
    // The full score of candidate i's first `count` characters: no more than
    // it has now, should they have changed after all. Out of line, and the
    // score of a short form inline, so that the walks, which mostly score
    // short forms, stay as small as they were.
    __attribute__((noinline)) float fullScore(Index i, const char16_t *abbreviation, qsizetype m, qsizetype count,
                                              unsigned scoreOptions) const
    {
        const QVSearchCharacterRun run = charactersOf(i);
        return QVAbbreviationMatchScore(abbreviation, m, run.characters, std::min(count, run.count), run.eightBit,
                                        scoreOptions);
    }
    // The word starts of a short class's form of `count` characters: those of
    // the longest form below the count, less the last when its flag says so.
    static quint64 wordStartsOf(const Entry &entry, int lengthClass, qsizetype count)
    {
        quint64 starts = entry.wordStarts & (count >= 64 ? ~0ull : (1ull << count) - 1);
        if (entry.flags & (ShortLastNoWordStart << lengthClass))
            starts &= ~(1ull << (count - 1));
        return starts;
    }

    // The score of candidate i, whose entry this is.
    __attribute__((always_inline)) float scoreOf(Index i, const Entry &entry, const char16_t *abbreviation, qsizetype m,
                                                 int lengthClass, bool shortForms, unsigned scoreOptions) const
    {
        if (shortForms && (entry.flags >> lengthClass) & 1) {
            const qsizetype n = count(entry, lengthClass);
            return QVAbbreviationShortItemScore(abbreviation, m, m_folded.data() + entry.folded, n,
                                                wordStartsOf(entry, lengthClass, n));
        }
        return fullScore(i, abbreviation, m, count(entry, lengthClass), scoreOptions);
    }

    // The string hash of a fixed seed (the same in every run) with its bits
    // stirred, for tables indexed by its low bits.
    // Whether the abbreviation occurs in order within the first `count`
    // characters of candidate i, whose entry this is, from its folded
    // characters where they reach that far.
    bool contains(Index i, const Entry &entry, const char16_t *abbreviation, qsizetype m, qsizetype count,
                  bool shortForms, unsigned scoreOptions) const
    {
        if (shortForms && entry.folded != NoForm
            && count <= std::max(this->count(entry, 0), this->count(entry, 1))) {
            const quint8 *folded = m_folded.data() + entry.folded;
            qsizetype matched = 0;
            for (qsizetype i = 0; i < count && matched < m; ++i)
                matched += folded[i] == abbreviation[matched];
            return matched == m;
        }
        return fullScore(i, abbreviation, m, count, scoreOptions) != 0.0f;
    }

    static quint32 keyHash(QStringView key)
    {
        return quint32((quint64(qHash(key, 0)) * 0x9E3779B97F4A7C15ull) >> 32);
    }

    // Which key hashes the habit tables of a search hold: a candidate whose
    // hash is not among them is in none, and its key is never looked up.
    // Each table's hashes are kept while the table is the same.
    using KeyHashes = std::bitset<1 << 16>;
    struct HabitKeys
    {
        QVHabitTable tables[3];
        KeyHashes hashes[3];
        bool valid[3] = {};
        KeyHashes all;
    };
    const KeyHashes &habitKeyHashes(const QVAbbreviationSearchDetail::HabitTables &habits);

    std::vector<quint64> m_masks;
    std::vector<Entry> m_entries;
    // The counts of the entries that compare more than 255 characters.
    std::vector<WideCount> m_wideCounts;
    std::vector<T> m_objects;
    // The folded characters of every short form, followed by room that a
    // comparison of QVShortItemFormLength bytes may read.
    std::vector<quint8> m_folded;
    std::function<QString(const T &)> m_key;
    // Candidates that share a key share a group: a bit per candidate says
    // whether it has one, and then m_groups which. While the table fills,
    // m_groups has a word per candidate; once filled, only one per candidate
    // with a group (most have none), found through the bits set before it:
    // m_sharersBefore counts them up to each word of m_sharesKey. Per group,
    // the number of the last search that listed it.
    std::vector<quint64> m_sharesKey;
    std::vector<quint32> m_sharersBefore;
    std::vector<qint32> m_groups;
    std::vector<quint32> m_groupStamps;
    // The hashes of the duplicate keys that are not the key, by candidate,
    // in order (few: most candidates are one by their key).
    std::vector<std::pair<Index, quint32>> m_ownDuplicateHashes;
    quint32 duplicateHashOf(Index i) const
    {
        if (!(m_entries[i].flags & OwnDuplicateKey))
            return m_entries[i].keyHash;
        const auto found = std::lower_bound(m_ownDuplicateHashes.begin(), m_ownDuplicateHashes.end(),
                                            std::pair<Index, quint32>(i, 0));
        return found != m_ownDuplicateHashes.end() && found->first == i ? found->second : m_entries[i].keyHash;
    }
    // The parts, in order: each one's key and first candidate (the next
    // one's first ends it).
    struct Part
    {
        quint64 key = 0;
        Index first = 0;
    };
    std::vector<Part> m_parts;
    // The group of a candidate whose bit in m_sharesKey is set.
    qint32 groupOf(Index i) const
    {
        const quint64 below = m_sharesKey[i / 64] & ((quint64(1) << (i % 64)) - 1);
        return m_groups[m_sharersBefore[i / 64] + quint32(std::popcount(below))];
    }
    quint32 m_stamp = 0;
    HabitKeys m_habitKeys;
    // While a fill is under way: the hashes of the candidates' duplicate
    // keys and an open table of the first candidate of each by its hash.
    struct KeySlot
    {
        quint32 hash = 0;
        Index first = NoIndex;
    };
    struct Filling
    {
        Readers readers;
        std::vector<quint32> duplicateHashes;
        std::vector<KeySlot> firstWithKey;
        size_t keySlotMask = 0;
        // The slots of a large table are made when the first candidates are
        // placed, by a thread of the pool where they come in a slice (see
        // fillWith()): megabytes written for the first time, a fault a page.
        size_t pendingSlots = 0;
        qint32 groups = 0;
        void buildKeySlots()
        {
            if (pendingSlots == 0)
                return;
            firstWithKey.assign(pendingSlots, KeySlot());
            pendingSlots = 0;
        }
        // Asks the processor for the slot where a key of this hash is looked
        // for first.
        void prefetchSlot(quint32 hash) const { __builtin_prefetch(&firstWithKey[hash & keySlotMask]); }
    };
    std::unique_ptr<Filling> m_filling;

    // A set of the table's candidates, a bit for each in table order: the
    // candidates a walk goes through and those it keeps are sets, an eighth
    // of a byte per item where a list of their indices takes four, walked
    // in the table's order as such a list was.
    using CandidateBits = std::vector<quint64>;
    static size_t wordCount(size_t candidates) { return (candidates + 63) / 64; }
    // Calls visit(at, end) for each candidate of the set in words [from, to),
    // in order, where `at` points to the candidate's index and `end` past the
    // indices decoded so far: at least WalkAhead more unless the walk is
    // ending, for the walk to ask for their entries early. Each word is read
    // before any of its candidates is visited, and with Consume cleared
    // then: visit() may set the bits of the candidates to keep in the same
    // set. Stops when visit() answers false, and then answers false.
    static constexpr std::ptrdiff_t WalkAhead = 16;
    template<bool Consume, typename Word, typename Visit>
    static bool walkBits(Word *words, size_t from, size_t to, Visit &&visit)
    {
        constexpr size_t Batch = 256;
        Index decoded[Batch + 64];
        size_t size = 0;
        size_t w = from;
        for (;;) {
            for (; size < Batch && w < to; ++w) {
                for (quint64 bits = words[w]; bits; bits &= bits - 1)
                    decoded[size++] = Index(w * 64 + size_t(std::countr_zero(bits)));
                if constexpr (Consume)
                    words[w] = 0;
            }
            const bool last = w == to;
            const size_t ready = last ? size : size - std::min(size, size_t(WalkAhead));
            for (size_t d = 0; d < ready; ++d) {
                if (!visit(decoded + d, decoded + size))
                    return false;
            }
            if (last)
                return true;
            std::copy(decoded + ready, decoded + size, decoded);
            size -= ready;
        }
    }

    // The candidates kept from the last search, for the next one.
    struct KeptCandidates
    {
        // The abbreviation (precomposed) and the folding they were kept for.
        QString abbreviation;
        unsigned scoreOptions = 0;
        bool valid = false;
        CandidateBits bits;
        size_t count = 0;
        // Whether the abbreviation extends the kept one at its end and
        // compares with the same folding (an empty one matched nothing and
        // so says nothing of the rest).
        bool extend(const QVPreparedAbbreviation &prepared) const
        {
            return valid && !abbreviation.isEmpty() && prepared.scoreOptions == scoreOptions
                && prepared.characters.startsWith(abbreviation);
        }
        void forget()
        {
            valid = false;
            abbreviation.clear();
            count = 0;
        }
    };
    // What each chunk of a walk in parallel found, on cache lines of its own,
    // which only its thread writes.
    struct alignas(64) Chunk
    {
        std::vector<QVAbbreviationSearchDetail::ChunkMatch> matches;
        QVAbbreviationSearchDetail::RefusalBound bound;
        // The words of the kept set over the chunk's part of the table.
        CandidateBits kept;
    };
    // A walk in parallel: what its chunks read besides the table's arrays,
    // and what they find. The pool's threads hold it while they work on it:
    // a thread that is late with a chunk (the calling thread has done that
    // chunk again) reads and writes only this and the table's arrays, and
    // reads the characters of the candidates it scores in full, which stay
    // as they are until the table is filled again (settleWalk()). The
    // next walk takes it over, with the room of its vectors, once no thread
    // holds it any more, else starts a new one.
    struct Walk
    {
        // The candidates walked; none: every candidate in order, whose masks
        // the chunks test.
        CandidateBits candidates;
        bool everyCandidate = false;
        bool masksPass = false;
        // The candidates of the table.
        size_t count = 0;
        // Chunk c goes through the words [chunkWords[c], chunkWords[c + 1])
        // of the sets.
        std::vector<size_t> chunkWords;
        QString characters;
        qsizetype m = 0;
        quint64 mask = 0;
        unsigned scoreOptions = 0;
        int lengthClass = 0;
        bool shortForms = false;
        bool usesPriority = false;
        quint64 maxCount = 0;
        int lowestOverflowBand = 0;
        // The key hashes of the habit tables, when the tables are read.
        bool readsHabits = false;
        KeyHashes habitKeys;
        // What each chunk found, for each go at it (see QVSearchThreads::runRedoable()).
        std::vector<Chunk> chunks[2];
        std::vector<quint8> counted;
    };
    // Scores one chunk of the walk for one go.
    void scoreChunk(Walk &walk, size_t c, int go) const;
    // Waits for the pool's threads to leave the walks in parallel.
    void settleWalk()
    {
        for (const std::shared_ptr<Walk> &walk : m_walks) {
            if (walk.use_count() > 1 && m_walkThreads) {
                m_walkThreads->settle();
                return;
            }
        }
    }
    // A walk that no thread holds any more, or a new one.
    std::shared_ptr<Walk> takeWalk(QVSearchThreads *threads);
    // The walks, with the room of their vectors, for the walks to come: a
    // thread that has done its last chunk lets go of a walk a moment after
    // the search has gone on, so the next walk mostly takes another.
    static constexpr size_t KeptWalks = 3;
    std::vector<std::shared_ptr<Walk>> m_walks;
    QVSearchThreads *m_walkThreads = nullptr;
    KeptCandidates m_kept;
};

template<typename T>
template<std::ranges::input_range Range>
    requires QVPointsToSearchCharactersProvider<T>
void QVAbbreviationSearchTable<T>::assign(Range &&candidates, Readers readers)
{
    size_t count = 0;
    if constexpr (std::ranges::sized_range<Range>)
        count = size_t(std::ranges::size(candidates));
    beginFilling(std::move(readers), count);
    for (const T &candidate : candidates)
        fillWith(candidate);
    endFilling();
}

template<typename T> void QVAbbreviationSearchTable<T>::beginFilling(Readers readers, size_t expectedCount)
{
    clear();
    m_filling = std::make_unique<Filling>();
    Filling &filling = *m_filling;
    m_key = std::move(readers.key);
    filling.readers = std::move(readers);
    if (expectedCount > 0) {
        m_masks.reserve(expectedCount);
        m_entries.reserve(expectedCount);
        m_objects.reserve(expectedCount);
    }
    if (m_key) {
        size_t slotCount = 1024;
        if (expectedCount > 0) {
            while (slotCount < expectedCount * 2)
                slotCount *= 2;
            filling.duplicateHashes.reserve(expectedCount);
        }
        filling.pendingSlots = slotCount;
        filling.keySlotMask = slotCount - 1;
        if (expectedCount == 0)
            filling.buildKeySlots();
    }
}

template<typename T>
void QVAbbreviationSearchTable<T>::readCandidate(const T &candidate, const Readers &readers,
                                                 const std::function<QString(const T &)> &key,
                                                 std::vector<quint8> &folded, std::vector<WideCount> &wideCounts,
                                                 ReadCandidate &read)
{
    quint8 form[QVShortItemFormLength];
    quint64 wordStarts = 0;
    const auto &provider = *candidate;
    const QVSearchCharacterRun run = provider.getSearchCharacters();
    Entry &entry = read.entry;
    entry = Entry();
    static constexpr qsizetype representativeLengths[LengthClasses]
        = {1, QVZRExtensionSearchedFromLength, QVZRAllCharactersComparedFromLength};
    WideCount counts;
    for (int c = 0; c < LengthClasses; ++c) {
        qsizetype count = run.count;
        provider.adjustSearchCharacterCount(count, representativeLengths[c]);
        // The score looks at no more than this many.
        counts[size_t(c)] = quint16(std::clamp<qsizetype>(count, 0, QVScoredSearchCharacterCount));
    }
    if (*std::max_element(counts.begin(), counts.end()) <= std::numeric_limits<quint8>::max()) {
        for (int c = 0; c < LengthClasses; ++c)
            entry.counts[c] = quint8(counts[size_t(c)]);
    } else {
        // Where in the reader's wide counts; the table's own may lie further.
        const size_t wide = wideCounts.size();
        wideCounts.push_back(counts);
        entry.flags |= WideCounts;
        for (int c = 0; c < LengthClasses; ++c)
            entry.counts[c] = quint8(wide >> (8 * c));
    }
    const qsizetype longest = std::max(counts[0], counts[1]);
    if (longest > 0
        && QVAbbreviationShortItemForm(run.characters, longest, run.eightBit, QVAbbreviationMatchFoldsDiacritics, form,
                                       &wordStarts)) {
        entry.folded = quint32(folded.size());
        folded.insert(folded.end(), form, form + longest);
        entry.wordStarts = wordStarts;
        for (int c = 0; c < ShortClasses; ++c) {
            const qsizetype count = counts[size_t(c)];
            quint8 ignored[QVShortItemFormLength];
            quint64 own = 0;
            if (count == longest) {
                entry.flags |= quint8(1 << c);
            } else if (count > 0
                       && QVAbbreviationShortItemForm(run.characters, count, run.eightBit,
                                                      QVAbbreviationMatchFoldsDiacritics, ignored, &own)) {
                // A word start can depend on the next character (the last
                // capital before a lower-case one), which a shorter form
                // lacks: only its last start may differ from the longest's.
                const quint64 below = (1ull << count) - 1;
                if (own == (wordStarts & below))
                    entry.flags |= quint8(1 << c);
                else if (own == (wordStarts & below & ~(1ull << (count - 1))))
                    entry.flags |= quint8(1 << c) | quint8(ShortLastNoWordStart << c);
                // Otherwise the class goes without a short form: the full
                // score reads the characters themselves.
            }
        }
    }
    if (readers.rating)
        entry.rating = readers.rating(candidate);
    read.duplicateHash = 0;
    if (key) {
        const QString ownKey = key(candidate);
        entry.keyHash = keyHash(ownKey);
        read.duplicateHash = entry.keyHash;
        if (readers.duplicateKey) {
            const QString duplicate = readers.duplicateKey(candidate);
            // Mostly the key itself, shared: no need to hash it again.
            if (duplicate.constData() != ownKey.constData() || duplicate.size() != ownKey.size())
                read.duplicateHash = keyHash(duplicate);
        }
    }
    read.mask = provider.aasHash();
}

template<typename T>
template<typename Candidate>
bool QVAbbreviationSearchTable<T>::addEntry(Candidate &&candidate)
{
    if (!candidate)
        return false;
    const size_t folded = m_folded.size();
    const size_t wide = m_wideCounts.size();
    ReadCandidate read;
    readCandidate(candidate, m_filling->readers, m_key, m_folded, m_wideCounts, read);
    if (m_wideCounts.size() > MaxWideCounts) {
        m_folded.resize(folded);
        m_wideCounts.resize(wide);
        throw std::length_error("too many long names for a search table");
    }
    m_objects.push_back(std::forward<Candidate>(candidate));
    placeEntry(read);
    return true;
}

template<typename T> void QVAbbreviationSearchTable<T>::placeEntry(const ReadCandidate &read)
{
    const Index i = Index(m_entries.size());
    m_entries.push_back(read.entry);
    m_masks.push_back(read.mask);
    if (!m_key)
        return;
    Filling &filling = *m_filling;
    filling.buildKeySlots();
    // Grows at half full (a range of unknown size).
    if (size_t(i) * 2 >= filling.firstWithKey.size())
        growKeySlots(filling.firstWithKey.size() * 2, i);
    filling.duplicateHashes.push_back(read.duplicateHash);
    m_groups.push_back(NoGroup);
    groupWithFirstOfKey(i);
}

template<typename T> QString QVAbbreviationSearchTable<T>::duplicateKeyOf(Index i) const
{
    const T &object = m_objects[i];
    const Readers &readers = m_filling->readers;
    return readers.duplicateKey ? readers.duplicateKey(object) : m_key(object);
}

template<typename T> typename QVAbbreviationSearchTable<T>::Index QVAbbreviationSearchTable<T>::placeKey(Index i)
{
    Filling &filling = *m_filling;
    const quint32 hash = filling.duplicateHashes[i];
    size_t slot = hash & filling.keySlotMask;
    // Read when a slot of the same hash is met: mostly never.
    std::optional<QString> key;
    for (; filling.firstWithKey[slot].first != NoIndex; slot = (slot + 1) & filling.keySlotMask) {
        const KeySlot &other = filling.firstWithKey[slot];
        if (other.hash != hash)
            continue;
        if (other.first == i)
            return NoIndex;
        if (!key)
            key = duplicateKeyOf(i);
        if (duplicateKeyOf(other.first) == *key)
            return other.first;
    }
    filling.firstWithKey[slot] = KeySlot{hash, i};
    return NoIndex;
}

template<typename T> void QVAbbreviationSearchTable<T>::groupWithFirstOfKey(Index i)
{
    if (const Index first = placeKey(i); first != NoIndex) {
        if (m_groups[first] == NoGroup)
            m_groups[first] = m_filling->groups++;
        m_groups[i] = m_groups[first];
    }
}

template<typename T> void QVAbbreviationSearchTable<T>::growKeySlots(size_t slotCount, Index placed)
{
    Filling &filling = *m_filling;
    filling.firstWithKey.assign(slotCount, KeySlot());
    filling.keySlotMask = slotCount - 1;
    for (Index i = 0; i < placed; ++i)
        placeKey(i);
}

template<typename T> void QVAbbreviationSearchTable<T>::fillWith(std::span<T> candidates, QVSearchThreads *threads)
{
    const size_t count = candidates.size();
    if (!threads || threads->threadCount() < 2 || qsizetype(count) < QVParallelFillMinimumCandidates) {
        for (T &candidate : candidates)
            fillWith(std::move(candidate));
        return;
    }
    // What one chunk read, in the chunk's order (null candidates left out),
    // with the folded characters and wide counts its entries point into, and
    // where all that goes in the table.
    struct FillChunk
    {
        std::vector<ReadCandidate> read;
        std::vector<quint8> folded;
        std::vector<WideCount> wideCounts;
        size_t entryBase = 0;
        size_t foldedBase = 0;
        size_t wideBase = 0;
    };
    const size_t chunkCandidates = size_t(QVParallelFillChunkCandidates);
    const size_t chunkCount = (count + chunkCandidates - 1) / chunkCandidates;
    std::vector<FillChunk> chunks(chunkCount);
    const Readers &readers = m_filling->readers;
    const std::function<QString(const T &)> &key = m_key;
    // First the candidates are read, chunk by chunk side by side. Meanwhile
    // one more job makes the table's arrays as long as they can get: memory
    // new to the process costs a fault per page the first time it is
    // written, and the threads take those too. Its place among the chunks
    // lets the threads that wake late take it.
    const size_t first = m_entries.size();
    const size_t growJob = chunkCount / 2;
    threads->run(chunkCount + 1, [&](size_t job) {
        if (job == growJob) {
            m_entries.resize(first + count);
            m_masks.resize(first + count);
            m_objects.resize(first + count);
            if (m_key) {
                m_filling->duplicateHashes.resize(first + count);
                m_groups.resize(first + count, NoGroup);
                m_filling->buildKeySlots();
            }
            return;
        }
        const size_t c = job < growJob ? job : job - 1;
        FillChunk &chunk = chunks[c];
        const size_t from = c * chunkCandidates;
        const size_t to = std::min(count, from + chunkCandidates);
        chunk.read.reserve(to - from);
        chunk.folded.reserve((to - from) * 16);
        for (size_t i = from; i < to; ++i) {
            if (!candidates[i])
                continue;
            readCandidate(candidates[i], readers, key, chunk.folded, chunk.wideCounts, chunk.read.emplace_back());
        }
    });
    // Then each chunk's part of the table is known, and the chunks move
    // their entries, characters and objects there, side by side too.
    size_t entries = first;
    size_t folded = m_folded.size();
    size_t wide = m_wideCounts.size();
    for (FillChunk &chunk : chunks) {
        chunk.entryBase = entries;
        chunk.foldedBase = folded;
        chunk.wideBase = wide;
        entries += chunk.read.size();
        folded += chunk.folded.size();
        wide += chunk.wideCounts.size();
    }
    if (wide > MaxWideCounts)
        throw std::length_error("too many long names for a search table");
    // Null candidates leave room at the end. The characters keep room for
    // the short form read past the last one (endFilling()), so that the end
    // of the fill does not copy them all to a larger place.
    if (m_folded.capacity() < folded + size_t(QVShortItemFormLength))
        m_folded.reserve(std::max(folded + size_t(QVShortItemFormLength), 2 * m_folded.capacity()));
    m_entries.resize(entries);
    m_masks.resize(entries);
    m_objects.resize(entries);
    m_folded.resize(folded);
    m_wideCounts.resize(wide);
    if (m_key) {
        m_filling->duplicateHashes.resize(entries);
        m_groups.resize(entries);
    }
    threads->run(chunkCount, [&](size_t c) {
        FillChunk &chunk = chunks[c];
        std::copy(chunk.folded.begin(), chunk.folded.end(), m_folded.begin() + qsizetype(chunk.foldedBase));
        std::copy(chunk.wideCounts.begin(), chunk.wideCounts.end(), m_wideCounts.begin() + qsizetype(chunk.wideBase));
        for (size_t r = 0; r < chunk.read.size(); ++r) {
            const ReadCandidate &read = chunk.read[r];
            Entry &entry = m_entries[chunk.entryBase + r];
            entry = read.entry;
            if (entry.folded != NoForm)
                entry.folded += quint32(chunk.foldedBase);
            if (entry.flags & WideCounts) {
                const size_t at = chunk.wideBase + wideIndex(entry);
                for (int l = 0; l < LengthClasses; ++l)
                    entry.counts[l] = quint8(at >> (8 * l));
            }
            m_masks[chunk.entryBase + r] = read.mask;
            if (m_key)
                m_filling->duplicateHashes[chunk.entryBase + r] = read.duplicateHash;
        }
        const size_t from = c * chunkCandidates;
        const size_t to = std::min(count, from + chunkCandidates);
        size_t at = chunk.entryBase;
        for (size_t i = from; i < to; ++i) {
            if (candidates[i])
                m_objects[at++] = std::move(candidates[i]);
        }
        // Its room goes where it was taken.
        chunk.read = {};
        chunk.folded = {};
        chunk.wideCounts = {};
    });
    if (!m_key)
        return;
    // Last the duplicate keys, in order: the first of each key takes its
    // slot, and the later ones its group. Each key's slot lies anywhere in
    // the key table, so it is asked for a few candidates ahead.
    Filling &filling = *m_filling;
    filling.buildKeySlots();
    size_t slotCount = filling.firstWithKey.size();
    while (entries * 2 >= slotCount)
        slotCount *= 2;
    if (slotCount != filling.firstWithKey.size())
        growKeySlots(slotCount, Index(first));
    constexpr size_t SlotAhead = 8;
    for (size_t i = first; i < entries; ++i) {
        if (i + SlotAhead < entries)
            filling.prefetchSlot(filling.duplicateHashes[i + SlotAhead]);
        groupWithFirstOfKey(Index(i));
    }
}

template<typename T> void QVAbbreviationSearchTable<T>::endFilling()
{
    const qint32 groups = m_filling->groups;
    m_ownDuplicateHashes.clear();
    if (m_key) {
        const std::vector<quint32> &hashes = m_filling->duplicateHashes;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (hashes[i] != m_entries[i].keyHash) {
                m_entries[i].flags |= OwnDuplicateKey;
                m_ownDuplicateHashes.emplace_back(Index(i), hashes[i]);
            }
        }
    }
    m_filling.reset();
    m_folded.resize(m_folded.size() + QVShortItemFormLength, 0);
    m_groupStamps.assign(size_t(groups), 0);
    if (groups == 0) {
        // Its room too: a word per candidate that no search reads.
        std::vector<qint32>().swap(m_groups);
    } else {
        const size_t words = (m_groups.size() + 63) / 64;
        m_sharesKey.assign(words, 0);
        m_sharersBefore.assign(words, 0);
        // The sharers' groups move to the front, in order.
        size_t sharers = 0;
        for (size_t i = 0; i < m_groups.size(); ++i) {
            if (i % 64 == 0)
                m_sharersBefore[i / 64] = quint32(sharers);
            if (m_groups[i] != NoGroup) {
                m_sharesKey[i / 64] |= quint64(1) << (i % 64);
                m_groups[sharers++] = m_groups[i];
            }
        }
        m_groups.resize(sharers);
        m_groups.shrink_to_fit();
    }
}

template<typename T> std::vector<T> QVAbbreviationSearchTable<T>::adopt(QVAbbreviationSearchTable &&filled)
{
    // A late go of the last walk may still read the objects.
    settleWalk();
    std::vector<T> old = std::move(m_objects);
    clear();
    m_masks = std::move(filled.m_masks);
    m_entries = std::move(filled.m_entries);
    m_wideCounts = std::move(filled.m_wideCounts);
    m_objects = std::move(filled.m_objects);
    m_folded = std::move(filled.m_folded);
    m_key = std::move(filled.m_key);
    m_sharesKey = std::move(filled.m_sharesKey);
    m_sharersBefore = std::move(filled.m_sharersBefore);
    m_groups = std::move(filled.m_groups);
    m_groupStamps = std::move(filled.m_groupStamps);
    m_ownDuplicateHashes = std::move(filled.m_ownDuplicateHashes);
    m_parts = std::move(filled.m_parts);
    filled.clear();
    return old;
}

template<typename T> void QVAbbreviationSearchTable<T>::clear()
{
    settleWalk();
    m_walks.clear();
    m_masks.clear();
    m_entries.clear();
    m_wideCounts.clear();
    m_objects.clear();
    m_folded.clear();
    m_key = nullptr;
    m_groupStamps.clear();
    m_sharesKey.clear();
    m_sharersBefore.clear();
    m_groups.clear();
    m_ownDuplicateHashes.clear();
    m_parts.clear();
    m_kept.forget();
    CandidateBits().swap(m_kept.bits);
    m_filling.reset();
}

template<typename T> void QVAbbreviationSearchTable<T>::beginPart(quint64 key)
{
    m_parts.push_back(Part{key, Index(m_entries.size())});
}

template<typename T> qsizetype QVAbbreviationSearchTable<T>::partSize(quint64 key) const
{
    if (key == 0 || m_filling)
        return -1;
    for (size_t p = 0; p < m_parts.size(); ++p) {
        if (m_parts[p].key == key) {
            const size_t end = p + 1 < m_parts.size() ? m_parts[p + 1].first : m_entries.size();
            return qsizetype(end - m_parts[p].first);
        }
    }
    return -1;
}

template<typename T>
void QVAbbreviationSearchTable<T>::fillWithPart(const QVAbbreviationSearchTable &from, quint64 key, qsizetype offset,
                                                qsizetype count)
{
    const auto part = std::find_if(from.m_parts.begin(), from.m_parts.end(),
                                   [key](const Part &p) { return p.key == key; });
    if (key == 0 || part == from.m_parts.end() || offset < 0 || offset + count > from.partSize(key))
        throw std::out_of_range("no such part of the search table");
    const Index begin = part->first + Index(offset);
    const Index end = begin + Index(count);
    if (begin == end)
        return;
    // The entries, masks and objects as they are; the folded characters of
    // the run lie side by side in `from` (each candidate's after the last
    // one's, as every fill appends them), so they move as one block and the
    // entries point that much further.
    const size_t first = m_entries.size();
    m_entries.insert(m_entries.end(), from.m_entries.begin() + begin, from.m_entries.begin() + end);
    m_masks.insert(m_masks.end(), from.m_masks.begin() + begin, from.m_masks.begin() + end);
    // Each candidate is held once more, and its count lies beside it on the
    // heap: ask for it a little ahead.
    constexpr Index CountAhead = 16;
    for (Index k = begin; k < end; ++k) {
        if (k + CountAhead < end)
            QVAbbreviationSearchDetail::prefetchReferenceCount(from.m_objects[k + CountAhead]);
        m_objects.push_back(from.m_objects[k]);
    }
    Entry *entries = m_entries.data() + first;
    quint32 foldedFrom = NoForm, foldedTo = 0;
    for (size_t e = 0; e < size_t(count); ++e) {
        const Entry &entry = entries[e];
        if (entry.folded == NoForm)
            continue;
        if (foldedFrom == NoForm)
            foldedFrom = entry.folded;
        // The longest short form's characters (see readCandidate()).
        foldedTo = entry.folded + quint32(std::max(from.count(entry, 0), from.count(entry, 1)));
    }
    const quint32 foldedShift = quint32(m_folded.size()) - foldedFrom;
    if (foldedFrom != NoForm)
        m_folded.insert(m_folded.end(), from.m_folded.begin() + foldedFrom, from.m_folded.begin() + foldedTo);
    for (size_t e = 0; e < size_t(count); ++e) {
        Entry &entry = entries[e];
        if (entry.folded != NoForm)
            entry.folded += foldedShift;
        if (Q_UNLIKELY(entry.flags & WideCounts)) {
            const size_t wide = m_wideCounts.size();
            if (wide >= MaxWideCounts) {
                m_entries.resize(first);
                m_masks.resize(first);
                m_objects.resize(first);
                throw std::length_error("too many long names for a search table");
            }
            m_wideCounts.push_back(from.m_wideCounts[wideIndex(entry)]);
            for (int c = 0; c < LengthClasses; ++c)
                entry.counts[c] = quint8(wide >> (8 * c));
        }
        entry.flags &= quint8(~OwnDuplicateKey);
    }
    if (!m_key)
        return;
    // Then the duplicate keys, in order, as placeEntry() places them; each
    // key's slot lies anywhere in the key table, so it is asked for a few
    // candidates ahead.
    Filling &filling = *m_filling;
    filling.buildKeySlots();
    const size_t placed = m_entries.size();
    size_t slotCount = filling.firstWithKey.size();
    while (placed * 2 >= slotCount)
        slotCount *= 2;
    if (slotCount != filling.firstWithKey.size())
        growKeySlots(slotCount, Index(first));
    for (Index k = begin; k < end; ++k)
        filling.duplicateHashes.push_back(from.duplicateHashOf(k));
    m_groups.resize(placed, NoGroup);
    constexpr size_t SlotAhead = 8;
    for (size_t i = first; i < placed; ++i) {
        if (i + SlotAhead < placed)
            filling.prefetchSlot(filling.duplicateHashes[i + SlotAhead]);
        groupWithFirstOfKey(Index(i));
    }
}

template<typename T>
const typename QVAbbreviationSearchTable<T>::KeyHashes &
QVAbbreviationSearchTable<T>::habitKeyHashes(const QVAbbreviationSearchDetail::HabitTables &habits)
{
    const QVHabitTable *tables[3] = {habits.objectHabits, habits.abbreviationHabits, habits.lastAccess};
    const QVHabitTable none;
    m_habitKeys.all.reset();
    for (int t = 0; t < 3; ++t) {
        const QVHabitTable &table = tables[t] ? *tables[t] : none;
        if (!m_habitKeys.valid[t] || !table.isSharedWith(m_habitKeys.tables[t])) {
            m_habitKeys.tables[t] = table;
            m_habitKeys.hashes[t].reset();
            for (auto it = table.cbegin(); it != table.cend(); ++it)
                m_habitKeys.hashes[t].set(keyHash(it.key()) & 0xFFFF);
            m_habitKeys.valid[t] = true;
        }
        m_habitKeys.all |= m_habitKeys.hashes[t];
    }
    return m_habitKeys.all;
}

template<typename T>
std::optional<QList<T>> QVAbbreviationSearchTable<T>::search(const QString &abbreviation,
                                                             const QVAbbreviationSearchOptions<T> &options)
{
    using namespace QVAbbreviationSearchDetail;
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, true);
    const QVAbbreviationSearchSwitches switches
        = options.switches ? *options.switches : QVAbbreviationSearchSwitches::fromUserDefaults();
    const auto *characters = reinterpret_cast<const char16_t *>(prepared.characters.utf16());
    const qsizetype m = prepared.characters.size();
    const int lengthClass = QVAbbreviationSearchTable::lengthClass(m);
    // The short forms are folded as an abbreviation without diacritics compares.
    const bool shortForms = prepared.scoreOptions & QVAbbreviationMatchFoldsDiacritics;
    const bool usesPriority = options.priorityFilter && switches.usePriorityFilter;
    const HabitTables habits(switches, options);
    const KeyHashes *habitKeys = habits.used() && m_key ? &habitKeyHashes(habits) : nullptr;

    Ranking<Index> ranking(prepared, options.maxCount);
    const quint64 *masks = m_masks.data();
    const Entry *entries = m_entries.data();
    quint64 breakConditionCounter = 0;
    auto breaks = [&options, &breakConditionCounter] {
        if (!options.breakCondition)
            return false;
        if (breakConditionCounter <= options.testBreakConditionEach) {
            ++breakConditionCounter;
            return false;
        }
        breakConditionCounter = 0;
        return options.breakCondition();
    };
    // The candidates walked lie apart in the table: ask for the mask and
    // entry of the one WalkAhead places on, and for the folded characters of
    // the one half as far, whose entry has arrived by then.
    const quint8 *folded = m_folded.data();
    auto prefetchAhead = [masks, entries, folded](const Index *at, const Index *end) {
        if (end - at > WalkAhead) {
            const Index far = at[WalkAhead];
            __builtin_prefetch(masks + far);
            __builtin_prefetch(entries + far);
            __builtin_prefetch(reinterpret_cast<const char *>(entries + far + 1) - 1);
        }
        if (end - at > WalkAhead / 2) {
            // An entry without a short form points nowhere; a prefetch never faults.
            __builtin_prefetch(folded + entries[at[WalkAhead / 2]].folded);
        }
    };
    // Whether the candidate, whose mask holds the abbreviation's, is to be
    // kept: it matches (and is ranked), or it contains the abbreviation in
    // order within the most characters it compares for any length.
    auto examine = [&](Index i) {
        const Entry &entry = entries[i];
        const float score = scoreOf(i, entry, characters, m, lengthClass, shortForms, prepared.scoreOptions);
        if (score == 0.0f) {
            // Kept for a longer abbreviation all the same when a longer one
            // compares more of its characters and they hold this one.
            const qsizetype most = widest(entry);
            return count(entry, lengthClass) < most
                && contains(i, entry, characters, m, most, shortForms, prepared.scoreOptions);
        }
        const float rating = usesPriority ? entry.rating : 1.0f;
        if (habitKeys && habitKeys->test(entry.keyHash & 0xFFFF))
            ranking.add(i, habits.weight(m_key(m_objects[i]), score, rating));
        else
            ranking.add(i, QVAbbreviationRelevance(0, 0, -1, score, rating));
        return true;
    };

    // A large walk is scored in chunks side by side (see scoreChunk()): each
    // chunk notes its matches with their weights (or, where the habit tables
    // may know the candidate, their scores) and the candidates it keeps, and
    // this thread then ranks the matches chunk by chunk and gathers the kept
    // candidates in the walk's order, as a walk on this thread alone would.
    // The walk's candidates are in the Walk (its `candidates`, or every
    // candidate).
    const size_t tableSize = m_masks.size();
    // A chunk notes its matches' places in 31 bits.
    const bool mayUseThreads = options.threads && tableSize <= QVAbbreviationSearchDetail::ChunkMatch::MaxPosition + 1;
    auto parallel = [&](size_t count) { return mayUseThreads && options.threads->pays(qsizetype(count)); };
    const size_t words = wordCount(tableSize);
    // Kept out of line, so that the walk on this thread compiles as it would
    // alone. The kept candidates go to `kept`, made a set over the table,
    // and their number to `keptCount`.
    auto walkInParallel = [&](const std::shared_ptr<Walk> &held, CandidateBits &kept,
                              size_t &keptCount) __attribute__((noinline)) {
        Walk &walk = *held;
        walk.characters = prepared.characters;
        walk.m = m;
        walk.mask = prepared.mask;
        walk.scoreOptions = prepared.scoreOptions;
        walk.lengthClass = lengthClass;
        walk.shortForms = shortForms;
        walk.usesPriority = usesPriority;
        walk.maxCount = options.maxCount;
        walk.lowestOverflowBand = prepared.lowestOverflowBand;
        walk.readsHabits = habitKeys != nullptr;
        if (habitKeys)
            walk.habitKeys = *habitKeys;
        walk.count = tableSize;
        // Chunks of about the pool's chunk of candidates each: of the table's
        // words in step, or of the set's words up to that many candidates.
        const size_t chunkCandidates = size_t(options.threads->chunkCandidates());
        walk.chunkWords.clear();
        walk.chunkWords.push_back(0);
        if (walk.everyCandidate) {
            const size_t step = std::max<size_t>(1, chunkCandidates / 64);
            for (size_t w = step; w < words; w += step)
                walk.chunkWords.push_back(w);
        } else {
            size_t inChunk = 0;
            for (size_t w = 0; w + 1 < words; ++w) {
                inChunk += size_t(std::popcount(walk.candidates[w]));
                if (inChunk >= chunkCandidates) {
                    walk.chunkWords.push_back(w + 1);
                    inChunk = 0;
                }
            }
        }
        walk.chunkWords.push_back(words);
        const size_t chunkCount = walk.chunkWords.size() - 1;
        for (std::vector<Chunk> &chunks : walk.chunks) {
            if (chunks.size() < chunkCount)
                chunks.resize(chunkCount);
        }
        std::function<bool()> stop;
        if (options.breakCondition)
            stop = options.breakCondition;
        if (!options.threads->runRedoable(
                chunkCount, [this, held](size_t c, int go) { scoreChunk(*held, c, go); }, walk.counted, stop))
            return false;
        kept.resize(words);
        keptCount = 0;
        for (size_t c = 0; c < chunkCount; ++c) {
            const Chunk &chunk = walk.chunks[walk.counted[c]][c];
            for (const ChunkMatch &match : chunk.matches) {
                const Index i = Index(match.position);
                if (match.finishesOnCaller)
                    ranking.add(
                        i, habits.weight(m_key(m_objects[i]), match.value, usesPriority ? entries[i].rating : 1.0f));
                else
                    ranking.add(i, match.value);
            }
            quint64 *to = kept.data() + walk.chunkWords[c];
            for (size_t w = 0; w < chunk.kept.size(); ++w) {
                to[w] = chunk.kept[w];
                keptCount += size_t(std::popcount(chunk.kept[w]));
            }
        }
        return true;
    };
    // Walks the set of candidates on this thread, keeping in it those that
    // examine() keeps; the kept ones are counted in `keptCount`.
    auto walkHere = [&](CandidateBits &set, size_t &keptCount, bool masksPass) {
        quint64 *bits = set.data();
        keptCount = 0;
        return walkBits<true>(bits, 0, words, [&](const Index *at, const Index *end) {
            prefetchAhead(at, end);
            const Index i = *at;
            if ((masksPass || (masks[i] & prepared.mask) == prepared.mask) && examine(i)) {
                bits[i / 64] |= quint64(1) << (i % 64);
                ++keptCount;
            }
            return !breaks();
        });
    };

    // An abbreviation that extends the last one at its end, compared with
    // the same folding, can only match candidates that contain that one in
    // order within the most characters they compare for any length: those
    // the last search kept, whatever lengths the two have. Until this search
    // has walked them all, none are kept.
    const bool narrowed = m_kept.extend(prepared) && m_kept.bits.size() == words;
    CandidateBits set = std::move(m_kept.bits);
    const size_t setCount = narrowed ? m_kept.count : 0;
    m_kept.forget();
    size_t keptCount = 0;
    if (narrowed && parallel(setCount)) {
        // The kept candidates are walked from the Walk, and those this walk
        // keeps gathered in the room of the last walk's set.
        const std::shared_ptr<Walk> held = takeWalk(options.threads);
        Walk &walk = *held;
        walk.candidates.swap(set);
        walk.everyCandidate = false;
        walk.masksPass = false;
        if (!walkInParallel(held, set, keptCount))
            return std::nullopt;
    } else if (narrowed) {
        // The matches stay in the set, which keeps its room for the searches
        // that follow.
        if (!walkHere(set, keptCount, false))
            return std::nullopt;
    } else {
        const Index candidates = Index(tableSize);
        if (mayUseThreads && options.threads->pays(qsizetype(candidates) / EveryCandidateInChunksFraction)) {
            // So many candidates that even a rare first letter passes
            // enough of them: the chunks test the masks too.
            const std::shared_ptr<Walk> held = takeWalk(options.threads);
            Walk &walk = *held;
            walk.everyCandidate = true;
            walk.masksPass = false;
            if (!walkInParallel(held, set, keptCount))
                return std::nullopt;
        } else {
            // First the candidates whose masks hold the abbreviation's, about
            // half of them for a first letter, gathered without a branch that
            // would guess wrong half the time; then those are scored.
            set.assign(words, 0);
            size_t passed = 0;
            for (size_t w = 0; w < words; ++w) {
                const Index first = Index(w * 64);
                const Index last = Index(std::min(tableSize, size_t(first) + 64));
                quint64 bits = 0;
                for (Index i = first; i < last; ++i)
                    bits |= quint64((masks[i] & prepared.mask) == prepared.mask) << (i - first);
                set[w] = bits;
                passed += size_t(std::popcount(bits));
            }
            if (parallel(passed)) {
                const std::shared_ptr<Walk> held = takeWalk(options.threads);
                Walk &walk = *held;
                // The set moves to the Walk, which the threads may hold.
                walk.candidates.swap(set);
                walk.everyCandidate = false;
                walk.masksPass = true;
                if (!walkInParallel(held, set, keptCount))
                    return std::nullopt;
            } else if (!walkHere(set, keptCount, true)) {
                return std::nullopt;
            }
        }
    }
    m_kept.abbreviation = prepared.characters;
    m_kept.scoreOptions = prepared.scoreOptions;
    m_kept.bits = std::move(set);
    m_kept.count = keptCount;
    m_kept.valid = true;
    QList<Index> ranked = ranking.results();
    if (++m_stamp == 0) {
        std::fill(m_groupStamps.begin(), m_groupStamps.end(), 0);
        m_stamp = 1;
    }
    const bool sharedKeys = !m_groups.empty();
    // Whether the object at i is the first listed of its key.
    auto firstOfKey = [&](Index i) {
        if (sharedKeys && (m_sharesKey[i / 64] >> (i % 64)) & 1) {
            quint32 &stamp = m_groupStamps[size_t(groupOf(i))];
            if (stamp == m_stamp)
                return false;
            stamp = m_stamp;
        }
        return true;
    };
    // Each object listed is counted once more, and its count lies beside it
    // on the heap, in no order: ask for the handle a little ahead, and for
    // the count behind it half as far.
    constexpr qsizetype CountAhead = 8;
    auto prefetchObject = [this](const Index *at, const Index *end) __attribute__((always_inline)) {
        if (end - at > 2 * CountAhead)
            __builtin_prefetch(&m_objects[at[2 * CountAhead]]);
        if (end - at > CountAhead)
            QVAbbreviationSearchDetail::prefetchReferenceCount(m_objects[at[CountAhead]]);
    };
    QList<T> result;
    if (options.threads && options.threads->pays(ranked.size() * 2)) {
        // Waiting for the counts of a long list is shared out too (a copy
        // waits about half as long as a score): the objects to list are
        // picked here, and copied side by side. The copies go straight into
        // the result, so a chunk cannot be done twice: this waits for the
        // thread of each (copying into lists of each go's own and moving
        // them into the result took twice as long).
        Index *indices = ranked.data();
        qsizetype listed = 0;
        for (qsizetype r = 0; r < ranked.size(); ++r) {
            if (firstOfKey(indices[r]))
                indices[listed++] = indices[r];
        }
        result.resize(listed);
        T *places = result.data();
        const qsizetype perChunk = std::max<qsizetype>(1, options.threads->chunkCandidates() / 2);
        const size_t chunkCount = size_t((listed + perChunk - 1) / perChunk);
        options.threads->run(chunkCount, [&](size_t c) {
            const qsizetype from = qsizetype(c) * perChunk;
            const qsizetype to = std::min(listed, from + perChunk);
            for (qsizetype r = from; r < to; ++r) {
                prefetchObject(indices + r, indices + to);
                places[r] = m_objects[indices[r]];
            }
        });
        return result;
    }
    result.reserve(ranked.size());
    const Index *indices = ranked.constData();
    const qsizetype count = ranked.size();
    for (qsizetype r = 0; r < count; ++r) {
        prefetchObject(indices + r, indices + count);
        const Index i = indices[r];
        if (firstOfKey(i))
            result.append(m_objects[i]);
    }
    return result;
}

template<typename T> void QVAbbreviationSearchTable<T>::scoreChunk(Walk &walk, size_t c, int go) const
{
    using namespace QVAbbreviationSearchDetail;
    Chunk &chunk = walk.chunks[go][c];
    const size_t fromWord = walk.chunkWords[c];
    const size_t toWord = walk.chunkWords[c + 1];
    chunk.matches.clear();
    chunk.kept.assign(toWord - fromWord, 0);
    chunk.bound.reset(walk.maxCount, walk.lowestOverflowBand);
    const quint64 *masks = m_masks.data();
    const Entry *entries = m_entries.data();
    const quint8 *folded = m_folded.data();
    const auto *characters = reinterpret_cast<const char16_t *>(walk.characters.utf16());
    const qsizetype m = walk.m;
    const int lengthClass = walk.lengthClass;
    quint64 *kept = chunk.kept.data();
    // Whether candidate i, whose mask holds the abbreviation's, is kept, and
    // its match noted.
    auto examine = [&](Index i) __attribute__((always_inline)) {
        const Entry &entry = entries[i];
        const float score = scoreOf(i, entry, characters, m, lengthClass, walk.shortForms, walk.scoreOptions);
        if (score == 0.0f) {
            const qsizetype most = widest(entry);
            if (!(count(entry, lengthClass) < most
                  && contains(i, entry, characters, m, most, walk.shortForms, walk.scoreOptions)))
                return;
        } else if (walk.readsHabits && walk.habitKeys.test(entry.keyHash & 0xFFFF)) {
            chunk.matches.push_back(ChunkMatch{i, score, true});
        } else {
            const float weight = QVAbbreviationRelevance(0, 0, -1, score, walk.usesPriority ? entry.rating : 1.0f);
            if (!chunk.bound.drops(weight))
                chunk.matches.push_back(ChunkMatch{i, weight, false});
        }
        kept[i / 64 - fromWord] |= quint64(1) << (i % 64);
    };
    if (walk.everyCandidate) {
        // In order: the processor fetches the masks and entries ahead by
        // itself; the folded characters of a passing one are asked for.
        constexpr Index FoldedAhead = 8;
        const Index from = Index(fromWord * 64);
        const Index to = Index(std::min(walk.count, toWord * 64));
        for (Index i = from; i < to; ++i) {
            if (i + FoldedAhead < to)
                __builtin_prefetch(folded + entries[i + FoldedAhead].folded);
            if ((masks[i] & walk.mask) == walk.mask)
                examine(i);
        }
        return;
    }
    // The candidates walked lie apart in the table: ask for the mask and
    // entry of the one WalkAhead places on, and for the folded characters of
    // the one half as far, whose entry has arrived by then.
    walkBits<false>(walk.candidates.data(), fromWord, toWord, [&](const Index *at, const Index *end) {
        if (end - at > WalkAhead) {
            const Index far = at[WalkAhead];
            __builtin_prefetch(masks + far);
            __builtin_prefetch(entries + far);
            __builtin_prefetch(reinterpret_cast<const char *>(entries + far + 1) - 1);
        }
        if (end - at > WalkAhead / 2)
            __builtin_prefetch(folded + entries[at[WalkAhead / 2]].folded);
        const Index i = *at;
        if (walk.masksPass || (masks[i] & walk.mask) == walk.mask)
            examine(i);
        return true;
    });
}

template<typename T>
std::shared_ptr<typename QVAbbreviationSearchTable<T>::Walk> QVAbbreviationSearchTable<T>::takeWalk(QVSearchThreads *threads)
{
    m_walkThreads = threads;
    for (const std::shared_ptr<Walk> &walk : m_walks) {
        if (walk.use_count() == 1) {
            // What the threads wrote into it before they let go is seen here.
            std::atomic_thread_fence(std::memory_order_acquire);
            return walk;
        }
    }
    // All are held: the oldest is left to the threads that hold it.
    if (m_walks.size() == KeptWalks)
        m_walks.erase(m_walks.begin());
    return m_walks.emplace_back(std::make_shared<Walk>());
}

} // namespace zinnor
