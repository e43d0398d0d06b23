#include "QVAbbreviationMatchScore.h"
#include "QVSearchCharacters.h"

#include <QRandomGenerator>
#include <QString>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>
#include <ostream>
#include <gtest/gtest.h>
#include <vector>

namespace zinnor {

namespace {

float scoreUtf16(const QString &abbreviation, const QString &item,
                 unsigned options = QVAbbreviationMatchFoldsDiacritics)
{
    return QVAbbreviationMatchScore(reinterpret_cast<const char16_t *>(abbreviation.utf16()), abbreviation.size(),
                                    item.utf16(), item.size(), false, options);
}

float scoreLatin1(const QString &abbreviation, const QString &item,
                  unsigned options = QVAbbreviationMatchFoldsDiacritics)
{
    const QByteArray bytes = item.toLatin1();
    return QVAbbreviationMatchScore(reinterpret_cast<const char16_t *>(abbreviation.utf16()), abbreviation.size(),
                                    bytes.constData(), bytes.size(), true, options);
}

// The score written down step by step in one pass, as plainly as possible,
// with wide integers and without the shortcuts of the real one. The real score
// must agree with it bit for bit.
float referenceScore(const std::vector<char16_t> &abbreviation, const std::vector<char16_t> &item, unsigned options)
{
    const char16_t *lowerTable = QVLowerCaseTable();
    const char16_t *baseTable = QVBaseCharacterTable();
    const qint64 m = std::min<qint64>(qint64(abbreviation.size()), 64);
    const qint64 n = std::min<qint64>(qint64(item.size()), 1024);
    std::vector<qint64> folded(1024), word(1024), runLength(1024, 0), runWeight(1024, 0);
    std::vector<qint64> earliest(64), latest(64), chosen(64);

    qint64 matched = 0;
    bool previousLetter = false, previousDigit = false, previousUpper = false;
    for (qint64 i = 0; i < n; ++i) {
        const char16_t c = item[size_t(i)];
        const char16_t lower = c < 1280 ? lowerTable[c] : c;
        char16_t f = lower;
        if ((options & 1) && lower < 1280)
            f = baseTable[lower];
        folded[size_t(i)] = f;
        if (matched < m && abbreviation[size_t(matched)] == f) {
            earliest[size_t(matched)] = i;
            ++matched;
        }
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192;
        const bool upper = c != lower;
        if (i == 0)
            word[0] = 0;
        else if (letter && !previousLetter)
            word[size_t(i)] = 0;
        else if (digit && !previousDigit)
            word[size_t(i)] = 0;
        else if (upper && !previousUpper)
            word[size_t(i)] = 0;
        else if (c != ' ' && folded[size_t(i - 1)] == ' ')
            word[size_t(i)] = 0;
        else if (letter && !upper && previousUpper) {
            word[size_t(i - 1)] = 0;
            word[size_t(i)] = 1;
        } else
            word[size_t(i)] = word[size_t(i - 1)] + 1;
        previousLetter = letter;
        previousDigit = digit;
        previousUpper = upper;
    }
    if (m == 0 || matched < m)
        return 0.0f;

    qint64 k = m - 1;
    for (qint64 j = n - 1; j >= 0 && k >= 0; --j) {
        if (abbreviation[size_t(k)] == folded[size_t(j)]) {
            latest[size_t(k)] = j;
            --k;
        }
    }

    qint64 lowerBound = 0;
    for (k = 0; k < m; ++k) {
        const bool shortSearch = k == m - 1 || m < 3;
        qint64 best = -1;
        qint64 bestWeight = 0;
        qint64 j = std::max(earliest[size_t(k)], lowerBound);
        while (j <= latest[size_t(k)]) {
            if (folded[size_t(j)] != abbreviation[size_t(k)]) {
                j += 1;
                continue;
            }
            qint64 next;
            if (runLength[size_t(j)] == 0) {
                qint64 r = 1;
                if (!shortSearch) {
                    while (k + r < m && word[size_t(j + r)] != 0
                           && abbreviation[size_t(k + r)] == folded[size_t(j + r)])
                        r += 1;
                }
                const qint64 p = word[size_t(j)];
                qint64 bonus = 0;
                if (p == 0)
                    bonus = 8;
                else if (runLength[size_t(j - p)] != 0)
                    bonus = std::max<qint64>(9 - p, 1) - 1;
                for (qint64 t = j; t < j + r; ++t) {
                    runLength[size_t(t)] = r;
                    runWeight[size_t(t)] = r + bonus;
                }
                next = j + r;
            } else {
                next = j + 1;
            }
            if (best < 0 || runWeight[size_t(j)] > bestWeight) {
                best = j;
                bestWeight = runWeight[size_t(j)];
            }
            j = next;
        }
        chosen[size_t(k)] = best;
        lowerBound = best + 1;
    }

    qint64 w = 0, s = 1;
    for (k = 0; k < m; ++k) {
        w += runWeight[size_t(chosen[size_t(k)])];
        s += chosen[size_t(k)] - k;
    }
    const qint64 d = m < 3 ? 9 * m : (m + 8) * m;
    const float numerator = float(1.0 / double(s) + double(w - 1));
    const float quotient = numerator / float(d);
    const float coverage = float(m) / float(n);
    return float(double(quotient) - (1.0 - double(coverage)) / 10000.0);
}

} // namespace

TEST(MatchScore, ScoresTheReferenceTable)
{
    const struct
    {
        const char *abbreviation;
        const char *item;
        const char *score;
    } cases[] = {
        {"saf", "Safari", "0.99995"}, // chosen positions 0 1 2, weights 33, spread 1
        {"sf", "Safari", "0.86104"}, // 0 2, 16, 2
        {"ss", "System Settings", "0.95229"}, // 0 7, 18, 7
        {"ste", "System Settings", "0.79386"}, // 0 3 4, 27, 5
        {"htm", "HTMLFile", "0.99994"}, // 0 1 2, 33, 1
        {"fi", "HTMLFile", "0.89499"}, // 4 5, 17, 9
        {"a", "Safari", "0.05547"}, // 1, 1, 2
        {"xyz", "Safari", "0.00000"}, // no match
    };
    for (const auto &c : cases) {
        const QString abbreviation = QString::fromUtf8(c.abbreviation);
        const QString item = QString::fromUtf8(c.item);
        EXPECT_EQ(QString::number(scoreUtf16(abbreviation, item), 'f', 5), QLatin1String(c.score))
            << c.abbreviation << " / " << c.item;
        EXPECT_EQ(scoreLatin1(abbreviation, item), scoreUtf16(abbreviation, item)) << c.abbreviation << " / " << c.item;
    }
    EXPECT_EQ(scoreUtf16(QStringLiteral("xyz"), QStringLiteral("Safari")), 0.0f);
}

TEST(MatchScore, WholeAbbreviationAtTheStartScoresOneLessTheLengthTerm)
{
    EXPECT_EQ(scoreUtf16(QStringLiteral("abc"), QStringLiteral("abc")), 1.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("a"), QStringLiteral("a")), 1.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("saf"), QStringLiteral("Safari")), float(1.0 - (1.0 - 0.5f) / 10000.0));
    // Among equal matches the shorter item wins.
    EXPECT_GT(scoreUtf16(QStringLiteral("mail"), QStringLiteral("Mail")),
              scoreUtf16(QStringLiteral("mail"), QStringLiteral("Mailbox")));
}

