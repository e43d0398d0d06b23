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
// Cost. All working state sits in fixed arrays on the stack; a candidate whose
// characters do not contain the abbreviation in order is rejected after one
// folding pass over its characters.

#include "QVAbbreviationMatchScore.h"

#include "QVSearchCharacters.h"

#include <algorithm>
#include <cstring>
#include <mutex>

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
constexpr qsizetype MaxItemLength = 1024;
// -----------------------------------------------------------------------------

// Lower-case table, and lower case followed by base folding, for code points
// below QVSearchFoldingTableSize.
struct ScoreTables
{
    const char16_t *lowerCase;
    char16_t lowerThenBase[QVSearchFoldingTableSize];
};

ScoreTables scoreTables;
std::once_flag scoreTablesBuilt;

const ScoreTables &tables()
{
    std::call_once(scoreTablesBuilt, [] {
        scoreTables.lowerCase = QVLowerCaseTable();
        const char16_t *base = QVBaseCharacterTable();
        for (char16_t c = 0; c < QVSearchFoldingTableSize; ++c) {
            const char16_t lower = scoreTables.lowerCase[c];
            scoreTables.lowerThenBase[c] = lower < QVSearchFoldingTableSize ? base[lower] : lower;
        }
    });
    return scoreTables;
}

struct State
{
    char16_t folded[MaxItemLength];
    qint16 wordPosition[MaxItemLength];
    quint8 runLength[MaxItemLength];
    quint8 runWeight[MaxItemLength];
    qint16 earliest[MaxAbbreviationLength];
    qint16 latest[MaxAbbreviationLength];
};
static_assert(MaxAbbreviationLength + WordStartBonus <= 255, "run weights are kept in bytes");

// Pass 1: fold every item character and match the abbreviation greedily from
// the left. Returns whether every abbreviation character was found.
template<typename Unit>
bool foldAndMatch(const Unit *units, qsizetype n, const char16_t *abbreviation, qsizetype m, const char16_t *fold,
                  State &state)
{
    qsizetype matched = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        const char16_t folded = c < QVSearchFoldingTableSize ? fold[c] : c;
        state.folded[i] = folded;
        if (matched < m && abbreviation[matched] == folded)
            state.earliest[matched++] = qint16(i);
    }
    return matched == m;
}

// Pass 2: word positions, from the classes of the raw characters.
template<typename Unit>
void computeWordPositions(const Unit *units, qsizetype n, const char16_t *lowerCase, State &state)
{
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c >= 192; };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto isUpper = [lowerCase](char16_t c) { return c < QVSearchFoldingTableSize && lowerCase[c] != c; };

    char16_t c = units[0];
    bool letter = isLetter(c), digit = isDigit(c), upper = isUpper(c);
    state.wordPosition[0] = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const bool previousLetter = letter, previousDigit = digit, previousUpper = upper;
        c = units[i];
        letter = isLetter(c);
        digit = isDigit(c);
        upper = isUpper(c);
        qint16 position;
        if (letter && !previousLetter)
            position = 0;
        else if (digit && !previousDigit)
            position = 0;
        else if (upper && !previousUpper)
            position = 0;
        else if (c != u' ' && state.folded[i - 1] == u' ')
            position = 0;
        else if (letter && !upper && previousUpper) {
            // The last capital of a capital run begins the word that follows.
            state.wordPosition[i - 1] = 0;
            position = 1;
        } else
            position = qint16(state.wordPosition[i - 1] + 1);
        state.wordPosition[i] = position;
    }
}

float scoreMatchedCharacters(const char16_t *abbreviation, qsizetype m, qsizetype n, State &state)
{
    // Latest positions, from the right.
    for (qsizetype j = n - 1, k = m - 1; j >= 0; --j) {
        if (abbreviation[k] == state.folded[j]) {
            state.latest[k] = qint16(j);
            if (--k < 0)
                break;
        }
    }

    memset(state.runLength, 0, size_t(n));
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
            if (state.folded[j] != wanted) {
                ++j;
                continue;
            }
            int weight;
            qsizetype next;
            if (state.runLength[j] == 0) {
                qsizetype run = 1;
                if (!shortSearch) {
                    while (k + run < m && j + run < n && state.wordPosition[j + run] != 0
                           && abbreviation[k + run] == state.folded[j + run])
                        ++run;
                }
                const int p = state.wordPosition[j];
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

    const qint64 bestSum = m < RunningAbbreviationLength ? (1 + WordStartBonus) * m : (m + WordStartBonus) * m;
    // The precision of every step is part of the ranking.
    const float matched = float(1.0 / double(spread) + double(weightSum - 1));
    const float normalized = matched / float(bestSum);
    const float coverage = float(m) / float(n);
    return float(double(normalized) - (1.0 - double(coverage)) / ItemLengthPenaltyDivisor);
}

template<typename Unit>
float score(const char16_t *abbreviation, qsizetype m, const Unit *units, qsizetype n, unsigned options)
{
    const ScoreTables &t = tables();
    const char16_t *fold = (options & QVAbbreviationMatchFoldsDiacritics) ? t.lowerThenBase : t.lowerCase;
    State state;
    if (!foldAndMatch(units, n, abbreviation, m, fold, state))
        return 0.0f;
    computeWordPositions(units, n, t.lowerCase, state);
    return scoreMatchedCharacters(abbreviation, m, n, state);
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
