// The search's results fixed as they are: a generated corpus of a few thousand
// names of every shape the index holds, some four hundred abbreviations, and
// for each the exact scores of every candidate and the exact result lists of
// the matcher (items, weights as bits, order) in the ways the launcher calls
// it. The expected values are checked in under data/search-golden.txt as one
// digest per abbreviation and search, plus a few lists written out whole.
// Any change to the score, the relevance or the matcher that moves a single
// bit of a weight or a single item of a list fails here.
//
// To write the file anew (only for a deliberate change of the ranking), run
// the test with ZINNOR_WRITE_SEARCH_GOLDEN set to the file to write.
#include "QVAbbreviationMatcher.h"
#include "TestPaths.h"

#include <QFile>
#include <QStringList>
#include <bit>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace zinnor {

namespace {

// A small generator of our own, so that the corpus does not depend on the
// random generator of any library version.
class SplitMix
{
public:
    explicit SplitMix(quint64 seed)
        : m_state(seed)
    { }
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return int(next() % quint64(bound)); }
    template<typename List> const auto &pick(const List &list) { return list[size_t(below(int(std::size(list))))]; }

private:
    quint64 m_state;
};

struct GoldenItem
{
    QString name;
    QString key;
    QByteArray characters; // Latin 1 bytes or UTF-16 units
    qsizetype count = 0;
    bool eightBit = false;
    quint64 mask = 0;
    float rating = 1.0f;
    qsizetype index = 0;

    QVSearchCharacterRun run() const { return {characters.constData(), count, eightBit}; }

    // Read as the matcher reads items, for the launcher's search read directly.
    QVSearchCharacterRun getSearchCharacters() const { return run(); }
    quint64 aasHash() const { return mask; }
    void adjustSearchCharacterCount(qsizetype &, qsizetype) const { }
};
using GoldenRef = const GoldenItem *;

QString word(SplitMix &random)
{
    static const char *const syllables[]
        = {"ka",  "lo",  "mi",  "ne", "su",  "ra",  "to",  "vi",   "qua", "rtz", "com", "po",  "ser", "arc",
           "hiv", "doc", "ume", "nt", "pro", "ject", "sa", "fa",   "ri",  "ma",  "il",  "no",  "tes", "sys",
           "tem", "set", "tin", "gs", "pre", "view", "ter", "nal", "xo",  "de",  "bu",  "gy",  "lan", "ze"};
    QString result;
    const int parts = 1 + random.below(3);
    for (int p = 0; p < parts; ++p)
        result += QLatin1String(random.pick(syllables));
    return result;
}

QString cased(QString text, int casing)
{
    if (casing == 0 && !text.isEmpty())
        text[0] = text[0].toUpper();
    else if (casing == 2)
        text = text.toUpper();
    return text;
}

