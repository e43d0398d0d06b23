// The match score
// ===============
//
// A user types a few letters of a name, "saf" for "Safari", "ss" for "System
// Settings", "fi" for "HTMLFile", and expects the thing they mean at the top.
// What they type is rarely a prefix: it is mostly the first letters of words,
// sometimes a run of letters from the start of one word. The score rewards
// exactly that and punishes scattered letters in the middle of words.
//
// What it computes. The item's characters are folded (lower case; with the
// diacritics option also to base characters) and cut into words: a word starts
// at the first character, at a letter after a non-letter, a digit after a
// non-digit, an upper-case letter after a non-upper-case one, after a space,
// and at the last capital of a capital run that is followed by lower case (the
// 'F' of "HTMLFile"). Each position knows how far it lies into its word.
//
// Every abbreviation character is then given one position, left to right and
// within the window where a complete match is still possible (between its
// earliest greedy position from the left and its latest from the right). Each
// candidate position is rated by a run: how many of the following
// abbreviation characters continue at the following item positions without
// crossing a word start. Its weight is the run length plus a bonus: the full
// word-start bonus at a word start; inside a word, a bonus that shrinks with
// the distance into the word, given only when the start of that word is itself
// part of an earlier run (the user typed the word's start, then skipped ahead
// in it). The best weight wins; on a tie the leftmost position does. Runs are
// kept, so characters later in a run take its weight without recomputing it.
//
// The weights W of the chosen positions are summed and divided by the best sum
// possible, D: for a whole abbreviation that is one run at a word start, every
// character weighs m + bonus, so D = (m + bonus) * m. Abbreviations shorter than
// three characters (and the last character of any abbreviation) do not form
// runs; for them every character can weigh at most 1 + bonus, and
// D = (1 + bonus) * m. A small term 1/S, S growing with how far right the
// characters lie, separates otherwise equal matches by position, and a last
// term of less than 1/10000 prefers shorter items among equals. A whole
// abbreviation that is one run at the start of the item therefore scores
// 1 - (1 - m/n)/10000.
//
// Limits. The choice is greedy per character, not an optimum over all
// alignments; it is cheap and, for how people abbreviate, right. Only the
// first 64 abbreviation characters and 1024 item characters count. Characters
// from 1280 up are compared as they are: neither folded nor treated as upper
// case. The floating-point steps below are fixed: the ranking of equal-looking
// matches depends on them, so they must not be "simplified".
//
// Cost. All working state sits in fixed arrays on the stack; nothing is
// allocated. A candidate whose characters do not contain the abbreviation in
// order is rejected after one folding pass that stores nothing. For a match,
// the latest positions are found from the right first, and the folding and
// word positions stop where no chosen position can lie beyond. One table
// look-up gives a character's folded form and classes. A single character,
// the commonest search of all (every first keystroke), takes one forward scan
// to its deciding occurrence, eight 8-bit characters at a time, and a table
// gives its score. The tests hold this
// against a plain one-pass transcription over many generated inputs.
//
// The short form. A search table keeps an item of at most 64 characters that
// all fold below 256 as its folded bytes and a bit per word start, made once
// when the item is indexed. Its score then reads no table per character and
// tests no word rule: each abbreviation character's positions are found
// sixteen bytes at a time as one 64-bit set, and the passes become bit scans
// over those sets. It makes the same choices, shares the tables and the final
// arithmetic, and the tests hold it bit for bit against the score of the
// item's characters.

#include "QVAbbreviationMatchScore.h"

#include "QVSearchCharacters.h"

#include <QSysInfo>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zinnor {

