// Candidates for the search benchmarks and zinnor-filter: a name kept as an
// item keeps its search characters (compatibility-precomposed as far as they
// are scored, 8-bit when every character is below 256) together with their
// mask, and generated names that look like what an index holds.
#pragma once

#include "QVAbbreviationMatcher.h"
#include "QVSearchCharacters.h"
#include "QVSearchThreads.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zinnor {

struct SearchCandidate
{
    const char *text = nullptr; // the name as given (UTF-8)
    const void *characters = nullptr; // its search characters
    quint64 mask = 0;
    quint32 textLength = 0;
    quint32 count : 31 = 0;
    quint32 eightBit : 1 = 0;

    QVSearchCharacterRun run() const { return {characters, count, bool(eightBit)}; }

    // What the matcher reads of an item, read the same way here (directly,
    // inline): the characters, all of them for every abbreviation, and the mask.
    QVSearchCharacterRun getSearchCharacters() const { return run(); }
    quint64 aasHash() const { return mask; }
    void adjustSearchCharacterCount(qsizetype &, qsizetype) const { }
};

// Their searches always pass the switches (searchCandidateOptions): the user
// defaults are never read, and zinnor-filter does without them.
template<> inline constexpr bool QVAbbreviationSearchReadsUserDefaults<const SearchCandidate *> = false;

// Tells of a line of ASCII text whether it can match one abbreviation: only
// when the abbreviation's characters occur in it in order, each as one of the
// ASCII characters that the score folds to it (a letter and its capital).
// Any other line scores 0, so a list read for one abbreviation leaves it out
// and never scores it. Each character is looked for sixteen bytes at a time.
// Where no ASCII character folds to an abbreviation character, no ASCII line
// can match; where more than two do (never, for the folding the score uses),
// the screen lets every line through.
class SearchCandidateScreen
{
public:
    explicit SearchCandidateScreen(const QVPreparedAbbreviation &prepared)
    {
        // The score folds the ASCII characters as their short form says, and
        // reads no more than the first 64 characters of the abbreviation.
        quint8 ascii[128], folded[128];
        for (int c = 0; c < 128; ++c)
            ascii[c] = quint8(c);
        quint64 wordStarts = 0;
        for (int half = 0; half < 2; ++half) {
            if (!QVAbbreviationShortItemForm(ascii + 64 * half, 64, true, prepared.scoreOptions, folded + 64 * half,
                                             &wordStarts))
                return;
        }
        const qsizetype m = std::min<qsizetype>(prepared.characters.size(), QVShortItemFormLength);
        if (m == 0)
            return;
        for (qsizetype k = 0; k < m; ++k) {
            const char16_t wanted = prepared.characters.at(k).unicode();
            Wanted sources;
            int count = 0;
            for (int c = 0; c < 128; ++c) {
                if (folded[c] != wanted)
                    continue;
                if (++count == 1)
                    sources.first = sources.second = quint8(c);
                else
                    sources.second = quint8(c);
            }
            if (count > 2)
                return;
            if (count == 0) {
                m_matchesNothing = true;
                break;
            }
            m_wanted.push_back(sources);
        }
        m_screens = true;
    }

    // Whether the screen leaves out any line at all.
    bool screens() const { return m_screens; }

    // Whether the ASCII text can match the abbreviation.
    bool mayMatch(const char *text, qsizetype length) const
    {
        if (!m_screens)
            return true;
        if (m_matchesNothing)
            return false;
        const auto *bytes = reinterpret_cast<const quint8 *>(text);
        qsizetype i = 0;
        for (const Wanted &wanted : m_wanted) {
            qsizetype at = -1;
#if defined(__SSE2__)
            const __m128i first = _mm_set1_epi8(char(wanted.first));
            const __m128i second = _mm_set1_epi8(char(wanted.second));
            for (; i + 16 <= length; i += 16) {
                const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
                const unsigned hits = unsigned(
                    _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second))));
                if (hits != 0) {
                    at = i + __builtin_ctz(hits);
                    break;
                }
            }
