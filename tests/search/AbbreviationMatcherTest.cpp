/*
 * Runs the abbreviation search over small lists and checks which candidates are found, in what
 * order, and how many were looked at on the way. Most tests fill a Candidates list, take their
 * settings from optionsFor, change what they are about and call search(). The tests about stopping
 * call objectsForAbbreviation directly, because they need the iterator it moves forward and the
 * empty optional it gives when abandoned. Switches are set explicitly so that stored user settings
 * do not affect the order; two tests clear them to see what happens then.
 */
#include "QVAbbreviationMatcher.h"
#include "QVUserDefaults.h"

#include <QStringList>
#include <deque>
#include <gtest/gtest.h>
#include <vector>

namespace zinnor {

namespace {

struct Candidate
{
    QString name;
    float rating = 1.0f;
    // Habit and last-use tables are looked up by this text and not by the name; add() uses the
    // name when no key is given.
    QString key;
};
using Ref = const Candidate *;

// Gives the letter mask of UTF-16 text, for tests that set a hashFilter. The search skips a
// candidate whose mask lacks a letter of the abbreviation.
quint64 maskOfText(const QString &text)
{
    return QVSearchCharacterMask(text.utf16(), text.size(), false);
}

// Candidates that stay where they are while the search holds pointers to them.
class Candidates
{
public:
    // The returned pointer is the same one the search hands back, so a test can look for it in a
    // result. Only a null key is replaced by the name; an empty one that is not null is kept.
    Ref add(const QString &name, float rating = 1.0f, const QString &key = QString())
    {
        m_storage.push_back(Candidate{name, rating, key.isNull() ? name : key});
        m_refs.push_back(&m_storage.back());
        return m_refs.back();
    }
    const std::vector<Ref> &refs() const { return m_refs; }

private:
    // A deque leaves its elements in place when it grows at the end; a vector could move them and
    // leave the pointers in m_refs dangling. A copy of this object would still point into the
    // original's storage.
    std::deque<Candidate> m_storage;
    std::vector<Ref> m_refs;
};

// Leaves hashFilter and the habit tables unset, so a plain search scores by text and rating alone
// until a test adds more.
QVAbbreviationSearchOptions<Ref> optionsFor(quint64 maxCount)
{
    QVAbbreviationSearchOptions<Ref> options;
    options.stringFilter = [](const Ref &c) { return c->name; };
    options.priorityFilter = [](const Ref &c) { return c->rating; };
    options.habitsKeyFilter = [](const Ref &c) { return c->key; };
    options.maxCount = maxCount;
    options.switches = QVAbbreviationSearchSwitches{};
    return options;
}

QList<float> ratingsOf(const QList<Ref> &result)
{
    QList<float> ratings;
    for (Ref c : result)
        ratings << c->rating;
    return ratings;
}

QStringList namesOf(const QList<Ref> &result)
{
    QStringList names;
    for (Ref c : result)
        names << c->name;
    return names;
}

// For searches that run to the end. An abandoned search has no value, which fails the check here,
// and the empty list then lets the test go on.
QList<Ref> search(const Candidates &candidates, const QString &abbreviation,
                  const QVAbbreviationSearchOptions<Ref> &options)
{
    const auto result = objectsForAbbreviation(candidates.refs(), abbreviation, options);
    EXPECT_TRUE(result.has_value());
    return result.value_or(QList<Ref>{});
}

} // namespace

TEST(AbbreviationMatcher, KeepsLesserMatchesBehindTheBestInOverflowBands)
{
    // "abc" matches the name "abc" with a score of exactly 1, so the ratings are the weights.
    Candidates candidates;
    for (float rating : {0.9f, 0.5f, 0.8f})
        candidates.add(QStringLiteral("abc"), rating);
    // maxCount does not cut the result: the best two come sorted, and 0.5, pushed out by 0.8,
    // follows them.
    EXPECT_EQ(ratingsOf(search(candidates, QStringLiteral("abc"), optionsFor(2))), (QList<float>{0.9f, 0.8f, 0.5f}));
}

TEST(AbbreviationMatcher, OrdersOverflowByBandThenByArrival)
{
    Candidates candidates;
    for (float rating : {0.95f, 0.31f, 0.72f, 0.35f, 0.78f, 0.05f})
        candidates.add(QStringLiteral("abc"), rating);
    // With room for one best match the others fall into bands a tenth wide. 0.72 and 0.78 share
    // band 7 and keep their order of arrival, although 0.78 is higher; 0.31 and 0.35 do the same
    // in band 3.
    EXPECT_EQ(ratingsOf(search(candidates, QStringLiteral("abc"), optionsFor(1))),
              (QList<float>{0.95f, 0.72f, 0.78f, 0.31f, 0.35f, 0.05f}));
}

TEST(AbbreviationMatcher, ShortAbbreviationsDropTheLowerBands)
{
    // The ratings sit on both sides of each limit: 0.45 is in band 4 and 0.55 in band 5, 0.15 in
    // band 1 and 0.25 in band 2.
    const struct
    {
        const char *abbreviation;
        QList<float> ratings;
        QList<float> expected;
    } cases[] = {
        // One character: bands 5 to 9 only.
        {"a", {0.9f, 0.45f}, {0.9f}},
        {"a", {0.9f, 0.55f}, {0.9f, 0.55f}},
        {"a", {0.45f, 0.9f}, {0.9f}}, // pushed out, then dropped
        {"a", {0.55f, 0.9f}, {0.9f, 0.55f}},
        // Two characters: bands 2 to 9.
        {"ab", {0.9f, 0.15f, 0.25f}, {0.9f, 0.25f}},
        // Three: all bands.
        {"abc", {0.9f, 0.05f}, {0.9f, 0.05f}},
    };
    for (const auto &c : cases) {
        Candidates candidates;
        const QString abbreviation = QString::fromLatin1(c.abbreviation);
        for (float rating : c.ratings)
            candidates.add(abbreviation, rating);
        // With maxCount 1, everything but the best match passes through the bands, where short
        // abbreviations lose entries.
        EXPECT_EQ(ratingsOf(search(candidates, abbreviation, optionsFor(1))), c.expected) << c.abbreviation;
    }
}

TEST(AbbreviationMatcher, RanksByScoreWithoutHabits)
{
    Candidates candidates;
    candidates.add(QStringLiteral("Notes"));
    candidates.add(QStringLiteral("System Settings"));
    candidates.add(QStringLiteral("Safari"));
    candidates.add(QStringLiteral("Mail"));
    candidates.add(QStringLiteral("Screen Sharing"));
    // Ratings are equal and no habits are given, so the score alone puts "Screen Sharing" ahead of
    // "System Settings", which was added earlier.
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("ss"), optionsFor(64))),
              (QStringList{QStringLiteral("Screen Sharing"), QStringLiteral("System Settings")}));
    EXPECT_TRUE(search(candidates, QStringLiteral("zz"), optionsFor(64)).isEmpty());
}