TEST(MatchScore, EmptyAbbreviationAndEmptyItemScoreZero)
{
    EXPECT_EQ(scoreUtf16(QString(), QStringLiteral("Safari")), 0.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("s"), QString()), 0.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("safarix"), QStringLiteral("Safari")), 0.0f);
}

TEST(MatchScore, DiacriticsMatchOnlyWithTheFoldingOption)
{
    EXPECT_GT(scoreUtf16(QStringLiteral("cafe"), QStringLiteral("Café")), 0.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("cafe"), QStringLiteral("Café"), 0), 0.0f);
    EXPECT_GT(scoreUtf16(QStringLiteral("café"), QStringLiteral("Café"), 0), 0.0f);
    EXPECT_GT(scoreLatin1(QStringLiteral("cafe"), QStringLiteral("CAFÉ")), 0.0f);
    EXPECT_EQ(scoreLatin1(QStringLiteral("cafe"), QStringLiteral("CAFÉ"), 0), 0.0f);
}

TEST(MatchScore, CutsLongAbbreviationsAndItemsInsteadOfRejectingThem)
{
    // 65 characters: the 65th is not in the item, and is ignored.
    const QString item = QString(64, QLatin1Char('a'));
    const QString abbreviation64 = QString(64, QLatin1Char('a'));
    const float whole = scoreUtf16(abbreviation64, item);
    EXPECT_GT(whole, 0.0f);
    EXPECT_EQ(scoreUtf16(abbreviation64 + QLatin1Char('z'), item), whole);

    // 2000 characters: only the first 1024 count.
    const QString head = QStringLiteral("Safari ") + QString(1017, QLatin1Char('x'));
    const QString longItem = head + QStringLiteral("Zebra") + QString(2000 - 1024 - 5, QLatin1Char('y'));
    ASSERT_EQ(longItem.size(), 2000);
    EXPECT_EQ(scoreUtf16(QStringLiteral("saf"), longItem), scoreUtf16(QStringLiteral("saf"), head));
    EXPECT_GT(scoreUtf16(QStringLiteral("saf"), longItem), 0.0f);
    EXPECT_EQ(scoreUtf16(QStringLiteral("z"), longItem), 0.0f);
    EXPECT_EQ(scoreLatin1(QStringLiteral("saf"), longItem), scoreUtf16(QStringLiteral("saf"), head));
}