namespace {

// ---- Tunables ---------------------------------------------------------------
// Bonus of a position at a word start; also sets D, so that one run at a word
// start weighs exactly 1.
constexpr int WordStartBonus = 8;
// Bonus inside a word whose start belongs to a run: max(WordInnerBonusBase - p,
// 1) - 1 at distance p into the word.
constexpr int WordInnerBonusBase = 9;
// Abbreviations shorter than this do not form runs.
constexpr qsizetype RunningAbbreviationLength = 3;
// The shorter-item preference: (1 - m/n) / ItemLengthPenaltyDivisor.
constexpr double ItemLengthPenaltyDivisor = 10000.0;
// The characters looked at.
constexpr qsizetype MaxAbbreviationLength = 64;
constexpr qsizetype MaxItemLength = QVScoredSearchCharacterCount; // 1024; names are precomposed no further
// -----------------------------------------------------------------------------

// What the passes need to know of an item character, in one table entry per
// code point below QVSearchFoldingTableSize: its folded form in the low 16 bits
// and the classes of the raw character above. Code points from there up fold
// to themselves and are letters that are not upper case.
enum CharacterClass : quint32 {
    Letter = 1 << 16,
    Digit = 1 << 17,
    Upper = 1 << 18, // differs from its lower-case form
    Space = 1 << 19, // the raw character is U+0020
    FoldsToSpace = 1 << 20, // the folded character is U+0020
};
constexpr quint32 FoldedMask = 0xFFFF;
constexpr quint32 UnfoldedEntryClasses = Letter;

// The 8-bit characters that fold to one character, for scanning 8-bit items
// eight characters at a time: the ASCII ones (at most two, a letter and its
// capital), repeated in every byte, and whether any from 128 up folds to it.
struct EightBitSources
{
    quint64 asciiPatterns[2] = {0, 0};
    bool fromHighHalf = false;
    // False when more ASCII characters fold to it than the patterns hold.
    bool scannable = true;
};

// The final score of a single character (see finalScore()), which depends on
// whether it lies at a word start, its position and the item's length only:
// the weight term by word start and position + 1, the length term by length.
struct OneCharacterScores
{
    float normalized[2][MaxItemLength + 1];
    double lengthTerm[MaxItemLength + 1];
};

// The divisions of the final score of a short form, done once: the
// reciprocal of the spread, and the length term by abbreviation and item
// length, for the small values nearly every score has.
constexpr qint64 TabledSpreads = 256;
constexpr qsizetype TabledAbbreviationLength = 8;
struct ShortFormTerms
{
    double inverseSpread[TabledSpreads];
    double lengthTerm[TabledAbbreviationLength + 1][QVShortItemFormLength + 1];
};

// One table for each value of the diacritics option.
struct ScoreTables
{
    quint32 entry[2][QVSearchFoldingTableSize];
    EightBitSources eightBitSources[2][256];
    OneCharacterScores oneCharacter;
    ShortFormTerms shortForm;
};

ScoreTables scoreTables;

void buildOneCharacterScores(OneCharacterScores &scores);
inline double lengthTerm(qsizetype m, qsizetype n);

void buildScoreTables()
{
    {
        const char16_t *lowerCase = QVLowerCaseTable();
        const char16_t *base = QVBaseCharacterTable();
        for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c) {
            const char16_t lower = lowerCase[c];
            quint32 classes = 0;
            if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 192)
                classes |= Letter;
            if (c >= u'0' && c <= u'9')
                classes |= Digit;
            if (lower != c)
                classes |= Upper;
            if (c == u' ')
                classes |= Space;
            const char16_t folded[2] = {lower, lower < QVSearchFoldingTableSize ? base[lower] : lower};
            for (int option = 0; option < 2; ++option)
                scoreTables.entry[option][c] = folded[option] | classes | (folded[option] == u' ' ? FoldsToSpace : 0u);
        }
    }
    for (int option = 0; option < 2; ++option) {
        int asciiCount[256] = {};
        for (int c = 0; c < 256; ++c) {
            const quint32 folded = scoreTables.entry[option][c] & 0xFFFF;
            if (folded >= 256)
                continue;
            EightBitSources &sources = scoreTables.eightBitSources[option][folded];
            if (c >= 128) {
                sources.fromHighHalf = true;
            } else {
                // A letter and its capital; with one source both patterns
                // hold it.
                const quint64 pattern = quint64(c) * 0x0101010101010101ull;
                const int count = asciiCount[folded]++;
                if (count == 0)
                    sources.asciiPatterns[0] = sources.asciiPatterns[1] = pattern;
                else if (count == 1)
                    sources.asciiPatterns[1] = pattern;
                else
                    sources.scannable = false;
            }
        }
    }
    buildOneCharacterScores(scoreTables.oneCharacter);
    ShortFormTerms &terms = scoreTables.shortForm;
    terms.inverseSpread[0] = 0.0;
    for (qint64 spread = 1; spread < TabledSpreads; ++spread)
        terms.inverseSpread[spread] = 1.0 / double(spread);
    for (qsizetype m = 1; m <= TabledAbbreviationLength; ++m) {
        terms.lengthTerm[m][0] = 0.0;
        for (qsizetype n = 1; n <= QVShortItemFormLength; ++n)
            terms.lengthTerm[m][n] = lengthTerm(m, n);
    }
}