TEST(AbbreviationMatcher, EmptyAbbreviationFindsNothing)
{
    Candidates candidates;
    candidates.add(QStringLiteral("Safari"));
    // Nothing typed gives an empty list, which differs from the missing value of an abandoned
    // search.
    const auto result = objectsForAbbreviation(candidates.refs(), QString(), optionsFor(64));
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->isEmpty());
}

TEST(AbbreviationMatcher, MaskPrefilterSkipsCandidatesUnscored)
{
    Candidates candidates;
    candidates.add(QStringLiteral("Safari"));
    Ref withoutMask = candidates.add(QStringLiteral("Sáfari"));
    auto options = optionsFor(64);
    int scored = 0;
    // The string filter is called when a candidate is about to be scored, so this count shows how
    // many got past the mask.
    options.stringFilter = [&scored](const Ref &c) {
        ++scored;
        return c->name;
    };
    // The second candidate's mask lacks the bit of 'f': it must not be looked at,
    // although its characters would match.
    options.hashFilter = [withoutMask](const Ref &c) {
        const quint64 mask = maskOfText(c->name);
        // Letters take the mask's bits from "a" at bit 0, so "f" is bit 5, and that one bit is
        // cleared.
        return c == withoutMask ? mask & ~(quint64(1) << ('f' - 'a')) : mask;
    };
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("saf"), options)), (QStringList{QStringLiteral("Safari")}));
    EXPECT_EQ(scored, 1);
}