TEST(MatchScore, PrefersWordStartsOverLettersInsideWords)
{
    const QString abbreviation = QStringLiteral("gc");
    EXPECT_GT(scoreUtf16(abbreviation, QStringLiteral("Google Chrome")),
              scoreUtf16(abbreviation, QStringLiteral("Logic")));
    EXPECT_GT(scoreUtf16(QStringLiteral("fi"), QStringLiteral("HTMLFile")),
              scoreUtf16(QStringLiteral("fi"), QStringLiteral("Profile")));
    // A digit after a letter starts a word; one after a digit does not.
    EXPECT_GT(scoreUtf16(QStringLiteral("p2"), QStringLiteral("Project 2")),
              scoreUtf16(QStringLiteral("p2"), QStringLiteral("P12")));
}

namespace {

// Generated item characters for the equivalence tests: mixed text, with
// characters that fold to a space (¨ ´), a title-case letter (ǅ), and letters
// whose lower case is longer (İ); long lower-case words; capital runs before
// lower case; now and then characters from 1280 up. Mostly short, a few longer
// than the score reads.
struct GeneratedItem
{
    std::vector<char16_t> characters;
    bool eightBitOnly = false;
};

const std::u16string generatedAlphabet
    = u"aabbcdeefghilmnoprsstuxyzAABCDEFGHLMSTZ    --_.0123456789ÄäÖöéÉèßıŁłĐħſƒµ½Жж¨´ǅİ";

GeneratedItem generatedItem(QRandomGenerator &random, int round)
{
    const std::u16string words = u"aaaaaaaabbbbcdeeeeeeefghhhiiiillllmnnnnoooprsssssttux ";
    const std::u16string capitals = u"aabcdefhilmnorsstABCDEFHILMSTT";
    const std::u16string wide = u"\u4E2D\u6587\u1E9E\uFF21\u2126";
    GeneratedItem item;
    const int length = random.bounded(100) < 2 ? 1000 + random.bounded(200) : random.bounded(60);
    item.eightBitOnly = random.bounded(2) == 0;
    for (int i = 0; i < length; ++i) {
        if (!item.eightBitOnly && random.bounded(20) == 0)
            item.characters.push_back(wide[size_t(random.bounded(int(wide.size())))]);
        else {
            const std::u16string &source = round % 3 == 0 ? generatedAlphabet : round % 3 == 1 ? words : capitals;
            item.characters.push_back(source[size_t(random.bounded(int(source.size())))]);
        }
    }
    if (item.eightBitOnly)
        std::erase_if(item.characters, [](char16_t c) { return c >= 256; });
    return item;
}

// The item character at a position as the abbreviation would hold it.
char16_t foldedForAbbreviation(char16_t c, unsigned options)
{
    if (c < 1280)
        c = QVLowerCaseTable()[c];
    if (options && c < 1280)
        c = QVBaseCharacterTable()[c];
    return c;
}

// Compares the real score, from UTF-16 and (where the item allows) 8-bit
// characters, with the one-pass description; true when the score is above 0.
bool expectSameScore(const std::vector<char16_t> &abbreviation, const GeneratedItem &generated, unsigned options,
                     int round)
{
    const std::vector<char16_t> &item = generated.characters;
    const float expected = referenceScore(abbreviation, item, options);
    const float actual = QVAbbreviationMatchScore(abbreviation.data(), qsizetype(abbreviation.size()), item.data(),
                                                  qsizetype(item.size()), false, options);
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(float)), 0)
        << "round " << round << ": " << actual << " != " << expected << " for "
        << QString::fromUtf16(abbreviation.data(), qsizetype(abbreviation.size())).toStdString() << " / "
        << QString::fromUtf16(item.data(), qsizetype(item.size())).toStdString();
    if (generated.eightBitOnly) {
        std::vector<unsigned char> bytes(item.begin(), item.end());
        const float narrow = QVAbbreviationMatchScore(abbreviation.data(), qsizetype(abbreviation.size()),
                                                      bytes.data(), qsizetype(bytes.size()), true, options);
        EXPECT_EQ(std::memcmp(&narrow, &expected, sizeof(float)), 0) << "round " << round << " (8-bit)";
    }
    return expected > 0.0f;
}

} // namespace

