// A search walked by several threads must give exactly what the walk on one
// thread gives: the same items, weights and order, ties included. Over
// generated names with many equal ones (equal scores, so equal weights), with
// 1, 2 and 8 threads and chunks of odd sizes, for the matcher (as
// zinnor-filter calls it) and the search table (as the launcher calls it,
// narrowing letter by letter), with small and large result limits, base
// ratings and habit tables.
#include "QVAbbreviationMatcher.h"
#include "QVAbbreviationSearchTable.h"
#include "QVSearchThreads.h"

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zinnor {

namespace {

// A candidate as the index holds one: precomposed characters, their mask, a
// key for the habit tables and a base rating.
class Name : public QVZRSearchCharactersProvider
{
public:
    Name(const QString &name, const QString &key, float rating)
        : m_name(name)
        , m_key(key)
        , m_rating(rating)
    {
        const QString normalized = precomposedPrefix(name).characters;
        m_eightBit = std::all_of(normalized.cbegin(), normalized.cend(), [](QChar c) { return c.unicode() < 256; });
        m_characters = m_eightBit
            ? normalized.toLatin1()
            : QByteArray(reinterpret_cast<const char *>(normalized.utf16()), normalized.size() * 2);
        m_count = normalized.size();
        m_mask = QVSearchCharacterMask(m_characters.constData(), m_count, m_eightBit);
    }
    QVSearchCharacterRun getSearchCharacters() const override
    {
        return {m_characters.constData(), m_count, m_eightBit};
    }
    quint64 aasHash() const override { return m_mask; }
    const QString &name() const { return m_name; }
    const QString &key() const { return m_key; }
    float rating() const { return m_rating; }

private:
    QString m_name;
    QString m_key;
    float m_rating;
    QByteArray m_characters;
    qsizetype m_count = 0;
    bool m_eightBit = false;
    quint64 m_mask = 0;
};
using NameRef = const Name *;

// Names of a few syllables, a third of them repeated word for word (ties),
// some with accents or CJK; keys shared now and then (duplicates the table
// lists once), ratings of three values.
struct Corpus
{
    std::deque<Name> storage;
    std::vector<NameRef> refs;

    explicit Corpus(int count, quint32 seed = 51)
    {
        static const char *const syllables[] = {"sa",  "fa", "ri", "sys", "tem", "set", "tin", "gs", "arc", "hiv",
                                                "doc", "e",  "ka", "lo",  "mi",  "ne",  "lib", "qt", "pdf", "a"};
        static const char16_t *const others[] = {u"é", u"ß", u" ", u"-", u"/", u"_", u"2", u"中", u"É"};
        QRandomGenerator random(seed);
        QStringList made;
        for (int n = 0; n < count; ++n) {
            QString name;
            if (!made.isEmpty() && random.bounded(3) == 0) {
                name = made.at(random.bounded(int(made.size())));
            } else {
                const int parts = 1 + int(random.bounded(6));
                for (int p = 0; p < parts; ++p) {
                    if (random.bounded(4) == 0)
                        name += QString::fromUtf16(others[random.bounded(int(std::size(others)))]);
                    QString syllable = QLatin1String(syllables[random.bounded(int(std::size(syllables)))]);
                    if (random.bounded(3) == 0)
                        syllable[0] = syllable[0].toUpper();
                    name += syllable;
                }
                made << name;
            }
            const QString key = random.bounded(10) == 0 ? QStringLiteral("shared:%1").arg(random.bounded(50))
                                                        : QStringLiteral("name:%1").arg(n);
            static const float ratings[] = {1.0f, 0.8f, 1.2f};
            storage.emplace_back(name, key, ratings[random.bounded(3)]);
            refs.push_back(&storage.back());
        }
    }
};

// Habit tables for the keys of some names: use counts, last uses long ago
// and a moment ago, places for the abbreviation.
struct Habits
{
    QVHabitTable objectHabits;
    QVHabitTable abbreviationHabits;
    QVHabitTable lastAccess;

    explicit Habits(const Corpus &corpus)
    {
        const qint64 now = QVPreparedAbbreviation::currentTimestamp();
        for (size_t i = 0; i < corpus.refs.size(); i += 7)
            objectHabits.insert(corpus.refs[i]->key(), qint64(1 + i % 5));
        for (size_t i = 3; i < corpus.refs.size(); i += 11)
            lastAccess.insert(corpus.refs[i]->key(), now - qint64(i % 2 ? 5 : 100000));
        for (size_t i = 5; i < corpus.refs.size(); i += 997)
            abbreviationHabits.insert(corpus.refs[i]->key(), qint64(1 + i % 3));
    }
};

enum class Weighing {
    Plain, // characters and masks only: the chunks weigh and bound the matches
    Rated, // base ratings and every habit table: the weights are finished on the calling thread
};

QVAbbreviationSearchOptions<NameRef> weighingOptions(Weighing way, quint64 maxCount, const Habits &habits)
{
    QVAbbreviationSearchOptions<NameRef> options;
    QVUseSearchCharactersProviderFilters(options);
    options.charactersAgreeForLengths = [](qsizetype, qsizetype) { return true; };
    QVAbbreviationSearchSwitches switches;
    switches.useObjectHabits = true;
    options.switches = switches;
    options.maxCount = maxCount;
    if (way == Weighing::Rated) {
        options.priorityFilter = [](const NameRef &name) { return name->rating(); };
        options.habitsKeyFilter = [](const NameRef &name) { return name->key(); };
        options.objectHabits = &habits.objectHabits;
        options.abbreviationHabits = &habits.abbreviationHabits;
        options.lastAccessTimestamps = &habits.lastAccess;
    }
    return options;
}

// Abbreviations of one to five characters typed letter by letter (each a
// prefix of the next), taken from names so that they match, and a few that
// match little or nothing.
QStringList typedAbbreviations()
{
    QStringList typed;
    for (const char *word : {"sat", "arch", "libqt", "doc", "e", "zq", "sys", "émi", "中", "aaaa"}) {
        const QString full = abbreviationString(QString::fromUtf8(word));
        for (qsizetype length = 1; length <= full.size(); ++length)
            typed << full.left(length);
    }
    return typed;
}

constexpr int threadCounts[] = {1, 2, 8};
// Every walk in parallel, in chunks of an odd size that leaves a short last one.
constexpr qsizetype testChunk = 97;
constexpr quint64 maxCounts[] = {0, 1, 10, 64, 5000};

} // namespace

TEST(ParallelSearch, MatcherGivesTheResultOfOneThreadWithAnyNumberOfThreads)
{
    const Corpus corpus(6000);
    const Habits habits(corpus);
    const QStringList typed = typedAbbreviations();
    int compared = 0, nonEmpty = 0;
    for (const int threadCount : threadCounts) {
        QVSearchThreads threads(threadCount, 0, testChunk);
        for (const Weighing way : {Weighing::Plain, Weighing::Rated}) {
            for (const quint64 maxCount : maxCounts) {
                for (const QString &abbreviation : typed) {
                    const auto serial = weighingOptions(way, maxCount, habits);
                    auto parallel = serial;
                    parallel.threads = &threads;
                    const auto expected = objectsForAbbreviation(corpus.refs, abbreviation, serial);
                    auto position = corpus.refs.cbegin();
                    const auto found = objectsForAbbreviation(position, corpus.refs.cend(), abbreviation, parallel);
                    ASSERT_TRUE(expected && found);
                    ASSERT_EQ(*found, *expected)
                        << threadCount << " threads, limit " << maxCount << ", " << abbreviation.toStdString();
                    EXPECT_TRUE(position == corpus.refs.cend());
                    ++compared;
                    nonEmpty += !expected->isEmpty();
                }
            }
        }
    }
    EXPECT_GT(nonEmpty, compared * 3 / 4);
}

TEST(ParallelSearch, SearchTableGivesTheResultOfOneThreadWithAnyNumberOfThreads)
{
    const Corpus corpus(6000);
    const Habits habits(corpus);
    const QStringList typed = typedAbbreviations();
    QVAbbreviationSearchTable<NameRef>::Readers readers;
    readers.rating = [](const NameRef &name) { return name->rating(); };
    readers.key = [](const NameRef &name) { return name->key(); };
    QVAbbreviationSearchTable<NameRef> serialTable;
    serialTable.assign(corpus.refs, readers);
    int compared = 0, longLists = 0;
    // Each pool also once so that the calling thread does again every chunk
    // still held when all are taken: both goes at a chunk then run at once.
    for (const auto &[threadCount, lateAfter] :
         {std::pair<int, std::optional<std::chrono::nanoseconds>>{1, std::nullopt}, {2, std::nullopt},
          {8, std::nullopt}, {2, std::chrono::nanoseconds(0)}, {8, std::chrono::nanoseconds(0)}}) {
        QVSearchThreads threads(threadCount, 0, testChunk, lateAfter);
        QVAbbreviationSearchTable<NameRef> table;
        table.assign(corpus.refs, readers);
        for (const Weighing way : {Weighing::Plain, Weighing::Rated}) {
            for (const quint64 maxCount : maxCounts) {
                // Typed letter by letter: each search after the first letter
                // walks the candidates the last one kept.
                for (const QString &abbreviation : typed) {
                    const auto serial = weighingOptions(way, maxCount, habits);
                    auto parallel = serial;
                    parallel.threads = &threads;
                    const auto expected = serialTable.search(abbreviation, serial);
                    const auto found = table.search(abbreviation, parallel);
                    ASSERT_TRUE(expected && found);
                    ASSERT_EQ(*found, *expected) << threadCount << " threads, limit " << maxCount << ", "
                                                 << abbreviation.toStdString() << (lateAfter ? ", redone" : "");
                    ++compared;
                    longLists += expected->size() > 1000;
                }
            }
        }
    }
    // The overflow makes long lists, which are copied in parallel too.
    EXPECT_GT(longLists, compared / 10);
}

// The table walks its candidates as sets of bits, a word for every 64:
// tables that end just before, at and just after the end of a word, walked
// on the calling thread, in chunks of a word and in chunks cut after every
// candidate (each done again by the calling thread), list letter by letter
// what the matcher over the same names lists.
TEST(ParallelSearch, SearchTablesEndingAroundAWordOfCandidatesListWhatTheMatcherLists)
{
    const QStringList typed = typedAbbreviations();
    const Corpus none(0);
    const Habits habits(none);
    int nonEmpty = 0;
    for (const int size : {1, 63, 64, 65, 127, 128, 129, 191, 640}) {
        const Corpus corpus(size, quint32(size));
        QVSearchThreads wordChunks(2, 0, 64);
        QVSearchThreads candidateChunks(4, 0, 1, std::chrono::nanoseconds(0));
        for (QVSearchThreads *threads : {static_cast<QVSearchThreads *>(nullptr), &wordChunks, &candidateChunks}) {
            for (const quint64 maxCount : {quint64(0), quint64(10)}) {
                QVAbbreviationSearchTable<NameRef> table;
                table.assign(corpus.refs, {});
                for (const QString &abbreviation : typed) {
                    auto options = weighingOptions(Weighing::Plain, maxCount, habits);
                    const auto expected = objectsForAbbreviation(corpus.refs, abbreviation, options);
                    options.threads = threads;
                    const auto found = table.search(abbreviation, options);
                    ASSERT_TRUE(expected && found);
                    ASSERT_EQ(*found, *expected)
                        << size << " names, " << (threads ? threads->threadCount() : 1) << " threads, limit "
                        << maxCount << ", " << abbreviation.toStdString();
                    nonEmpty += !expected->isEmpty();
                }
            }
        }
    }
    EXPECT_GT(nonEmpty, 300);
}

// A table whose candidates the pool's threads read side by side lists what a
// table filled one by one lists: the same candidates in the same order, the
// same ranks, each duplicate once, the same habits found. The fill may begin
// one by one and end in parallel (as a keystroke completes a fill begun in
// the background). Among the candidates: gaps (null), names too long for an
// entry's own counts, keys that candidates share, and duplicate keys of their
// own that make two keys one.
TEST(ParallelSearch, SearchTableReadInParallelListsWhatAFillOneByOneLists)
{
    const Corpus corpus(9000, 23);
    const Habits habits(corpus);
    std::deque<Name> longNames;
    std::vector<NameRef> candidates;
    for (size_t i = 0; i < corpus.refs.size(); ++i) {
        candidates.push_back(corpus.refs[i]);
        if (i % 211 == 0) {
            // Of lengths far apart: an entry read with another's counts
            // would miss the end or read past it.
            longNames.emplace_back(QStringLiteral("Long %1 ").arg(i) + QString(260 + qsizetype(i * 37 % 700), u'x')
                                       + QStringLiteral("sat"),
                                   QStringLiteral("long:%1").arg(i), 1.2f);
            candidates.push_back(&longNames.back());
        }
        if (i % 307 == 0)
            candidates.push_back(nullptr);
    }
    QVAbbreviationSearchTable<NameRef>::Readers readers;
    readers.rating = [](const NameRef &name) { return name->rating(); };
    readers.key = [](const NameRef &name) { return name->key(); };
    // Every thirteenth name stands for the one made before it.
    std::unordered_map<NameRef, QString> standsFor;
    for (size_t i = 13; i < corpus.refs.size(); i += 13)
        standsFor.emplace(corpus.refs[i], corpus.refs[i - 1]->key());
    readers.duplicateKey = [&standsFor](const NameRef &name) {
        const auto found = standsFor.find(name);
        return found != standsFor.end() ? found->second : name->key();
    };
    QVAbbreviationSearchTable<NameRef> serialTable;
    serialTable.assign(candidates, readers);
    ASSERT_GE(qsizetype(candidates.size()) - 100, QVParallelFillMinimumCandidates);

    // Long abbreviations compare all of a long name's characters.
    const QStringList typed = typedAbbreviations()
        + QStringList{QStringLiteral("lo"), QStringLiteral("lon"), QStringLiteral("lxsat"),
                      QStringLiteral("longxxxxxsat"), QStringLiteral("lg2xxxxxxxxxsat")};
    int compared = 0, longFound = 0;
    for (const int threadCount : threadCounts) {
        // The rest in one part, or in two that each fill in parallel (as a
        // background fill does when a waiting text needs its table soon).
        for (const auto &[oneByOne, parts] : {std::pair{size_t(0), size_t(1)}, std::pair{size_t(100), size_t(1)},
                                              std::pair{size_t(0), size_t(2)}, std::pair{size_t(100), size_t(2)}}) {
            QVSearchThreads threads(threadCount, 0, testChunk);
            std::vector<NameRef> rest(candidates.begin() + qsizetype(oneByOne), candidates.end());
            QVAbbreviationSearchTable<NameRef> table;
            table.beginFilling(readers, oneByOne ? 0 : candidates.size());
            for (size_t i = 0; i < oneByOne; ++i)
                table.fillWith(candidates[i]);
            const size_t part = (rest.size() + parts - 1) / parts;
            ASSERT_TRUE(parts == 1 || qsizetype(rest.size() - part) >= QVParallelFillMinimumCandidates);
            for (size_t from = 0; from < rest.size(); from += part)
                table.fillWith(std::span(rest).subspan(from, std::min(part, rest.size() - from)), &threads);
            table.endFilling();
            ASSERT_EQ(table.objects(), serialTable.objects()) << threadCount << " threads";
            for (const Weighing way : {Weighing::Plain, Weighing::Rated}) {
                for (const quint64 maxCount : {quint64(0), quint64(10), quint64(64)}) {
                    serialTable.forgetKeptCandidates();
                    table.forgetKeptCandidates();
                    for (const QString &abbreviation : typed) {
                        const auto options = weighingOptions(way, maxCount, habits);
                        const auto expected = serialTable.search(abbreviation, options);
                        const auto found = table.search(abbreviation, options);
                        ASSERT_TRUE(expected && found);
                        ASSERT_EQ(*found, *expected) << threadCount << " threads, " << oneByOne
                                                     << " one by one, " << parts << " parts, limit " << maxCount << ", "
                                                     << abbreviation.toStdString();
                        ++compared;
                        longFound += int(std::count_if(found->cbegin(), found->cend(), [](NameRef name) {
                            return name->name().startsWith(QLatin1String("Long"));
                        }));
                    }
                }
            }
        }
    }
    EXPECT_GT(compared, 100);
    // The long names were searched, not only stored.
    EXPECT_GT(longFound, 0);
}

// A break while the chunks are scored abandons the search, as on one thread,
// and leaves nothing kept that the next search could narrow to.
TEST(ParallelSearch, BreakAbandonsTheSearchAndTheNextOneIsWhole)
{
    const Corpus corpus(6000);
    const Habits habits(corpus);
    QVSearchThreads threads(4, 0, testChunk);
    QVAbbreviationSearchTable<NameRef> table;
    QVAbbreviationSearchTable<NameRef> serialTable;
    QVAbbreviationSearchTable<NameRef>::Readers readers;
    readers.key = [](const NameRef &name) { return name->key(); };
    table.assign(corpus.refs, readers);
    serialTable.assign(corpus.refs, readers);

    auto options = weighingOptions(Weighing::Plain, 64, habits);
    options.threads = &threads;
    ASSERT_TRUE(table.search(QStringLiteral("s"), options));
    int asked = 0;
    auto breaking = options;
    breaking.breakCondition = [&asked] {
        ++asked;
        return true;
    };
    EXPECT_FALSE(table.search(QStringLiteral("sa"), breaking));
    EXPECT_GE(asked, 1);
    // The matcher too.
    asked = 0;
    auto position = corpus.refs.cbegin();
    EXPECT_FALSE(objectsForAbbreviation(position, corpus.refs.cend(), QStringLiteral("s"), breaking));
    EXPECT_GE(asked, 1);

    const auto serial = weighingOptions(Weighing::Plain, 64, habits);
    serialTable.search(QStringLiteral("s"), serial);
    const auto expected = serialTable.search(QStringLiteral("sat"), serial);
    const auto found = table.search(QStringLiteral("sat"), options);
    ASSERT_TRUE(expected && found);
    EXPECT_EQ(*found, *expected);
    EXPECT_FALSE(found->isEmpty());
}

// With the pool's own thresholds and chunks, as the launcher searches a large
// index: the first letters walk in parallel and, once typing has narrowed the
// candidates below the threshold, the next letters walk on the calling thread
// through what the parallel walk kept (and the other way round when a new
// word starts). The two must hand their candidates over without changing a
// result.
TEST(ParallelSearch, SearchTableHandsTheNarrowedCandidatesBetweenThreadsAndOneThread)
{
    const Corpus corpus(130000, 7);
    const Habits habits(corpus);
    QStringList typed;
    for (const char *word : {"arch", "sat", "libqt", "a", "doce"}) {
        const QString full = abbreviationString(QString::fromUtf8(word));
        for (qsizetype length = 1; length <= full.size(); ++length)
            typed << full.left(length);
    }
    // The first letter is worth the threads and the longest abbreviations are not.
    const QString first = abbreviationString(QStringLiteral("a"));
    const quint64 firstMask = QVSearchCharacterMask(first.utf16(), first.size(), false);
    const auto passing = std::count_if(corpus.refs.cbegin(), corpus.refs.cend(), [firstMask](NameRef name) {
        return (name->aasHash() & firstMask) == firstMask;
    });
    ASSERT_GE(passing, QVParallelSearchMinimumCandidates);

    QVAbbreviationSearchTable<NameRef>::Readers readers;
    readers.rating = [](const NameRef &name) { return name->rating(); };
    readers.key = [](const NameRef &name) { return name->key(); };
    QVAbbreviationSearchTable<NameRef> serialTable;
    serialTable.assign(corpus.refs, readers);
    qsizetype fewest = std::numeric_limits<qsizetype>::max();
    for (const int threadCount : threadCounts) {
        QVSearchThreads threads(threadCount);
        QVAbbreviationSearchTable<NameRef> table;
        table.assign(corpus.refs, readers);
        for (const Weighing way : {Weighing::Plain, Weighing::Rated}) {
            for (const quint64 maxCount : {quint64(0), quint64(64)}) {
                for (const QString &abbreviation : typed) {
                    const auto serial = weighingOptions(way, maxCount, habits);
                    auto parallel = serial;
                    parallel.threads = &threads;
                    const auto expected = serialTable.search(abbreviation, serial);
                    const auto found = table.search(abbreviation, parallel);
                    ASSERT_TRUE(expected && found);
                    ASSERT_EQ(*found, *expected)
                        << threadCount << " threads, limit " << maxCount << ", " << abbreviation.toStdString();
                    if (maxCount == 0 && abbreviation.size() >= 3)
                        fewest = std::min(fewest, expected->size());
                }
            }
        }
    }
    EXPECT_LT(fewest, QVParallelSearchMinimumCandidates / 4);
}

// A thread that holds a chunk for long (as one the system keeps off its
// processor does) does not hold up a redoable run: the calling thread does
// that chunk again and its go counts. The late go finishes unseen, and
// settle() waits for it.
TEST(SearchThreads, RedoesTheChunkOfALateThreadWithoutWaitingForIt)
{
    QVSearchThreads threads(2);
    constexpr size_t chunkCount = 6;
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::condition_variable changed;
    size_t held = chunkCount;
    bool released = false;
    std::atomic<bool> lateGoEnded{false};
    std::vector<int> results[2];
    results[0].assign(chunkCount, -1);
    results[1].assign(chunkCount, -1);

    std::vector<quint8> counted;
    const bool done = threads.runRedoable(
        chunkCount,
        [&](size_t chunk, int go) {
            if (std::this_thread::get_id() != caller) {
                std::unique_lock lock(mutex);
                if (held == chunkCount) {
                    // The pool's thread keeps its first chunk until released.
                    held = chunk;
                    changed.notify_all();
                    changed.wait(lock, [&] { return released; });
                    results[size_t(go)][chunk] = int(chunk) * 10 + go;
                    lateGoEnded = true;
                    return;
                }
            } else if (go == 0) {
                // The calling thread starts once the other holds a chunk.
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return held != chunkCount; });
            }
            results[size_t(go)][chunk] = int(chunk) * 10 + go;
        },
        counted);

    ASSERT_TRUE(done);
    ASSERT_LT(held, chunkCount);
    EXPECT_FALSE(lateGoEnded);
    ASSERT_EQ(counted.size(), chunkCount);
    for (size_t chunk = 0; chunk < chunkCount; ++chunk) {
        ASSERT_LE(counted[chunk], 1);
        EXPECT_EQ(results[counted[chunk]][chunk], int(chunk) * 10 + counted[chunk]) << chunk;
    }
    EXPECT_EQ(counted[held], 1);

    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    threads.settle();
    EXPECT_TRUE(lateGoEnded);
    // The pool goes on: the next run is whole.
    std::atomic<int> ran{0};
    EXPECT_TRUE(threads.run(chunkCount, [&](size_t) { ++ran; }));
    EXPECT_EQ(ran, int(chunkCount));
}

} // namespace zinnor