TEST(AbbreviationMatcher, BreakCountStopsAndASecondCallContinues)
{
    Candidates candidates;
    // Odd numbers become "Safari", so the matches are at 1, 3, 5, 7 and 9.
    for (int i = 0; i < 10; ++i)
        candidates.add(i % 2 ? QStringLiteral("Safari %1").arg(i) : QStringLiteral("Mail %1").arg(i));
    auto options = optionsFor(64);
    int examined = 0;
    options.hashFilter = [&examined](const Ref &c) {
        ++examined;
        return maskOfText(c->name);
    };
    // Counts candidates looked at, not matches: the first call sees 0, 1 and 2 and finds just
    // "Safari 1".
    options.breakCount = 3;

    // The search moves this iterator past what it has examined, and the second call goes on from
    // there.
    auto position = candidates.refs().begin();
    const auto end = candidates.refs().end();
    const auto first = objectsForAbbreviation(position, end, QStringLiteral("saf"), options);
    ASSERT_TRUE(first);
    EXPECT_EQ(examined, 3);
    EXPECT_EQ(position - candidates.refs().begin(), 3);
    EXPECT_EQ(namesOf(*first), (QStringList{QStringLiteral("Safari 1")}));

    // Zero means no limit, so the remaining seven are examined.
    options.breakCount = 0;
    const auto rest = objectsForAbbreviation(position, end, QStringLiteral("saf"), options);
    ASSERT_TRUE(rest);
    EXPECT_EQ(examined, 10);
    EXPECT_EQ(position, end);
    EXPECT_EQ(rest->size(), 4);
    // The second result holds just the new matches, 3, 5, 7 and 9; a caller who wants all five has
    // to join the two lists.
    EXPECT_FALSE(rest->contains(candidates.refs()[1]));
}

TEST(AbbreviationMatcher, BreakConditionAbandonsTheSearch)
{
    Candidates candidates;
    for (int i = 0; i < 10; ++i)
        candidates.add(QStringLiteral("Safari"));
    auto options = optionsFor(64);
    int examined = 0;
    options.hashFilter = [&examined](const Ref &c) {
        ++examined;
        return maskOfText(c->name);
    };
    int polls = 0;
    options.breakCondition = [&polls] {
        ++polls;
        return true;
    };
    // Even an interval of 0 lets two candidates pass before the first poll.
    options.testBreakConditionEach = 0;
    auto position = candidates.refs().begin();
    // The candidates examined so far would match, yet an abandoned search returns no value and not
    // a partial list. The iterator has still moved past them.
    EXPECT_FALSE(objectsForAbbreviation(position, candidates.refs().end(), QStringLiteral("saf"), options));
    EXPECT_EQ(examined, 2);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(position - candidates.refs().begin(), 2);
}

TEST(AbbreviationMatcher, PollsTheBreakConditionEveryIntervalPlusTwoCandidates)
{
    Candidates candidates;
    for (int i = 0; i < 1000; ++i)
        candidates.add(i % 3 ? QStringLiteral("Notes") : QStringLiteral("Safari"));
    auto options = optionsFor(64);
    // Skipped candidates count as well.
    options.hashFilter = [](const Ref &c) { return maskOfText(c->name); };
    std::vector<qsizetype> polledAfter;
    qsizetype examined = 0;
    options.stringFilter = [&examined](const Ref &c) {
        ++examined;
        return c->name;
    };
    // Declared before the break condition, which reads it during the search; the position
    // therefore has to be current at each poll.
    auto position = candidates.refs().begin();
    options.breakCondition = [&] {
        polledAfter.push_back(position - candidates.refs().begin());
        return false;
    };
    options.testBreakConditionEach = 200;
    const auto result = objectsForAbbreviation(position, candidates.refs().end(), QStringLiteral("saf"), options);
    ASSERT_TRUE(result);
    // Multiples of 3 from 0 to 999 are "Safari", which makes 334.
    EXPECT_EQ(result->size(), 334);
    // An interval of 200 polls after every 202 candidates, whether scored or skipped by the mask.
    // A fifth poll would come at 1010, beyond the 1000 in the list.
    EXPECT_EQ(polledAfter, (std::vector<qsizetype>{202, 404, 606, 808}));
}