// Names of many shapes: words with separators in several casings, camelCase
// and capital runs, paths, names with digits, non-ASCII names (accents,
// decomposed accents, Cyrillic, Greek, CJK, full-width letters, ligatures,
// characters outside the BMP), very long names and a few degenerate ones.
std::vector<QString> goldenNames(int count)
{
    SplitMix random(29);
    static const char16_t *const accented[] = {u"é", u"ü", u"ø", u"ñ", u"ß", u"Å", u"ç", u"İ", u"Ł", u"œ", u"Ð"};
    static const char16_t *const foreign[]
        = {u"Привет", u"файл", u"Документы", u"Ελληνικά", u"中文資料", u"写真", u"ｆｉｌｅ", u"ﬁle", u"Straße",
           u"e\u0301te\u0301", u"😀smile", u"Ǆungla", u"µsec", u"½ cup"};
    static const char16_t *const separators[] = {u" ", u" ", u" ", u"-", u"_", u".", u" - ", u"  ", u"/"};
    static const char *const extensions[] = {".txt", ".pdf", ".png", ".md", ".cpp", ".h", ".app", ".tar.gz"};
    static const char *const folders[]
        = {"/home/user/Documents/", "/usr/share/applications/", "~/Projects/zinnor/src/", "/Volumes/Backup 2/"};
    std::vector<QString> names;
    names.reserve(size_t(count));
    names.push_back(QString());
    names.push_back(QStringLiteral("a"));
    names.push_back(QStringLiteral("S"));
    names.push_back(QStringLiteral("HTMLFile"));
    names.push_back(QStringLiteral("System Settings"));
    while (int(names.size()) < count) {
        QString name;
        switch (random.below(8)) {
        case 0:
        case 1: { // words
            const int casing = random.below(3);
            const int words = 1 + random.below(4);
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    name += QString::fromUtf16(random.pick(separators));
                name += cased(word(random), casing);
            }
            break;
        }
        case 2: { // camelCase and capital runs
            static const char *const runs[] = {"HTML", "URL", "XML", "PDF", "ID", "A"};
            const int words = 2 + random.below(3);
            for (int w = 0; w < words; ++w)
                name += random.below(4) == 0 ? QLatin1String(random.pick(runs)) : cased(word(random), w == 0 ? 1 : 0);
            break;
        }
        case 3: { // paths
            name = QLatin1String(random.pick(folders));
            const int depth = random.below(4);
            for (int d = 0; d < depth; ++d)
                name += cased(word(random), random.below(2)) + u'/';
            name += cased(word(random), random.below(3)) + QLatin1String(random.pick(extensions));
            break;
        }
        case 4: { // digits
            name = cased(word(random), random.below(3)) + QString::number(random.below(3000));
            if (random.below(2))
                name += u'_' + QString::number(random.below(100)) + u'.' + QString::number(random.below(10));
            break;
        }
        case 5: { // non-ASCII
            const int words = 1 + random.below(3);
            for (int w = 0; w < words; ++w) {
                if (w > 0)
                    name += u' ';
                if (random.below(2))
                    name += QString::fromUtf16(random.pick(foreign));
                else
                    name += cased(word(random), random.below(3)) + QString::fromUtf16(random.pick(accented));
            }
            break;
        }
        case 6: { // long names, some beyond what is scored
            const int length = random.below(4) == 0 ? 1000 + random.below(1200) : 100 + random.below(300);
            while (name.size() < length)
                name += cased(word(random), random.below(3)) + QString::fromUtf16(random.pick(separators));
            break;
        }
        default: { // short names and single words
            name = cased(word(random), random.below(3));
            if (random.below(3) == 0)
                name.truncate(1 + random.below(2));
            if (random.below(3) == 0)
                name += QLatin1String(random.pick(extensions));
            break;
        }
        }
        names.push_back(name);
    }
    return names;
}

std::vector<GoldenItem> goldenCorpus()
{
    static const float ratings[] = {1.0f, 1.0f, 1.0f, 0.9f, 0.75f, 0.5f, 1.2f, 0.33f};
    std::vector<GoldenItem> items;
    const std::vector<QString> names = goldenNames(4000);
    items.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        GoldenItem item;
        item.index = qsizetype(i);
        item.name = names[i];
        item.key = QStringLiteral("item-%1").arg(i);
        // Items keep the precomposed beginning of their names; every other
        // one here keeps all of it, so that the score meets more than it reads.
        const QString precomposed
            = i % 2 ? precomposedPrefix(item.name).characters : item.name.normalized(QString::NormalizationForm_KC);
        item.eightBit = std::all_of(precomposed.cbegin(), precomposed.cend(), [](QChar c) { return c.unicode() < 256; });
        item.characters = item.eightBit
            ? precomposed.toLatin1()
            : QByteArray(reinterpret_cast<const char *>(precomposed.utf16()), precomposed.size() * 2);
        item.count = precomposed.size();
        item.mask = QVSearchCharacterMask(item.run());
        item.rating = ratings[i % std::size(ratings)];
        items.push_back(item);
    }
    return items;
}