// The tables are built on first use, by whichever thread scores first.
const ScoreTables &tables()
{
    static const bool built = (buildScoreTables(), true);
    (void)built;
    return scoreTables;
}

template<typename Unit> inline quint32 entryOf(const quint32 *table, Unit c)
{
    return c < QVSearchFoldingTableSize ? table[c] : (quint32(c) | UnfoldedEntryClasses);
}

// The item's characters as the passes read them: folded and classified
// through the table on every read, which costs less than storing them.
template<typename Unit> struct ItemCharacters
{
    const Unit *units;
    qsizetype n;
    const quint32 *table;

    quint32 entry(qsizetype i) const { return entryOf(table, units[i]); }
    char16_t folded(qsizetype i) const { return char16_t(entry(i) & FoldedMask); }

    // Rules of a word start that look at a character and the one before it: a
    // class the previous character lacks (a letter after a non-letter, a digit
    // after a non-digit, an upper-case letter after a non-upper-case
    // character), or a non-space after a folded space.
    static bool startsWordByClass(quint32 current, quint32 previous)
    {
        return ((current & ~previous & (Letter | Digit | Upper)) | (current & Space ? 0 : previous & FoldsToSpace))
            != 0;
    }

    // The last capital of a capital run starts the word when a lower-case
    // letter follows it that does not start a word itself (the 'F' of
    // "HTMLFile"). An entry of 0 stands for no next character.
    static bool startsWordBeforeLowerCase(quint32 current, quint32 next)
    {
        return (next & (Letter | Upper)) == Letter && (current & Upper) != 0 && !startsWordByClass(next, current);
    }

    bool isWordStart(qsizetype i) const
    {
        if (i == 0)
            return true;
        const quint32 current = entry(i);
        return startsWordByClass(current, entry(i - 1))
            || (i + 1 < n && startsWordBeforeLowerCase(current, entry(i + 1)));
    }

    // How far i lies into its word, or WordInnerBonusBase - 1 when at least that
    // far: from there on the distance earns no bonus.
    int wordPosition(qsizetype i) const
    {
        quint32 next = i + 1 < n ? entry(i + 1) : 0;
        quint32 current = entry(i);
        for (int p = 0; p < WordInnerBonusBase - 1; ++p, --i) {
            if (i == 0)
                return p;
            const quint32 previous = entry(i - 1);
            if (startsWordByClass(current, previous) || startsWordBeforeLowerCase(current, next))
                return p;
            next = current;
            current = previous;
        }
        return WordInnerBonusBase - 1;
    }
};

struct State
{
    quint8 runLength[MaxItemLength];
    quint8 runWeight[MaxItemLength];
    qint16 earliest[MaxAbbreviationLength];
    qint16 latest[MaxAbbreviationLength];
};
static_assert(MaxAbbreviationLength + WordStartBonus <= 255, "run weights are kept in bytes");

