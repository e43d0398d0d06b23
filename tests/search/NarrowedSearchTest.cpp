// The search narrowed to the candidates of the previous keystroke must give
// exactly what a search over every candidate gives: over generated keystroke
// sequences (typing letter by letter, deleting, retyping, typing a
// diacritic, passing the lengths at which items compare more characters) and
// with the candidates changed in between.
#include "QVAbbreviationMatcher.h"
#include "QVAbbreviationSearchTable.h"

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zinnor {

namespace {

// An item as the index holds one: precomposed characters, their mask, and a
// count that changes with the abbreviation's length as a path item's does
// (its extension only from 3 characters on, its first 48 characters only
// below 9). It counts how often the search reads its characters.
class CountingItem : public QVZRSearchCharactersProvider
{
public:
    // shortCount: the characters abbreviations shorter than 3 compare, when
    // not those before the extension.
    explicit CountingItem(const QString &name, qsizetype shortCount = -1)
        : m_name(name)
    {
        const QString normalized = precomposedPrefix(name).characters;
        m_eightBit = std::all_of(normalized.cbegin(), normalized.cend(), [](QChar c) { return c.unicode() < 256; });
        m_characters = m_eightBit
            ? normalized.toLatin1()
            : QByteArray(reinterpret_cast<const char *>(normalized.utf16()), normalized.size() * 2);
        m_count = normalized.size();
        const qsizetype dot = normalized.lastIndexOf(u'.');
        m_extensionLength = dot > 0 && normalized.size() - dot <= 6 ? normalized.size() - dot : 0;
        if (shortCount >= 0)
            m_extensionLength = m_count - shortCount;
        m_mask = QVSearchCharacterMask(m_characters.constData(), m_count, m_eightBit);
    }
    QVSearchCharacterRun getSearchCharacters() const override
    {
        ++reads;
        return {m_characters.constData(), m_count, m_eightBit};
    }
    quint64 aasHash() const override { return m_mask; }
    void adjustSearchCharacterCount(qsizetype &count, qsizetype abbreviationLength) const override
    {
        if (abbreviationLength < QVZRExtensionSearchedFromLength)
            count = std::max<qsizetype>(count - m_extensionLength, 0);
        QVZRSearchCharactersProvider::adjustSearchCharacterCount(count, abbreviationLength);
    }
    const QString &name() const { return m_name; }

    static inline quint64 reads = 0;

private:
    QString m_name;
    QByteArray m_characters;
    qsizetype m_count = 0;
    qsizetype m_extensionLength = 0;
    bool m_eightBit = false;
    quint64 m_mask = 0;
};
using ItemRef = const CountingItem *;

QString generatedName(QRandomGenerator &random)
{
    static const char *const syllables[] = {"sa", "fa", "ri", "sys", "tem", "set", "tin", "gs", "pre", "view",
                                            "doc", "arc", "hiv", "e",  "te",  "ka",  "lo",  "mi", "ne",  "pdf"};
    static const char16_t *const others[] = {u"é", u"É", u"ß", u"ж", u" ", u"-", u".", u"_", u"2", u"中"};
    QString name;
    const int parts = 1 + int(random.bounded(8));
    for (int p = 0; p < parts; ++p) {
        if (random.bounded(4) == 0)
            name += QString::fromUtf16(others[random.bounded(int(std::size(others)))]);
        QString syllable = QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
        if (random.bounded(3) == 0)
            syllable[0] = syllable[0].toUpper();
        name += syllable;
    }
    // Some names reach beyond the 48 characters short abbreviations compare.
    if (random.bounded(8) == 0)
        name = QString(44 + int(random.bounded(10)), QLatin1Char('x')) + u' ' + name;
    if (random.bounded(3) == 0)
        name += QLatin1String(random.bounded(2) ? ".pdf" : ".txt");
    return name;
}

class Index
{
public:
    void add(const QString &name, qsizetype shortCount = -1)
    {
        m_storage.push_back(std::make_unique<CountingItem>(name, shortCount));
        m_refs.push_back(m_storage.back().get());
    }
    void removeAt(size_t index) { m_refs.erase(m_refs.begin() + qsizetype(index)); }
    const std::vector<ItemRef> &refs() const { return m_refs; }

    // An index of generated names.
    static Index generated(QRandomGenerator &random, int count)
    {
        Index index;
        for (int i = 0; i < count; ++i)
            index.add(generatedName(random));
        return index;
    }
    // Adds a generated name or removes an item, as a rescan would.
    void changeAtRandom(QRandomGenerator &random)
    {
        if (random.bounded(2))
            add(generatedName(random));
        else
            removeAt(random.bounded(int(m_refs.size())));
    }

private:
    std::deque<std::unique_ptr<CountingItem>> m_storage;
    std::vector<ItemRef> m_refs;
};

QVAbbreviationSearchOptions<ItemRef> itemOptions(quint64 maxCount)
{
    QVAbbreviationSearchOptions<ItemRef> options;
    QVUseSearchCharactersProviderFilters(options);
    options.priorityFilter = [](const ItemRef &item) { return item->name().size() % 3 == 0 ? 0.8f : 1.0f; };
    options.maxCount = maxCount;
    options.switches = QVAbbreviationSearchSwitches{};
    return options;
}

// What the user types next: mostly a letter of some name (so that the search
// goes on finding things), sometimes a deletion, a diacritic, a fresh start.
QString nextAbbreviation(QRandomGenerator &random, const QString &current, const Index &index)
{
    const int what = int(random.bounded(20));
    if (what == 0)
        return QString();
    if (what <= 2 && !current.isEmpty())
        return current.chopped(1 + int(random.bounded(qMin<qsizetype>(current.size(), 3))));
    if (what == 3)
        return current + QChar(random.bounded(2) ? u'é' : u'ß');
    const QString &name = index.refs()[random.bounded(int(index.refs().size()))]->name();
    return current + name.at(random.bounded(int(name.size())));
}

} // namespace

TEST(NarrowedSearch, GivesWhatTheFullSearchGivesOverTypedSequences)
{
    QRandomGenerator random(2904);
    Index index = Index::generated(random, 3000);
    QVAbbreviationCandidates<ItemRef> kept;
    QString abbreviation;
    int narrowed = 0, steps = 0;
    for (int step = 0; step < 1500; ++step, ++steps) {
        // Now and then the index changes, and the caller drops what it kept.
        if (step % 97 == 96) {
            index.changeAtRandom(random);
            kept.clear();
        }
        abbreviation = abbreviationString(nextAbbreviation(random, abbreviation, index));
        const auto options = itemOptions(random.bounded(4) == 0 ? 5 : 64);

        const quint64 readsBefore = CountingItem::reads;
        const auto fromKept = objectsForAbbreviation(index.refs(), abbreviation, options, kept);
        const quint64 narrowedReads = CountingItem::reads - readsBefore;
        const auto full = objectsForAbbreviation(index.refs(), abbreviation, options);
        const quint64 fullReads = CountingItem::reads - readsBefore - narrowedReads;
        ASSERT_TRUE(fromKept && full);
        ASSERT_EQ(*fromKept, *full) << "step " << step << ": " << abbreviation.toStdString();
        narrowed += narrowedReads < fullReads;
    }
    // Most keystrokes add a letter: most searches must have been narrowed.
    EXPECT_GT(narrowed, steps / 3);
}

// Candidates that own what they point to (as the window's items do): the
// narrowed search moves them within the kept candidates instead of copying
// them, and neither its results nor the candidates it keeps may lose one.
TEST(NarrowedSearch, OwningCandidatesGiveWhatTheFullSearchGives)
{
    using Owned = std::shared_ptr<const CountingItem>;
    QRandomGenerator random(2905);
    Index index;
    std::vector<Owned> items;
    for (int i = 0; i < 2000; ++i) {
        index.add(generatedName(random));
        items.push_back(std::make_shared<const CountingItem>(index.refs().back()->name()));
    }
    QVAbbreviationSearchOptions<Owned> options;
    QVUseSearchCharactersProviderFilters(options);
    options.priorityFilter = [](const Owned &item) { return item->name().size() % 3 == 0 ? 0.8f : 1.0f; };
    options.switches = QVAbbreviationSearchSwitches{};
    QVAbbreviationCandidates<Owned> kept;
    QString abbreviation;
    int narrowed = 0;
    for (int step = 0; step < 600; ++step) {
        const bool wasValid = kept.isValid();
        const QString before = kept.abbreviation();
        abbreviation = abbreviationString(nextAbbreviation(random, abbreviation, index));
        options.maxCount = random.bounded(3) == 0 ? 5 : 64;
        const auto fromKept = objectsForAbbreviation(items, abbreviation, options, kept);
        const auto full = objectsForAbbreviation(items, abbreviation, options);
        ASSERT_TRUE(fromKept && full);
        ASSERT_EQ(*fromKept, *full) << "step " << step << ": " << abbreviation.toStdString();
        narrowed += wasValid && !before.isEmpty() && abbreviation.startsWith(before) && abbreviation != before;

        // What is kept is every candidate that contains the abbreviation, in order.
        std::vector<Owned> expected;
        if (!abbreviation.isEmpty()) {
            const QVPreparedAbbreviation prepared = QVPreparedAbbreviation::prepare(abbreviation, false);
            for (const Owned &item : items) {
                QVSearchCharacterRun run = item->getSearchCharacters();
                item->adjustSearchCharacterCount(run.count, prepared.characters.size());
                if (QVAbbreviationMatchScore(reinterpret_cast<const char16_t *>(prepared.characters.utf16()),
                                             prepared.characters.size(), run.characters, run.count, run.eightBit,
                                             prepared.scoreOptions)
                    != 0.0f)
                    expected.push_back(item);
            }
        }
        ASSERT_TRUE(kept.isValid());
        ASSERT_EQ(kept.objects(), expected) << "step " << step << ": " << abbreviation.toStdString();
    }
    EXPECT_GT(narrowed, 100);
}

TEST(NarrowedSearch, WalksOnlyTheMatchesOfTheShorterAbbreviation)
{
    Index index;
    for (const char *name : {"Safari", "System Settings", "Notes", "Mail", "Screen Sharing", "Calendar"})
        index.add(QString::fromUtf8(name));
    QVAbbreviationCandidates<ItemRef> kept;
    const auto options = itemOptions(64);
    ASSERT_TRUE(objectsForAbbreviation(index.refs(), QStringLiteral("s"), options, kept));
    ASSERT_TRUE(kept.isValid());
    // Every object that contains "s", in order: more than the results alone would be.
    QStringList names;
    for (ItemRef item : kept.objects())
        names << item->name();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Safari"), QStringLiteral("System Settings"), QStringLiteral("Notes"),
                                  QStringLiteral("Screen Sharing")}));

    const quint64 readsBefore = CountingItem::reads;
    const auto found = objectsForAbbreviation(index.refs(), QStringLiteral("ss"), options, kept);
    EXPECT_EQ(CountingItem::reads - readsBefore, 4u);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2);
}