TEST(AbbreviationMatcher, AbbreviationWithADiacriticFindsOnlyThatCharacter)
{
    Candidates candidates;
    candidates.add(QStringLiteral("Café"));
    candidates.add(QStringLiteral("Cafe"));
    candidates.add(QStringLiteral("CAFÉ"));
    auto found = [&](const QString &typed) {
        QStringList names = namesOf(search(candidates, abbreviationString(typed), optionsFor(64)));
        // Sorted by name because only the set of matches matters here, not their rank.
        names.sort();
        return names;
    };
    EXPECT_EQ(found(QStringLiteral("café")), (QStringList{QStringLiteral("CAFÉ"), QStringLiteral("Café")}));
    EXPECT_EQ(found(QStringLiteral("CAFÉ")), (QStringList{QStringLiteral("CAFÉ"), QStringLiteral("Café")}));
    // The rule works one way: a plain "e" finds the accented letter too, while a typed "é" does
    // not find "e".
    EXPECT_EQ(found(QStringLiteral("cafe")),
              (QStringList{QStringLiteral("CAFÉ"), QStringLiteral("Cafe"), QStringLiteral("Café")}));
    // Typed decomposed, it is precomposed before the comparison.
    EXPECT_EQ(found(QStringLiteral("cafe\u0301")), (QStringList{QStringLiteral("CAFÉ"), QStringLiteral("Café")}));
}

TEST(AbbreviationMatcher, CutsLongAbbreviationsAndItemsInsteadOfRejectingThem)
{
    Candidates candidates;
    // Seven characters and 1993 more make a name of 2000.
    const QString longName = QStringLiteral("Safari ") + QString(1993, QLatin1Char('x'));
    candidates.add(longName);
    candidates.add(QString(64, QLatin1Char('a')));
    const auto longItem = search(candidates, QStringLiteral("saf"), optionsFor(64));
    ASSERT_EQ(longItem.size(), 1);
    EXPECT_EQ(longItem.first()->name.size(), 2000);
    // The abbreviation has 65 characters and its last, "z", occurs in neither item, so a match is
    // possible only because the end is cut off.
    const auto longAbbreviation = search(candidates, QString(64, QLatin1Char('a')) + QLatin1Char('z'), optionsFor(64));
    ASSERT_EQ(longAbbreviation.size(), 1);
    EXPECT_EQ(longAbbreviation.first()->name.size(), 64);
}

// Texts given through the string filter (or as strings) are precomposed only
// as far as they are scored: a million characters that each expand
// eighteenfold cost no more than their beginning, and rank as the precomposed
// whole would.
TEST(AbbreviationMatcher, PrecomposesLongTextsOnlyAsFarAsScored)
{
    // Precomposed as a whole, this would grow to about 18 million characters. The match lies in
    // the first three, within the part that is scored.
    const QString longText = QStringLiteral("Saf") + QString(1'000'000, QChar(0xFDFA));
    Candidates candidates;
    candidates.add(longText);
    candidates.add(QStringLiteral("Notes"));
    candidates.add(QStringLiteral("Safari"));
    // The shorter text wins among equal matches: 1024 characters are scored of the long one.
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("saf"), optionsFor(64))),
              (QStringList{QStringLiteral("Safari"), longText}));

    // Plain strings need no filters, and the text comes back whole, not cut to the part that was
    // scored.
    const QStringList one{longText};
    auto position = one.begin();
    EXPECT_EQ(objectForAbbreviation(position, one.end(), QStringLiteral("saf")), longText);
}

TEST(AbbreviationMatcher, HabitsAndRecentUseRaiseAnItem)
{
    // The keys differ from the names, so a lookup by name would find nothing in the tables below.
    Candidates candidates;
    candidates.add(QStringLiteral("Safari"), 1.0f, QStringLiteral("app.safari"));
    candidates.add(QStringLiteral("Sound Effects"), 1.0f, QStringLiteral("pane.sound"));
    candidates.add(QStringLiteral("Stage Manager"), 1.0f, QStringLiteral("pane.stage"));
    const QString abbreviation = QStringLiteral("s");
    // The order without any tables, used below as the expected order whenever a switch is off.
    const QStringList plain = namesOf(search(candidates, abbreviation, optionsFor(64)));
    ASSERT_EQ(plain.size(), 3);
    EXPECT_EQ(plain.first(), QStringLiteral("Safari"));

    const QVHabitTable places{{QStringLiteral("pane.stage"), 1}};
    auto options = optionsFor(64);
    options.abbreviationHabits = &places;
    EXPECT_EQ(namesOf(search(candidates, abbreviation, options)).first(), QStringLiteral("Stage Manager"));
    // The table stays in the options; the switch alone has to bring back the plain order.
    options.switches->useAbbreviationHabits = false;
    EXPECT_EQ(namesOf(search(candidates, abbreviation, options)), plain);

    const QVHabitTable lastAccess{{QStringLiteral("pane.sound"), QVPreparedAbbreviation::currentTimestamp() - 5}};
    // Fresh options, so neither the habit table nor the cleared switch carries over into the
    // last-use check.
    options = optionsFor(64);
    options.lastAccessTimestamps = &lastAccess;
    EXPECT_EQ(namesOf(search(candidates, abbreviation, options)).first(), QStringLiteral("Sound Effects"));
    options.switches->useLastAccess = false;
    EXPECT_EQ(namesOf(search(candidates, abbreviation, options)), plain);
}