// Pass 1: the earliest position of each abbreviation character, matching
// greedily from the left; false when the abbreviation does not occur in order.
// Most candidates that pass the mask prefilter end here, so that its scan is
// the hottest loop of a search for a rare abbreviation: the character looked
// for stays in a register (two loads, a compare and a branch per item
// character), and the function starts a 64-byte block of its own, which the
// short scan then never leaves. Placed wherever the linker happened to put
// it, a scan that straddled two blocks cost up to a tenth more time.
template<typename Unit>
[[gnu::noinline, gnu::aligned(64)]] bool findEarliestPositions(const ItemCharacters<Unit> &item,
                                                               const char16_t *abbreviation, qsizetype m, State &state)
{
    qsizetype matched = 0;
    char16_t wanted = abbreviation[0];
    for (qsizetype i = 0; i < item.n; ++i) {
        if (item.folded(i) == wanted) {
            state.earliest[matched] = qint16(i);
            if (++matched == m)
                return true;
            wanted = abbreviation[matched];
        }
    }
    return false;
}

// Pass 2: the latest position of each abbreviation character, matching
// greedily from the right.
template<typename Unit>
void findLatestPositions(const ItemCharacters<Unit> &item, const char16_t *abbreviation, qsizetype m, State &state)
{
    for (qsizetype j = item.n - 1, k = m - 1; j >= 0; --j) {
        if (abbreviation[k] == item.folded(j)) {
            state.latest[k] = qint16(j);
            if (--k < 0)
                break;
        }
    }
}

// The score of chosen positions whose weights sum to weightSum and whose
// distances from the ideal positions sum to spread - 1: the weight term less
// the length term. The precision of every step is part of the ranking.
inline float weightTerm(qint64 weightSum, qint64 spread, qsizetype m)
{
    const qint64 bestSum = m < RunningAbbreviationLength ? (1 + WordStartBonus) * m : (m + WordStartBonus) * m;
    const float matched = float(1.0 / double(spread) + double(weightSum - 1));
    return matched / float(bestSum);
}
inline double lengthTerm(qsizetype m, qsizetype n)
{
    const float coverage = float(m) / float(n);
    return (1.0 - double(coverage)) / ItemLengthPenaltyDivisor;
}
inline float finalScore(float weightTerm, double lengthTerm)
{
    return float(double(weightTerm) - lengthTerm);
}
inline float finalScore(qint64 weightSum, qint64 spread, qsizetype m, qsizetype n)
{
    return finalScore(weightTerm(weightSum, spread, m), lengthTerm(m, n));
}

void buildOneCharacterScores(OneCharacterScores &scores)
{
    scores.lengthTerm[0] = 0.0;
    for (qsizetype i = 1; i <= MaxItemLength; ++i) {
        scores.normalized[0][i] = weightTerm(1, i, 1);
        scores.normalized[1][i] = weightTerm(1 + WordStartBonus, i, 1);
        scores.lengthTerm[i] = lengthTerm(1, i);
    }
    scores.normalized[0][0] = scores.normalized[1][0] = 0.0f;
}