TEST(NarrowedSearch, WalksEverythingWhereNarrowingCouldMissMatches)
{
    Index index;
    index.add(QStringLiteral("Report.pdf"));
    index.add(QString(50, QLatin1Char('x')) + QStringLiteral(" Quartz Viewer"));
    index.add(QStringLiteral("Cafe"));
    const auto options = itemOptions(64);
    const struct
    {
        const char *first;
        const char *then;
        int found;
    } cases[] = {
        // From 3 characters on a path-like item's extension is searched too.
        {"pd", "pdf", 1},
        // From 9 characters on the whole name is compared, not its first 48 characters.
        {"quartzvi", "quartzvie", 1},
        // Deleting gives a shorter abbreviation: more can match.
        {"cafx", "caf", 1},
        // An empty abbreviation matches nothing and narrows nothing.
        {"", "ca", 1},
        // Not an extension at the end.
        {"cf", "xcf", 0},
    };
    for (const auto &c : cases) {
        QVAbbreviationCandidates<ItemRef> kept;
        ASSERT_TRUE(objectsForAbbreviation(index.refs(), QString::fromUtf8(c.first), options, kept));
        const auto found = objectsForAbbreviation(index.refs(), QString::fromUtf8(c.then), options, kept);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->size(), c.found) << c.first << " then " << c.then;
    }
}