namespace {

// An abbreviation for a generated item, and the options it is scored with.
struct GeneratedAbbreviation
{
    std::vector<char16_t> characters;
    unsigned options;
};

// Mostly subsequences of the folded item (so that they match), sometimes random text.
GeneratedAbbreviation severalCharacters(QRandomGenerator &random, const std::vector<char16_t> &item)
{
    GeneratedAbbreviation abbreviation;
    const int abbreviationLength = random.bounded(100) < 2 ? 66 : 1 + random.bounded(8);
    abbreviation.options = random.bounded(2);
    if (random.bounded(4) != 0 && !item.empty()) {
        size_t position = size_t(random.bounded(int(item.size())));
        for (int i = 0; i < abbreviationLength && position < item.size(); ++i) {
            abbreviation.characters.push_back(foldedForAbbreviation(item[position], abbreviation.options));
            position += 1 + size_t(random.bounded(random.bounded(3) == 0 ? 6 : 2));
        }
    } else {
        for (int i = 0; i < abbreviationLength; ++i)
            abbreviation.characters.push_back(
                generatedAlphabet[size_t(random.bounded(int(generatedAlphabet.size())))]);
    }
    return abbreviation;
}

// One character of the item, often its first or last to reach the ends, or
// one of the alphabet that it may not hold.
GeneratedAbbreviation oneCharacter(QRandomGenerator &random, const std::vector<char16_t> &item)
{
    GeneratedAbbreviation abbreviation;
    abbreviation.options = random.bounded(2);
    char16_t c;
    if (random.bounded(5) != 0 && !item.empty()) {
        const int pick = random.bounded(4);
        const size_t position = pick == 0 ? 0 : pick == 1 ? item.size() - 1 : size_t(random.bounded(int(item.size())));
        c = foldedForAbbreviation(item[position], abbreviation.options);
    } else {
        c = generatedAlphabet[size_t(random.bounded(int(generatedAlphabet.size())))];
    }
    abbreviation.characters = {c};
    return abbreviation;
}

struct GeneratedCase
{
    const char *name;
    quint32 seed;
    int rounds;
    GeneratedAbbreviation (*abbreviation)(QRandomGenerator &random, const std::vector<char16_t> &item);
    // The generator must exercise the matching path and the rejections.
    int moreMatchingThan;
    int moreNotMatchingThan;
};

void PrintTo(const GeneratedCase &c, std::ostream *out)
{
    *out << c.name;
}

class MatchScoreOnGeneratedInputs : public ::testing::TestWithParam<GeneratedCase>
{
};

// The real score works in separate passes with narrow arrays and combined
// tables, and scores a single character by one forward scan that stops at the
// first word start; over many generated names and abbreviations (of several
// characters, and of one: at word starts, inside words only, after capital
// runs, at both ends, and absent) it must give exactly what the one-pass
// description gives.
const GeneratedCase generatedCases[] = {
    {"SeveralCharacters", 20240611, 20000, severalCharacters, 8000, 2000},
    {"OneCharacter", 29, 30000, oneCharacter, 15000, 1000},
};

} // namespace