#endif
            for (; at < 0 && i < length; ++i) {
                if (bytes[i] == wanted.first || bytes[i] == wanted.second)
                    at = i;
            }
            if (at < 0)
                return false;
            i = at + 1;
        }
        return true;
    }

    // The same for every line from `begin` to `end` at once (each ended by a
    // line feed), which it reads sixteen bytes at a time, looking for the
    // line feeds, the bytes from 128 up and the abbreviation's characters in
    // one pass. Calls kept(text, length, ascii) for each line that is not
    // ASCII (ascii false) and each ASCII line that can match (ascii true),
    // in order, and leaves out the others. Stops where fewer than sixteen
    // bytes are left, and answers where the first line it did not finish
    // starts, for the caller to go on from there line by line; where the
    // screen lets every line through or no ASCII line, it answers `begin`
    // at once.
    template<typename Kept> const char *screenLines(const char *begin, const char *end, Kept &&kept) const
    {
#if defined(__SSE2__)
        if (!m_screens || m_matchesNothing)
            return begin;
        const auto *bytes = reinterpret_cast<const quint8 *>(begin);
        const size_t size = size_t(end - begin);
        const size_t m = m_wanted.size();
        const __m128i newline = _mm_set1_epi8('\n');
        auto below = [](unsigned bit) { return (1u << bit) - 1; };
        size_t lineStart = 0;
        // Of the current line: the characters found, and whether a byte
        // from 128 up was met.
        size_t found = 0;
        bool high = false;
        __m128i first = _mm_set1_epi8(char(m_wanted[0].first));
        __m128i second = _mm_set1_epi8(char(m_wanted[0].second));
        for (size_t at = 0; at + 16 <= size; at += 16) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + at));
            unsigned newlines = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newline)));
            const unsigned highs = unsigned(_mm_movemask_epi8(block));
            // Where the current line starts in this block, and where the
            // next character is looked for.
            unsigned lineFrom = 0, from = 0;
            for (;;) {
                const unsigned lineEnd = newlines ? unsigned(__builtin_ctz(newlines)) : 16;
                while (found < m) {
                    const unsigned hits = unsigned(_mm_movemask_epi8(
                                              _mm_or_si128(_mm_cmpeq_epi8(block, first), _mm_cmpeq_epi8(block, second))))
                        & ~below(from) & below(lineEnd);
                    if (hits == 0)
                        break;
                    from = unsigned(__builtin_ctz(hits)) + 1;
                    if (++found < m) {
                        first = _mm_set1_epi8(char(m_wanted[found].first));
                        second = _mm_set1_epi8(char(m_wanted[found].second));
                    }
                }
                high = high || (highs & ~below(lineFrom) & below(lineEnd)) != 0;
                if (lineEnd == 16)
                    break;
                const char *text = begin + lineStart;
                const qsizetype length = qsizetype(at + lineEnd - lineStart);
                if (high)
                    kept(text, length, false);
                else if (found == m)
                    kept(text, length, true);
                lineStart = at + lineEnd + 1;
                if (found != 0) {
                    first = _mm_set1_epi8(char(m_wanted[0].first));
                    second = _mm_set1_epi8(char(m_wanted[0].second));
                }
                found = 0;
                high = false;
                lineFrom = from = lineEnd + 1;
                newlines &= newlines - 1;
            }
        }
        return begin + lineStart;
#else
        (void)end;
        (void)kept;
        return begin;
#endif
    }

private:
    struct Wanted
    {
        quint8 first = 0;
        quint8 second = 0;
    };
    std::vector<Wanted> m_wanted;
    bool m_screens = false;
    bool m_matchesNothing = false;
};

// Holds candidates and the converted characters of those that are not plain ASCII.
class SearchCandidateList
{
public:
    // The UTF-8 text (shorter than 2^31 bytes) must outlive the list. ASCII
    // text is its own search characters and is not copied; other text keeps
    // the precomposed form of its beginning, all the search looks at.
    void add(const char *text, qsizetype length) { addCandidate(text, length, m_candidates, m_converted, screen()); }
    // From now on, leaves out the ASCII lines that cannot match this
    // abbreviation (see SearchCandidateScreen), and gives those it keeps a
    // mask of every bit: they hold the abbreviation's characters in order,
    // so their masks would hold its mask. For a list searched for this one
    // abbreviation, with the results of the whole list.
    void keepOnlyPossibleMatches(const QVPreparedAbbreviation &prepared) { m_screen.emplace(prepared); }