TEST(NarrowedSearch, KeepsNothingAfterAnAbandonedOrCountedSearch)
{
    Index index;
    for (int i = 0; i < 1000; ++i)
        index.add(QStringLiteral("Safari %1").arg(i));
    QVAbbreviationCandidates<ItemRef> kept;
    auto options = itemOptions(64);
    ASSERT_TRUE(objectsForAbbreviation(index.refs(), QStringLiteral("s"), options, kept));
    ASSERT_TRUE(kept.isValid());

    auto abandoned = options;
    abandoned.breakCondition = [] { return true; };
    EXPECT_FALSE(objectsForAbbreviation(index.refs(), QStringLiteral("sa"), abandoned, kept));
    EXPECT_FALSE(kept.isValid());

    ASSERT_TRUE(objectsForAbbreviation(index.refs(), QStringLiteral("s"), options, kept));
    auto counted = options;
    counted.breakCount = 10;
    const auto first = objectsForAbbreviation(index.refs(), QStringLiteral("sa"), counted, kept);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 10);
    EXPECT_FALSE(kept.isValid());
}

TEST(NarrowedSearch, CharacterFiltersWithoutALengthRuleAreNeverNarrowed)
{
    const QStringList names{QStringLiteral("Safari"), QStringLiteral("Notes")};
    QVAbbreviationSearchOptions<QString> options;
    options.characterFilter = [](const QString &name, qsizetype) {
        return QVSearchCharacterRun{name.utf16(), name.size(), false};
    };
    options.switches = QVAbbreviationSearchSwitches{};
    QVAbbreviationCandidates<QString> kept;
    ASSERT_TRUE(objectsForAbbreviation(names, QStringLiteral("s"), options, kept));
    EXPECT_FALSE(kept.isValid());
    // A string filter gives the same characters for every length.
    QVAbbreviationSearchOptions<QString> byText;
    byText.stringFilter = [](const QString &name) { return name; };
    byText.switches = QVAbbreviationSearchSwitches{};
    ASSERT_TRUE(objectsForAbbreviation(names, QStringLiteral("s"), byText, kept));
    EXPECT_TRUE(kept.isValid());
}