TEST_P(MatchScoreOnGeneratedInputs, AgreesWithTheOnePassDescription)
{
    const GeneratedCase &c = GetParam();
    QRandomGenerator random(c.seed);
    int compared = 0, matching = 0, notMatching = 0;
    for (int round = 0; round < c.rounds; ++round) {
        const GeneratedItem generated = generatedItem(random, round);
        const GeneratedAbbreviation abbreviation = c.abbreviation(random, generated.characters);
        if (expectSameScore(abbreviation.characters, generated, abbreviation.options, round))
            ++matching;
        else
            ++notMatching;
        ++compared;
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_EQ(compared, c.rounds);
    EXPECT_GT(matching, c.moreMatchingThan);
    EXPECT_GT(notMatching, c.moreNotMatchingThan);
}

INSTANTIATE_TEST_SUITE_P(Abbreviations, MatchScoreOnGeneratedInputs, ::testing::ValuesIn(generatedCases),
                         [](const ::testing::TestParamInfo<GeneratedCase> &info) { return info.param.name; });

// 8-bit items are scanned for one character eight at a time; the occurrence
// that decides the score must be found wherever it lies: in the first or a
// later group of eight, at the edge of a group, or in the characters after the
// last whole group; inside a word or at a word start, behind an earlier inner
// occurrence; as itself, as its capital, and as an accented letter that folds
// to it only with the diacritics option.
TEST(MatchScore, OneCharacterIsFoundAtEveryPlaceOfAnEightBitItem)
{
    struct Shape
    {
        const char *name;
        QString occurrence; // written at the position
        QString before; // an earlier occurrence inside a word, or nothing
    };
    const Shape shapes[] = {
        {"inside a word", QStringLiteral("s"), QString()},
        {"at a word start", QStringLiteral(" s"), QString()},
        {"capital at a word start", QStringLiteral(" S"), QString()},
        {"word start after an inner one", QStringLiteral("-s"), QStringLiteral("s")},
        {"accented inside a word", QStringLiteral("\u00E9"), QString()},
        {"accented capital at a word start", QStringLiteral(" \u00C9"), QStringLiteral("e")},
    };
    int compared = 0;
    for (const Shape &shape : shapes) {
        for (int length = 1; length <= 26; ++length) {
            for (int position = 0; position + shape.occurrence.size() <= length; ++position) {
                QString item(length, u'x');
                item.replace(position, shape.occurrence.size(), shape.occurrence);
                if (!shape.before.isEmpty() && position >= 2)
                    item.replace(1, 1, shape.before);
                const std::vector<char16_t> characters(item.utf16(), item.utf16() + item.size());
                const char16_t wanted = shape.occurrence.back().toLower().unicode();
                const std::vector<char16_t> abbreviations[] = {{u's'}, {u'e'}, {wanted}};
                for (const auto &abbreviation : abbreviations) {
                    for (unsigned options : {0u, 1u}) {
                        const float expected = referenceScore(abbreviation, characters, options);
                        const float narrow = scoreLatin1(QString(QChar(abbreviation[0])), item, options);
                        EXPECT_EQ(std::memcmp(&narrow, &expected, sizeof(float)), 0)
                            << shape.name << ": " << item.toStdString() << " for "
                            << QString(QChar(abbreviation[0])).toStdString() << ", options " << options;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 4000);
}

namespace {

// An item's short form, made in a buffer of QVShortItemFormLength bytes whose
// bytes past the item hold `fill`, so that a score that reads past n is seen.
struct ShortForm
{
    bool available = false;
    std::array<quint8, QVShortItemFormLength> folded{};
    quint64 wordStarts = 0;
};

ShortForm shortFormOf(const std::vector<char16_t> &item, qsizetype n, bool eightBit, unsigned options,
                      quint8 fill = 0)
{
    ShortForm form;
    form.folded.fill(fill);
    if (eightBit) {
        const std::vector<unsigned char> bytes(item.begin(), item.end());
        form.available = QVAbbreviationShortItemForm(bytes.data(), n, true, options, form.folded.data(),
                                                     &form.wordStarts);
    } else {
        form.available = QVAbbreviationShortItemForm(item.data(), n, false, options, form.folded.data(),
                                                     &form.wordStarts);
    }
    return form;
}

ShortForm shortFormOf(const QString &item, unsigned options, quint8 fill = 0)
{
    return shortFormOf(std::vector<char16_t>(item.utf16(), item.utf16() + item.size()), item.size(), false, options,
                       fill);
}

std::string describe(const std::vector<char16_t> &characters, qsizetype count)
{
    return QString::fromUtf16(characters.data(), count).toStdString();
}

// Compares the score of the short form of the item's first n characters with
// the score of those characters; true when the score is above 0.
bool expectSameShortScore(const std::vector<char16_t> &abbreviation, const std::vector<char16_t> &item, qsizetype n,
                          const ShortForm &form, unsigned options)
{
    const float expected = QVAbbreviationMatchScore(abbreviation.data(), qsizetype(abbreviation.size()), item.data(),
                                                    n, false, options);
    const float actual = QVAbbreviationShortItemScore(abbreviation.data(), qsizetype(abbreviation.size()),
                                                      form.folded.data(), n, form.wordStarts);
    EXPECT_EQ(std::bit_cast<quint32>(actual), std::bit_cast<quint32>(expected))
        << actual << " != " << expected << " for " << describe(abbreviation, qsizetype(abbreviation.size()))
        << " / " << describe(item, n) << " (" << n << " characters, options " << options << ")";
    return expected > 0.0f;
}

// 1 to 10 characters, mostly a subsequence of the item's first n folded
// characters (so that most match), sometimes random ones.
std::vector<char16_t> generatedAbbreviation(QRandomGenerator &random, const std::vector<char16_t> &item, qsizetype n,
                                            unsigned options)
{
    std::vector<char16_t> abbreviation;
    const int length = 1 + random.bounded(10);
    if (random.bounded(4) != 0) {
        qsizetype position = random.bounded(int(n));
        for (int i = 0; i < length && position < n; ++i) {
            abbreviation.push_back(foldedForAbbreviation(item[size_t(position)], options));
            position += 1 + random.bounded(random.bounded(3) == 0 ? 6 : 2);
        }
    } else {
        for (int i = 0; i < length; ++i)
            abbreviation.push_back(generatedAlphabet[size_t(random.bounded(int(generatedAlphabet.size())))]);
    }
    return abbreviation;
}

} // namespace

TEST(ShortItemForm, HoldsTheFoldedCharactersAndTheWordStartsOfExactlyNCharacters)
{
    const struct
    {
        QString item;
        qsizetype n;
        unsigned options;
        const char *folded; // UTF-8 of the folded bytes as Latin 1
        std::vector<int> wordStarts;
    } cases[] = {
        {QStringLiteral("HTMLFile"), 8, 0, "htmlfile", {0, 4}},
        // Without the lower-case letter after it, the 'F' ends the capital run.
        {QStringLiteral("HTMLFile"), 5, 0, "htmlf", {0}},
        {QStringLiteral("System Settings"), 15, 0, "system settings", {0, 7}},
        {QStringLiteral("Café Noir"), 9, 0, "café noir", {0, 5}},
        {QStringLiteral("Café Noir"), 9, QVAbbreviationMatchFoldsDiacritics, "cafe noir", {0, 5}},
        {QStringLiteral("Project2 v10"), 12, 0, "project2 v10", {0, 7, 9, 10}},
        // A spacing diaeresis folds to a space with the base folding; what
        // follows it then starts a word.
        {QStringLiteral("a\u00A8-b"), 4, QVAbbreviationMatchFoldsDiacritics, "a -b", {0, 2, 3}},
        {QStringLiteral("a\u00A8-b"), 4, 0, "a\u00A8-b", {0, 3}},
        // Characters past n may be anything, even characters without a short form.
        {QStringLiteral("Mail\u4E2D"), 4, 0, "mail", {0}},
    };
    for (const auto &c : cases) {
        const std::vector<char16_t> characters(c.item.utf16(), c.item.utf16() + c.item.size());
        for (bool eightBit : {false, true}) {
            if (eightBit && std::any_of(characters.begin(), characters.end(), [](char16_t u) { return u >= 256; }))
                continue;
            const ShortForm form = shortFormOf(characters, c.n, eightBit, c.options);
            ASSERT_TRUE(form.available) << c.item.toStdString() << " at " << c.n;
            const QByteArray expected = QString::fromUtf8(c.folded).toLatin1();
            EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(form.folded.data()), c.n), expected)
                << c.item.toStdString() << " at " << c.n << (eightBit ? " (8-bit)" : "");
            quint64 starts = 0;
            for (int position : c.wordStarts)
                starts |= quint64(1) << position;
            EXPECT_EQ(form.wordStarts, starts) << c.item.toStdString() << " at " << c.n;
        }
    }
}

TEST(ShortItemForm, IsUnavailableForEmptyLongAndWideItems)
{
    const QString sixtyFive(65, u'a');
    const QByteArray sixtyFiveBytes = sixtyFive.toLatin1();
    quint8 folded[QVShortItemFormLength];
    quint64 wordStarts = 0;
    EXPECT_FALSE(QVAbbreviationShortItemForm(sixtyFiveBytes.constData(), 0, true, 0, folded, &wordStarts));
    EXPECT_FALSE(QVAbbreviationShortItemForm(sixtyFive.utf16(), 0, false, 0, folded, &wordStarts));
    EXPECT_FALSE(QVAbbreviationShortItemForm(sixtyFiveBytes.constData(), 65, true, 0, folded, &wordStarts));
    EXPECT_FALSE(QVAbbreviationShortItemForm(sixtyFive.utf16(), 65, false, 0, folded, &wordStarts));
    EXPECT_TRUE(QVAbbreviationShortItemForm(sixtyFiveBytes.constData(), 64, true, 0, folded, &wordStarts));
    EXPECT_TRUE(QVAbbreviationShortItemForm(sixtyFive.utf16(), 64, false, 0, folded, &wordStarts));

    const struct
    {
        QString item;
        unsigned options;
        bool available;
    } cases[] = {
        {QStringLiteral("Caf\u00E9"), 0, true}, // UTF-16, every fold below 256
        {QStringLiteral("\u00C4rger"), 0, true},
        {QStringLiteral("Report \u4E2D\u6587"), 0, false}, // CJK folds to itself
        {QStringLiteral("\u0416urnal"), 0, false}, // Cyrillic: its lower case is wide too
        {QStringLiteral("\u0141\u00F3d\u017A"), 0, false}, // 'ł' and 'ź' are wide without the base folding
        {QStringLiteral("\u0141\u00F3d\u017A"), QVAbbreviationMatchFoldsDiacritics, true}, // ...and 'l', 'z' with it
        {QStringLiteral("Tab\uFF21"), QVAbbreviationMatchFoldsDiacritics, false}, // from 1280 up: as it is
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortFormOf(c.item, c.options).available, c.available)
            << c.item.toStdString() << ", options " << c.options;
}

// The short score must give what the score of the item's characters gives, bit
// for bit, for every cut of generated items that has a short form.
TEST(ShortItemScore, AgreesWithTheScoreOnGeneratedInputs)
{
    QRandomGenerator random(4111);
    int compared = 0, matching = 0, cuts = 0, unavailable = 0;
    for (int round = 0; round < 3000; ++round) {
        const GeneratedItem generated = generatedItem(random, round);
        const std::vector<char16_t> &item = generated.characters;
        const qsizetype longest = std::min<qsizetype>(qsizetype(item.size()), QVShortItemFormLength);
        for (unsigned options : {0u, 1u}) {
            for (qsizetype n = 1; n <= longest; ++n) {
                ++cuts;
                const ShortForm form = shortFormOf(item, n, false, options, quint8(random.bounded(256)));
                if (!form.available) {
                    ++unavailable;
                    continue;
                }
                if (generated.eightBitOnly) {
                    // The same form from the 8-bit characters.
                    const ShortForm narrow = shortFormOf(item, n, true, options);
                    ASSERT_TRUE(narrow.available);
                    EXPECT_TRUE(std::equal(form.folded.begin(), form.folded.begin() + n, narrow.folded.begin()));
                    EXPECT_EQ(form.wordStarts, narrow.wordStarts) << describe(item, n);
                }
                for (int i = 0; i < 2; ++i) {
                    matching += expectSameShortScore(generatedAbbreviation(random, item, n, options), item, n, form,
                                                     options);
                    ++compared;
                }
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    // Most cuts have a form, and most of their rounds match: the comparison
    // cannot pass by scoring nothing.
    EXPECT_GT(compared, cuts);
    EXPECT_LT(unavailable * 2, cuts);
    EXPECT_GT(matching * 2, compared);
}

// Every character of the first n as a one-character abbreviation, and
// characters that are not there.
TEST(ShortItemScore, AgreesWithTheScoreOnOneCharacterAtEveryPosition)
{
    QRandomGenerator random(5003);
    int compared = 0, matching = 0;
    for (int round = 0; round < 600; ++round) {
        const GeneratedItem generated = generatedItem(random, round);
        const std::vector<char16_t> &item = generated.characters;
        const qsizetype longest = std::min<qsizetype>(qsizetype(item.size()), QVShortItemFormLength);
        for (unsigned options : {0u, 1u}) {
            for (qsizetype n = 1; n <= longest; ++n) {
                // Past n the buffer holds the first character: it must not be found there.
                const quint8 fill = quint8(foldedForAbbreviation(item[0], options));
                const ShortForm form = shortFormOf(item, n, false, options, fill);
                if (!form.available)
                    continue;
                for (qsizetype position = 0; position < n; ++position) {
                    matching += expectSameShortScore({foldedForAbbreviation(item[size_t(position)], options)}, item,
                                                     n, form, options);
                    ++compared;
                }
                for (char16_t absent : {u'q', u'7', u'\u00FF', u'\u4E2D'}) {
                    expectSameShortScore({absent}, item, n, form, options);
                    ++compared;
                }
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }
    EXPECT_GT(compared, 100000);
    EXPECT_GT(matching, compared / 2);
}

// Items of exactly 64 characters, up to the last bit of the positions:
// abbreviations that end at the last character, the whole item as one run,
// and an abbreviation longer than 64 characters, of which 64 count.
TEST(ShortItemScore, AgreesWithTheScoreOnItemsOfExactly64Characters)
{
    QRandomGenerator random(64);
    int compared = 0, matching = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<char16_t> item;
        while (item.size() < 64) {
            const GeneratedItem generated = generatedItem(random, round + int(item.size()));
            std::copy_if(generated.characters.begin(), generated.characters.end(), std::back_inserter(item),
                         [](char16_t c) { return c < 256 && c != u'\u0131'; });
        }
        item.resize(64);
        for (unsigned options : {0u, 1u}) {
            const ShortForm form = shortFormOf(item, 64, false, options, quint8(random.bounded(256)));
            if (!form.available)
                continue;
            std::vector<char16_t> whole;
            for (char16_t c : item)
                whole.push_back(foldedForAbbreviation(c, options));
            std::vector<char16_t> longer = whole;
            longer.push_back(u'a');
            const std::vector<char16_t> lastTwo(whole.end() - 2, whole.end());
            const std::vector<char16_t> firstAndLast = {whole.front(), whole.back()};
            const std::vector<char16_t> everyOther = [&] {
                std::vector<char16_t> result;
                for (size_t i = 1; i < whole.size(); i += 2)
                    result.push_back(whole[i]);
                return result;
            }();
            for (const auto &abbreviation : {whole, longer, lastTwo, firstAndLast, everyOther, {whole.back()}}) {
                matching += expectSameShortScore(abbreviation, item, 64, form, options);
                ++compared;
            }
            for (int i = 0; i < 20; ++i) {
                matching += expectSameShortScore(generatedAbbreviation(random, item, 64, options), item, 64, form,
                                                 options);
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 10000);
    EXPECT_GT(matching, compared / 2);
}

// Chosen items with capital runs, digits, separators, spacing marks that fold
// to a space, and accented letters: every abbreviation of one, two and three
// of their characters in order, and abbreviations with a character from 256
// up, which no short form holds.
TEST(ShortItemScore, AgreesWithTheScoreOnEveryShortAbbreviationOfChosenItems)
{
    const QString items[] = {
        QStringLiteral("HTMLFile"),
        QStringLiteral("XMLHttpRequest"),
        QStringLiteral("iOS Simulator"),
        QStringLiteral("ABCdefGHIjkl"),
        QStringLiteral("Project2 v10.3-beta"),
        QStringLiteral("Caf\u00E9 \u00C9t\u00E9 na\u00EFve"),
        QStringLiteral("a\u00A8b\u00B4cd e\u00B4 f"),
        QStringLiteral("aaaa aaaa aaaa"),
        QStringLiteral("System Settings Preview.app"),
        QStringLiteral("\u00C4rger \u00FCber STRA\u00DFE"),
    };
    int compared = 0, matching = 0;
    for (const QString &text : items) {
        const std::vector<char16_t> item(text.utf16(), text.utf16() + text.size());
        const qsizetype n = qsizetype(item.size());
        for (unsigned options : {0u, 1u}) {
            const ShortForm form = shortFormOf(item, n, false, options, quint8('a'));
            ASSERT_TRUE(form.available) << text.toStdString();
            std::vector<char16_t> folded;
            for (char16_t c : item)
                folded.push_back(foldedForAbbreviation(c, options));
            for (qsizetype a = 0; a < n; ++a) {
                matching += expectSameShortScore({folded[size_t(a)]}, item, n, form, options);
                ++compared;
                for (qsizetype b = a + 1; b < n; ++b) {
                    matching += expectSameShortScore({folded[size_t(a)], folded[size_t(b)]}, item, n, form, options);
                    ++compared;
                    for (qsizetype c = b + 1; c < n; ++c) {
                        const std::vector<char16_t> three = {folded[size_t(a)], folded[size_t(b)], folded[size_t(c)]};
                        matching += expectSameShortScore(three, item, n, form, options);
                        ++compared;
                        // The same with a wide character in the middle or at the end: no match.
                        EXPECT_FALSE(expectSameShortScore({three[0], u'\u0416', three[2]}, item, n, form, options));
                        EXPECT_FALSE(expectSameShortScore({three[0], three[1], u'\u0100'}, item, n, form, options));
                    }
                }
            }
            EXPECT_FALSE(expectSameShortScore({u'\u4E2D'}, item, n, form, options));
        }
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(matching, 10000);
    EXPECT_EQ(matching, compared);
}

} // namespace zinnor