TEST(AbbreviationMatcher, PriorityFilterWeighsOnlyWhileSwitchedOn)
{
    Candidates candidates;
    candidates.add(QStringLiteral("Safari"), 0.5f);
    candidates.add(QStringLiteral("Sketch"), 1.0f);
    auto options = optionsFor(64);
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("s"), options)),
              (QStringList{QStringLiteral("Sketch"), QStringLiteral("Safari")}));
    // The filter stays set but is no longer applied, so "Safari" leads by score despite its rating
    // of 0.5.
    options.switches->usePriorityFilter = false;
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("s"), options)),
              (QStringList{QStringLiteral("Safari"), QStringLiteral("Sketch")}));
}

TEST(AbbreviationMatcher, ReadsTheSwitchesFromTheUserDefaults)
{
    QVUserDefaults &defaults = QVUserDefaults::standardUserDefaults();
    const QVAbbreviationSearchSwitches registered = QVAbbreviationSearchSwitches::fromUserDefaults();
    EXPECT_TRUE(registered.usePriorityFilter);
    EXPECT_TRUE(registered.useAbbreviationHabits);
    EXPECT_FALSE(registered.useObjectHabits);
    EXPECT_TRUE(registered.useLastAccess);

    Candidates candidates;
    candidates.add(QStringLiteral("Safari"));
    candidates.add(QStringLiteral("Sketch"));
    const QVHabitTable useCounts{{QStringLiteral("Sketch"), 50}};
    auto options = optionsFor(64);
    // Without switches in the options, the search takes them from the user defaults.
    options.switches.reset();
    options.objectHabits = &useCounts;
    // Registered as NO: use counts do not count although they are passed.
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("s"), options)),
              (QStringList{QStringLiteral("Safari"), QStringLiteral("Sketch")}));
    // The same options give another order right after this, so the defaults are read at each
    // search and not when the options are built.
    defaults.setBool(true, QStringLiteral("AAS_UseObjectHabits"));
    EXPECT_EQ(namesOf(search(candidates, QStringLiteral("s"), options)),
              (QStringList{QStringLiteral("Sketch"), QStringLiteral("Safari")}));
    // Brings back the registered value, which is checked next, and keeps the setting from reaching
    // other tests.
    defaults.removeObjectForKey(QStringLiteral("AAS_UseObjectHabits"));
    EXPECT_FALSE(QVAbbreviationSearchSwitches::fromUserDefaults().useObjectHabits);
}

namespace {

// Candidates of a program that never reads the user defaults.
struct ListedName
{
    QString name;
};

} // namespace

// Has to come before the first search over this pointer type, since a template may not be
// specialized after its first use has instantiated it. The separate type leaves searches over
// Candidate unaffected.
template<> inline constexpr bool QVAbbreviationSearchReadsUserDefaults<const ListedName *> = false;

// Where the candidates' program reads no user defaults, a search with
// switches goes as any other and one without them is refused rather than
// run with settings the user never chose.
TEST(AbbreviationMatcher, SearchWithoutUserDefaultsNeedsTheSwitches)
{
    // The list is const and outlives refs, so the pointers taken from it stay valid.
    const std::deque<ListedName> names{{QStringLiteral("Safari")}, {QStringLiteral("Sketch")}};
    std::vector<const ListedName *> refs;
    for (const ListedName &name : names)
        refs.push_back(&name);
    QVAbbreviationSearchOptions<const ListedName *> options;
    options.stringFilter = [](const ListedName *const &candidate) { return candidate->name; };
    options.habitsKeyFilter = options.stringFilter;
    options.switches = QVAbbreviationSearchSwitches{};
    const auto found = objectsForAbbreviation(refs, QStringLiteral("sk"), options);
    ASSERT_TRUE(found.has_value());
    ASSERT_EQ(found->size(), 1);
    EXPECT_EQ(found->front()->name, QStringLiteral("Sketch"));

    options.switches.reset();
    // The refusal is an exception and not an empty optional, which would look like an abandoned
    // search.
    EXPECT_THROW(objectsForAbbreviation(refs, QStringLiteral("sk"), options), std::logic_error);
}