// ---------------------------------------------------------------------------
// The search table: what it reads once must give what the search over the
// candidates themselves gives, listed once per key.

namespace {

// Keys shared by some of the names, so that the table has duplicates to leave out.
QString tableKey(const CountingItem &item)
{
    return QStringLiteral("k%1").arg(qHash(item.name(), 0) % 2600);
}

QVAbbreviationSearchTable<ItemRef>::Readers tableReaders()
{
    QVAbbreviationSearchTable<ItemRef>::Readers readers;
    readers.rating = [](const ItemRef &item) { return item->name().size() % 3 == 0 ? 0.8f : 1.0f; };
    readers.key = [](const ItemRef &item) { return tableKey(*item); };
    return readers;
}

// The full search with the same ratings and habit keys, each key once.
std::optional<QList<ItemRef>> expectedFromTable(const Index &index, const QString &abbreviation,
                                                const QVAbbreviationSearchOptions<ItemRef> &options)
{
    auto found = objectsForAbbreviation(index.refs(), abbreviation, options);
    if (!found)
        return found;
    QSet<QString> seen;
    QList<ItemRef> unique;
    for (ItemRef item : *found) {
        if (!seen.contains(tableKey(*item))) {
            seen.insert(tableKey(*item));
            unique.append(item);
        }
    }
    return unique;
}

} // namespace