// Pass 3: choose a position for every abbreviation character and compute the
// score. No position beyond the latest one of the last abbreviation character
// is ever chosen or joined to a run.
template<typename Unit>
float chooseAndScore(const ItemCharacters<Unit> &item, const char16_t *abbreviation, qsizetype m, State &state)
{
    memset(state.runLength, 0, size_t(state.latest[m - 1] + 1));
    qsizetype lowerBound = 0;
    qint64 weightSum = 0;
    qint64 spread = 1;
    for (qsizetype k = 0; k < m; ++k) {
        const char16_t wanted = abbreviation[k];
        const bool shortSearch = k == m - 1 || m < RunningAbbreviationLength;
        qsizetype chosen = -1;
        int chosenWeight = -1;
        const qsizetype last = state.latest[k];
        for (qsizetype j = std::max<qsizetype>(state.earliest[k], lowerBound); j <= last;) {
            if (item.folded(j) != wanted) {
                ++j;
                continue;
            }
            int weight;
            qsizetype next;
            if (state.runLength[j] == 0) {
                qsizetype run = 1;
                if (!shortSearch) {
                    while (k + run < m && abbreviation[k + run] == item.folded(j + run) && !item.isWordStart(j + run))
                        ++run;
                }
                const int p = item.wordPosition(j);
                int bonus = 0;
                if (p == 0)
                    bonus = WordStartBonus;
                else if (state.runLength[j - p] != 0)
                    bonus = std::max(WordInnerBonusBase - p, 1) - 1;
                weight = int(run) + bonus;
                memset(state.runLength + j, int(run), size_t(run));
                memset(state.runWeight + j, weight, size_t(run));
                next = j + run;
            } else {
                weight = state.runWeight[j];
                next = j + 1;
            }
            if (weight > chosenWeight) {
                chosen = j;
                chosenWeight = weight;
            }
            j = next;
        }
        weightSum += chosenWeight;
        spread += chosen - k;
        lowerBound = chosen + 1;
    }

    return finalScore(weightSum, spread, m, item.n);
}

// A single character needs no runs: its weight is 1 plus the word-start bonus
// at a word start, and 1 elsewhere (an inner bonus needs the word's start to be
// an occurrence too, and that occurrence outweighs it). So the first
// occurrence at a word start wins, and without one the first occurrence; one
// forward scan that stops at the first word start finds it.
//
// The score then depends on that position and the item's length alone, and
// comes from a table. 8-bit items are scanned eight characters at a time for
// the characters that can fold to the wanted one; each found is checked
// through the table as the plain scan would.
inline float oneCharacterScore(bool atWordStart, qsizetype position, qsizetype n)
{
    const OneCharacterScores &scores = scoreTables.oneCharacter;
    return finalScore(scores.normalized[atWordStart][position + 1], scores.lengthTerm[n]);
}

template<typename Unit> float scoreOfOneCharacter(const ItemCharacters<Unit> &item, char16_t wanted, unsigned option)
{
    qsizetype first = -1;
    // Looks at one occurrence; true when it decides the score.
    auto occurrence = [&item, &first](qsizetype i) {
        if (item.isWordStart(i))
            return true;
        if (first < 0)
            first = i;
        return false;
    };
    qsizetype i = 0;
    if constexpr (sizeof(Unit) == 1) {
        const EightBitSources *sources = wanted < 256 ? &scoreTables.eightBitSources[option][wanted] : nullptr;
        if (sources && !sources->scannable)
            sources = nullptr;
        constexpr quint64 Low7 = 0x7F7F7F7F7F7F7F7Full;
        constexpr quint64 High = ~Low7;
        // 0x80 in exactly the bytes of x that are 0.
        auto zeroBytes = [](quint64 x) { return ~(((x & Low7) + Low7) | x | Low7); };
        const quint64 highHalf = sources && sources->fromHighHalf ? High : 0;
        for (; sources && i + 8 <= item.n; i += 8) {
            quint64 word;
            memcpy(&word, item.units + i, 8);
            // Little-endian order: the lowest byte is the first character.
            if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian)
                word = __builtin_bswap64(word);
            quint64 hits = zeroBytes(word ^ sources->asciiPatterns[0]) | zeroBytes(word ^ sources->asciiPatterns[1])
                | (word & highHalf);
            while (hits) {
                const qsizetype j = i + (__builtin_ctzll(hits) >> 3);
                hits &= hits - 1;
                if (item.folded(j) == wanted && occurrence(j))
                    return oneCharacterScore(true, j, item.n);
            }
        }
    }
    for (; i < item.n; ++i) {
        if (item.folded(i) == wanted && occurrence(i))
            return oneCharacterScore(true, i, item.n);
    }
    return first < 0 ? 0.0f : oneCharacterScore(false, first, item.n);
}