namespace {

// An item as the search sees it: search characters kept 8-bit where possible.
class FakeItem : public QVZRSearchCharactersProvider
{
public:
    explicit FakeItem(const QString &name)
        : m_name(name)
    {
        // Normalized before the width is chosen, because that can bring a text into 8 bits: the
        // "ﬁ" ligature is above 255, but its "f" and "i" are not.
        const QString normalized = name.normalized(QString::NormalizationForm_KC);
        // One character above 255 makes the whole text 16-bit; an empty name counts as 8-bit.
        m_eightBit = std::all_of(normalized.cbegin(), normalized.cend(), [](QChar c) { return c.unicode() < 256; });
        // Both branches copy the characters, so they outlive the local normalized string.
        m_characters = m_eightBit
            ? normalized.toLatin1()
            : QByteArray(reinterpret_cast<const char *>(normalized.utf16()), normalized.size() * 2);
        // Comes last because getSearchCharacters() reads m_characters and m_eightBit, which must
        // be filled in by then.
        m_mask = QVSearchCharacterMask(getSearchCharacters());
    }
    QVSearchCharacterRun getSearchCharacters() const override
    {
        // The length is in characters, not bytes: "Quartz 中文 Viewer" takes 32 bytes and is
        // reported as 16. The run points into m_characters and is valid only while the item lives.
        return {m_characters.constData(), m_characters.size() / (m_eightBit ? 1 : 2), m_eightBit};
    }
    quint64 aasHash() const override { return m_mask; }
    const QString &name() const { return m_name; }

private:
    QString m_name;
    QByteArray m_characters;
    bool m_eightBit = false;
    quint64 m_mask = 0;
};

} // namespace

TEST(AbbreviationMatcher, ItemsShortenTheirCharactersForShortAbbreviations)
{
    std::vector<std::unique_ptr<FakeItem>> storage;
    // "Quartz" starts at index 51 here, behind the 48 characters compared for a short
    // abbreviation.
    storage.push_back(std::make_unique<FakeItem>(QString(50, QLatin1Char('x')) + QStringLiteral(" Quartz Viewer")));
    // The Chinese characters force 16-bit storage, so one search covers both widths.
    storage.push_back(std::make_unique<FakeItem>(QStringLiteral("Quartz 中文 Viewer")));
    std::vector<const FakeItem *> items;
    for (const auto &item : storage)
        items.push_back(item.get());
    QVAbbreviationSearchOptions<const FakeItem *> options;
    QVUseSearchCharactersProviderFilters(options);
    options.switches = QVAbbreviationSearchSwitches{};

    // Shorter than 9 characters: only the first 48 characters are compared.
    auto result = objectsForAbbreviation(items, QStringLiteral("qv"), options);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (QList<const FakeItem *>{items[1]}));
    // Nine characters are enough to lift the limit, so the first item is found as well.
    result = objectsForAbbreviation(items, QStringLiteral("quartzvie"), options);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->size(), 2);
}

TEST(AbbreviationMatcher, ObjectForAbbreviationTestsOneText)
{
    const QStringList one{QStringLiteral("\uFB01le Sharing")}; // "ﬁ" ligature
    auto position = one.begin();
    // The "f" can only come from the ligature, yet the item is returned as it was written.
    EXPECT_EQ(objectForAbbreviation(position, one.end(), QStringLiteral("fs")), one.first());
    // Starts from the beginning again, so the second call does not depend on where the first one
    // left the iterator.
    position = one.begin();
    // Here an empty optional means that nothing matched, whereas objectsForAbbreviation answers
    // that with an empty list.
    EXPECT_EQ(objectForAbbreviation(position, one.end(), QStringLiteral("xyz")), std::nullopt);
}

} // namespace zinnor