TEST(SearchTable, GivesWhatTheFullSearchGivesOverTypedSequences)
{
    QRandomGenerator random(3112);
    Index index = Index::generated(random, 3000);
    QVAbbreviationSearchTable<ItemRef> table;
    table.assign(index.refs(), tableReaders());

    // Habits for some of the keys: use counts, places for one abbreviation at
    // a time, uses just now and long ago (none near the steps of the
    // relevance, so that a second passing between two searches changes nothing).
    QVHabitTable objectHabits, lastAccess;
    const qint64 now = QVPreparedAbbreviation::currentTimestamp();
    for (int i = 0; i < 400; ++i) {
        const QString key = tableKey(*index.refs()[random.bounded(int(index.refs().size()))]);
        objectHabits.insert(key, 1 + random.bounded(20));
        lastAccess.insert(key, random.bounded(2) ? now - 10 : now - 100000);
    }

    QString abbreviation;
    int matched = 0, duplicatesLeftOut = 0, abandoned = 0;
    for (int step = 0; step < 1500; ++step) {
        if (step % 97 == 96) {
            index.changeAtRandom(random);
            table.assign(index.refs(), tableReaders());
        }
        abbreviation = abbreviationString(nextAbbreviation(random, abbreviation, index));
        auto options = itemOptions(random.bounded(4) == 0 ? 5 : 64);
        QVAbbreviationSearchSwitches switches;
        switches.usePriorityFilter = random.bounded(5) != 0;
        switches.useObjectHabits = random.bounded(2);
        switches.useLastAccess = random.bounded(2);
        options.switches = switches;
        options.objectHabits = &objectHabits;
        options.lastAccessTimestamps = &lastAccess;
        QVHabitTable places;
        if (random.bounded(3) == 0 && !index.refs().empty())
            places.insert(tableKey(*index.refs()[random.bounded(int(index.refs().size()))]), 1 + random.bounded(5));
        options.abbreviationHabits = &places;
        options.habitsKeyFilter = [](const ItemRef &item) { return tableKey(*item); };

        if (random.bounded(40) == 0) {
            // A search abandoned half way leaves nothing behind that changes the next one.
            auto breaking = options;
            int polls = int(random.bounded(20));
            breaking.breakCondition = [&polls] { return polls-- == 0; };
            breaking.testBreakConditionEach = 10;
            // (A walk over fewer candidates than the polls ends first.)
            abandoned += !table.search(abbreviation, breaking);
        }

        const auto fromTable = table.search(abbreviation, options);
        const auto full = expectedFromTable(index, abbreviation, options);
        ASSERT_TRUE(fromTable && full);
        ASSERT_EQ(*fromTable, *full) << "step " << step << ": " << abbreviation.toStdString();
        matched += !full->isEmpty();
        const auto plain = objectsForAbbreviation(index.refs(), abbreviation, options);
        duplicatesLeftOut += plain->size() > full->size();
    }
    // The sequences must have found things, with duplicates among them.
    EXPECT_GT(matched, 250);
    EXPECT_GT(duplicatesLeftOut, 100);
    EXPECT_GT(abandoned, 5);
}

// A capital starts a word when a lower-case letter follows it: where the
// characters short abbreviations compare end between the two, the capital
// starts no word for them, though it does for longer ones.
TEST(SearchTable, ACapitalCutOffFromItsWordScoresAsTheFullSearchScoresIt)
{
    Index index;
    // Each pair: the same letters, the second's last compared capital
    // followed by a lower-case letter, the first's not; equal lengths, so
    // that their ratings are equal too.
    const std::pair<const char *, qsizetype> names[] = {
        {"XMLrEader", 4}, {"XMLReader", 4}, {"abcdEFGHi", 6}, {"abcdEFGhi", 6},
        {"getHTMLtEXT", 8}, {"getHTMLText", 8}, {"Notes", -1}, {"Report.pdf", -1},
    };
    for (const auto &[name, shortCount] : names)
        index.add(QString::fromLatin1(name), shortCount);
    QVAbbreviationSearchTable<ItemRef> table;
    table.assign(index.refs(), tableReaders());
    for (const char *typed : {"r", "xr", "xm", "f", "ef", "df", "t", "ht", "gt", "lt", "n", "rp", "xmlr", "efgh"}) {
        const QString abbreviation = abbreviationString(QString::fromLatin1(typed));
        const auto options = itemOptions(64);
        const auto fromTable = table.search(abbreviation, options);
        const auto full = expectedFromTable(index, abbreviation, options);
        ASSERT_TRUE(fromTable && full);
        EXPECT_EQ(*fromTable, *full) << typed;
    }
}

TEST(SearchTable, NamesLongerThanTwoHundredFiftyFiveCharactersAreSearchedWhole)
{
    // A long abbreviation compares all of a name's characters; typed letter
    // by letter, a long name is kept from the first letter on for the
    // characters a longer abbreviation will compare.
    Index index;
    QRandomGenerator random(5);
    for (int i = 0; i < 200; ++i)
        index.add(generatedName(random));
    const QString wordsFarOut = QStringLiteral(" quartz viewer report");
    index.add(QString(300, QLatin1Char('x')) + wordsFarOut);
    index.add(QString(256, QLatin1Char('x')) + wordsFarOut + QString(600, QLatin1Char('y')));
    index.add(QString(200, QLatin1Char('x')) + wordsFarOut);
    QVAbbreviationSearchTable<ItemRef> table;
    table.assign(index.refs(), tableReaders());

    const QString typed = QStringLiteral("quartzviewerreport");
    for (qsizetype length = 1; length <= typed.size(); ++length) {
        const QString abbreviation = abbreviationString(typed.left(length));
        const auto options = itemOptions(64);
        const auto fromTable = table.search(abbreviation, options);
        const auto full = expectedFromTable(index, abbreviation, options);
        ASSERT_TRUE(fromTable && full);
        ASSERT_EQ(*fromTable, *full) << abbreviation.toStdString();
        if (length == typed.size()) {
            // All three, the two past 255 characters among them.
            qsizetype far = 0;
            for (ItemRef item : *fromTable)
                far += item->name().size() > 255;
            EXPECT_EQ(fromTable->size(), 3);
            EXPECT_EQ(far, 2);
        }
    }
}