template<typename Unit>
float score(const char16_t *abbreviation, qsizetype m, const Unit *units, qsizetype n, unsigned options)
{
    const unsigned option = (options & QVAbbreviationMatchFoldsDiacritics) ? 1 : 0;
    const ItemCharacters<Unit> item{units, n, tables().entry[option]};
    if (m == 1)
        return scoreOfOneCharacter(item, abbreviation[0], option);
    State state;
    if (!findEarliestPositions(item, abbreviation, m, state))
        return 0.0f;
    findLatestPositions(item, abbreviation, m, state);
    return chooseAndScore(item, abbreviation, m, state);
}

// ---- The short form ----------------------------------------------------------
//
// An item of at most 64 characters whose folded characters all fit in a byte
// is kept by the search table as those bytes and a bit per word start. The
// score of such a form works on 64-bit sets of positions: one set per
// abbreviation character, of the positions where it occurs, found sixteen
// bytes at a time; the passes above then become bit scans, and the word
// position of j is its distance from the highest word start at or below j.
// It chooses exactly what chooseAndScore chooses and shares the final
// arithmetic, so the two agree bit for bit.

static_assert(QVShortItemFormLength == 64, "the positions of a short form are the bits of one quint64");

// The bonus of a new run by its position p in its word (see chooseAndScore),
// given that the word's start is part of a run.
constexpr std::array<quint8, WordInnerBonusBase> positionBonus = [] {
    std::array<quint8, WordInnerBonusBase> bonus{};
    bonus[0] = WordStartBonus;
    for (int p = 1; p < WordInnerBonusBase; ++p)
        bonus[p] = quint8(std::max(WordInnerBonusBase - p, 1) - 1);
    return bonus;
}();

template<typename Unit>
bool shortItemForm(const Unit *units, qsizetype n, unsigned options, quint8 *folded, quint64 *wordStarts)
{
    const unsigned option = (options & QVAbbreviationMatchFoldsDiacritics) ? 1 : 0;
    const ItemCharacters<Unit> item{units, n, tables().entry[option]};
    char16_t allFolded = 0;
    quint64 starts = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = item.folded(i);
        allFolded |= c;
        folded[i] = quint8(c);
        starts |= quint64(item.isWordStart(i)) << i;
    }
    *wordStarts = starts;
    return allFolded < 256;
}

// The positions below n of a short form, as bits.
inline quint64 positionsBelow(qsizetype n)
{
    return n >= 64 ? ~0ull : (1ull << n) - 1;
}

// The positions from `from` (0 to 63) up.
inline quint64 positionsFrom(int from)
{
    return ~0ull << from;
}

// The positions up to and including `last` (0 to 63).
inline quint64 positionsUpTo(int last)
{
    return ~0ull >> (63 - last);
}

inline int lowestPosition(quint64 positions)
{
    return __builtin_ctzll(positions);
}

inline int highestPosition(quint64 positions)
{
    return 63 - __builtin_clzll(positions);
}

// Finds the positions of a byte among the form's first n bytes.
class ShortFormOccurrences
{
public:
    ShortFormOccurrences(const quint8 *folded, qsizetype n)
        : m_inItem(positionsBelow(n))
#if !defined(__SSE2__)
        , m_folded(folded)
#endif
    {
#if defined(__SSE2__)
        for (int i = 0; i < 4; ++i)
            m_parts[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(folded + 16 * i));
#endif
    }

    // A character from 256 up occurs nowhere: no folded byte can equal it.
    quint64 of(char16_t c) const
    {
        const quint64 possible = c < 256 ? m_inItem : 0;
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(char(c));
        auto bits = [&](int i) {
            return quint64(quint16(_mm_movemask_epi8(_mm_cmpeq_epi8(m_parts[i], wanted)))) << (16 * i);
        };
        return (bits(0) | bits(1) | bits(2) | bits(3)) & possible;
#else
        const quint8 wanted = quint8(c);
        quint64 positions = 0;
        for (int i = 0; i < 64; ++i)
            positions |= quint64(m_folded[i] == wanted) << i;
        return positions & possible;
#endif
    }

private:
    quint64 m_inItem;
#if defined(__SSE2__)
    __m128i m_parts[4];
#else
    const quint8 *m_folded;
#endif
};