// Typed text: single characters of every kind, abbreviations taken from the
// names in mixed case (so that they match), and some that match nothing.
QStringList goldenAbbreviations(const std::vector<GoldenItem> &items)
{
    QStringList typed;
    for (char c = 'a'; c <= 'z'; ++c)
        typed << QString(QLatin1Char(c));
    for (const char16_t *single : {u"0", u"1", u"7", u"S", u"H", u"é", u"É", u"ß", u"ж", u"Д", u"中", u".", u"_", u"-",
                                   u"/", u"ü", u"ε", u"😀", u"ﬁ", u"ａ"})
        typed << QString::fromUtf16(single);
    SplitMix random(2029);
    while (typed.size() < 380) {
        const GoldenItem &item = items[size_t(random.below(int(items.size())))];
        if (item.name.size() < 2)
            continue;
        const int length = 2 + random.below(4);
        QString abbreviation;
        qsizetype position = random.below(int(std::min<qsizetype>(item.name.size(), 40)));
        while (abbreviation.size() < length && position < item.name.size()) {
            QChar c = item.name.at(position);
            if (random.below(3) == 0)
                c = c.toUpper();
            abbreviation += c;
            position += 1 + random.below(random.below(3) == 0 ? 8 : 2);
        }
        typed << abbreviation;
    }
    for (const char *none : {"qzx", "zzzzz", "xq", "jjv", "kqw7", "wx", "vvvvv", "9q", "éx", "жz"})
        typed << QString::fromUtf8(none);
    QStringList abbreviations;
    for (const QString &text : typed)
        abbreviations << abbreviationString(text);
    return abbreviations;
}

class Digest
{
public:
    void add(quint64 value)
    {
        for (int i = 0; i < 8; ++i) {
            m_hash ^= (value >> (8 * i)) & 0xFF;
            m_hash *= 0x100000001B3ull;
        }
    }
    quint64 value() const { return m_hash; }

private:
    quint64 m_hash = 0xCBF29CE484222325ull;
};

// The habit tables of the searches that use them: use counts for every
// seventh item, last uses (long ago, or moments ago) for every eleventh, and
// places learned for the abbreviation for a few items chosen by its text.
struct GoldenHabits
{
    QVHabitTable objectHabits;
    QVHabitTable lastAccess;
    QVHabitTable abbreviationHabits;
};

GoldenHabits habitsFor(const std::vector<GoldenItem> &items, const QString &abbreviation)
{
    GoldenHabits habits;
    const qint64 now = QVPreparedAbbreviation::currentTimestamp();
    for (const GoldenItem &item : items) {
        if (item.index % 7 == 3)
            habits.objectHabits.insert(item.key, 1 + item.index % 5);
        // Either well past the ten minutes that count or within the first half
        // minute, so that the weights do not depend on the second the test runs.
        if (item.index % 11 == 5)
            habits.lastAccess.insert(item.key, item.index % 2 ? now - 100000 - item.index : now - 2);
    }
    const quint64 seed = qHash(abbreviation);
    for (int place = 1; place <= 3; ++place)
        habits.abbreviationHabits.insert(items[size_t((seed + quint64(place) * 977) % items.size())].key, place);
    return habits;
}

std::vector<GoldenRef> refsOf(const std::vector<GoldenItem> &items)
{
    std::vector<GoldenRef> refs;
    for (const GoldenItem &item : items)
        refs.push_back(&item);
    return refs;
}

// The searches that are fixed, each a different way in.
enum class Way {
    Scores, // the score of every candidate
    Launcher, // character, mask, priority and key filters, all habit tables, 64 results
    Plain, // characters only, no prefilter, no habits, 10 results (much overflow)
    Preferred, // as Launcher, but in two calls: the first 700 candidates, then the rest
    Text, // the string filter instead of the character filter
    // Not written to the file: the Launcher search with the characters and
    // masks read from the candidates directly, which must give what Launcher gives.
    LauncherReadDirectly,
};
constexpr Way allWays[] = {Way::Scores, Way::Launcher, Way::Plain, Way::Preferred, Way::Text};
const char *nameOf(Way way)
{
    switch (way) {
    case Way::Scores:
        return "scores";
    case Way::Launcher:
        return "launcher";
    case Way::Plain:
        return "plain";
    case Way::Preferred:
        return "preferred";
    case Way::Text:
        return "text";
    case Way::LauncherReadDirectly:
        return "launcher";
    }
    return "";
}