    // Adds every line of the text from `begin` to `end`, each ended by a line
    // feed except perhaps the last (a line feed at the very end starts no
    // further line). A long text is cut into pieces at line ends, and the
    // threads prepare the pieces side by side: the candidates come out as
    // the lines one after the other would give them.
    void addLines(const char *begin, const char *end, QVSearchThreads *threads = nullptr)
    {
        if (!threads || threads->threadCount() < 2 || end - begin < ParallelLinesBytes) {
            addLinesHere(begin, end, m_candidates, m_converted, screen());
            return;
        }
        std::vector<const char *> cuts{begin};
        for (const char *from = begin + LinesPieceBytes; from < end;) {
            const char *newline = static_cast<const char *>(memchr(from, '\n', size_t(end - from)));
            if (!newline || newline + 1 == end)
                break;
            cuts.push_back(newline + 1);
            from = newline + 1 + LinesPieceBytes;
        }
        cuts.push_back(end);
        struct Piece
        {
            std::vector<SearchCandidate> candidates;
            std::deque<QByteArray> converted;
        };
        std::vector<Piece> pieces(cuts.size() - 1);
        // Room for the lines if they average 16 bytes, taken here: a thread
        // that allocates first gets an allocator arena of its own, which
        // costs more than preparing a piece.
        for (size_t p = 0; p < pieces.size(); ++p)
            pieces[p].candidates.reserve(size_t(cuts[p + 1] - cuts[p]) / 16 + 1);
        threads->run(pieces.size(), [&](size_t p) {
            addLinesHere(cuts[p], cuts[p + 1], pieces[p].candidates, pieces[p].converted, screen());
        });
        size_t count = m_candidates.size();
        for (const Piece &piece : pieces)
            count += piece.candidates.size();
        m_candidates.reserve(count);
        for (Piece &piece : pieces) {
            m_candidates.insert(m_candidates.end(), piece.candidates.begin(), piece.candidates.end());
            // The candidates point into the converted texts' own data, which
            // stays where it is when the texts move.
            for (QByteArray &converted : piece.converted)
                m_converted.push_back(std::move(converted));
        }
    }

    void reserve(qsizetype count) { m_candidates.reserve(size_t(count)); }
    const std::vector<SearchCandidate> &candidates() const { return m_candidates; }
    std::vector<const SearchCandidate *> pointers() const
    {
        std::vector<const SearchCandidate *> result;
        result.reserve(m_candidates.size());
        for (const SearchCandidate &candidate : m_candidates)
            result.push_back(&candidate);
        return result;
    }

private:
    // The least text that threads prepare, and the size of their pieces. A
    // piece takes a few hundred microseconds, far more than handing it to a
    // thread; but waking the threads at all costs more than they save on a
    // few MiB when the machine is busy (zinnor-filter over 100k names, 2 MiB,
    // came out slower with threads at a load of 25 on 8 processors, over
    // 100k paths, 6 MiB, faster).
    static constexpr std::ptrdiff_t ParallelLinesBytes = 4 << 20;
    static constexpr std::ptrdiff_t LinesPieceBytes = 512 * 1024;

    const SearchCandidateScreen *screen() const { return m_screen && m_screen->screens() ? &*m_screen : nullptr; }
    static void addLinesHere(const char *begin, const char *end, std::vector<SearchCandidate> &candidates,
                             std::deque<QByteArray> &converted, const SearchCandidateScreen *screen)
    {
        if (screen) {
            begin = screen->screenLines(begin, end, [&](const char *text, qsizetype length, bool ascii) {
                if (ascii)
                    candidates.push_back(screenedCandidate(text, length));
                else
                    candidates.push_back(candidate(text, length, converted));
            });
        }
        for (const char *line = begin; line < end;) {
            const char *newline = static_cast<const char *>(memchr(line, '\n', size_t(end - line)));
            const char *lineEnd = newline ? newline : end;
            addCandidate(line, lineEnd - line, candidates, converted, screen);
            line = lineEnd + 1;
        }
    }

    static void addCandidate(const char *text, qsizetype length, std::vector<SearchCandidate> &candidates,
                             std::deque<QByteArray> &converted, const SearchCandidateScreen *screen)
    {
        if (screen && isAscii(text, length)) {
            if (screen->mayMatch(text, length))
                candidates.push_back(screenedCandidate(text, length));
            return;
        }
        candidates.push_back(candidate(text, length, converted));
    }

    // An ASCII line that the screen let through.
    static SearchCandidate screenedCandidate(const char *text, qsizetype length)
    {
        SearchCandidate kept;
        kept.text = text;
        kept.textLength = quint32(length);
        kept.characters = text;
        kept.count = quint32(length);
        kept.eightBit = true;
        kept.mask = ~quint64(0);
        return kept;
    }

    // The candidate of one name, with its converted characters (when not
    // ASCII) kept in `converted`.
    static SearchCandidate candidate(const char *text, qsizetype length, std::deque<QByteArray> &converted)
    {
        SearchCandidate candidate;
        candidate.text = text;
        candidate.textLength = quint32(length);
        if (isAscii(text, length)) {
            candidate.characters = text;
            candidate.count = quint32(length);
            candidate.eightBit = true;
        } else {
            const QString normalized = precomposedPrefix(QString::fromUtf8(text, length)).characters;
            const bool eightBit
                = std::all_of(normalized.cbegin(), normalized.cend(), [](QChar c) { return c.unicode() < 256; });
            const QByteArray &stored = converted.emplace_back(
                eightBit ? normalized.toLatin1()
                         : QByteArray(reinterpret_cast<const char *>(normalized.utf16()), normalized.size() * 2));
            candidate.characters = stored.constData();
            candidate.count = quint32(normalized.size());
            candidate.eightBit = eightBit;
        }
        candidate.mask = QVSearchCharacterMask(candidate.run());
        return candidate;
    }