// As scoreOfOneCharacter: the first occurrence at a word start, else the first
// occurrence. Without branches, since about half the candidates of a first
// keystroke match and which half is random: an item without one looks up
// position 63, and scores 0 all the same.
inline float shortItemScoreOfOneCharacter(char16_t wanted, const quint8 *folded, qsizetype n, quint64 wordStarts)
{
    const quint64 occurrences = ShortFormOccurrences(folded, n).of(wanted);
    const quint64 atWordStarts = occurrences & wordStarts;
    const bool atWordStart = atWordStarts != 0;
    // Selected with masks: written as a condition, the compiler makes a
    // branch of it again.
    const quint64 takeWordStarts = quint64(0) - quint64(atWordStart);
    const quint64 deciding = (atWordStarts & takeWordStarts) | (occurrences & ~takeWordStarts);
    const float score = oneCharacterScore(atWordStart, lowestPosition(deciding | (1ull << 63)), n);
    const quint32 keep = quint32(0) - quint32(occurrences != 0);
    return std::bit_cast<float>(std::bit_cast<quint32>(score) & keep);
}

// Two characters or more.
float shortItemScore(const char16_t *abbreviation, qsizetype m, const quint8 *folded, qsizetype n, quint64 wordStarts)
{
    const ShortFormOccurrences occurrencesOf(folded, n);
    quint64 occurrences[MaxAbbreviationLength];
    int earliest[MaxAbbreviationLength];
    int latest[MaxAbbreviationLength];

    // The earliest positions, greedily from the left.
    quint64 allowed = ~0ull;
    for (qsizetype k = 0; k < m; ++k) {
        occurrences[k] = occurrencesOf.of(abbreviation[k]);
        const quint64 candidates = occurrences[k] & allowed;
        if (candidates == 0)
            return 0.0f;
        earliest[k] = lowestPosition(candidates);
        // Wraps to no positions at all after position 63.
        allowed = ~((2ull << earliest[k]) - 1);
    }
    // The latest positions, greedily from the right; each exists, since the
    // earliest ones are a match.
    quint64 below = ~0ull;
    for (qsizetype k = m - 1; k >= 0; --k) {
        latest[k] = highestPosition(occurrences[k] & below);
        below = (1ull << latest[k]) - 1;
    }

    // The choice of chooseAndScore: a set bit per position already in a run,
    // and that run's weight.
    quint64 inRun = 0;
    quint8 runWeight[QVShortItemFormLength] = {};
    const quint64 starts = wordStarts | 1;
    // The bonus of a new run at j: the word-start bonus at a word start, the
    // inner bonus when the start of j's word (or the position 8 before it,
    // where the inner bonus is 0) is in a run, else none. At a word start
    // p == 0 and j itself counts as in the run, so one test serves both.
    auto newRunBonus = [&starts, &inRun](int j) {
        const int p = std::min(j - highestPosition(starts & positionsUpTo(j)), WordInnerBonusBase - 1);
        const quint64 wordStartInRun = (inRun | (1ull << j)) >> (j - p) & 1;
        return int(positionBonus[p]) & -int(wordStartInRun);
    };
    int lowerBound = 0;
    qint64 weightSum = 0;
    qint64 spread = 1;
    for (qsizetype k = 0; k < m; ++k) {
        // Between the earliest position and the latest: the latest is at most
        // 63, and the lower bound at most the latest.
        quint64 candidates
            = occurrences[k] & positionsFrom(std::max(earliest[k], lowerBound)) & positionsUpTo(latest[k]);
        int chosen = -1;
        int chosenWeight = -1;
        if (k == m - 1 || m < RunningAbbreviationLength) {
            // No runs: every run is one position, and the walk visits every
            // candidate. Kept free of branches on the weights.
            for (; candidates != 0; candidates &= candidates - 1) {
                const int j = lowestPosition(candidates);
                const quint64 bit = 1ull << j;
                const int weight = (inRun & bit) != 0 ? int(runWeight[j]) : 1 + newRunBonus(j);
                runWeight[j] = quint8(weight);
                inRun |= bit;
                const bool better = weight > chosenWeight;
                chosen = better ? j : chosen;
                chosenWeight = better ? weight : chosenWeight;
            }
        } else {
            while (candidates != 0) {
                const int j = lowestPosition(candidates);
                int weight;
                int next;
                if ((inRun >> j & 1) == 0) {
                    // A run never reaches past the latest position of its last
                    // character, so j + run stays below 64.
                    int run = 1;
                    while (k + run < m && (occurrences[k + run] >> (j + run) & 1) != 0
                           && (starts >> (j + run) & 1) == 0)
                        ++run;
                    weight = run + newRunBonus(j);
                    inRun |= (~0ull >> (64 - run)) << j;
                    memset(runWeight + j, weight, size_t(run));
                    next = j + run;
                } else {
                    weight = runWeight[j];
                    next = j + 1;
                }
                if (weight > chosenWeight) {
                    chosen = j;
                    chosenWeight = weight;
                }
                // The positions from next (at most 64) up.
                candidates &= ~0ull << (next - 1) << 1;
            }
        }
        weightSum += chosenWeight;
        spread += chosen - k;
        lowerBound = chosen + 1;
    }
    // finalScore(weightSum, spread, m, n), its divisions looked up where tabled.
    const ShortFormTerms &terms = scoreTables.shortForm;
    const qint64 bestSum = m < RunningAbbreviationLength ? (1 + WordStartBonus) * m : (m + WordStartBonus) * m;
    const double inverseSpread = spread < TabledSpreads ? terms.inverseSpread[spread] : 1.0 / double(spread);
    const float matched = float(inverseSpread + double(weightSum - 1));
    const double length = m <= TabledAbbreviationLength ? terms.lengthTerm[m][n] : lengthTerm(m, n);
    return finalScore(matched / float(bestSum), length);
}

} // namespace