TEST(SearchTable, ListsTheFirstRankedOfEachKeyAndRatesByWhatItRead)
{
    Index index;
    for (const char *name : {"Safari", "Safari", "System Settings", "Screen Sharing", "Notes"})
        index.add(QString::fromUtf8(name));
    QVAbbreviationSearchTable<ItemRef> table;
    QVAbbreviationSearchTable<ItemRef>::Readers readers;
    // The second "Safari" rates higher: it is ranked first and the first one is left out.
    readers.rating = [&index](const ItemRef &item) { return item == index.refs()[1] ? 1.0f : 0.5f; };
    readers.key = [](const ItemRef &item) { return item->name(); };
    table.assign(index.refs(), readers);
    auto options = itemOptions(64);
    const auto found = table.search(QStringLiteral("s"), options);
    ASSERT_TRUE(found);
    // Safari, System Settings, Screen Sharing, Notes.
    ASSERT_EQ(found->size(), 4);
    EXPECT_EQ(found->at(0), index.refs()[1]);

    // Without the priority filter every rating is 1: the first "Safari" leads.
    options.priorityFilter = nullptr;
    const auto unrated = table.search(QStringLiteral("sa"), options);
    ASSERT_TRUE(unrated);
    ASSERT_FALSE(unrated->isEmpty());
    EXPECT_EQ(unrated->at(0), index.refs()[0]);
    EXPECT_FALSE(unrated->contains(index.refs()[1]));

    // Filling it again forgets the candidates kept for narrowing: "sa" then
    // "saf" finds the new item too.
    index.add(QStringLiteral("Safe Mode"));
    table.assign(index.refs(), readers);
    const auto refilled = table.search(QStringLiteral("saf"), options);
    ASSERT_TRUE(refilled);
    EXPECT_TRUE(refilled->contains(index.refs().back()));
}

TEST(SearchTable, CandidatesOfOneDuplicateKeyAreListedOnceButKnownByTheirOwnKeys)
{
    // Two kinds of item for one folder ("Docs" found by a rule and the rule's
    // own item, each with its key) and an unrelated "Dock".
    Index index;
    for (const char *name : {"Docs", "Docs", "Dock"})
        index.add(QString::fromUtf8(name));
    const auto key = [&index](const ItemRef &item) {
        return item == index.refs()[0] ? QStringLiteral("folder") : item == index.refs()[1] ? QStringLiteral("rule")
                                                                                           : QStringLiteral("dock");
    };
    QVAbbreviationSearchTable<ItemRef>::Readers readers;
    readers.key = key;
    readers.duplicateKey = [&index, &key](const ItemRef &item) {
        return item == index.refs()[2] ? key(item) : QStringLiteral("the folder");
    };
    QVAbbreviationSearchTable<ItemRef> table;
    table.assign(index.refs(), readers);
    auto options = itemOptions(64);
    options.priorityFilter = nullptr;
    options.habitsKeyFilter = key;

    // Without habits the first of the two leads and the other is left out.
    const auto plain = table.search(QStringLiteral("doc"), options);
    ASSERT_TRUE(plain);
    EXPECT_EQ(*plain, (QList<ItemRef>{index.refs()[0], index.refs()[2]}));

    // The habits know each by its own key: the rule's item chosen for the
    // abbreviation before takes the folder's place.
    QVHabitTable places;
    places.insert(QStringLiteral("rule"), 1);
    options.abbreviationHabits = &places;
    QVAbbreviationSearchSwitches switches;
    switches.useAbbreviationHabits = true;
    options.switches = switches;
    const auto learnt = table.search(QStringLiteral("docs"), options);
    ASSERT_TRUE(learnt);
    EXPECT_EQ(*learnt, QList<ItemRef>{index.refs()[1]});

    // Without a duplicate key the keys alone make items one.
    readers.duplicateKey = nullptr;
    table.assign(index.refs(), readers);
    const auto both = table.search(QStringLiteral("docs"), options);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->size(), 2);
}

} // namespace zinnor