QVAbbreviationSearchOptions<GoldenRef> optionsOf(Way way, const GoldenHabits &habits)
{
    QVAbbreviationSearchOptions<GoldenRef> options;
    QVAbbreviationSearchSwitches switches;
    if (way == Way::Text) {
        options.stringFilter = [](const GoldenRef &item) { return item->name; };
    } else if (way == Way::LauncherReadDirectly) {
        QVUseSearchCharactersProviderFilters(options);
    } else {
        options.characterFilter = [](const GoldenRef &item, qsizetype) { return item->run(); };
    }
    if (way != Way::Plain) {
        if (way != Way::LauncherReadDirectly)
            options.hashFilter = [](const GoldenRef &item) { return item->mask; };
        options.priorityFilter = [](const GoldenRef &item) { return item->rating; };
        options.habitsKeyFilter = [](const GoldenRef &item) { return item->key; };
        options.objectHabits = &habits.objectHabits;
        options.abbreviationHabits = &habits.abbreviationHabits;
        options.lastAccessTimestamps = &habits.lastAccess;
        switches.useObjectHabits = true;
    }
    options.maxCount = way == Way::Plain ? 10 : 64;
    options.switches = switches;
    return options;
}

// One search's outcome as (item index, weight bits) pairs in result order;
// for Scores every candidate with a score above 0 in corpus order.
std::vector<std::pair<qsizetype, quint32>> outcome(Way way, const std::vector<GoldenItem> &items,
                                                   const std::vector<GoldenRef> &refs, const QString &abbreviation)
{
    std::vector<std::pair<qsizetype, quint32>> pairs;
    const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, true);
    const auto *units = reinterpret_cast<const char16_t *>(prepared.characters.utf16());
    auto scoreOf = [&](const GoldenItem &item) {
        return QVAbbreviationMatchScore(units, prepared.characters.size(), item.characters.constData(), item.count,
                                        item.eightBit, prepared.scoreOptions);
    };
    if (way == Way::Scores) {
        for (const GoldenItem &item : items) {
            const float score = scoreOf(item);
            if (score != 0.0f)
                pairs.emplace_back(item.index, std::bit_cast<quint32>(score));
        }
        return pairs;
    }
    const GoldenHabits habits = habitsFor(items, abbreviation);
    const auto options = optionsOf(way, habits);
    QList<GoldenRef> found;
    if (way == Way::Preferred) {
        auto first = options;
        first.breakCount = 700;
        auto position = refs.cbegin();
        found = objectsForAbbreviation(position, refs.cend(), abbreviation, first).value();
        EXPECT_EQ(position - refs.cbegin(), 700);
        found += objectsForAbbreviation(position, refs.cend(), abbreviation, options).value();
    } else {
        found = objectsForAbbreviation(refs, abbreviation, options).value();
    }
    const qint64 now = QVPreparedAbbreviation::currentTimestamp();
    for (GoldenRef item : found) {
        // The weight the matcher gave the item, worked out again.
        float weight = scoreOf(*item);
        if (way != Way::Plain) {
            const auto access = habits.lastAccess.constFind(item->key);
            weight = QVAbbreviationRelevance(habits.objectHabits.value(item->key, 0),
                                             habits.abbreviationHabits.value(item->key, 0),
                                             access == habits.lastAccess.cend() ? -1 : now - *access, weight,
                                             item->rating);
        } else {
            weight = QVAbbreviationRelevance(0, 0, -1, weight, 1.0f);
        }
        pairs.emplace_back(item->index, std::bit_cast<quint32>(weight));
    }
    return pairs;
}

quint64 digestOf(const std::vector<std::pair<qsizetype, quint32>> &pairs)
{
    Digest digest;
    digest.add(pairs.size());
    for (const auto &[index, bits] : pairs)
        digest.add(quint64(index) << 32 | bits);
    return digest.value();
}

QString listOf(const std::vector<std::pair<qsizetype, quint32>> &pairs)
{
    QStringList entries;
    for (const auto &[index, bits] : pairs)
        entries << QStringLiteral("%1:%2").arg(index).arg(bits, 8, 16, QLatin1Char('0'));
    return entries.join(u' ');
}

// The abbreviations whose lists are written out whole: a common letter, a
// word start, a three-letter run, a rare one and one of a non-Latin script.
const QStringList wholeListAbbreviations{QStringLiteral("s"), QStringLiteral("pv"), QStringLiteral("arc"),
                                         QStringLiteral("doc"), QStringLiteral("ж")};

// Lines: "<way> <abbreviation as UTF-16 hex> <count> <digest>", and
// "list <way> <abbreviation hex> <index:weight bits ...>".
QString hexOf(const QString &text)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2).toHex());
}