float QVAbbreviationMatchScore(const char16_t *abbreviation, qsizetype abbreviationLength, const void *itemCharacters,
                               qsizetype itemLength, bool itemCharactersAreEightBit, unsigned options)
{
    const qsizetype m = std::min(abbreviationLength, MaxAbbreviationLength);
    const qsizetype n = std::min(itemLength, MaxItemLength);
    if (m <= 0 || n < m)
        return 0.0f;
    if (itemCharactersAreEightBit)
        return score(abbreviation, m, static_cast<const unsigned char *>(itemCharacters), n, options);
    return score(abbreviation, m, static_cast<const char16_t *>(itemCharacters), n, options);
}

bool QVAbbreviationShortItemForm(const void *itemCharacters, qsizetype n, bool eightBit, unsigned options,
                                 quint8 *folded, quint64 *wordStarts)
{
    if (n <= 0 || n > QVShortItemFormLength)
        return false;
    if (eightBit)
        return shortItemForm(static_cast<const unsigned char *>(itemCharacters), n, options, folded, wordStarts);
    return shortItemForm(static_cast<const char16_t *>(itemCharacters), n, options, folded, wordStarts);
}

float QVAbbreviationShortItemScore(const char16_t *abbreviation, qsizetype abbreviationLength, const quint8 *folded,
                                   qsizetype n, quint64 wordStarts)
{
    Q_ASSERT(n <= QVShortItemFormLength);
    const qsizetype m = std::min(abbreviationLength, MaxAbbreviationLength);
    if (m <= 0 || n < m)
        return 0.0f;
    // The one-character scores come from the tables without tables(): making
    // the form built them, and whoever handed the form to this thread
    // published them with it.
    if (m == 1)
        return shortItemScoreOfOneCharacter(abbreviation[0], folded, n, wordStarts);
    return shortItemScore(abbreviation, m, folded, n, wordStarts);
}

} // namespace zinnor