    static bool isAscii(const char *text, qsizetype length)
    {
        quint64 high = 0;
        qsizetype i = 0;
        for (; i + 8 <= length; i += 8) {
            quint64 word;
            memcpy(&word, text + i, 8);
            high |= word;
        }
        for (; i < length; ++i)
            high |= static_cast<unsigned char>(text[i]);
        return (high & 0x8080808080808080ull) == 0;
    }

    std::vector<SearchCandidate> m_candidates;
    std::deque<QByteArray> m_converted;
    std::optional<SearchCandidateScreen> m_screen;
};

// The filters of an item search over such candidates: characters and mask.
inline QVAbbreviationSearchOptions<const SearchCandidate *> searchCandidateOptions(quint64 maxCount)
{
    QVAbbreviationSearchOptions<const SearchCandidate *> options;
    QVUseSearchCharactersProviderFilters(options);
    // A candidate's characters do not depend on the abbreviation's length.
    options.charactersAgreeForLengths = [](qsizetype, qsizetype) { return true; };
    options.maxCount = maxCount;
    // No habits and base rating 1: the switches do not matter, and the user's
    // settings are not read.
    options.switches = QVAbbreviationSearchSwitches{};
    return options;
}

// Names like those of applications, documents, folders, contacts and bookmarks:
// one to four words of made-up syllables, in several casings and with
// separators, digits and file extensions; a few with accented letters and a
// few with CJK characters. The same seed gives the same names.
inline std::vector<QByteArray> generateNames(int count, quint32 seed = 7)
{
    static const char *const syllables[]
        = {"ka",  "lo",  "mi",  "ne",  "su",  "ra",  "to",   "vi",   "qua",  "rtz",  "com", "po", "ser",
           "arc", "hiv", "doc", "ume", "nt",  "pro", "ject", "sa",   "fa",   "ri",   "ma",  "il", "no",
           "tes", "sys", "tem", "set", "tin", "gs",  "pre",  "view", "ter",  "mi",   "nal", "xo", "de",
           "bu",  "gy",  "lan", "zel", "or",  "ven", "thu",  "ble",  "quen", "mark", "glim"};
    static const char *const separators[] = {" ", " ", " ", "-", "_", ".", " - "};
    static const char *const extensions[] = {".txt", ".pdf", ".png", ".md", ".cpp", ".h", ".zip", ".app"};
    static const char *const accented[] = {"é", "ü", "ø", "ñ", "ß", "Å", "ç"};
    static const char *const wide[] = {"中文", "資料", "写真"};
    QRandomGenerator random(seed);
    std::vector<QByteArray> names;
    names.reserve(size_t(count));
    for (int n = 0; n < count; ++n) {
        QByteArray name;
        const int words = 1 + int(random.bounded(4));
        const int casing = int(random.bounded(4)); // Title, lower, camel, UPPER
        for (int w = 0; w < words; ++w) {
            if (w > 0 && casing != 2)
                name += separators[random.bounded(int(std::size(separators)))];
            QByteArray word;
            const int parts = 1 + int(random.bounded(3));
            for (int p = 0; p < parts; ++p)
                word += syllables[random.bounded(int(std::size(syllables)))];
            if (random.bounded(20) == 0)
                word += accented[random.bounded(int(std::size(accented)))];
            if (casing == 0 || casing == 2)
                word[0] = char(toupper(word[0]));
            else if (casing == 3)
                word = word.toUpper();
            name += word;
        }
        if (random.bounded(6) == 0)
            name += QByteArray(" ") + QByteArray::number(random.bounded(100));
        if (random.bounded(100) == 0)
            name += wide[random.bounded(int(std::size(wide)))];
        if (random.bounded(3) == 0)
            name += extensions[random.bounded(int(std::size(extensions)))];
        names.push_back(name);
    }
    return names;
}

// The abbreviations the benchmarks search for, by length: one per length
// from common ("s") to rare ("docset"), and one of ten characters, for
// which every candidate whose mask passes is scored from its own characters.
inline QString abbreviationOfLength(int length)
{
    switch (length) {
    case 10:
        return QStringLiteral("systemsets");
    case 1:
        return QStringLiteral("s");
    case 2:
        return QStringLiteral("pv");
    case 3:
        return QStringLiteral("arc");
    default:
        return QStringLiteral("docset");
    }
}

} // namespace zinnor