QStringList goldenLines()
{
    const std::vector<GoldenItem> items = goldenCorpus();
    const std::vector<GoldenRef> refs = refsOf(items);
    QStringList lines;
    const QStringList abbreviations = goldenAbbreviations(items);
    for (qsizetype a = 0; a < abbreviations.size(); ++a) {
        const QString &abbreviation = abbreviations[a];
        for (Way way : allWays) {
            // The string filter precomposes every candidate: a tenth of the abbreviations suffice.
            if (way == Way::Text && a % 10 != 0)
                continue;
            const auto pairs = outcome(way, items, refs, abbreviation);
            lines << QStringLiteral("%1 %2 %3 %4")
                         .arg(QLatin1String(nameOf(way)), hexOf(abbreviation))
                         .arg(pairs.size())
                         .arg(digestOf(pairs), 16, 16, QLatin1Char('0'));
        }
    }
    for (const QString &abbreviation : wholeListAbbreviations) {
        for (Way way : {Way::Launcher, Way::Plain}) {
            lines << QStringLiteral("list %1 %2 %3")
                         .arg(QLatin1String(nameOf(way)), hexOf(abbreviation),
                              listOf(outcome(way, items, refs, abbreviation)));
        }
    }
    return lines;
}

} // namespace

TEST(SearchResultsGolden, CorpusHasEveryShape)
{
    const std::vector<GoldenItem> items = goldenCorpus();
    int wide = 0, longer = 0, narrow = 0;
    for (const GoldenItem &item : items) {
        wide += !item.eightBit;
        narrow += item.eightBit && item.count > 0;
        longer += item.count > 1024;
    }
    EXPECT_GT(wide, 100);
    EXPECT_GT(narrow, 3000);
    EXPECT_GT(longer, 20);
    const QStringList abbreviations = goldenAbbreviations(items);
    EXPECT_GE(abbreviations.size(), 390);
    for (int length = 1; length <= 5; ++length)
        EXPECT_TRUE(std::any_of(abbreviations.cbegin(), abbreviations.cend(),
                                [length](const QString &a) { return a.size() == length; }))
            << length;
}

TEST(SearchResultsGolden, ScoresAndResultsAreThoseFixedInTheFile)
{
    const QString path = QVTest::sourcePath(u"tests/search/data/search-golden.txt");
    const QStringList lines = goldenLines();
    if (const QByteArray target = qgetenv("ZINNOR_WRITE_SEARCH_GOLDEN"); !target.isEmpty()) {
        QFile file(QString::fromLocal8Bit(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write((lines.join(u'\n') + u'\n').toUtf8());
        GTEST_SKIP() << "written " << target.constData();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), expected.size());
    int differing = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i] != expected[i] && ++differing <= 10)
            ADD_FAILURE() << "expected " << expected[i].left(300).toStdString() << "\n     got "
                          << lines[i].left(300).toStdString();
    }
    EXPECT_EQ(differing, 0);
}

// The matcher reads the characters and masks of candidates that provide them
// itself, past the filters; the launcher's search must come out the same.
TEST(SearchResultsGolden, SearchReadingCandidatesDirectlyGivesTheFixedResults)
{
    QFile file(QVTest::sourcePath(u"tests/search/data/search-golden.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QHash<QString, QString> launcherLines;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("launcher ")))
            launcherLines.insert(line.section(u' ', 1, 1), line);
    }
    const std::vector<GoldenItem> items = goldenCorpus();
    const std::vector<GoldenRef> refs = refsOf(items);
    const QStringList abbreviations = goldenAbbreviations(items);
    ASSERT_GE(abbreviations.size(), 390);
    int differing = 0;
    for (const QString &abbreviation : abbreviations) {
        ASSERT_TRUE(launcherLines.contains(hexOf(abbreviation))) << abbreviation.toStdString();
        const auto pairs = outcome(Way::LauncherReadDirectly, items, refs, abbreviation);
        const QString line = QStringLiteral("launcher %1 %2 %3")
                                 .arg(hexOf(abbreviation))
                                 .arg(pairs.size())
                                 .arg(digestOf(pairs), 16, 16, QLatin1Char('0'));
        if (line != launcherLines.value(hexOf(abbreviation)) && ++differing <= 10)
            ADD_FAILURE() << "expected " << launcherLines.value(hexOf(abbreviation)).toStdString() << "\n     got "
                          << line.toStdString();
    }
    EXPECT_EQ(differing, 0);
}

} // namespace zinnor
